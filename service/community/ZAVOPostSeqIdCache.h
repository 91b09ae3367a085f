#pragma once
// The highest reply number seen for a post during the run: the mark a post
// page pages its replies by ("minSeqId"). It lives in the shared memory
// cache under "lastPostSeqid:" and the post's sequence number, so a board
// post and a subject's copy of the same post share it, and it counts only
// while the reply it names is still stored.
#include <cstdint>
#include <string>

namespace ZAVOPostSeqIdCache {

// "lastPostSeqid:" followed by the post's sequence number in decimal.
std::string cacheKey(int64_t postSeqId);
// The cached number when a TopicReply with that sequence number is stored,
// else 0 (also when nothing is cached).
int64_t lastUpdatedPostSeqId(int64_t postSeqId);
void setLastUpdatedPostSeqId(int64_t postSeqId, int64_t replySeqId);

} // namespace ZAVOPostSeqIdCache
