#pragma once
// A reply to a board post as the post page, a user's profile and the reply
// composer use it (TopicReplyFamily has the shared operations). Besides the
// family's lists, the post page jumps to any page of a post's replies, and
// the variants by post id serve a post that is not stored.
#include "platform/store/Entity.h"
#include "service/community/TopicReplyFamily.h"

class Account;
class Attachment;

class TopicReply final : public TopicReplyFamily<TopicReply> {
    STORE_ENTITY(TopicReply);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(postId, setPostId);
    STORE_TEXT(topicId, setTopicId);
    STORE_DATE(postTime, setPostTime);
    STORE_TEXT(content, setContent);
    STORE_BOOL(isAccepted, setIsAccepted);
    STORE_TEXT(referPostId, setReferPostId);
    STORE_TEXT(referPostContent, setReferPostContent);
    // Read through topicContent() and topicNickname(), which fall back to
    // the reply or post answered.
    STORE_ATTRIBUTE_(topicContent, Text);
    STORE_ATTRIBUTE_(topicNickname, Text);
    STORE_INT64(lastUpdatedPostSeqId, setLastUpdatedPostSeqId);
    STORE_INT16(type, setType);
    STORE_BOOL(isTypeReplyDetail, setIsTypeReplyDetail);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    static constexpr bool kHasReplyDetailFlag = true;

    // Page `curPage` of `topic`'s replies: every page replaces the post's
    // reply-list rows.
    static void retrieveWithTopic(const std::shared_ptr<Topic>& topic, int32_t curPage, ZAVOSuccess success,
        ZAVOFailure failure);
    using TopicReplyFamily::retrieveWithTopic;
    // By post id; `topic` may be null (then no post mark is raised). The
    // first page deletes the post's reply-list rows that carry no tag; the
    // rows get `topicId`.
    static void retrieveWithTopic(const std::shared_ptr<Topic>& topic, const std::string& topicId,
        ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreWithTopic(const std::shared_ptr<Topic>& topic, const std::string& topicId, int64_t seqId,
        ZAVOMoreSuccess success, ZAVOFailure failure);
    using TopicReplyFamily::retrieveMoreWithTopic;

private:
    friend class TopicReplyFamily<TopicReply>;
};
