/*
 * Adds the post page's own requests for replies: a jump to a numbered page, and a first and next
 * page by post id. All three build their list with the family's postReplyList, which flags the
 * rows and raises the post's mark. The first two also pass a predicate for the stored rows to be
 * replaced.
 */
#include "service/community/TopicReply.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(TopicReply, .primaryAttribute = "postId");

namespace {

using platform::Json;
using platform::store::key;
using FirstPage = ZAVOEntityListImport::FirstPage;

} // namespace

void TopicReply::retrieveWithTopic(const std::shared_ptr<Topic>& topic, int32_t curPage, ZAVOSuccess success,
    ZAVOFailure failure)
{
    // Without a post the request still goes out, with an empty topicId.
    std::string topicId = topic ? topic->topicId() : std::string();
    ZAVOEntityListImport::retrieveFirstPage<TopicReply>(ZAVORequestType::kBasic, "post/list.json",
        Json { { "topicId", topicId }, { "curPage", curPage } },
        FirstPage { .list = postReplyList(topic, postReplyRows(topicId)) }, std::move(success), std::move(failure));
}

void TopicReply::retrieveWithTopic(const std::shared_ptr<Topic>& topic, const std::string& topicId,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // Only the rows that no other list tagged go with the post's old page.
    ZAVOEntityListImport::retrieveFirstPage<TopicReply>(ZAVORequestType::kBasic, "post/list.json",
        Json { { "topicId", topicId } },
        FirstPage { .list = postReplyList(topic, postReplyRows(topicId) && key("type") == 0, topicId) },
        std::move(success), std::move(failure));
}

void TopicReply::retrieveMoreWithTopic(const std::shared_ptr<Topic>& topic, const std::string& topicId,
    int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // The predicate is empty because this page adds to the stored replies. The id is passed on so
    // that the rows carry it even when topic is null.
    ZAVOEntityListImport::retrieveNextPage<TopicReply>(ZAVORequestType::kBasic, "post/list.json",
        Json { { "topicId", topicId }, { "minSeqId", seqId } }, postReplyList(topic, {}, topicId), std::move(success),
        std::move(failure));
}
