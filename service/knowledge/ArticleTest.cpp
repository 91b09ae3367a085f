/*
 * Checks the article calls against routed replies: which rows each call deletes, what it marks on
 * the new ones, the parameters it sends and when success runs. The list tests seed three known
 * rows, run a call to its end and then look at which seeds are gone. The tests for a day's article
 * go through one helper that routes the reply, waits and returns the article. The last test uses
 * the sample data instead of replies built here.
 */
#include "service/knowledge/Article.h"

#include "service/knowledge/ArticleKey.h"
#include "service/knowledge/ArticleProperty.h"
#include "service/knowledge/ArticleTask.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::store::key;

namespace {

// Leaves out `isFav` and the day on purpose: whatever a row shows for them was set by the call
// under test or by dayArticle.
Json articleJson(const std::string& id, int64_t seqId)
{
    return { { "articleId", id }, { "seqId", seqId }, { "title", "孕早期要补叶酸吗" },
        { "url", "http://127.0.0.1:8090/article/" + id + ".html" }, { "groupId", 2 }, { "groupLabel", "孕期营养" } };
}

// Ids restart at "new-0" on each call and never equal a seed's id, while sequence numbers fall
// from firstSeqId.
Json articleRowsOf(int count, int64_t firstSeqId)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(articleJson("new-" + std::to_string(i), firstSeqId - i));
    return rows;
}

// Brings two facts, one task and one keyword, so the fact count in the store is twice the number
// of articles whose companions survive.
Json dayArticle(const std::string& id)
{
    Json a = articleJson(id, 1);
    a["dayType"] = 9; // the day asked for wins over the reply's
    a["dayDesc"] = "孕14周+2天";
    a["articlePropertys"] = Json::array({ { { "propertyId", 1 }, { "title", "9.3cm" }, { "note", "宝宝身长" }, { "sortBy", 1 } },
        { { "propertyId", 2 }, { "title", "43g" }, { "note", "宝宝体重" }, { "sortBy", 2 } } });
    a["articleTasks"] = Json::array({ { { "taskId", 1 }, { "title", "预约唐筛" }, { "taskType", 0 } } });
    a["articleKeys"] = Json::array({ { { "keyId", 12 }, { "name", "唐筛" }, { "sortBy", 1 } } });
    return a;
}

class ArticleTest : public ZAVOServiceTestFixture {
protected:
    // A timeout ends only this helper, since ASSERT_TRUE returns from the function it stands in.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Success must have come exactly once even when the result is null, so a null return means
    // that the reply held no article. `replaceDayType` picks the call that clears the whole day
    // type.
    Article::Ptr today(int32_t dayType, int32_t dayCount, const Json& reply, bool replaceDayType = false)
    {
        server.route("GET", "/rest/article/today/detail_2.json", ok(reply));
        Article::Ptr got;
        Outcome o;
        auto success = o.into(got);
        if (replaceDayType)
            Article::retrieveTodayArticleWithDayType(dayType, dayCount, success, o.failure());
        else
            Article::getTodayArticleWithDayType(dayType, dayCount, success, o.failure());
        run(o);
        EXPECT_EQ(o.successes, 1);
        return got;
    }

    // One row for each way of telling articles apart: marked as favourite, belonging to a day, and
    // neither. Which of them vanish shows how far a call's deletion reaches.
    void seed()
    {
        auto make = [](const char* id, std::function<void(Article&)> set) {
            auto a = context().insert<Article>();
            a->setArticleId(id);
            set(*a);
        };
        make("fav", [](Article& a) { a.setIsFav(true); });
        make("day", [](Article& a) { a.setDayType(2), a.setDayCount(100); });
        make("plain", [](Article&) {});
    }

    // Looks the seeds up by id instead of holding pointers, so an imported row cannot be mistaken
    // for a survivor.
    std::set<std::string> deletedSeeds()
    {
        std::set<std::string> gone;
        for (const char* id : { "fav", "day", "plain" })
            if (!context().findFirst<Article>(key("articleId") == id))
                gone.insert(id);
        return gone;
    }
};

// One list under test: its first and next page calls with the parameters expected of each, whether
// imported rows become favourites, and the seeds that the first page must delete.
struct ArticleListCase {
    const char* name;
    const char* path;
    std::function<void(Outcome&)> first;
    Json firstParams;
    std::function<void(Outcome&)> next;
    Json nextParams;
    bool favourite;
    std::set<std::string> deleted;
};

