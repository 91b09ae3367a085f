/*
 * Four threads write, read back and remove keys in one cache, to show that no write is lost or
 * mixed up with another.
 */
#include "platform/foundation/MemoryCache.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;

namespace {

TEST(MemoryCacheTest, ConcurrentUseKeepsEveryWrite)
{
    MemoryCache cache;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 500; ++i) {
                // Key ranges do not overlap (thread 2 uses 2000 to 2499), so the get below can
                // only see this thread's value.
                std::string key = "lastAnswerSeqid:" + std::to_string(t * 1000 + i);
                cache.set(key, i);
                if (cache.get(key) != Json(i))
                    ADD_FAILURE() << key;
                if (i % 2)
                    cache.remove(key);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    // Odd i were removed, leaving 250 keys for each of 4 threads.
    EXPECT_EQ(cache.count(), 1000u);
    cache.removeAll();
    EXPECT_EQ(cache.get("lastAnswerSeqid:0"), std::nullopt);
}

} // namespace
