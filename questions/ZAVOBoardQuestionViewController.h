#pragma once
// ZAVOBoardQuestionViewController: a board's Q&A page "求助问答": the
// board's question list, refreshed with the loading HUD the first time the
// page appears and without it whenever a question has been sent
// ("SEND_QUESTION_FINISH_NOTIFY"), and the round ask button, which sends a
// guest to login and anyone else to the ask guide with the board's
// question information (the community area's named action
// "ZAVOBoardAction.getQuestionInfoFromBoardId" gives it; without it the
// button does nothing). A tapped question opens its detail.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZAVOBoardQuestionTableView;
class ZAVOScreenArguments;

class ZAVOBoardQuestionViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "求助问答";
    // The action's arguments: "boardId", "cityString", "dateString" and the
    // block that receives the information.
    static constexpr const char* kQuestionInfoAction = "ZAVOBoardAction.getQuestionInfoFromBoardId";
    using QuestionInfoBlock = std::function<void(const platform::Json& questionInfo)>;

    ZAVOBoardQuestionViewController();
    ~ZAVOBoardQuestionViewController() override;

    // From the registry's arguments "boardId", "cityString", "dateString";
    // a missing or malformed board id is 0 (no board: an empty list).
    static std::shared_ptr<ZAVOBoardQuestionViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    int64_t boardId() const { return m_boardId; }
    void setBoardId(int64_t boardId) { m_boardId = boardId; }
    const std::string& cityString() const { return m_cityString; }
    void setCityString(std::string city) { m_cityString = std::move(city); }
    const std::string& dateString() const { return m_dateString; }
    void setDateString(std::string date) { m_dateString = std::move(date); }

    // Made on first use (with the view's frame below the title bar).
    const std::shared_ptr<ZAVOBoardQuestionTableView>& boardQuestionTableView();
    const std::shared_ptr<ui::Button>& askButton();

    // A question was sent: the list asks for its first page again, without
    // the HUD.
    void questionSended();

    std::string className() const override { return "ZAVOBoardQuestionViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void askTapped();

    int64_t m_boardId = 0;
    std::string m_cityString;
    std::string m_dateString;
    std::shared_ptr<ZAVOBoardQuestionTableView> m_boardQuestionTableView;
    std::shared_ptr<ui::Button> m_askButton;
};
