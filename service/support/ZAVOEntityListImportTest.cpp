/*
 * Exercises paging, caching and author linking of the list import against a small entity in the
 * default store context, with routed replies as the server. Some cases hand JSON straight to the
 * append and replace calls; others send a request whose handlers fill a shared outcome, which the
 * case waits on before it checks the store. Results are mostly judged by counting stored rows, so
 * counts build up over the steps of a case. The outcome must be cleared before a second request in
 * the same case, or the wait ends at once on the old result.
 */
#include "service/support/ZAVOEntityListImport.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/store/Entity.h"
#include "service/account/Account.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using devservice::Reply;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;
using List = ZAVOEntityListImport::List;

namespace {

// A small entity standing for every listed entity: a sequence number, a list
// tag, an own-list flag and an author.
class TestListRow final : public platform::store::ManagedObject {
    STORE_ENTITY(TestListRow);
    STORE_INT64(seqId, setSeqId);
    STORE_INT16(type, setType);
    STORE_BOOL(isFav, setIsFav);
    STORE_TEXT(title, setTitle);
    STORE_TO_ONE(Account, account, setAccount);

public:
    // Nothing else in this class gives the row an account, so the author cases below rest on this
    // hook.
    void didImport(const Json& object) override { ZAVOEntityListImport::linkAuthor(*this, object); }
};
STORE_DEFINE_ENTITY(TestListRow);

// Ids run downward: rowsJson(3, 600) gives 600, 599 and 598, so the page after it starts at 597.
// The rows share one uid, which lets a case check that they are linked to the same account.
Json rowsJson(int count, int64_t firstSeqId, int64_t uid = 501)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({ { "seqId", firstSeqId - i }, { "title", "第" + std::to_string(i + 1) + "条" },
            { "user", { { "uid", uid }, { "nickname", "小鱼妈妈" } } } });
    return rows;
}

size_t countWhere(const platform::store::Predicate& predicate)
{
    return Context::defaultContext().count<TestListRow>(predicate);
}

// Counts rather than flags, so a handler that runs twice shows up as 2. The optionals stay empty
// until a handler sets them, which tells a reported false from no report.
struct ListImportOutcome {
    int successes = 0;
    int failures = 0;
    std::optional<bool> hasMore;
    std::optional<platform::Error> error;
    // True after either handler, so a wait also ends on failure and the case must still check
    // which one ran.
    bool done() const { return successes + failures > 0; }
};

// The handlers capture the fixture and write to its outcome, so a case that passes them on has to
// wait for the reply before it ends.
class ZAVOEntityListImportTest : public ZAVOServiceTestFixture {
protected:
    ZAVOSuccess succeeded() { return [this] { ++outcome.successes; }; }
    ZAVOMoreSuccess succeededWithMore()
    {
        return [this](bool more) {
            ++outcome.successes;
            outcome.hasMore = more;
        };
    }
    ZAVOFailure failed()
    {
        return [this](const platform::Error& error) {
            ++outcome.failures;
            outcome.error = error;
        };
    }
    // Goes through appendList, so seeding a tag twice adds rows instead of replacing them.
    void seed(int16_t type, int count, int64_t firstSeqId)
    {
        ZAVOEntityListImport::appendList<TestListRow>(List::tagged("type", type), rowsJson(count, firstSeqId));
    }
    ListImportOutcome outcome;
};

// The total goes from 2 + 3 + 2 = 7 to 8 when three rows replace the two of type 1, to 10 with the
// next page, and to 9 when one flagged row replaces two.
TEST_F(ZAVOEntityListImportTest, ListsOfOneEntityLiveSideBySide)
{
    seed(1, 2, 900);
    seed(2, 3, 800);
    ZAVOEntityListImport::appendList<TestListRow>(List::flagged("isFav"), rowsJson(2, 700));
    ASSERT_EQ(countWhere(key("isFav") == true), 2u);

    // A first page replaces its own tag's rows and nothing else.
    auto page = ZAVOEntityListImport::replaceList<TestListRow>({ .list = List::tagged("type", 1) }, rowsJson(3, 600));
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page[0]->seqId(), 600);
    EXPECT_EQ(countWhere(key("type") == 1), 3u);
    EXPECT_EQ(countWhere(key("type") == 2), 3u);
    EXPECT_EQ(countWhere(key("isFav") == true), 2u);

    // A next page only adds.
    ZAVOEntityListImport::appendList<TestListRow>(List::tagged("type", 1), rowsJson(2, 597));
    EXPECT_EQ(countWhere(key("type") == 1), 5u);
    EXPECT_EQ(countWhere(key("type") == 2), 3u);

    // An own-mark list replaces the marked rows only and marks what it brings.
    auto favs = ZAVOEntityListImport::replaceList<TestListRow>({ .list = List::flagged("isFav") }, rowsJson(1, 500));
    ASSERT_EQ(favs.size(), 1u);
    EXPECT_TRUE(favs[0]->isFav());
    EXPECT_EQ(countWhere(key("isFav") == true), 1u);
    EXPECT_EQ(countWhere(key("type") == 1), 5u);
    EXPECT_EQ(Context::defaultContext().count<TestListRow>(), 9u);
}

