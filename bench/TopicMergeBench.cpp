// The cost of importing a page of posts that the store already holds.
//
// A board list's page of 20 posts (each with its author and two photos) is
// imported into a store of 10,000 posts two ways, in the same run:
//   MergeByTopicId  the post import: each post is found by its topicId, keeps
//                   its tag and favourite mark, loses its old photos (they are
//                   deleted) and takes the page's;
//   PlainImport     the same page imported as new rows, without looking up.
// Goal: the merge costs at most twice the plain import, which holds only when
// finding a post does not scan the 10,000 rows. The program prints the ratio.
#include "bench/BenchMain.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace platform;
using namespace platform::store;

namespace {

constexpr int kStoredPosts = 10000;
constexpr int kPageSize = 20;
constexpr int kAuthors = 400;

// Photo ids are new at every import, as a refreshed page brings them.
int64_t& photoCounter()
{
    static int64_t n = 0;
    return n;
}

Json photo(int n)
{
    std::string id = "att-" + std::to_string(photoCounter()++);
    return { { "attId", id }, { "fileName", id + ".jpg" },
        { "fileUrl", "http://127.0.0.1:8090/legacy/q/p" + std::to_string(1 + n % 6) + ".jpg" }, { "attSize", 52000 },
        { "width", 640 }, { "height", 480 }, { "type", 0 } };
}

Json post(int i)
{
    return {
        { "topicId", "t-" + std::to_string(i) + "-3f6c1a2e-9b0d-4c1e" },
        { "seqId", 50000 + i },
        { "title", "宝宝辅食第" + std::to_string(i) + "天：南瓜小米粥" },
        { "content", "今天的辅食是南瓜小米粥，宝宝吃了大半碗。{#ZAVO class=image value=att-x/ZAVO#}" },
        { "boardId", 12 },
        { "postTime", "2026-12-14 09:12:00" },
        { "lastReplyTime", 1765700000000 + i },
        { "viewCount", 300 + i % 700 },
        { "commentCount", i % 40 },
        { "type", 0 },
        { "city", "浙江省-杭州市" },
        { "babyBirthday", "2025-06-12 00:00:00" },
        { "user",
            { { "uid", 100000 + i % kAuthors }, { "nickname", "妈妈" + std::to_string(i % kAuthors) },
                { "profileImage", "http://127.0.0.1:8090/images/avatars/u1.jpg" }, { "level", i % 9 } } },
        { "attachmentList", Json::array({ photo(i), photo(i + 1) }) },
    };
}

// The page of 20 stored posts beginning at post `first`.
Json page(int first)
{
    Json rows = Json::array();
    for (int i = 0; i < kPageSize; ++i)
        rows.push_back(post((first + i) % kStoredPosts));
    return rows;
}

std::shared_ptr<Context>& postStore()
{
    static std::shared_ptr<Context> context;
    return context;
}

void prepareStore()
{
    auto path = Folders::tmp() / "topic-merge.sqlite";
    postStore() = Context::open(path);
    Json all = Json::array();
    for (int i = 0; i < kStoredPosts; ++i)
        all.push_back(post(i));
    postStore()->importFromArray<Topic>(all);
    postStore()->save();
    RunLoop::main().runUntilIdle();
}

void MergeByTopicId(benchmark::State& state)
{
    Context& context = *postStore();
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Json rows = page(first);
        first += kPageSize;
        state.ResumeTiming();
        auto imported = context.importFromArray<Topic>(rows);
        state.PauseTiming();
        if (imported.size() != size_t(kPageSize) || context.count<Topic>() != size_t(kStoredPosts))
            state.SkipWithError("the page was not merged");
        context.processPendingChanges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPageSize);
}
BENCHMARK(MergeByTopicId)->Unit(benchmark::kMicrosecond);

void PlainImport(benchmark::State& state)
{
    Context& context = *postStore();
    int first = 0;
    std::vector<std::shared_ptr<Topic>> made;
    for (auto _ : state) {
        state.PauseTiming();
        Json rows = page(first);
        first += kPageSize;
        made.clear();
        state.ResumeTiming();
        for (const Json& object : rows) {
            auto topic = context.insert<Topic>();
            context.importValues(*topic, object);
            topic->setCoverImg(Attachment::getFirstAttachmentUrlFromJson(object));
            made.push_back(std::move(topic));
        }
        state.PauseTiming();
        // The store stays at its 10,000 posts, as in the merge.
        for (auto& topic : made) {
            for (auto& attachment : topic->attachments())
                context.deleteObject(attachment);
            context.deleteObject(topic);
        }
        context.processPendingChanges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPageSize);
}
BENCHMARK(PlainImport)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmain::TimesReporter reporter;
    return benchmain::runBenchmarks(argc, argv, &reporter, prepareStore, [&reporter] {
        auto& times = reporter.times;
        if (times.count("MergeByTopicId") && times.count("PlainImport"))
            std::printf("merge by topicId / plain import: %.2f (goal: at most 2.00)\n",
                times["MergeByTopicId"] / times["PlainImport"]);
        postStore().reset();
        RunLoop::main().runUntilIdle();
    });
}
