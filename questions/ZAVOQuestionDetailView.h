#pragma once
// ZAVOQuestionDetailView: the body of a question's page: the header, the
// answers (an accepted one in a first section of its own without a
// heading, the others in posting order under "   其他回答(n)", or all under
// "   收到回答(n)" when none is accepted), the reply bar at the foot, and
// every action of the page: answering or replying, liking and accepting an
// answer, collecting and sharing the question.
//
// The answer rule is state: whether the user may answer is kept in
// `mayAnswer`, which replyWithAnswer reads; the bar's label only shows it.
// It is worked out when the bar is made (after fetching the server
// configuration when none is stored; a failed fetch leaves answering
// allowed) and again after every login ("ZAVOUserLogInFinish").
//
// Only answers the service has numbered show (seqId not 0): an answer whose
// create call failed is never shown as sent.
//
// Everything on the main loop; callbacks handed to the service hold the
// view weakly and do nothing once it is gone.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "frame/widgets/ZAVOFavouriteToggle.h"
#include "frame/widgets/ZAVOShareView.h"
#include "questions/ZAVOQuestionDetailHeadView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Answer;
class Question;
class ZAVOAnswerCell;

class ZAVOQuestionDetailView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    using AvatarBlock = std::function<void(int32_t uid)>;

    static constexpr const char* kCellIdentifier = "answerCell";
    static constexpr const char* kRefusedPrompt = "黄金顾问或顾问团才能回答悬赏";
    static constexpr const char* kRefusalFormat = "您的等级小于%d级，不能回答该问题，努力哦!";
    static constexpr const char* kOtherAnswersTitle = "   其他回答";
    static constexpr const char* kReceivedAnswersTitle = "   收到回答";
    static constexpr const char* kAcceptQuestion = "确定采纳该答案?";
    static constexpr const char* kNoWeChatMessage = ZAVOShareView::kNoWeChatMessage;
    static constexpr const char* kShareTitle = "禾禾育儿——备孕、怀孕、育儿、妇科";
    // The like button's own title, shown while an answer has no likes.
    static constexpr const char* kAppreciationTitle = "赞";
    static constexpr size_t kShareDescriptionLength = 100;
    static constexpr double kSectionHeaderHeight = 35;
    static constexpr double kBottomInset = 64;

    // Made and set up: the header, the bar, the answers' query and their
    // first page.
    static std::shared_ptr<ZAVOQuestionDetailView> make(ui::Rect frame, std::shared_ptr<Question> question);
    ZAVOQuestionDetailView(ui::Rect frame, std::shared_ptr<Question> question);
    ~ZAVOQuestionDetailView() override;

    const AvatarBlock& avatarBlock() const { return m_avatarBlock; }
    void setAvatarBlock(AvatarBlock block) { m_avatarBlock = std::move(block); }
    const std::shared_ptr<ZAVOQuestionDetailHeadView>& headView() const { return m_headView; }
    const std::string& questionId() const { return m_questionId; }
    const std::shared_ptr<Question>& question() const { return m_question; }
    const std::shared_ptr<ZAVOAnswerCell>& currentCell() const { return m_currentCell; }
    int32_t rewardLevel() const { return m_rewardLevel; }
    bool mayAnswer() const { return m_mayAnswer; }
    // Made on first use, with the answer rule applied.
    const std::shared_ptr<ZAVOEnterToReplyView>& enterToReplyView();
    // The bar made again for whoever is logged in now.
    void updateEnterToReplyView();
    void setDetailHeadView();

    // Opens the composer for the question (no answer) or a reply to an
    // answer; a guest goes to login, a refused user hears why.
    void replyWithAnswer(const std::shared_ptr<Answer>& answer);
    // False when nothing was sent (one's own answer: "不能给自己赞"; a like
    // of it running or just answered).
    bool agreeAnswer(const std::shared_ptr<Answer>& answer, std::function<void()> success,
        std::function<void(const platform::Error&)> failure);
    void acceptedAnswer(const std::shared_ptr<Answer>& answer, std::function<void()> success,
        std::function<void(const platform::Error&)> failure);
    void showShareView();
    // 0 a WeChat chat, 1 the moments.
    void wxshare(int scene);
    void refreshFollowStatus();
    // A tap anywhere: the open action bar closes.
    void handletoucheEvent();
    // The text of a section's heading; empty for the accepted answer's.
    std::string sectionTitle(int64_t section);
    // Headings shown say the question's answer count as it is now.
    void updateSectionTitles();

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void controllerDidChangeSection(platform::store::FetchedResultsController& controller,
        const platform::store::SectionInfo& section, size_t sectionIndex, platform::store::ChangeType type) override;
    void controllerDidChangeContent(platform::store::FetchedResultsController& controller) override;

    std::string className() const override { return "ZAVOQuestionDetailView"; }

private:
    void setUp();
    void setAnswerCell(ZAVOAnswerCell& cell, const ui::IndexPath& indexPath);
    void applyAnswerRule();
    void likeTapped(const std::shared_ptr<Answer>& answer, const std::shared_ptr<ui::Button>& button);
    void acceptTapped(const std::shared_ptr<Answer>& answer);
    void toggleFavourite();
    void shareToWeibo();
    void shareToQQ(int type);
    void hideCurrentPopView();
    // The first answer of a section, null outside the list.
    std::shared_ptr<Answer> firstAnswerOf(int64_t section);

    AvatarBlock m_avatarBlock;
    std::shared_ptr<ZAVOQuestionDetailHeadView> m_headView;
    std::string m_questionId;
    std::shared_ptr<Question> m_question;
    std::shared_ptr<ZAVOAnswerCell> m_currentCell;
    std::shared_ptr<ZAVOEnterToReplyView> m_enterToReplyView;
    int32_t m_rewardLevel = 0;
    bool m_mayAnswer = true;
    ZAVOFavouriteToggle m_favourite;
    bool m_sectionsChanged = false;
};