// Both requests get the same empty page; only keepOnEmptyPage and the tag differ. Type 4 keeps its
// 2 rows, while type 3 drops from 4 to 0 and still reports success.
TEST_F(ZAVOEntityListImportTest, EmptyFirstPageEmptiesTheListUnlessItKeepsItsCache)
{
    server.route("GET", "/rest/rows/list.json", Reply::envelope("[]"));
    seed(3, 4, 300);
    seed(4, 2, 200);

    ZAVOEntityListImport::retrieveFirstPage<TestListRow>(2, "rows/list.json", Json::object(),
        { .list = List::tagged("type", 4), .keepOnEmptyPage = true }, succeeded(), failed());
    ASSERT_TRUE(wait([&] { return outcome.done(); }));
    EXPECT_EQ(countWhere(key("type") == 4), 2u);

    // done() is still true from the first request; without this reset the wait would return before
    // the second reply is in.
    outcome = {};
    ZAVOEntityListImport::retrieveFirstPage<TestListRow>(2, "rows/list.json", Json::object(),
        { .list = List::tagged("type", 3) }, succeeded(), failed());
    ASSERT_TRUE(wait([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(countWhere(key("type") == 3), 0u);
    EXPECT_EQ(countWhere(key("type") == 4), 2u);
}

TEST_F(ZAVOEntityListImportTest, NextPageReportsMoreForAFullPage)
{
    // More is expected once the rows reach the page size: 19 of 20 is the end, 20 or 25 of 20 is
    // not. A last page that is exactly full thus also reports more, and the end shows only with
    // the next, shorter page.
    struct Case {
        int rows;
        size_t pageSize;
        bool hasMore;
    };
    for (Case c : { Case { 0, 20, false }, Case { 19, 20, false }, Case { 20, 20, true }, Case { 25, 20, true },
             Case { 9, 10, false }, Case { 10, 10, true } }) {
        server.route("GET", "/rest/rows/list.json", Reply::envelope(rowsJson(c.rows, 1000).dump()));
        outcome = {};
        ZAVOEntityListImport::retrieveNextPage<TestListRow>(2, "rows/list.json", Json { { "maxSeqId", 1001 } },
            List::tagged("type", 5), succeededWithMore(), failed(), c.pageSize);
        ASSERT_TRUE(wait([&] { return outcome.done(); })) << c.rows;
        // Checks that the optional holds a value, not that the value is true; the next line
        // dereferences it.
        ASSERT_TRUE(outcome.hasMore) << c.rows;
        EXPECT_EQ(*outcome.hasMore, c.hasMore) << c.rows << " of " << c.pageSize;
        EXPECT_EQ(server.lastRequest("/rest/rows/list.json")->param("maxSeqId"), "1001");
    }
    // The passes reuse the ids from 1000 down, yet the rows add up to 83: appending does not merge
    // rows that share a seqId.
    EXPECT_EQ(countWhere(key("type") == 5), size_t(0 + 19 + 20 + 25 + 9 + 10));
}

// The mark becomes the larger of the stored value and the highest id of the page: 100 against 105,
// 103 and 99 gives 105, and a later page with only 90 leaves it there.
TEST_F(ZAVOEntityListImportTest, FirstPagesOnlyRaiseTheHighestIdMark)
{
    auto& defaults = UserDefaults::standard();
    defaults.setInteger("maxRowID", 100);
    Json rows = { { { "seqId", 105 } }, { { "seqId", 103 } }, { { "seqId", 99 } } };
    ZAVOEntityListImport::FirstPage page { .list = List::tagged("type", 1), .marks = { { "maxRowID" } } };

    ZAVOEntityListImport::replaceList<TestListRow>(page, rows);
    EXPECT_EQ(defaults.integerForKey("maxRowID"), 105);

    ZAVOEntityListImport::replaceList<TestListRow>(page, Json { { { "seqId", 90 } } });
    EXPECT_EQ(defaults.integerForKey("maxRowID"), 105);

    // Written through: the mark survives a restart of the settings store.
    page.marks = { { .settingsKey = "maxRowID", .writeThrough = true } };
    ZAVOEntityListImport::replaceList<TestListRow>(page, Json { { { "seqId", 120 } } });
    defaults.reload();
    EXPECT_EQ(defaults.integerForKey("maxRowID"), 120);
}

// Covers an envelope that carries an error code and a 502 whose body is not JSON. The three seeded
// rows must outlive both, so a first page may delete old rows only after a usable reply has
// arrived.
TEST_F(ZAVOEntityListImportTest, FailedPageLeavesTheCacheAndReportsTheError)
{
    seed(1, 3, 300);
    server.route("GET", "/rest/rows/list.json", Reply::json(R"({"code":-500})"));
    ZAVOEntityListImport::retrieveFirstPage<TestListRow>(2, "rows/list.json", Json::object(),
        { .list = List::tagged("type", 1) }, succeeded(), failed());
    ASSERT_TRUE(wait([&] { return outcome.done(); }));
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->code, -500);
    EXPECT_EQ(outcome.error->localizedDescription(), "服务器数据库错误");
    EXPECT_EQ(countWhere(key("type") == 1), 3u);

    outcome = {};
    server.route("GET", "/rest/rows/list.json", Reply(502, "text/html", "<html>bad gateway</html>"));
    ZAVOEntityListImport::retrieveNextPage<TestListRow>(2, "rows/list.json", Json::object(), List::tagged("type", 1),
        succeededWithMore(), failed());
    ASSERT_TRUE(wait([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(countWhere(key("type") == 1), 3u);
}

// The caller hears of the rejected type through the failure handler, and the request count of 0
// tells this from a failure the server answered.
TEST_F(ZAVOEntityListImportTest, UnknownRequestTypeFailsWithoutSending)
{
    ZAVOEntityListImport::jsonGet(9, "rows/list.json", Json::object(), [this](const Json&) { ++outcome.successes; },
        failed());
    ASSERT_TRUE(wait([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(server.requestCount(), 0u);
}

// Ids match as number or text, so 7 and "7" both pass. A missing id passes too, but one of another
// shape, such as [7], fails. With requireObject off, a reply that is no object goes through, while
// an object with id 8 is still refused. With inside set, only the nested object's id counts: an
// outer 8 is ignored.
TEST_F(ZAVOEntityListImportTest, DetailReachesItsHandlerOnlyWhenItIsAboutTheObjectAsked)
{
    struct Case {
        const char* name;
        std::string reply; // the envelope's "result"
        bool requireObject;
        std::string inside;
        bool reached;
    };
    const Case cases[] = {
        { "same id as a number", R"({"itemId":7})", true, "", true },
        { "same id as a text", R"({"itemId":"7"})", true, "", true },
        { "no id", R"({"title":"x"})", true, "", true },
        { "another id", R"({"itemId":8})", true, "", false },
        { "another id as a text", R"({"itemId":"8"})", true, "", false },
        { "id that is no id", R"({"itemId":[7]})", true, "", false },
        { "no object", R"([{"itemId":7}])", true, "", false },
        { "no result", "null", true, "", false },
        { "no object, left to the handler", R"("7")", false, "", true },
        { "another id, with no object left to the handler", R"({"itemId":8})", false, "", false },
        { "same id inside", R"({"item":{"itemId":7},"itemId":8})", true, "item", true },
        { "another id inside", R"({"item":{"itemId":8},"itemId":7})", true, "item", false },
        { "nothing inside", R"({"other":{"itemId":8}})", true, "item", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/rest/item/detail.json", Reply::envelope(c.reply));
        outcome = {};
        std::optional<Json> handed;
        ZAVOEntityListImport::jsonGetDetail(2, "item/detail.json", Json { { "itemId", 7 } },
            { .idKey = "itemId", .askedId = "7", .requireObject = c.requireObject, .inside = c.inside },
            [&](const Json& result) {
                ++outcome.successes;
                handed = result;
            },
            failed());
        ASSERT_TRUE(wait([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, c.reached ? 1 : 0);
        // The handler gets the whole result, even where the id was checked in a nested object.
        if (c.reached)
            EXPECT_EQ(handed, platform::parseJson(c.reply));
        else
            EXPECT_EQ(outcome.error->code, ZAVOEntityListImport::badReplyError().code);
    }
}

TEST_F(ZAVOEntityListImportTest, AuthorLinkKeepsTheCachedFollowStatusUnlessTheReplyGivesOne)
{
    // send tells a missing key from a key sent as null; both keep the cached status.
    struct Case {
        int16_t cached;
        Json replied; // discarded when null
        bool send;
        int16_t expected;
    };
    const Case cases[] = {
        { 2, nullptr, false, 2 }, // no key: kept
        { 2, 0, true, 0 },        // replaced
        { 1, nullptr, true, 1 },  // null counts as absent
        { 0, "2", true, 2 },      // a numeric text converts
    };
    for (const Case& c : cases) {
        auto& context = Context::defaultContext();
        // Removes the account with uid 777 left by the previous pass, which would upset the lookup
        // and the count of 1 below.
        context.truncate<Account>();
        auto cached = context.insert<Account>();
        cached->setUid(777);
        cached->setNickname("旧昵称");
        cached->setFollowStatus(c.cached);

        Json user = { { "uid", 777 }, { "nickname", "新昵称" } };
        if (c.send)
            user["followStatus"] = c.replied;
        auto rows = ZAVOEntityListImport::appendList<TestListRow>(List::tagged("type", 1),
            Json::array({ { { "seqId", 1 }, { "user", user } } }));
        ASSERT_EQ(rows.size(), 1u);
        auto author = rows[0]->account();
        ASSERT_EQ(author, cached) << "the cached account is linked, not a copy";
        EXPECT_EQ(author->followStatus(), c.expected) << c.replied.dump();
        // The nickname does take the reply's value, so the kept status is no sign that the cached
        // account was skipped.
        EXPECT_EQ(author->nickname(), "新昵称");
        EXPECT_EQ(context.count<Account>(key("uid") == 777), 1u);
    }
}

// The first row creates the account for 4242 and the second must find it, hence one shared
// account.
TEST_F(ZAVOEntityListImportTest, AuthorLinkOfAnUnknownUserMakesTheAccount)
{
    auto rows = ZAVOEntityListImport::appendList<TestListRow>(List::tagged("type", 1), rowsJson(2, 50, 4242));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0]->account());
    EXPECT_EQ(rows[0]->account()->uid(), 4242);
    EXPECT_EQ(rows[0]->account()->nickname(), "小鱼妈妈");
    EXPECT_EQ(rows[1]->account(), rows[0]->account());
}

TEST_F(ZAVOEntityListImportTest, MissingAuthorGetsAPlaceholderAndTheCurrentUserStays)
{
    auto& context = Context::defaultContext();
    auto me = context.insert<Account>();
    me->setUid(321);
    me->setNickname("我");
    Account::initUserDefaultWithUid(321, "t-321");

    // An author can be missing in three ways here: a null user, no user key, and a user that is no
    // object.
    Json page = Json::array({ { { "seqId", 3 }, { "user", nullptr } }, { { "seqId", 2 } },
        { { "seqId", 1 }, { "user", "not a user" } } });
    auto rows = ZAVOEntityListImport::appendList<TestListRow>(List::tagged("type", 1), page);
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        ASSERT_TRUE(row->account());
        EXPECT_EQ(row->account()->uid(), Account::kGuestUid);
        EXPECT_EQ(row->account()->isGuest(), 1);
    }
    EXPECT_NE(rows[0]->account(), rows[1]->account()) << "one placeholder per missing author";
    // A placeholder is an account too, so making one must not move the stored uid or the result of
    // me() away from 321.
    EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "321");
    EXPECT_EQ(Account::me(), me);
}

// Other cached accounts take the reply's nickname; the current user's is linked but left
// untouched. Nickname and coins (3 against 50) both differ from the cached values, so overwriting
// either would show.
TEST_F(ZAVOEntityListImportTest, NestedCopyOfTheCurrentUserNeverOverwritesIt)
{
    auto& context = Context::defaultContext();
    auto me = context.insert<Account>();
    me->setUid(321);
    me->setNickname("我的昵称");
    me->setCoins(50);
    Account::initUserDefaultWithUid("321", "t-321");

    auto rows = ZAVOEntityListImport::appendList<TestListRow>(List::tagged("type", 1),
        Json::array({ { { "seqId", 1 }, { "user", { { "uid", 321 }, { "nickname", "旧的副本" }, { "coins", 3 } } } } }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->account(), me);
    EXPECT_EQ(me->nickname(), "我的昵称");
    EXPECT_EQ(me->coins(), 50);
}

// No list is given, so the three rows of type 1 go although the new row has no such tag, leaving
// 1. A null reply also clears the entity and returns nothing, so the count ends at 0.
TEST_F(ZAVOEntityListImportTest, SingleRowCacheIsReplacedWhole)
{
    seed(1, 3, 30);
    auto row = ZAVOEntityListImport::replaceAll<TestListRow>(Json { { "seqId", 7 }, { "title", "唯一" } });
    ASSERT_TRUE(row);
    EXPECT_EQ(Context::defaultContext().count<TestListRow>(), 1u);
    EXPECT_EQ(row->title(), "唯一");
    EXPECT_FALSE(ZAVOEntityListImport::replaceAll<TestListRow>(nullptr));
    EXPECT_EQ(Context::defaultContext().count<TestListRow>(), 0u);
}

} // namespace
