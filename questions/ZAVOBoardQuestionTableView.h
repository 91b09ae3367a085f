#pragma once
// ZAVOBoardQuestionTableView: the questions of one board, for the board's
// Q&A page. Its rows are the cached questions of the board's filter,
// whichever list stored them: board 16 (same city) by the city text, board
// 17 (same age) by the month of the babies' birthdays (or, for the text
// "1" or any text that is no date, by the preparing stage), any other
// board by its id; pinned first, then newest. Load-more shows after every
// first page. A tapped row goes to questionDetailBlock (nothing without
// one). Standard callbacks of the base list. A board id below 1 (a missing
// or malformed one) is no board: no rows, nothing asked of the service.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "platform/foundation/DateFormatter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class Question;

class ZAVOBoardQuestionTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    using QuestionDetailBlock = std::function<void(const std::shared_ptr<Question>&)>;
    static constexpr int64_t kSameCityBoardId = 16;
    static constexpr int64_t kSameAgeBoardId = 17;

    ZAVOBoardQuestionTableView(ui::Rect frame, int64_t boardId, std::string cityString, std::string dateString);

    int64_t boardId() const { return m_boardId; }
    bool hasBoard() const { return m_boardId >= 1; }
    const std::string& cityString() const { return m_cityString; }
    const std::string& dateString() const { return m_dateString; }
    // The month of a "yyyy-MM-dd" birthday read with `formatter`: its first
    // day at 00:00:00 to one month later less a second, both included;
    // nullopt for a text that is no date.
    static std::optional<std::pair<platform::Date, platform::Date>> birthdayMonth(platform::DateFormatter& formatter,
        const std::string& dateString);
    // Made on first use, "yyyy-MM-dd".
    platform::DateFormatter& dateFormatter();
    const QuestionDetailBlock& questionDetailBlock() const { return m_questionDetailBlock; }
    void setQuestionDetailBlock(QuestionDetailBlock block) { m_questionDetailBlock = std::move(block); }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOBoardQuestionTableView"; }

private:
    // What the service is asked for: the city on the city board, the date
    // on the same-age board, else nothing.
    std::string requestCity() const { return m_boardId == kSameCityBoardId ? m_cityString : std::string(); }
    std::string requestBirthday() const { return m_boardId == kSameAgeBoardId ? m_dateString : std::string(); }

    int64_t m_boardId;
    std::string m_cityString;
    std::string m_dateString;
    std::optional<platform::DateFormatter> m_dateFormatter;
    QuestionDetailBlock m_questionDetailBlock;
};
