#pragma once
// ZAVOTopicReplyViewController "回帖" ("回帖:%@" when quoting a reply): the
// reply to a post with a text of 2 to 600 characters and at most one photo.
// The draft is the app-wide "draft_topic_post": a reply begun on one post
// is offered on any other.
//
// Sending makes a `TopicReply` (`seqId` 0 until the service numbers it, so
// no list shows it unsent), uploads the photo (attId + ".jpg"; its
// attachment a photo, type 0, with its pixel size) and creates the reply.
// Success removes the draft, saves, counts the reply on the stored post,
// closes, and 0.1 s after the close shows the message (when there is one)
// and posts "ZAVOTopicReplyFinishNoify". Every failure deletes the reply
// it made; text, draft and photo stay. A cancelled request says nothing,
// a failure without a description "发送失败".
#include "frame/base/ZAVOPhotoReplyViewController.h"
#include "frame/base/ZAVOSendPipeline.h"
#include "platform/store/Forward.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TopicReply;
class ZAVOScreenArguments;

class ZAVOTopicReplyViewController : public ZAVOPhotoReplyViewController {
public:
    static constexpr const char* kTitle = "回帖";
    static constexpr const char* kQuoteTitleFormat = "回帖:%@";
    static constexpr const char* kDraftKey = "draft_topic_post";
    static constexpr const char* kSendingText = "发送中";
    static constexpr const char* kSendFailedText = "发送失败";
    static constexpr const char* kFinishNotification = "ZAVOTopicReplyFinishNoify";
    static constexpr uint32_t kMinimumLength = 2;
    static constexpr double kMessageDelay = 0.1;

    ZAVOTopicReplyViewController();
    ~ZAVOTopicReplyViewController() override;

    // "topicId"; the quoted reply "referTopicReply" (a stored reply, or a
    // received one), or "referPostId" looked up in the store (`zavo
    // --open`; a reply not stored gives a plain reply).
    static std::shared_ptr<ZAVOTopicReplyViewController> makeWithArguments(const ZAVOScreenArguments& arguments);
    static void resetForTests();

    const std::string& topicId() const { return m_topicId; }
    void setTopicId(std::string topicId) { m_topicId = std::move(topicId); }
    // The quoted reply: its id, text and author's nickname.
    struct Quote {
        std::string postId;
        std::string content;
        std::string nickname;
    };
    const std::optional<Quote>& referTopicReply() const { return m_quote; }
    void setReferTopicReply(const platform::store::ObjectPtr& reply);

    // The reply being sent; gone after a failure.
    const std::shared_ptr<TopicReply>& topicReply() const { return m_topicReply; }
    bool isSending() const { return m_pipeline.isSending(); }

    void done() override {}
    // "发布".
    void sendReply();
    void deleteEntityAndDissmiss() override;

    std::string className() const override { return "ZAVOTopicReplyViewController"; }

protected:
    void viewDidLoad() override;
    std::optional<double>& rememberedInputHeight() override;

private:
    void sendTopyicReply(uint64_t attempt);
    void discardReply();
    void succeeded(const std::optional<std::string>& message);
    void failed(const platform::Error& error);

    std::string m_topicId;
    std::optional<Quote> m_quote;
    std::shared_ptr<TopicReply> m_topicReply;
    ZAVOSendPipeline m_pipeline;
};
