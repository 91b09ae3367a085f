/*
 * Checks the article list and the favourites list against a test server. Each fixture serves a
 * sample reply, opens its list through the registry, and the tests compare stored rows, headers,
 * cells and sent requests with what the server gave. Order matters: routes and holds are set
 * before a list is opened, because opening it sends the first request, and replies must be settled
 * before rows are read.
 */
#include "knowledge/ArticleLogical.h"
#include "knowledge/ZAVOArticleDetailViewController.h"
#include "knowledge/ZAVOKnowLedgeListViewController.h"
#include "knowledge/ZAVOKnowLedgeTableCell.h"
#include "knowledge/ZAVOKnowledgeCell.h"
#include "knowledge/ZAVOKnowledgeCollectTableView.h"
#include "knowledge/ZAVOKnowledgePagesTestFixture.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "service/knowledge/Article.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

constexpr const char* kListPath = "/rest/article/list.json";
constexpr const char* kFavPath = "/rest/article/fav/list.json";

// A page of `count` articles of group 4 numbered down from `firstSeqId`.
Json articlePage(int count, int64_t firstSeqId)
{
    // Numbers fall by one per row: a count of 20 from 900 gives p900 down to p881, so the last
    // seqId is firstSeqId - count + 1.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({ { "articleId", "p" + std::to_string(firstSeqId - i) }, { "seqId", firstSeqId - i }, { "title", "文章" },
            { "summaryTxt", "摘要" }, { "groupId", 4 }, { "groupLabel", "更早" }, { "count", 1 }, { "url", "http://127.0.0.1:1/x" } });
    return rows;
}

// Opens the full list page through its registered action, with the sample list as the default
// reply. A test that needs other replies routes kListPath again before it calls openList(), as the
// paging test does.
class KnowLedgeListTest : public ZAVOKnowledgePagesTestFixture {
protected:
    void SetUp() override
    {
        ZAVOKnowledgePagesTestFixture::SetUp();
        serveSampleHere(kListPath, "rest/article/list.json");
    }
    std::shared_ptr<ZAVOKnowLedgeListViewController> openList()
    {
        registry().perform(ArticleLogical::kListAction);
        // The waits follow the flow: the page opens, its reply is handled, and only then is the
        // window laid out, so callers get a page with its rows in place.
        settle(0.6);
        settleReplies();
        window->layoutForDisplay();
        return top<ZAVOKnowLedgeListViewController>();
    }
    // Gives one inner list of article ids per section in the controller's order, so a single
    // comparison checks both the grouping and the sorting.
    static std::vector<std::vector<std::string>> sections(ZAVOBaseViewWithTableView& list)
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& section : list.fetchedResultsController()->sections()) {
            out.emplace_back();
            for (const auto& row : section.objects)
                out.back().push_back(std::static_pointer_cast<Article>(row)->articleId());
        }
        return out;
    }
    // Asks the list for a new header instead of searching the screen, so the section need not be
    // visible. The result is null when the header has no label, as for a section without rows.
    std::shared_ptr<ui::Label> headerLabel(ZAVOKnowLedgeListTableView& list, int64_t section)
    {
        auto header = list.viewForHeaderInSection(*list.tableview(), section);
        for (auto& v : header->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v))
                return label;
        return nullptr;
    }
};

