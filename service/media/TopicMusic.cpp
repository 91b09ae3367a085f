/*
 * Fetches the music albums of one age segment and keeps them as stored rows.
 * retrieveMusicWithBoardId gets its day range from daySpan and leaves the request, the tagging of
 * rows and the callbacks to ZAVOEntityListImport. The reply mark is not a field of the album: it
 * is kept by ZAVOPostSeqIdCache under the album's seqId.
 */
#include "service/media/TopicMusic.h"

#include "service/account/Account.h"
#include "service/community/ZAVOPostSeqIdCache.h"
#include "service/media/Attachment.h"

STORE_DEFINE_ENTITY(TopicMusic);

using platform::Json;

// The spans join without gap or overlap: day 360 belongs to segment 1 and day 361 to segment 2.
std::optional<std::pair<int, int>> TopicMusic::daySpan(int ageSegmentIndex)
{
    switch (ageSegmentIndex) {
    case 0:
        return std::pair { -280, -1 };
    case 1:
        return std::pair { 0, 360 };
    case 2:
        return std::pair { 361, 980 };
    case 3:
        return std::pair { 981, 1701 };
    default:
        return std::nullopt;
    }
}

void TopicMusic::retrieveMusicWithBoardId(int32_t boardId, int ageSegmentIndex, ZAVOSuccess success,
    ZAVOFailure failure)
{
    Json parameters = { { "actionType", 0 }, { "seqId", 0 }, { "boardId", boardId } };
    // Without a span the request still goes out, just with no days, and the rows are still tagged
    // with the index given.
    if (auto span = daySpan(ageSegmentIndex)) {
        parameters["dayStart"] = span->first;
        parameters["dayEnd"] = span->second;
    }
    using List = ZAVOEntityListImport::List;
    ZAVOEntityListImport::retrieveFirstPage<TopicMusic>(2, "topic/list.json", parameters,
        { .list = List::tagged("ageIndex", ageSegmentIndex), .marks = { { "maxTopicMusicID" } } }, std::move(success),
        std::move(failure));
}

void TopicMusic::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
    ZAVOEntityListImport::keepObjectAsText(*this, object, "referObj");
}

std::string TopicMusic::cacheKey() const
{
    return ZAVOPostSeqIdCache::cacheKey(seqId());
}

int64_t TopicMusic::lastUpdatedPostSeqId() const
{
    return ZAVOPostSeqIdCache::lastUpdatedPostSeqId(seqId());
}

void TopicMusic::setLastUpdatedPostSeqId(int64_t seqId)
{
    // The parameter hides the seqId() method, hence this->.
    ZAVOPostSeqIdCache::setLastUpdatedPostSeqId(this->seqId(), seqId);
}
