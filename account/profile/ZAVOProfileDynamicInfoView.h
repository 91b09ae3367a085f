#pragma once
// ZAVOProfileDynamicInfoView: the activity column of a profile page, five
// white blocks 405 points high in all: level (tag 1), the newest question
// with its excerpt (2), answers (3), topics with up to two covers and the
// all-topics button (4), topic replies (5). Titles say "我的…" on one's own
// profile and "TA的…" on anyone else's. Each block opens that user's page
// of its kind through the router; the level block opens one's own medals
// or, for anyone else, the level rules.
//
// Setting an account asks for the user's questions and topics together;
// once both requests have ended (a failure counts as ended, and the flags
// are never cleared) the view runs `netRequestFinishBlock` and fills the
// excerpt and the covers from the store: that user's numbered questions
// (newest first) and topics (newest first, as her post list shows them,
// a pinned one among them). A cover shows the post's picture as the lists
// do (ZAVOAttachmentPicture: the first attachment's, kept or loaded). A failure's
// message goes to the standard error callback after the filling. The reply
// callbacks keep the view alive until they have run.
//
// Main loop only.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/MLLinkLabel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <vector>

class Account;
class Question;
class Topic;

class ZAVOProfileDynamicInfoView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 405;
    static constexpr double kCoverSide = 80;
    static constexpr const char* kNoQuestionText = "尚未提问";
    enum Tag : int64_t { LevelTag = 1, QuestionTag, AnswerTag, TopicTag, ReplyTag };

    ZAVOProfileDynamicInfoView();

    const std::shared_ptr<Account>& currentAccount() const { return m_currentAccount; }
    void setCurrentAccount(const std::shared_ptr<Account>& account);
    void setNetRequestFinishBlock(Block block) { m_netRequestFinishBlock = std::move(block); }

    const std::shared_ptr<ui::View>& levelView();
    const std::shared_ptr<ui::View>& questionView();
    const std::shared_ptr<ui::View>& answerView();
    const std::shared_ptr<ui::View>& topicView();
    const std::shared_ptr<ui::View>& replyView();
    const std::shared_ptr<ui::Label>& questionTitleLabel() const { return m_questionTitleLabel; }
    const std::shared_ptr<ui::Label>& answerTitleLabel() const { return m_answerTitleLabel; }
    const std::shared_ptr<ui::Label>& topicTitleLabel() const { return m_topicTitleLabel; }
    const std::shared_ptr<ui::Label>& replyTitleLabel() const { return m_replyTitleLabel; }
    const std::shared_ptr<MLLinkLabel>& recentlyQuestionLabel() const { return m_recentlyQuestionLabel; }
    const std::shared_ptr<ui::ImageView>& levelImageView() const { return m_levelImageView; }
    // The covers and the all-topics button of the last filling, left to right.
    const std::vector<std::shared_ptr<ui::Button>>& topicButtons() const { return m_topicButtons; }

    const std::shared_ptr<Question>& latestQuestion() const { return m_latestQuestion; }
    const std::vector<std::shared_ptr<Topic>>& latestTopics() const { return m_latestTopics; }

    void refreshData();
    void loadAsynData();

    void layoutSubviews() override;
    std::string className() const override { return "ZAVOProfileDynamicInfoView"; }

private:
    std::shared_ptr<ui::View> makeBlock(Tag tag, double height, const std::shared_ptr<ui::Label>& title, bool line, bool arrow);
    void ZAVOAutolayoutSubViews();
    void cellTap(int64_t tag);
    void openTopics();

    std::shared_ptr<Account> m_currentAccount;
    Block m_netRequestFinishBlock;
    std::shared_ptr<ui::View> m_levelView;
    std::shared_ptr<ui::View> m_questionView;
    std::shared_ptr<ui::View> m_answerView;
    std::shared_ptr<ui::View> m_topicView;
    std::shared_ptr<ui::View> m_replyView;
    std::shared_ptr<ui::Label> m_questionTitleLabel;
    std::shared_ptr<ui::Label> m_answerTitleLabel;
    std::shared_ptr<ui::Label> m_topicTitleLabel;
    std::shared_ptr<ui::Label> m_replyTitleLabel;
    std::shared_ptr<MLLinkLabel> m_recentlyQuestionLabel;
    std::shared_ptr<ui::ImageView> m_levelImageView;
    std::vector<std::shared_ptr<ui::Button>> m_topicButtons;
    bool m_isQuestionRequested = false;
    bool m_isTopicRequested = false;
    std::shared_ptr<Question> m_latestQuestion;
    std::vector<std::shared_ptr<Topic>> m_latestTopics;
};
