#pragma once
// A reply the current user received, as the message centre lists it: the
// record and operations of TopicReply (TopicReplyFamily) without the
// post-page flag and the post page's own calls.
#include "platform/store/Entity.h"
#include "service/community/TopicReplyFamily.h"

class Account;
class Attachment;

class TopicReceived final : public TopicReplyFamily<TopicReceived> {
    STORE_ENTITY(TopicReceived);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(postId, setPostId);
    STORE_TEXT(topicId, setTopicId);
    STORE_DATE(postTime, setPostTime);
    STORE_TEXT(content, setContent);
    STORE_BOOL(isAccepted, setIsAccepted);
    STORE_TEXT(referPostId, setReferPostId);
    STORE_TEXT(referPostContent, setReferPostContent);
    STORE_ATTRIBUTE_(topicContent, Text);
    STORE_ATTRIBUTE_(topicNickname, Text);
    STORE_INT64(lastUpdatedPostSeqId, setLastUpdatedPostSeqId);
    STORE_INT16(type, setType);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    static constexpr bool kHasReplyDetailFlag = false;

private:
    friend class TopicReplyFamily<TopicReceived>;
};