// Runs the three lists through the same steps, so that they differ only in path, parameters,
// marking and reach of deletion.
TEST_F(ArticleTest, EveryList)
{
    const ArticleListCase cases[] = {
        { "knowledge list", "/rest/article/list.json",
            [](Outcome& o) { Article::retrieveSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Article::retrieveMoreWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, false, { "fav", "day", "plain" } },
        { "favourites", "/rest/article/fav/list.json",
            [](Outcome& o) { Article::retrieveFavWithQueryUid(42, o.success(), o.failure()); }, { { "queryUid", 42 } },
            [](Outcome& o) { Article::retrieveFavMoreWithMaxSeqId(kBigMark, 42, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark }, { "queryUid", 42 } }, true, { "fav" } },
        { "tips", "/rest/tips/tipsKey/get.json",
            [](Outcome& o) { Article::retrieveTipsWithIKeyId(12, o.success(), o.failure()); }, { { "keyId", 12 } },
            [](Outcome& o) { Article::retrieveMoreTipsWithIKeyId(12, kBigMark, o.more(), o.failure()); },
            { { "keyId", 12 }, { "minTipsId", kBigMark } }, false, { "fav", "day", "plain" } },
    };
    for (const ArticleListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists saved their rows: start each case from an empty table.
        context().truncate<Article>();
        seed();
        server.route("GET", c.path, ok(articleRowsOf(3, 50)));
        Outcome o;
        c.first(o);
        run(o);
        ASSERT_EQ(o.successes, 1);
        // Query values arrive as text, so the expected numbers are turned into texts before
        // comparing.
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.firstParams));
        EXPECT_EQ(deletedSeeds(), c.deleted);
        // For favourites the count is the 3 imported rows, the seed having been replaced. For the
        // other two lists it is 0, because the seeded favourite went with the rest of the table.
        EXPECT_EQ(context().count<Article>(key("isFav") == true), c.favourite ? 3u : (c.deleted.count("fav") ? 0u : 1u));
        // One below the page size and exactly on it: 19 rows end the list, 20 report that more may
        // follow.
        for (int count : { 19, 20 }) {
            SCOPED_TRACE(count);
            server.route("GET", c.path, ok(articleRowsOf(count, 5000)));
            Outcome more;
            c.next(more);
            run(more);
            ASSERT_EQ(more.successes, 1);
            EXPECT_EQ(more.hasMore, count == 20);
            EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.nextParams));
            // Still the same set as after the first page: a next page adds rows and deletes none
            // of the remaining seeds.
            EXPECT_EQ(deletedSeeds(), c.deleted);
            // The id "new-0" occurs in each page, and each of those rows should carry the same
            // mark, so it does not matter which one is found.
            EXPECT_EQ(context().findFirst<Article>(key("articleId") == "new-0")->isFav(), c.favourite);
        }
    }
}

// Looks for unsaved changes inside the success call itself; a check after the wait could not tell
// a save before success from one after it.
TEST_F(ArticleTest, KnowledgeListIsSavedBeforeSuccess)
{
    server.route("GET", "/rest/article/list.json", ok(articleRowsOf(2, 10)));
    bool savedAtSuccess = false;
    Outcome o;
    Article::retrieveSuccess(
        [&] {
            savedAtSuccess = !context().hasChanges();
            // Counted by hand because this lambda stands in for o.success(), and the wait depends
            // on the outcome being reported.
            ++o.successes;
        },
        o.failure());
    run(o);
    EXPECT_TRUE(savedAtSuccess);
}

// An empty page is a valid answer, not a failure: the old favourites go although nothing replaces
// them, and the other two seeds stay.
TEST_F(ArticleTest, EmptyFavouritesFirstPageDeletesEveryFavourite)
{
    seed();
    server.route("GET", "/rest/article/fav/list.json", ok(Json::array()));
    Outcome o;
    Article::retrieveFavWithQueryUid(42, o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(deletedSeeds(), (std::set<std::string> { "fav" }));
}

// Asks for one day twice and for its neighbour once, so replacement within a day and survival
// across days are seen together.
TEST_F(ArticleTest, ArticleOfTheDayIsCachedPerDay)
{
    auto day101 = today(2, 101, dayArticle("a101"));
    auto first = today(2, 100, dayArticle("a100"));
    auto second = today(2, 100, dayArticle("a100b"));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/article/today/detail_2.json")),
        asTexts({ { "dayType", 2 }, { "dayCount", 100 } }));
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->isDeleted());
    EXPECT_FALSE(day101->isDeleted());
    EXPECT_EQ(context().count<Article>(key("dayType") == 2 && key("dayCount") == 100), 1u);
    // The reply said 9; the requested 2 wins because the day is written after the import.
    EXPECT_EQ(second->dayType(), 2);
    EXPECT_EQ(second->dayCount(), 100);
    EXPECT_EQ(second->dayDesc(), "孕14周+2天");
    ASSERT_EQ(second->articlePropertys().size(), 2u);
    EXPECT_EQ(second->articlePropertys()[0]->note(), "宝宝身长");
    ASSERT_EQ(second->articleTasks().size(), 1u);
    EXPECT_EQ(second->articleTasks()[0]->title(), "预约唐筛");
    ASSERT_EQ(second->articleKeys().size(), 1u);
    // A keyword answers the catalogue's keys by name.
    auto keyword = second->articleKeys()[0];
    EXPECT_EQ(keyword->valueForKey("name"), platform::store::Value(std::string("唐筛")));
    EXPECT_EQ(keyword->valueForKey("keyId"), platform::store::Value(int64_t(12)));
    // The replaced day's companions went with it.
    EXPECT_EQ(context().count<ArticleProperty>(), 4u);

    // A reply without an article keeps the day's row.
    EXPECT_FALSE(today(2, 100, Json()));
    EXPECT_FALSE(second->isDeleted());
}

