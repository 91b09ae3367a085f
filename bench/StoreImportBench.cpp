// Import speed of the object store.
//
// StoreImportAndSave: 10,000 question-like objects, each with a nested user
// (500 distinct users), parsed from JSON text, imported through the mapper
// (primary-attribute merge, conversions, nested to-one import) and saved.
// BareLoop: the same text parsed and written with prepared SQLite inserts in
// one transaction, with nothing in between. Goal: the store keeps at least
// half the bare loop's throughput.
//
// ListRefreshAfterPageImport: over a store of 10,000 questions, a
// fetched-results list of 20 rows; each iteration does a list's first page
// (delete the rows of its tag, import a 20-object page with the tag) and the
// timed part is the run-loop turn in which the list refreshes and reports.
// Goal: under 1 ms.
#include "bench/BenchMain.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Context.h"
#include "platform/store/Entity.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/SqliteDatabase.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

using namespace platform;
using namespace platform::store;

namespace {

// Each of the two entities names the other in a relationship, so the one defined second has to be
// declared ahead of the first.
class BenchQuestion;

// The nested side of each question. Its uid is the primary attribute, so the 10,000 nested users
// of an import merge into 500 rows, each shared by 20 questions.
class BenchUser final : public ManagedObject {
    STORE_ENTITY(BenchUser);
    STORE_INT32(uid, setUid);
    STORE_TEXT(nickname, setNickname);
    STORE_TEXT(profileImage, setProfileImage);
    STORE_INT16(level, setLevel);
    STORE_INT16(followStatus, setFollowStatus);
    // The inverse is given as a string and has to match the relationship's name on the other
    // entity: "user" here, "questions" there. Renaming one side means changing the string on the
    // other.
    STORE_TO_MANY(BenchQuestion, questions, setQuestions, .inverse = "user");
};

// The attribute names are also the keys that question() writes and BareLoop reads back, so a field
// added or renamed here has to change in those places too for the two loops to carry the same
// data.
class BenchQuestion final : public ManagedObject {
    STORE_ENTITY(BenchQuestion);
    STORE_TEXT(questionId, setQuestionId);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(content, setContent);
    STORE_DATE(postTime, setPostTime);
    STORE_INT64(commentCount, setCommentCount);
    STORE_INT64(viewCount, setViewCount);
    STORE_INT16(type, setType);
    STORE_BOOL(isTop, setIsTop);
    STORE_BOOL(isFav, setIsFav);
    STORE_INT32(reward, setReward);
    STORE_INT64(boardId, setBoardId);
    STORE_TEXT(city, setCity);
    STORE_INT16(bbStatus, setBbStatus);
    STORE_BOOL(isDoctorAnswer, setIsDoctorAnswer);
    STORE_TO_ONE(BenchUser, user, setUser, .inverse = "questions");
};

STORE_DEFINE_ENTITY(BenchUser, .primaryAttribute = "uid");
STORE_DEFINE_ENTITY(BenchQuestion, .primaryAttribute = "questionId");

// Has to stay a multiple of 5, because OpenAndFirstFetch expects exactly a fifth of the rows to
// have type 1, and at least kUsers, because StoreImportAndSave expects every user to turn up.
constexpr int kQuestions = 10000;
constexpr int kUsers = 500;

// Builds one question from its number alone, so the same i gives the same row in every run. Users
// repeat every 500 numbers with identical values: i = 1234 gets uid 10234 and level 4, as do 734
// and 1734, and it does not matter which copy is merged last.
Json question(int i, int tag)
{
    char time[32];
    // The day stays within 1 to 28, so the date is valid in every month, February included. For i
    // = 100 this gives "2015-05-17 04:40:40", 19 characters, well within the buffer.
    std::snprintf(time, sizeof time, "2015-%02d-%02d %02d:%02d:%02d", 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60);
    return Json {
        { "questionId", "q-" + std::to_string(i) + "-5f1c2d9e-7a33-4b8e-9c0d" },
        { "seqId", 100000 + i },
        { "content", "宝宝六个月了，晚上总是醒来好几次，怎么办？这是第 " + std::to_string(i) + " 个问题。" },
        { "postTime", time },
        { "commentCount", i % 17 },
        { "viewCount", i * 3 },
        { "type", tag },
        { "isTop", i % 50 == 0 },
        { "isFav", false },
        { "reward", (i % 4) * 20 },
        { "boardId", 1 + i % 20 },
        { "city", "浙江省-杭州市" },
        { "bbStatus", i % 3 == 0 ? 1 : 0 },
        { "isDoctorAnswer", i % 9 == 0 },
        { "user",
          { { "uid", 10000 + i % kUsers },
            { "nickname", "妈妈" + std::to_string(i % kUsers) },
            { "profileImage", "http://img.example/avatar/" + std::to_string(i % kUsers) + ".jpg" },
            { "level", i % kUsers % 10 },
            { "followStatus", 0 } } },
    };
}

// The JSON text is built once, on the first call, and shared by the benchmarks. They call this
// before their timed loops, so generating the text is not measured.
const std::string& questionsText()
{
    static const std::string text = [] {
        Json array = Json::array();
        // The types run from 1 to 5, with 2,000 questions each. OpenAndFirstFetch counts on that
        // share, and the list benchmark on 9 being unused.
        for (int i = 0; i < kQuestions; ++i)
            array.push_back(question(i, 1 + i % 5));
        return array.dump();
    }();
    return text;
}

// Gives a path no earlier call in this process has returned; the counter is shared by all names,
// so "store-1" may be followed by "bare-2".
std::filesystem::path freshFile(const char* name)
{
    static int n = 0;
    auto path = Folders::tmp() / (std::string(name) + "-" + std::to_string(++n) + ".sqlite");
    std::error_code ec;
    // An earlier run of the program may have left files under the same number. SQLite keeps its
    // write-ahead log and shared memory beside the database, so they go with it. The error code
    // keeps remove from throwing, and failures are ignored.
    for (const char* suffix : { "", "-wal", "-shm" })
        std::filesystem::remove(path.string() + suffix, ec);
    return path;
}

void StoreImportAndSave(benchmark::State& state)
{
    const std::string& text = questionsText();
    for (auto _ : state) {
        // Creating the empty store is left out of the time, as creating the tables is in BareLoop;
        // both timed parts begin with parsing the text.
        state.PauseTiming();
        auto context = Context::open(freshFile("store"));
        state.ResumeTiming();
        const Json array = Json::parse(text);
        auto imported = context->importFromArray<BenchQuestion>(array);
        // The save is part of the measured work and has to come first in this condition. The user
        // count then shows that nested users were merged by uid and not inserted 10,000 times.
        if (!context->save() || imported.size() != size_t(kQuestions) || context->count<BenchUser>() != size_t(kUsers))
            state.SkipWithError("import went wrong");
        // Letting go of the context and running what it left on the run loop stays out of the
        // time, and does not spill into the next iteration.
        state.PauseTiming();
        context.reset();
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(StoreImportAndSave)->Unit(benchmark::kMillisecond);

void BareLoop(benchmark::State& state)
{
    const std::string& text = questionsText();
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the statements prepared on it, so they are destroyed first when the
        // iteration ends.
        SqliteDatabase db;
        db.open(freshFile("bare").string());
        db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                "CREATE TABLE user (uid INTEGER PRIMARY KEY, nickname TEXT, profileImage TEXT, level INTEGER, followStatus INTEGER);"
                "CREATE TABLE question (id INTEGER PRIMARY KEY, questionId TEXT UNIQUE, seqId INTEGER, content TEXT, postTime TEXT,"
                " commentCount INTEGER, viewCount INTEGER, type INTEGER, isTop INTEGER, isFav INTEGER, reward INTEGER,"
                " boardId INTEGER, city TEXT, bbStatus INTEGER, isDoctorAnswer INTEGER, user INTEGER)");
        state.ResumeTiming();
        const Json array = Json::parse(text);
        // A user comes up 20 times in the text. OR REPLACE lets the later copies overwrite the row
        // with the same uid, where a plain INSERT would fail on the primary key.
        SqliteStatement user = db.prepare("INSERT OR REPLACE INTO user VALUES (?, ?, ?, ?, ?)");
        SqliteStatement q = db.prepare("INSERT OR REPLACE INTO question (questionId, seqId, content, postTime, commentCount, viewCount,"
                                       " type, isTop, isFav, reward, boardId, city, bbStatus, isDoctorAnswer, user)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Without an explicit transaction SQLite would commit each of the 20,000 inserts on its
        // own, and those commits would dominate the time.
        db.exec("BEGIN");
        for (const Json& o : array) {
            // Reading a const JSON object with a key it lacks is undefined, so every key used in
            // this loop has to be one that question() writes.
            const Json& u = o["user"];
            {
                // The inner block ends this guard before the question's statement is bound. Both
                // statements are reused for every row, and SQLite takes no new bindings on one
                // that has been stepped but not reset.
                SqliteStatement::ResetGuard guard(user);
                user.bindInt64(1, u["uid"].get<int64_t>());
                user.bindText(2, u["nickname"].get_ref<const std::string&>());
                user.bindText(3, u["profileImage"].get_ref<const std::string&>());
                user.bindInt64(4, u["level"].get<int64_t>());
                user.bindInt64(5, u["followStatus"].get<int64_t>());
                user.step();
            }
            SqliteStatement::ResetGuard guard(q);
            q.bindText(1, o["questionId"].get_ref<const std::string&>());
            q.bindInt64(2, o["seqId"].get<int64_t>());
            q.bindText(3, o["content"].get_ref<const std::string&>());
            q.bindText(4, o["postTime"].get_ref<const std::string&>());
            q.bindInt64(5, o["commentCount"].get<int64_t>());
            q.bindInt64(6, o["viewCount"].get<int64_t>());
            q.bindInt64(7, o["type"].get<int64_t>());
            // The JSON library throws when a boolean is asked for as int64_t, so flags are read as
            // bool and widened to 0 or 1.
            q.bindInt64(8, o["isTop"].get<bool>());
            q.bindInt64(9, o["isFav"].get<bool>());
            q.bindInt64(10, o["reward"].get<int64_t>());
            q.bindInt64(11, o["boardId"].get<int64_t>());
            q.bindText(12, o["city"].get_ref<const std::string&>());
            q.bindInt64(13, o["bbStatus"].get<int64_t>());
            q.bindInt64(14, o["isDoctorAnswer"].get<bool>());
            q.bindInt64(15, u["uid"].get<int64_t>());
            q.step();
        }
        if (db.exec("COMMIT") != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BareLoop)->Unit(benchmark::kMillisecond);

// Opening the store file of 10,000 questions (with its quick check), then the
// first use of the entity, which reads its rows and its users' rows.
void OpenAndFirstFetch(benchmark::State& state)
{
    // One file serves all iterations of this call. The block below closes the filled context
    // before the loop opens the file again.
    const auto path = freshFile("open");
    {
        auto context = Context::open(path);
        context->importFromArray<BenchQuestion>(Json::parse(questionsText()));
        context->save();
    }
    RunLoop::main().runUntilIdle();
    for (auto _ : state) {
        auto context = Context::open(path);
        // The count is the first use of the entity and belongs to the measured time; 10,000 / 5 =
        // 2,000 rows have type 1.
        if (context->count<BenchQuestion>(key("type") == 1) != size_t(kQuestions / 5))
            state.SkipWithError("the rows did not come back");
        state.PauseTiming();
        context.reset();
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenAndFirstFetch)->Unit(benchmark::kMillisecond);

// The same file and opening as OpenAndFirstFetch without touching the entity, so the difference
// between the two is roughly the first read. Nothing is paused here, so releasing the context is
// timed as well.
void OpenOnly(benchmark::State& state)
{
    const auto path = freshFile("open");
    {
        auto context = Context::open(path);
        context->importFromArray<BenchQuestion>(Json::parse(questionsText()));
        context->save();
    }
    for (auto _ : state) {
        auto context = Context::open(path);
        benchmark::DoNotOptimize(context.get());
    }
}
BENCHMARK(OpenOnly)->Unit(benchmark::kMillisecond);

// Counts the object changes the list reports, one per call, so that the benchmark can show how
// much work a refresh passed on.
class CountingDelegate : public FetchedResultsControllerDelegate {
public:
    int reports = 0;
    void controllerDidChangeObject(FetchedResultsController&, const ObjectPtr&, std::optional<IndexPath>, ChangeType,
                                   std::optional<IndexPath>) override
    {
        ++reports;
    }
};

void ListRefreshAfterPageImport(benchmark::State& state)
{
    auto context = Context::open(freshFile("list"));
    context->importFromArray<BenchQuestion>(Json::parse(questionsText()));
    context->save();
    constexpr int kTag = 9; // a list tag none of the 10,000 rows carries
    FetchedResultsController list(FetchRequest::of<BenchQuestion>(key("type") == kTag, { { "seqId", false } }, 20), *context, {},
                                  "QuestionCache");
    auto delegate = std::make_shared<CountingDelegate>();
    list.setDelegate(delegate);
    // The list starts empty, and the run loop is drained afterwards so that work left over from
    // the big import does not land in the first timed turn.
    list.performFetch();
    RunLoop::main().runUntilIdle();

    int page = 0;
    for (auto _ : state) {
        // A first page: the list's rows go, the page's rows come.
        Json reply = Json::array();
        // Page 0 uses numbers 10000 to 10019, page 1 uses 10020 to 10039, so no question id
        // repeats and each page brings new rows. Their users fall within the 500 already stored.
        for (int i = 0; i < 20; ++i)
            reply.push_back(question(kQuestions + page * 20 + i, kTag));
        ++page;
        for (auto& old : context->fetch<BenchQuestion>(key("type") == kTag))
            context->deleteObject(old);
        context->importFromArray<BenchQuestion>(reply);

        // Only this turn of the run loop is timed; the deletes and the import above merely leave
        // the changes for it to deliver.
        const auto start = std::chrono::steady_clock::now();
        RunLoop::main().runUntilIdle();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (list.sections()[0].numberOfObjects() != 20)
            state.SkipWithError("the list does not show the page");
    }
    // kAvgIterations divides the total by the number of iterations, giving reports per refresh.
    state.counters["reports"] = benchmark::Counter(double(delegate->reports), benchmark::Counter::kAvgIterations);
}
// With manual time the library goes by SetIterationTime, both for the reported figure and for
// choosing how many iterations to run.
BENCHMARK(ListRefreshAfterPageImport)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
