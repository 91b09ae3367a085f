/*
 * Fetches a subject's posts page by page and stores them as rows tagged with that subject. Both
 * requests use one path and one list description, subjectList, and differ in their parameters and
 * in how the stored rows are treated. Imported objects become rows through importObject, and
 * didImport links the author. The reply mark is not kept in the row: its accessors pass the post's
 * sequence number to ZAVOPostSeqIdCache.
 */
#include "service/community/TopicAggregate.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/community/ZAVOPostSeqIdCache.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVORequestType.h"

// No primary attribute is given, unlike for TopicReply, because topicId may repeat across
// subjects.
STORE_DEFINE_ENTITY(TopicAggregate, .importObject = &TopicAggregate::importObject);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using List = ZAVOEntityListImport::List;

constexpr const char* kSubjectDetailPath = "subject/detail.json";
constexpr const char* kTopicListKey = "topicList";

List subjectList(const std::string& subjectId)
{
    // The setter holds its own copy of the id, as it runs when the answer is imported and the
    // caller's string may be gone by then.
    return List::of<TopicAggregate>(key("subjectId") == subjectId,
        [subjectId](TopicAggregate& row) { row.setSubjectId(subjectId); });
}

} // namespace

void TopicAggregate::retrieveSubjectDetailWithSubjectId(const std::string& subjectId, ZAVOSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<TopicAggregate>(ZAVORequestType::kBasic, kSubjectDetailPath,
        Json { { "subjectId", subjectId }, { "actionType", 0 }, { "pagesize", kSubjectPageSize } },
        {
            .list = subjectList(subjectId),
            .marks = { { .settingsKey = ZAVOCountChangeUtilities::kMaxTopicLastReplyTime, .attribute = "lastReplyTime" } },
            .arrayKey = kTopicListKey,
        },
        std::move(success), std::move(failure));
}

void TopicAggregate::retrieveMoreSubjectDetailWithSubjectId(const std::string& subjectId, int64_t seqId,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<TopicAggregate>(ZAVORequestType::kBasic, kSubjectDetailPath,
        Json { { "subjectId", subjectId }, { "maxSeqId", seqId }, { "actionType", 1 } },
        ZAVOEntityListImport::NextPage { .list = subjectList(subjectId), .arrayKey = kTopicListKey },
        std::move(success), std::move(failure));
}

platform::store::ObjectPtr TopicAggregate::importObject(Context& context, const Json& object)
{
    // Checked before the insert, so a malformed element leaves no blank row in the context.
    if (!object.is_object())
        return nullptr;
    auto row = context.insert<TopicAggregate>();
    context.importValues(*row, object);
    // Comes after importValues so that the attachment's picture has the last word on coverImg.
    row->setCoverImg(Attachment::getFirstAttachmentUrlFromJson(object));
    return row;
}

TopicAggregate::Ptr TopicAggregate::improtTopicAggregateFromObj(const Json& object)
{
    return Context::defaultContext().importFromObject<TopicAggregate>(object);
}

std::vector<TopicAggregate::Ptr> TopicAggregate::importTopicAggregatesFromArray(const Json& array)
{
    return Context::defaultContext().importFromArray<TopicAggregate>(array);
}

void TopicAggregate::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
}

std::string TopicAggregate::cacheKey() const
{
    return ZAVOPostSeqIdCache::cacheKey(seqId());
}

int64_t TopicAggregate::lastUpdatedPostSeqId() const
{
    return ZAVOPostSeqIdCache::lastUpdatedPostSeqId(seqId());
}

void TopicAggregate::setLastUpdatedPostSeqId(int64_t seqId)
{
    // The parameter hides the accessor: this->seqId() is the post's number, the bare seqId the
    // reply's.
    ZAVOPostSeqIdCache::setLastUpdatedPostSeqId(this->seqId(), seqId);
}