// Uses one article of another day type and one of the same type on another day: the first must
// keep its row, the second must go.
TEST_F(ArticleTest, RetrieveTodayReplacesTheDayTypeAndEveryCompanion)
{
    auto other = today(3, 5, dayArticle("a-3"));
    auto sameType = today(2, 7, dayArticle("a-2"));
    auto got = today(2, 8, dayArticle("new"), true);
    ASSERT_TRUE(got);
    EXPECT_TRUE(sameType->isDeleted());
    EXPECT_FALSE(other->isDeleted());
    // The two earlier articles had 4 facts between them. All were cleared before the import, so
    // only the new article's 2 remain.
    EXPECT_EQ(context().count<ArticleProperty>(), 2u) << "every companion row went";
    for (auto& property : other->articlePropertys())
        EXPECT_TRUE(property->isDeleted());
    EXPECT_EQ(got->dayType(), 2);
    // The reply has no `dayCount`, and this call does not write the requested 8 to the row.
    EXPECT_EQ(got->dayCount(), 0) << "the day count stays as imported";
    EXPECT_EQ(got->articlePropertys().size(), 2u);
}

// Covers the two favourite posts, which must send the article's id, and the three shapes of url
// that fixedUrl can meet.
TEST_F(ArticleTest, FavouriteCallsAndFixedUrl)
{
    auto article = context().insert<Article>();
    article->setArticleId("A-7");
    for (const char* path : { "/rest/article/fav/add.json", "/rest/article/fav/del.json" }) {
        SCOPED_TRACE(path);
        server.route("POST", path, ok(nullptr));
        Outcome o;
        if (std::string(path).find("add") != std::string::npos)
            article->syncFavSuccess(o.success(), o.failure());
        else
            article->syncUnfavSuccess(o.success(), o.failure());
        run(o);
        EXPECT_EQ(o.successes, 1);
        EXPECT_EQ(paramsOf(*server.lastRequest(path)), asTexts({ { "articleId", "A-7" } }));
    }
    // Still false after an add and a delete call, which shows that neither of them touches the
    // flag.
    EXPECT_FALSE(article->isFav());

    struct Case {
        const char* url;
        const char* fixed;
    };
    for (Case c : { Case { "http://h/a.html", "http://h/a.html?" }, Case { "http://h/a.html?id=3", "http://h/a.html?id=3&" },
             Case { "", "?" } }) {
        article->setUrl(c.url);
        EXPECT_EQ(article->fixedUrl(), c.fixed);
    }
}

// Deletion has to wait for a good reply: with an error all three seeds remain and the service's
// code reaches the failure call.
TEST_F(ArticleTest, FailureLeavesTheRowsAndPassesTheError)
{
    seed();
    server.route("GET", "/rest/article/list.json", entitytest::serviceError(-500));
    Outcome o;
    Article::retrieveSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.failures, 1);
    EXPECT_EQ(o.error->code, -500);
    EXPECT_TRUE(deletedSeeds().empty());
}


TEST_F(ArticleTest, SampleArticleOfTheDayCarriesFactsTasksAndKeywords)
{
    server.serveFiles(sampleData());
    Article::Ptr pregnant;
    Article::Ptr baby;
    for (auto [dayType, out] : { std::pair { 2, &pregnant }, std::pair { 3, &baby } }) {
        Outcome o;
        // `out` is a structured binding of the loop; the init capture gives the lambda its own
        // copy of that pointer.
        Article::getTodayArticleWithDayType(dayType, 100,
            [&, out = out](const Article::Ptr& a) {
                *out = a;
                ++o.successes;
            },
            o.failure());
        run(o);
    }
    ASSERT_TRUE(pregnant && baby);
    // Both requests use day count 100, so different titles show that the day type selects the
    // article.
    EXPECT_NE(pregnant->title(), baby->title());
    EXPECT_FALSE(pregnant->dayDesc().empty());
    EXPECT_GE(pregnant->articlePropertys().size(), 2u);
    EXPECT_GE(pregnant->articleTasks().size(), 2u);
    EXPECT_GE(pregnant->articleKeys().size(), 2u);
    EXPECT_NE(pregnant->fixedUrl().find('?'), std::string::npos);
}

} // namespace
