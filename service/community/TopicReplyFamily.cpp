/*
 * Implements the reply operations that TopicReply and TopicReceived share, as a template
 * instantiated for both at the end. List requests pair a path with a List, which says which stored
 * rows belong to it and how each imported reply is marked; ZAVOEntityListImport does the fetching
 * and storing. Sending builds JSON from the reply and writes the sequence number from the answer
 * back into it. The derived reads prefer the reply's stored text and fall back to the reply or
 * post it answers.
 */
#include "service/community/TopicReplyFamily.h"

#include "platform/store/Context.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/community/TopicReceived.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/NSManagedObjectZAVOAddition.h"
#include "service/support/ZAVORequestType.h"

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;

template<class T>
List hisReplyList(int32_t queryUid)
{
    // The predicate goes by author and not by type, so it also matches that author's replies
    // stored by another list.
    return List::of<T>(key("account.uid") == queryUid, [](T& reply) { reply.setType(T::kHis); });
}

} // namespace

// --- a post's replies -----------------------------------------------------------

template<class T>
Predicate TopicReplyFamily<T>::postReplyRows(const std::string& topicId)
{
    // The flag is named by string, so this compiles for TopicReceived, which lacks it; the calls
    // are made only for the type that has it.
    return key("topicId") == topicId && key("isTypeReplyDetail") == true;
}

template<class T>
List TopicReplyFamily<T>::postReplyList(std::shared_ptr<Topic> topic, Predicate rows, std::optional<std::string> topicId)
{
    // The shared pointer is moved into the setter, which keeps the post alive until the answer has
    // been imported.
    return List::of<T>(std::move(rows), [topic = std::move(topic), topicId = std::move(topicId)](T& reply) {
        // Must be a compile-time test: TopicReceived has no such setter, and a plain if would not
        // compile for it.
        if constexpr (T::kHasReplyDetailFlag)
            reply.setIsTypeReplyDetail(true);
        // Given only by the variants that work by post id; otherwise the topicId from the import
        // stays.
        if (topicId)
            reply.setTopicId(*topicId);
        // The mark only rises here: if it reads 31, reply 30 leaves it alone and reply 33 sets it
        // to 33.
        if (topic && reply.seqId() > topic->lastUpdatedPostSeqId())
            topic->setLastUpdatedPostSeqId(reply.seqId());
    });
}

template<class T>
void TopicReplyFamily<T>::retrieveWithTopic(const std::shared_ptr<Topic>& topic, ZAVOSuccess success,
    ZAVOFailure failure)
{
    std::string topicId = topic ? topic->topicId() : std::string();
    Json parameters { { "topicId", topicId } };
    if constexpr (T::kHasReplyDetailFlag) {
        ZAVOEntityListImport::retrieveFirstPage<T>(ZAVORequestType::kBasic, "post/list.json", parameters,
            FirstPage { .list = postReplyList(topic, postReplyRows(topicId)) }, std::move(success),
            std::move(failure));
    } else {
        // The received replies have no post list of their own to replace.
        ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, "post/list.json", parameters,
            [topic, success = std::move(success)](const Json& rows) {
                // Stored before success is called, so the callback can already read the new rows.
                ZAVOEntityListImport::appendList<T>(postReplyList(topic, Predicate {}), rows);
                if (success)
                    success();
            },
            std::move(failure));
    }
}

template<class T>
void TopicReplyFamily<T>::retrieveMoreWithTopic(const std::shared_ptr<Topic>& topic, int64_t seqId,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // Replies of a post continue from a lower bound, minSeqId; the received and profile lists
    // below continue from an upper one, maxSeqId.
    Json parameters { { "topicId", topic ? topic->topicId() : std::string() }, { "minSeqId", seqId } };
    ZAVOEntityListImport::retrieveNextPage<T>(ZAVORequestType::kBasic, "post/list.json", parameters,
        postReplyList(topic, Predicate {}), std::move(success), std::move(failure));
}

// --- the other lists ------------------------------------------------------------

template<class T>
void TopicReplyFamily<T>::retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<T>(ZAVORequestType::kBasic, "post/list/mine.json", Json::object(),
        // The count poll asks for replies above "maxReplyID": the replies
        // read here raise it too, or their count comes back with every poll.
        FirstPage { .list = List::tagged("type", kReceived),
            .marks = { { .settingsKey = "maxPostID" },
                { .settingsKey = ZAVOCountChangeUtilities::kMaxReplyID, .writeThrough = true } } },
        std::move(success), std::move(failure));
}

template<class T>
void TopicReplyFamily<T>::retrieveMoreReceivedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<T>(ZAVORequestType::kBasic, "post/list/mine.json",
        Json { { "maxSeqId", maxSeqId } }, List::tagged("type", kReceived), std::move(success), std::move(failure));
}

template<class T>
void TopicReplyFamily<T>::retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<T>(ZAVORequestType::kBasic, "post/list/post/his.json",
        Json { { "queryUid", queryUid } }, FirstPage { .list = hisReplyList<T>(queryUid) }, std::move(success),
        std::move(failure));
}

template<class T>
void TopicReplyFamily<T>::retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<T>(ZAVORequestType::kBasic, "post/list/post/his.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, hisReplyList<T>(queryUid), std::move(success),
        std::move(failure));
}

template<class T>
void TopicReplyFamily<T>::syncDeleteWithPostId(const std::string& postId)
{
    // Both callbacks are empty, so the caller does not learn the outcome; the stored reply is not
    // touched here.
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "post/delete.json", Json { { "postId", postId } }, {}, {});
}

