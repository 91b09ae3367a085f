#pragma once
// What the two reply entities share: a reply to a board post as the post
// page shows it (TopicReply) and as the message centre shows the replies
// the current user received (TopicReceived). Both are the same record with
// the same service calls; the one difference in behaviour is that
// TopicReply marks the rows of a post's reply list (`isTypeReplyDetail`),
// which TopicReceived does not have.
//
//     class TopicReply final : public TopicReplyFamily<TopicReply> {
//         STORE_ENTITY(TopicReply);
//         ... the attribute lines ...
//     public:
//         static constexpr bool kHasReplyDetailFlag = true;
//     };
//
// Lists: a post's replies (paged by the post's highest reply number, which
// each imported reply raises), the replies the current user received (tag
// 1) and the replies one user wrote (tag 2). A reply is one row, found by
// `postId`, whichever list brought it.
//
// Paging marks and sequence numbers are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Attachment;
class Topic;

template<class T>
class TopicReplyFamily : public platform::store::ManagedObject {
public:
    using Ptr = std::shared_ptr<T>;
    // A sent reply's success: the service's notice when the reply earned
    // coins (nullopt when it sent none), else "发送成功".
    using CreateSuccess = std::function<void(const std::optional<std::string>& text)>;

    enum ListType : int16_t { kNoList = 0, kReceived = 1, kHis = 2 };
    static constexpr const char* kSentText = "发送成功";

    // --- a post's replies ---------------------------------------------------------
    // The first page of `topic`'s replies. TopicReply replaces the post's
    // reply-list rows; TopicReceived deletes nothing. Both raise the post's
    // highest reply number.
    static void retrieveWithTopic(const std::shared_ptr<Topic>& topic, ZAVOSuccess success, ZAVOFailure failure);
    // The replies after `seqId` ("minSeqId"): imported and marked.
    static void retrieveMoreWithTopic(const std::shared_ptr<Topic>& topic, int64_t seqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // --- the other lists ----------------------------------------------------------
    static void retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreReceivedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The first page deletes every reply of that author, whatever list
    // showed it.
    static void retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // Fire and forget: no callbacks, nothing changed here.
    static void syncDeleteWithPostId(const std::string& postId);

    // --- changes ------------------------------------------------------------------
    // Sends this reply as "jsonContent": its attributes, "user" (the reply's
    // own author) and, with a photo, "attachmentList" holding one of them.
    // Success stores the service's sequence number. The automatic share of
    // the day runs first.
    void syncCreateSuccess(CreateSuccess success, ZAVOFailure failure);
    // The caller sets `isAccepted`.
    void syncAcceptedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    std::string createJsonContent() const;

    void addAttachmentsObject(const std::shared_ptr<Attachment>& attachment);
    void didImport(const platform::Json& object) override;

    // --- derived reads ------------------------------------------------------------
    // The reply of the same kind this one answers, or null.
    Ptr referTopicReply() const;
    // The post answered, or null.
    std::shared_ptr<Topic> referTopic() const;
    // The stored text when not empty, else the nickname of the author of the
    // reply answered, else of the post's author.
    std::string topicNickname() const;
    // The stored text when not empty, else the text of the reply answered,
    // else of the post.
    std::string topicContent() const;
    void setTopicNickname(std::optional<std::string> text);
    void setTopicContent(std::optional<std::string> text);

    static Ptr findByPostId(const std::string& postId);

protected:
    // A post's reply list: `rows` are what a first page replaces; joining it
    // sets TopicReply's flag, raises the post's highest reply number and,
    // when given, sets `topicId`.
    static ZAVOEntityListImport::List postReplyList(std::shared_ptr<Topic> topic, platform::store::Predicate rows,
        std::optional<std::string> topicId = std::nullopt);
    // The rows of a post's reply list of `topicId` (TopicReply's flag set).
    static platform::store::Predicate postReplyRows(const std::string& topicId);

private:
    const T& self() const { return static_cast<const T&>(*this); }
    T& self() { return static_cast<T&>(*this); }
};
