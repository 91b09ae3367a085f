/*
 * Keeps one reply number per post in the memory cache and checks it against the stored replies on
 * every read.
 */
#include "service/community/ZAVOPostSeqIdCache.h"

#include "platform/foundation/MemoryCache.h"
#include "platform/store/Context.h"
#include "service/community/TopicReply.h"
#include "service/support/NSDictionaryVerified.h"

namespace ZAVOPostSeqIdCache {

std::string cacheKey(int64_t postSeqId)
{
    return "lastPostSeqid:" + std::to_string(postSeqId);
}

int64_t lastUpdatedPostSeqId(int64_t postSeqId)
{
    auto cached = platform::MemoryCache::shared().get(cacheKey(postSeqId));
    if (!cached)
        return 0;
    auto seqId = NSDictionaryVerified::integerValue(*cached);
    // 0 stands for "no mark", so an unreadable or zero value returns here without querying the
    // store for replies.
    if (!seqId || *seqId == 0)
        return 0;
    auto& context = platform::store::Context::defaultContext();
    return context.count<TopicReply>(platform::store::key("seqId") == *seqId) > 0 ? *seqId : 0;
}

void setLastUpdatedPostSeqId(int64_t postSeqId, int64_t replySeqId)
{
    platform::MemoryCache::shared().set(cacheKey(postSeqId), replySeqId);
}

} // namespace ZAVOPostSeqIdCache