// --- changes --------------------------------------------------------------------

template<class T>
std::string TopicReplyFamily<T>::createJsonContent() const
{
    // The author sent is the reply's own, as the composer linked it.
    Json dict = NSManagedObjectZAVOAddition::toSendDict(*this, self().account().get());
    // A reply carries at most one photo.
    auto attachments = self().attachments();
    // The test also guards back(), which is undefined on an empty list. Of several attachments the
    // last one is sent.
    if (!attachments.empty())
        dict["attachmentList"] = Attachment::listForSending({ attachments.back() });
    return NSManagedObjectZAVOAddition::compactJson(dict);
}

template<class T>
void TopicReplyFamily<T>::syncCreateSuccess(CreateSuccess success, ZAVOFailure failure)
{
    ZAVOShareUtilities::syncAnswer();
    // The answer's handler holds this pointer, so the reply outlives the request even if the
    // caller lets go of it.
    auto reply = std::static_pointer_cast<T>(shared_from_this());
    // The JSON is built now, so changes made to the reply while the request runs are not sent.
    ZAVOEntityListImport::jsonPost(
        ZAVORequestType::kBasic, "post/create.json", Json { { "jsonContent", createJsonContent() } },
        [reply, success = std::move(success)](const Json& result) {
            using NSDictionaryVerified::integerValue;
            using NSDictionaryVerified::verifiedObjectForKey;
            // The reply keeps its present number when the answer has no usable integer here.
            if (const Json* seqId = verifiedObjectForKey(result, "seqId"))
                if (auto value = integerValue(*seqId))
                    reply->setSeqId(*value);
            // The text for success depends on the coins. Missing, non-integer or 0 coins give
            // kSentText; 5 coins with a string noticeMsg give that notice; 5 coins without one
            // give nullopt, so callers must handle an absent text.
            std::optional<std::string> text = kSentText;
            const Json* coins = verifiedObjectForKey(result, "coins");
            if (coins && integerValue(*coins).value_or(0) >= 1) {
                const Json* notice = verifiedObjectForKey(result, "noticeMsg");
                text = notice && notice->is_string() ? std::optional(notice->get<std::string>()) : std::nullopt;
            }
            // Called last, when the reply already has the number from the answer.
            if (success)
                success(text);
        },
        std::move(failure));
}

template<class T>
void TopicReplyFamily<T>::syncAcceptedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // Only the request is made here; isAccepted is not set on the reply.
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "post/accept.json", Json { { "postId", self().postId() } },
        std::move(success), std::move(failure));
}

template<class T>
void TopicReplyFamily<T>::addAttachmentsObject(const std::shared_ptr<Attachment>& attachment)
{
    // The name must match the attachments relation that both reply types declare.
    addObject("attachments", attachment);
}

template<class T>
void TopicReplyFamily<T>::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
}

// --- derived reads --------------------------------------------------------------

template<class T>
typename TopicReplyFamily<T>::Ptr TopicReplyFamily<T>::findByPostId(const std::string& postId)
{
    // Searches rows of T alone: a TopicReceived does not find a reply stored as a TopicReply, nor
    // the other way round.
    return Context::defaultContext().template findFirst<T>(key("postId") == postId);
}

template<class T>
typename TopicReplyFamily<T>::Ptr TopicReplyFamily<T>::referTopicReply() const
{
    std::string id = self().referPostId();
    // An empty id means that no reply is referred to; looking it up could match a row whose postId
    // is empty.
    return id.empty() ? nullptr : findByPostId(id);
}

template<class T>
std::shared_ptr<Topic> TopicReplyFamily<T>::referTopic() const
{
    std::string id = self().topicId();
    return id.empty() ? nullptr : Topic::findByTopicId(id);
}

template<class T>
std::string TopicReplyFamily<T>::topicNickname() const
{
    // Reads the field directly, because the accessor of that name is this method and would call
    // itself.
    std::string stored = textAt(T::kField_topicNickname);
    if (!stored.empty())
        return stored;
    std::shared_ptr<Account> author;
    // The post is consulted only when the answered reply is not stored. If that reply is found but
    // has no author, the name is empty and the post's author is not used.
    if (auto refer = referTopicReply())
        author = refer->account();
    else if (auto topic = referTopic())
        author = topic->account();
    return author ? author->nickname() : std::string();
}

template<class T>
std::string TopicReplyFamily<T>::topicContent() const
{
    std::string stored = textAt(T::kField_topicContent);
    if (!stored.empty())
        return stored;
    // A reply that is found settles the result, even with empty content; the post's content serves
    // only when there is none.
    if (auto refer = referTopicReply())
        return refer->content();
    if (auto topic = referTopic())
        return topic->content();
    return {};
}

template<class T>
void TopicReplyFamily<T>::setTopicNickname(std::optional<std::string> text)
{
    // The getter treats an empty stored text as missing, so storing one brings the fallback back.
    setTextAt(T::kField_topicNickname, std::move(text));
}

template<class T>
void TopicReplyFamily<T>::setTopicContent(std::optional<std::string> text)
{
    setTextAt(T::kField_topicContent, std::move(text));
}

// The member definitions are in this source file, so other files can link only against the types
// instantiated here; a further reply type needs its own line.
template class TopicReplyFamily<TopicReply>;
template class TopicReplyFamily<TopicReceived>;
