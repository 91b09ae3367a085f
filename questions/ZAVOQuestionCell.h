#pragma once
// ZAVOQuestionCell: the row of one question in every question list: the
// author row, two lines of the question with emoticons, the city (or
// "未知"), the baby's age, a doctor mark, the number of answers (or the
// no-answer picture) in a block at the right, and at the top right the
// pinned, coin-reward or photo mark. heightForModel gives every list the
// row's height, measured with the same text layout as the drawn text.
//
// Search words (setKeywordsArray, before refresh) are coloured in the
// text. Each word is a case-insensitive pattern; matching runs on the
// global queue with a time limit, and a word that is not a valid pattern
// or runs past the limit is logged and skipped. The result is applied on
// the main loop only while the cell still shows the same question with the
// same words: a reused cell never shows another question's colouring.
//
// The lists of other areas make it by name: "ZAVOQuestionCell" in the
// screen registry (ZAVOQuestionsRegistration).
#include "frame/widgets/ZAVOUserTextStyle.h"
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVORowCity.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Question;

class ZAVOQuestionCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "questionCell";
    static constexpr int64_t kAuthorRowTag = 22;
    // The picture mark's top: 10 inside the card, which begins at 5.
    static constexpr double kPictureMarkTop = 15;
    static constexpr const char* kUnknownCity = ZAVORowCity::kUnknownCity;
    // An allow-list entry no real host ends with: addresses in questions
    // stay plain text.
    static constexpr const char* kNoHost = ZAVOUserTextStyle::kNoHost;

    explicit ZAVOQuestionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOQuestionCell() override;

    // The row height for a question (0 for anything else).
    static double heightForModel(const platform::store::ObjectPtr& model);
    double rowHeightForModel(const platform::store::ObjectPtr& model) const override { return heightForModel(model); }
    // The height of a question's text in the content label's style.
    static double heightForQuestionDetail(const std::string& content);
    // The text as the cell shows it: leading line breaks removed.
    static std::string shownContent(const std::string& content);
    // The city a "province-city[-district]" text shows: its second part
    // ("未知" without a city).
    static std::string cityShown(const std::optional<std::string>& city);
    // The UTF-16 ranges of the search words in a text; a word that is no
    // pattern or runs past the time limit is logged (with `cellName`) and
    // skipped. Any thread.
    static std::vector<platform::Range> keywordRanges(const std::string& text, const std::vector<std::string>& words,
        const std::string& cellName = "ZAVOQuestionCell");

    void refresh() override;
    // Starts colouring the search words (refresh does, when there are any).
    void checkAndRefreshKeywords();

    const std::function<void()>& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(std::function<void()> block) { m_avatarBlock = std::move(block); }
    const std::vector<std::string>& keywordsArray() const { return m_keywordsArray; }
    void setKeywordsArray(std::vector<std::string> words) { m_keywordsArray = std::move(words); }

    std::shared_ptr<Question> question() const;
    const std::shared_ptr<ZAVOAvatarNameTimeView>& avatarNameTimeView() const { return m_avatarNameTimeView; }
    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::Label>& babyAgeLabel() const { return m_babyAgeLabel; }
    const std::shared_ptr<ui::Label>& locationLabel() const { return m_locationLabel; }
    const std::shared_ptr<ui::ImageView>& locationImageView();
    const std::shared_ptr<ui::Button>& doctorButton() const { return m_doctorButton; }
    const std::shared_ptr<ui::Button>& replyButton() const { return m_replyButton; }
    const std::shared_ptr<ui::Label>& answerQuantityLabel() const { return m_answerQuantityLabel; }
    const std::shared_ptr<ui::ImageView>& noAnswerImageView();
    const std::shared_ptr<ui::Button>& rewardButton() const { return m_rewardButton; }
    const std::shared_ptr<ui::ImageView>& topImageView() const { return m_topImageView; }
    const std::shared_ptr<ui::View>& bgView();

    std::string className() const override { return "ZAVOQuestionCell"; }

private:
    void placeTopRightMark(const Question& question);
    void applyKeywordRanges(const std::shared_ptr<Question>& question, const std::vector<std::string>& words,
        const std::string& shown, const std::vector<platform::Range>& ranges);

    std::function<void()> m_avatarBlock;
    std::vector<std::string> m_keywordsArray;
    std::shared_ptr<ZAVOAvatarNameTimeView> m_avatarNameTimeView;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::Label> m_babyAgeLabel;
    std::shared_ptr<ui::Label> m_locationLabel;
    std::shared_ptr<ui::ImageView> m_locationImageView;
    std::shared_ptr<ui::Button> m_doctorButton;
    std::shared_ptr<ui::Button> m_replyButton;
    std::shared_ptr<ui::Label> m_answerQuantityLabel;
    std::shared_ptr<ui::ImageView> m_noAnswerImageView;
    std::shared_ptr<ui::Button> m_rewardButton;
    std::shared_ptr<ui::ImageView> m_topImageView;
    std::shared_ptr<ui::View> m_bgView;
};