TEST_F(KnowLedgeListTest, ArticlesByGroupUnderTheirBands)
{
    auto page = openList();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "知识锦囊");
    auto& list = *page->tableView();
    // The ids alone do not explain this order: a503 stands before a504 and a501 before a505
    // because the sort uses groupId and seqId, not articleId.
    EXPECT_EQ(sections(list), (std::vector<std::vector<std::string>> { { "a503", "a504" }, { "a502" }, { "a501", "a505" } }));
    std::vector<std::string> labels;
    for (int64_t s = 0; s < 3; ++s) {
        EXPECT_EQ(list.heightForHeaderInSection(*list.tableview(), s), 34);
        auto label = headerLabel(list, s);
        ASSERT_TRUE(label);
        labels.push_back(label->text());
    }
    EXPECT_EQ(labels, (std::vector<std::string> { "新生儿护理", "产检指南", "孕期营养" }));
    auto header = list.viewForHeaderInSection(*list.tableview(), 0);
    EXPECT_EQ(header->backgroundColor(), ui::Color::rgb(244, 244, 244));
    // The three are the icon, the label and the line.
    EXPECT_EQ(header->subviews().size(), 3u);
    // A section asked for without rows is the grey band alone.
    EXPECT_TRUE(list.viewForHeaderInSection(*list.tableview(), 7)->subviews().empty());

    EXPECT_EQ(list.heightForRowAtIndexPath(*list.tableview(), { 1, 0 }), 242);
    auto cell = std::dynamic_pointer_cast<ZAVOKnowLedgeTableCell>(list.cellForRowAtIndexPath(*list.tableview(), { 1, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "唐筛和无创DNA怎么选");
    EXPECT_EQ(cell->readerLabel()->text(), "326人阅读");
    EXPECT_EQ(cell->articleLabel()->text(), "两者都是筛查，无创准确率更高，高龄或唐筛高风险的准妈妈可以优先考虑。");
    EXPECT_EQ(cell->reuseIdentifier(), "knowledgeCell");
    EXPECT_EQ(hudText(), "");
}

TEST_F(KnowLedgeListTest, FurtherPagesWhileAPageBringsTwenty)
{
    std::vector<std::string> marks;
    int morePageSize = 20;
    // The handler captures by reference, so changing morePageSize later alters the next reply
    // without a new route, and marks collects what each further request sent.
    server.route("GET", kListPath, [&](const devservice::RecordedRequest& request) {
        // Only the first page is asked for without maxSeqId. Its numbers lie above the 32-bit
        // range, so a mark narrowed on its way through the store or the request would not match
        // below.
        if (!request.hasParam("maxSeqId"))
            return entitytest::ok(articlePage(20, int64_t(5'000'000'100)));
        marks.push_back(request.param("maxSeqId"));
        // Each further page starts one below the mark: after 5000000081 come 5000000080 down to
        // 5000000061.
        return entitytest::ok(articlePage(morePageSize, std::stoll(request.param("maxSeqId")) - 1));
    });
    auto page = openList();
    ASSERT_TRUE(page);
    auto& table = *page->tableView()->tableview();
    auto* footer = ui::InfiniteScrollingView::of(table);
    ASSERT_TRUE(footer);

    pullUp(table);
    settleReplies();
    // The mark is the last row's 64-bit sequence number.
    ASSERT_EQ(marks, (std::vector<std::string> { "5000000081" }));
    EXPECT_TRUE(page->tableView()->hasMore());
    // 20 rows from the first page plus 20 more: a further page adds to the store, while a refresh
    // replaces what is there.
    EXPECT_EQ(context().count<Article>(), 40u);

    // One row short of 20 ends the paging, yet the short page is still stored: 40 + 19 = 59.
    morePageSize = 19;
    pullUp(table);
    settleReplies();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1], "5000000061");
    EXPECT_FALSE(page->tableView()->hasMore());
    EXPECT_EQ(context().count<Article>(), 59u);
}

TEST_F(KnowLedgeListTest, TheDaysArticlesShowUntilTheRefreshReplacesThem)
{
    // Put straight into the store before the page opens, so the list has something to show while
    // no reply has come.
    auto daily = context().insert<Article>();
    daily->setArticleId("a-day-150");
    daily->setSeqId(9000);
    daily->setGroupId(9);
    daily->setGroupLabel("今日知识");
    daily->setDayType(2);
    daily->setDayCount(150);
    // The hold must precede the action that opens the page. It keeps the reply back until
    // releaseAll(), which gives the test a steady state to read before the refresh lands.
    server.hold("GET", kListPath);
    registry().perform(ArticleLogical::kListAction);
    settle(0.6);
    auto page = top<ZAVOKnowLedgeListViewController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(sections(*page->tableView()), (std::vector<std::vector<std::string>> { { "a-day-150" } }));
    server.releaseAll();
    settleReplies();
    EXPECT_EQ(sections(*page->tableView()).size(), 3u);
    // The row has to leave the store itself, not just drop out of the list's sections.
    EXPECT_TRUE(daily->isDeleted());
}

TEST_F(KnowLedgeListTest, ATapOpensTheArticlesPage)
{
    auto page = openList();
    ASSERT_TRUE(page);
    auto& table = *page->tableView()->tableview();
    // The tap takes a point in the window, so the row's rectangle is converted out of the table
    // first. Row 1 of section 0 is a504, the second id of the first group.
    auto rect = table.convertRectTo(table.rectForRowAtIndexPath({ 0, 1 }), nullptr);
    window->tap({ rect.midX(), rect.midY() });
    settle(0.6);
    auto article = top<ZAVOArticleDetailViewController>();
    ASSERT_TRUE(article);
    ASSERT_TRUE(article->article());
    EXPECT_EQ(article->article()->articleId(), "a504");
    EXPECT_EQ(article->url(), server.url("web/article/a504.html"));
    EXPECT_EQ(article->titleView()->title(), "知识详情");
}

TEST_F(KnowLedgeListTest, Screenshot)
{
    auto page = openList();
    ASSERT_TRUE(page);
    // Pictures are settled apart from the replies, and the shot has to wait for both to be
    // repeatable.
    settlePictures();
    expectScreenshot("knowledge-list");
}

// Serves the favourites path instead and hosts the list view itself in a plain page, so these
// tests do not depend on the page that normally holds it.
class FavouriteArticlesTest : public ZAVOKnowledgePagesTestFixture {
protected:
    void SetUp() override
    {
        ZAVOKnowledgePagesTestFixture::SetUp();
        serveSampleHere(kFavPath, "rest/article/fav/list.json");
    }
    // The list in a plain page, as the collections page holds it.
    std::shared_ptr<ZAVOKnowledgeCollectTableView> hostList(int64_t uid)
    {
        auto host = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(host, false);
        settle();
        host->titleView()->setTitle("我的收藏");
        // The view is made by name, and its accountUid must come back as queryUid in the requests,
        // which the tests check with 57. A failed cast leaves the pointer null, so callers assert
        // on it before use.
        auto list = std::dynamic_pointer_cast<ZAVOKnowledgeCollectTableView>(
            registry().makeView("ZAVOKnowledgeCollectTableView", { { "accountUid", uid } }));
        if (list) {
            list->setFrame(host->getFullFrameWithoutTitleView());
            host->view()->addSubview(list);
        }
        return list;
    }
    static std::vector<std::string> ids(ZAVOKnowledgeCollectTableView& list)
    {
        std::vector<std::string> out;
        // The objects are read as one flat run, so this checks order only and says nothing about
        // sections.
        for (auto& row : list.fetchedResultsController()->fetchedObjects())
            out.push_back(std::static_pointer_cast<Article>(row)->articleId());
        return out;
    }
};

TEST_F(FavouriteArticlesTest, StartsEmptyUnderTheLoadingHUDThenShowsTheServices)
{
    // Favourites cached from an earlier visit.
    for (const char* id : { "old-1", "old-2" }) {
        // These rows are already favourites in the store, so an empty list further down shows that
        // cached ones are not displayed while the first reply is pending.
        auto old = context().insert<Article>();
        old->setArticleId(id);
        old->setIsFav(true);
    }
    server.hold("GET", kFavPath);
    auto list = hostList(57);
    ASSERT_TRUE(list);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_TRUE(ids(*list).empty());
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    settleReplies();
    EXPECT_EQ(ids(*list), (std::vector<std::string> { "a502", "a504" })); // newest favourite (highest number) first
    EXPECT_EQ(server.lastRequest(kFavPath)->param("queryUid"), "57");
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(list->heightForRowAtIndexPath(*list->tableview(), { 0, 0 }), 130);
    auto cell = std::dynamic_pointer_cast<ZAVOKnowledgeCell>(list->cellForRowAtIndexPath(*list->tableview(), { 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "唐筛和无创DNA怎么选");
    // In the app's list form, as every other list writes its times.
    EXPECT_EQ(cell->timeLabel()->text(), "12-13 08:00");
    EXPECT_EQ(cell->detailLabel()->text(), "两者都是筛查，无创准确率更高，高龄或唐筛高风险的准妈妈可以优先考虑。");
}

TEST_F(FavouriteArticlesTest, TimesReadAsTheOtherListsWriteThem)
{
    // The clock stands at 2026-06-01 10:00.
    const std::pair<const char*, const char*> cases[] = {
        { "2026-05-31 09:05:00", "5-31 09:05" },
        { "2026-06-01 08:30:00", "08:30" },
        { "2025-12-23 20:00:00", "25-12-23 20:00" },
        { "昨天", "昨天" }, // another form: as it came
        { "", "" },
    };
    // Against that clock a time of the same day shows hours and minutes only, one of the same year
    // adds month and day, and one of another year also adds a two-digit year.
    for (const auto& [sent, shown] : cases)
        EXPECT_EQ(ZAVOKnowledgeCell::timeText(sent), shown) << sent;
}

TEST_F(FavouriteArticlesTest, PagesByTheLastRowAndOpensTheArticle)
{
    server.route("GET", kFavPath, [&](const devservice::RecordedRequest& request) {
        if (!request.hasParam("maxSeqId"))
            return entitytest::ok(articlePage(20, 900));
        // Three rows, numbered 100 to 98, all lie below the first page's 900 to 881, so they sort
        // after it.
        return entitytest::ok(articlePage(3, 100));
    });
    auto list = hostList(57);
    ASSERT_TRUE(list);
    settleReplies();
    ASSERT_EQ(ids(*list).size(), 20u);
    window->layoutForDisplay();
    pullUp(*list->tableview());
    settleReplies();
    auto more = server.lastRequest(kFavPath);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->param("queryUid"), "57");
    EXPECT_EQ(more->param("maxSeqId"), "881") << "the last row's seqId";
    // 20 + 3 rows; a page of three is under 20, so hasMore() turns false.
    EXPECT_EQ(ids(*list).size(), 23u);
    EXPECT_FALSE(list->hasMore());

    // pullUp() has scrolled the table, and the first row must be back on screen before its
    // rectangle can be tapped.
    list->tableview()->setContentOffset({ 0, 0 });
    settle();
    auto& table = *list->tableview();
    auto rect = table.convertRectTo(table.rectForRowAtIndexPath({ 0, 0 }), nullptr);
    window->tap({ rect.midX(), rect.midY() });
    settle(0.6);
    auto page = top<ZAVOArticleDetailViewController>();
    ASSERT_TRUE(page);
    // Compares pointers, so the page must have been given the very object the list holds and not
    // another article with the same id.
    EXPECT_EQ(page->article(), std::static_pointer_cast<Article>(list->fetchedResultsController()->fetchedObjects().front()));
}

TEST_F(FavouriteArticlesTest, Screenshot)
{
    auto list = hostList(57);
    ASSERT_TRUE(list);
    settleReplies();
    settlePictures();
    expectScreenshot("knowledge-favourites");
}

} // namespace
