// The goods search page as a user meets it: opening with a keyword, pasted
// text or neither, the foreground, the cancel button, the lookup through
// the link service and the link chain, stale lookups, paging, sorting and
// the filter panel, the hot words, opening goods, and its pictures.
#include "home/goods/ZAVOGoodsSearchTestFixture.h"
#include "service/client/ZAVONetWorkManage.h"
#include "platform/foundation/NotificationCenter.h"

#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/Keyboard.h"

#include <gtest/gtest.h>

using entitytest::ok;
using entitytest::paramsOf;
using platform::Json;
using platform::sdk::TaeSDK;

namespace {

class ZAVOCateItemSearchViewControllerTest : public ZAVOGoodsSearchTestFixture {
};

TEST_F(ZAVOCateItemSearchViewControllerTest, OpeningLooksUpTheKeywordOrThePastedTextElseShowsHotWords)
{
    struct Case {
        std::string keyword;
        std::optional<std::string> pasted;
        std::string lookedUp; // "" : nothing is looked up
    };
    std::vector<Case> cases {
        { "纸尿裤", "【淘宝】婴儿纯棉连体衣 https://m.tb.cn/h.A1", "纸尿裤" },
        { "", "【淘宝】婴儿纯棉连体衣 https://m.tb.cn/h.A1", "【淘宝】婴儿纯棉连体衣 https://m.tb.cn/h.A1" },
        { "", std::nullopt, "" },
        { "", "", "" },
    };
    routeLink(std::nullopt, "婴儿纯棉连体衣");
    routeSearch(goodsPage(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword + " | " + c.pasted.value_or("-"));
        server.clearRequests();
        ui::Pasteboard::general().reset();
        if (c.pasted)
            ui::Pasteboard::general().setString(*c.pasted);
        auto page = openSearch(c.keyword);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->textField()->text(), c.lookedUp);
        if (c.lookedUp.empty()) {
            EXPECT_EQ(server.requestCount(kLinkPath), 0u);
            EXPECT_EQ(server.requestCount(kSearchPath), 0u);
            ASSERT_TRUE(page->hotwordTableView());
            EXPECT_EQ(page->hotwordTableView()->hotwordArray().front()->word(), "纸尿裤");
            EXPECT_FALSE(page->hasSearchCategoryView());
        } else {
            auto link = server.lastRequest(kLinkPath);
            ASSERT_TRUE(link);
            EXPECT_EQ(link->param("content"), base64(c.lookedUp));
            EXPECT_EQ(shownTitles().size(), 3u);
            EXPECT_TRUE(page->hasSearchCategoryView());
            EXPECT_FALSE(page->hotwordTableView());
        }
        nav->popViewController(false);
        searchPage.reset();
        settle();
    }
}

TEST_F(ZAVOCateItemSearchViewControllerTest, TheForegroundLooksUpNewlyCopiedTextAndCancelForgetsIt)
{
    routeLink(std::nullopt, "婴儿推车");
    routeSearch(goodsPage(2));
    auto page = openSearch();
    ASSERT_TRUE(page);
    EXPECT_EQ(server.requestCount(kLinkPath), 0u);

    ui::Pasteboard::general().setString("婴儿推车 轻便");
    comeToForeground();
    EXPECT_EQ(page->textField()->text(), "婴儿推车 轻便");
    ASSERT_EQ(server.requestCount(kLinkPath), 1u);
    EXPECT_EQ(server.lastRequest(kLinkPath)->param("content"), base64("婴儿推车 轻便"));
    EXPECT_EQ(page->keyword(), "婴儿推车");
    EXPECT_EQ(paramsOf(*server.lastRequest(kSearchPath))["keywords"], "婴儿推车");

    tapView(*page->cancelButton());
    EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>(""));
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
    // Opened again, the emptied pasteboard starts nothing.
    server.clearRequests();
    searchPage.reset();
    openSearch();
    EXPECT_EQ(server.requestCount(kLinkPath), 0u);
}

// What the link service answers, where its link leads, and what the search
// answers, against what is requested and shown.
TEST_F(ZAVOCateItemSearchViewControllerTest, LookupTable)
{
    struct Case {
        std::string name;
        std::function<void()> routes;
        size_t linkRequests;
        size_t searches;
        std::string url; // the "url" the search sent (a path of the stand-in), "-" : none
        std::string alert;
        std::string hud;
        size_t shown;
    };
    const std::string item = "/link/item";
    std::vector<Case> cases {
        { "a keyword only", [&] { routeLink(std::nullopt, "连体衣"); routeSearch(goodsPage(4)); }, 0, 1, "", "", "", 4 },
        { "a link answering 200", [&] {
              routeLink(server.url("link/item"), "连体衣");
              server.route("GET", item, itemPage());
              routeSearch(goodsPage(4)); }, 1, 1, item, "", "", 4 },
        { "a relative redirect to the page", [&] {
              routeLink(server.url("link/short"), std::nullopt);
              server.route("GET", "/link/short", redirect("item?id=1"));
              server.route("GET", item, itemPage());
              routeSearch(goodsPage(2)); }, 2, 1, "/link/item?id=1", "", "", 2 },
        { "endless redirects", [&] {
              routeLink(server.url("link/loop"), "连体衣");
              server.route("GET", "/link/loop", redirect("/link/loop")); }, 11, 0, "-", "未找到商品", "", 0 },
        { "a file: Location", [&] {
              routeLink(server.url("link/file"), "连体衣");
              server.route("GET", "/link/file", redirect("file:///etc/passwd")); }, 1, 0, "-", "未找到商品", "", 0 },
        { "a link that is no web address", [&] { routeLink("taobao://item/1", "连体衣"); }, 0, 0, "-", "未找到商品", "", 0 },
        { "a redirect without Location", [&] {
              routeLink(server.url("link/bare"), "连体衣");
              server.route("GET", "/link/bare", devservice::Reply(302, "text/html", "")); }, 1, 0, "-", "未找到商品", "", 0 },
        { "a link answering 404", [&] {
              routeLink(server.url("link/gone"), "连体衣");
              server.route("GET", "/link/gone", devservice::Reply(404, "text/html", "")); }, 1, 0, "-", "未找到商品", "", 0 },
        { "the link service answers null", [&] { server.route("POST", kLinkPath, ok(Json())); }, 0, 0, "-", "未找到商品", "", 0 },
        { "the link service answers no texts", [&] {
              server.route("POST", kLinkPath, ok(Json { { "key", 5 }, { "value", Json::array() } })); }, 0, 0, "-", "未找到商品", "", 0 },
        { "the link service answers a list", [&] { server.route("POST", kLinkPath, ok(Json::array({ "x" }))); }, 0, 0, "-", "未找到商品", "", 0 },
        { "the link service fails", [&] { server.route("POST", kLinkPath, devservice::Reply(500, "text/html", "")); }, 0, 0, "-", "", "", 0 },
        { "-1 three times", [&] { routeLink(std::nullopt, "连体衣"); server.route("POST", kSearchPath, entitytest::serviceError(-1)); }, 0, 3, "", "未找到商品", "", 0 },
        { "-1 then goods", [&] {
              routeLink(std::nullopt, "连体衣");
              server.route("POST", kSearchPath, std::vector<devservice::Reply> { entitytest::serviceError(-1), searchReply(goodsPage(5)) }); },
            0, 2, "", "", "", 5 },
        { "-500 with the text of its code", [&] {
              routeLink(std::nullopt, "连体衣");
              server.route("POST", kSearchPath, entitytest::serviceError(-500)); },
            0, 1, "", "", "服务器数据库错误", 0 },
    };
    auto page = openSearch();
    ASSERT_TRUE(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZAVOCateItemSearchViewController::deleteSearchResults();
        settleSearch();
        for (const char* path : { "/link/item", "/link/short", "/link/loop", "/link/file", "/link/bare", "/link/gone" })
            server.removeRoute("GET", path);
        ui::HUD::reset();
        c.routes();
        server.clearRequests();
        typeAndSearch("婴儿纯棉连体衣");
        size_t linkRequests = 0;
        for (const auto& r : server.requests())
            linkRequests += r.path.rfind("/link/", 0) == 0;
        EXPECT_EQ(linkRequests, c.linkRequests);
        EXPECT_EQ(server.requestCount(kSearchPath), c.searches);
        if (c.url != "-") {
            auto search = server.lastRequest(kSearchPath);
            ASSERT_TRUE(search);
            auto params = paramsOf(*search);
            if (c.url.empty()) {
                EXPECT_FALSE(params.contains("url"));
            } else {
                EXPECT_EQ(params["url"], base64(server.url(c.url.substr(1))));
            }
        }
        EXPECT_EQ(takeAlert(), c.alert);
        if (!c.hud.empty()) {
            EXPECT_EQ(hudText(), c.hud);
        } else {
            EXPECT_NE(hudText(), "加载中") << "every ending dismisses the loading HUD";
        }
        EXPECT_EQ(shownTitles().size(), c.shown);
        if (!c.alert.empty()) {
            EXPECT_TRUE(page->textField()->isFirstResponder()) << "the user can type again";
        }
        for (const auto& r : server.requests())
            EXPECT_NE(r.path, "/etc/passwd");
    }
}

// A lookup the service could not answer says so in the list's place (not
// "未找到商品"), and its "点击重试" looks up again; a search answered with no
// goods says "未找到商品" in the empty list; goods take its place.
TEST_F(ZAVOCateItemSearchViewControllerTest, AFailedLookupSaysSoAndAnEmptySearchSaysNothingWasFound)
{
    auto page = openSearch();
    ASSERT_TRUE(page);
    auto foundNothing = [&] {
        auto footer = results().tableFooterView();
        return footer && footer->tag() == ZAVOListSupport::kNoContentTag ? ZAVOListSupport::noContentText(*footer) : std::string();
    };
    server.route("POST", kLinkPath, devservice::Reply(503, "text/plain", ""));
    typeAndSearch("纸尿裤");
    EXPECT_EQ(takeAlert(), "") << "no 未找到商品 for a failure";
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");
    EXPECT_EQ(failure->frame(), results().frame());

    routeLink(std::nullopt, "纸尿裤");
    routeSearch(Json::array(), "纸尿裤");
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*failure->retryButton());
    settleSearch();
    EXPECT_EQ(takeAlert(), "");
    EXPECT_FALSE(shownFailure(*page));
    EXPECT_TRUE(shownTitles().empty());
    EXPECT_EQ(foundNothing(), "未找到商品") << "the empty list says nothing was found";

    routeSearch(goodsPage(3), "纸尿裤");
    typeAndSearch("纸尿裤");
    EXPECT_EQ(shownTitles().size(), 3u);
    EXPECT_EQ(foundNothing(), "");
}

TEST_F(ZAVOCateItemSearchViewControllerTest, AnEarlierLookupChangesNothingOnceANewerOneStarted)
{
    auto page = openSearch();
    ASSERT_TRUE(page);
    // The link service finds a link in the first text and holds its answer;
    // it finds a keyword in others at once.
    GatedLinkService service;
    routeGatedLink(service, "旧的宝贝", Json { { "key", server.url("link/item") }, { "value", "旧的" } },
        Json { { "value", "纸尿裤" } });
    server.route("GET", "/link/item", itemPage());
    routeSearch(goodsPage(6, 100));
    server.clearRequests();
    typeAndReturn("旧的宝贝");
    ASSERT_TRUE(loop().runUntil([&] { return service.waiting.load(); }, 5));

    // While it waits the user clears the field and taps a hot word.
    tapView(*page->textField());
    window->layoutForDisplay();
    ASSERT_TRUE(page->textField()->clearButton());
    tapView(*page->textField()->clearButton());
    ASSERT_TRUE(loop().runUntil([&] { return page->hotwordTableView() != nullptr; }, 5));
    window->layoutForDisplay();
    auto firstWord = page->hotwordTableView()->tableView()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(firstWord);
    tapView(*firstWord);
    EXPECT_EQ(page->textField()->text(), "纸尿裤");
    ASSERT_TRUE(loop().runUntil([&] { return shownTitles().size() == 6; }, 5));
    EXPECT_EQ(shownTitles().front(), "婴儿连体衣 100");

    // The first lookup's answer comes late: no link request, no search, no
    // alert, the goods stay.
    service.open();
    settleSearch();
    EXPECT_EQ(server.requestCount("/link/item"), 0u);
    EXPECT_EQ(server.requestCount(kSearchPath), 1u);
    EXPECT_EQ(page->keyword(), "纸尿裤");
    EXPECT_EQ(takeAlert(), "");
    EXPECT_EQ(shownTitles().size(), 6u);
}

TEST_F(ZAVOCateItemSearchViewControllerTest, AnEarlierLookupLeftWaitingNeverSearches)
{
    auto page = openSearch();
    ASSERT_TRUE(page);
    GatedLinkService service;
    routeGatedLink(service, "旧的宝贝", Json { { "value", "旧的" } }, Json { { "value", "新的" } });
    routeSearch(goodsPage(3, 200));
    server.clearRequests();
    typeAndReturn("旧的宝贝");
    ASSERT_TRUE(loop().runUntil([&] { return service.waiting.load(); }, 5));
    // A second lookup by the return key while the first waits.
    typeAndReturn("新的宝贝");
    ASSERT_TRUE(loop().runUntil([&] { return shownTitles().size() == 3; }, 5));
    EXPECT_EQ(paramsOf(*server.lastRequest(kSearchPath))["keywords"], "新的");
    service.open();
    settleSearch();
    EXPECT_EQ(server.requestCount(kSearchPath), 1u) << "the first lookup's answer sends nothing";
    EXPECT_EQ(page->keyword(), "新的");
    EXPECT_EQ(takeAlert(), "");
}

TEST_F(ZAVOCateItemSearchViewControllerTest, PagesFollowWithTheReturnedKeywordsUntilAShortPage)
{
    routeLink(std::nullopt, "连体衣");
    routeSearch(goodsPage(20), "婴儿 连体衣 纯棉");
    auto page = openSearch("连体衣");
    ASSERT_TRUE(page);
    EXPECT_EQ(shownTitles().size(), 20u);
    EXPECT_TRUE(loadMoreShowing(results()));
    EXPECT_EQ(page->pageKeywords(), std::optional<std::string>("婴儿 连体衣 纯棉"));

    server.route("POST", kSearchPath, searchReply(goodsPage(20, 20)));
    pullUp(results());
    ASSERT_TRUE(waitSettling([&] { return shownTitles().size() == 40; }));
    auto second = paramsOf(*server.lastRequest(kSearchPath));
    EXPECT_EQ(second["curPage"], "2");
    EXPECT_EQ(second["keywords"], "婴儿 连体衣 纯棉");
    EXPECT_TRUE(loadMoreShowing(results()));

    server.route("POST", kSearchPath, searchReply(goodsPage(19, 40)));
    settleSearch();
    pullUp(results());
    ASSERT_TRUE(waitSettling([&] { return shownTitles().size() == 59; }));
    EXPECT_EQ(paramsOf(*server.lastRequest(kSearchPath))["curPage"], "3");
    EXPECT_FALSE(loadMoreShowing(results()));
    EXPECT_EQ(shownTitles()[58], "婴儿连体衣 58");

    // Pull-to-refresh: the first page again, without a page number.
    routeSearch(goodsPage(20, 500), std::nullopt);
    settle(2); // the list comes to rest after the last drag
    results().setContentOffset({ 0, 0 });
    settle(0.1);
    pullDown(results());
    settleSearch();
    auto refreshed = paramsOf(*server.lastRequest(kSearchPath));
    EXPECT_FALSE(refreshed.contains("curPage"));
    EXPECT_EQ(refreshed["keywords"], "连体衣");
    EXPECT_EQ(shownTitles().front(), "婴儿连体衣 500");
    EXPECT_FALSE(loading(results()));
    // A first page without keywords: later pages send none.
    EXPECT_EQ(page->pageKeywords(), std::nullopt);
    server.route("POST", kSearchPath, searchReply(goodsPage(2, 600)));
    pullUp(results());
    settleSearch();
    auto later = paramsOf(*server.lastRequest(kSearchPath));
    EXPECT_EQ(later["curPage"], "2");
    EXPECT_FALSE(later.contains("keywords"));
}

TEST_F(ZAVOCateItemSearchViewControllerTest, SortTabsAndThePanelSearchAgainWithTheSameLinkAndKeyword)
{
    routeLink(server.url("link/item"), "连体衣");
    server.route("GET", "/link/item", itemPage());
    routeSearch(goodsPage(5));
    auto page = openSearch("连体衣");
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->hasSearchCategoryView());
    auto bar = page->searchCategoryView();
    server.clearRequests();

    auto lastSearch = [&] { return paramsOf(*server.lastRequest(kSearchPath)); };
    tapView(*bar->cashButton());
    settleSearch();
    EXPECT_EQ(server.requestCount("/link/item"), 0u) << "the link is not followed again";
    EXPECT_EQ(lastSearch()["order"], "commissionRate_desc");
    EXPECT_EQ(lastSearch()["url"], base64(server.url("link/item")));
    EXPECT_EQ(lastSearch()["keywords"], "连体衣");
    tapView(*bar->sellButton());
    settleSearch();
    EXPECT_EQ(lastSearch()["order"], "commissionNum_desc");

    // The panel: a range typed high first, Tmall only, price high to low.
    tapView(*bar->compButton());
    ASSERT_TRUE(page->compconditionView());
    auto panel = page->compconditionView();
    tapView(*panel->lowPriceTextField());
    panel->lowPriceTextField()->insertText("50");
    tapView(*panel->heightPriceTextField());
    panel->heightPriceTextField()->insertText("20");
    tapView(*panel->tmallButton());
    tapView(*panel->fromHeightButton());
    tapView(*panel->sortSureButton());
    settleSearch();
    EXPECT_FALSE(page->compconditionView()) << "the page closes the panel";
    auto filtered = lastSearch();
    EXPECT_EQ(filtered["order"], "price_desc");
    EXPECT_EQ(filtered["startPrice"], "20");
    EXPECT_EQ(filtered["endPrice"], "50");
    EXPECT_EQ(filtered["isMall"], "true");
    EXPECT_TRUE(bar->isSelectedComp());
    EXPECT_EQ(bar->selectedButton(), nullptr);

    // 返利 keeps the range and Tmall but drops the price order.
    tapView(*bar->cashButton());
    settleSearch();
    auto rebate = lastSearch();
    EXPECT_EQ(rebate["order"], "commissionRate_desc");
    EXPECT_EQ(rebate["startPrice"], "20");
    EXPECT_EQ(rebate["isMall"], "true");
    ASSERT_TRUE(page->condition());
    EXPECT_FALSE(page->condition()->fromHeight);
    EXPECT_EQ(bar->compLabel()->textColor(), ZAVOSearchCategoryView::accentColor()) << "the filter stays marked";

    // The panel opens filled from the filter; emptied and confirmed it
    // clears the filter without a search.
    tapView(*bar->compButton());
    panel = page->compconditionView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->lowPriceTextField()->text(), "20");
    EXPECT_TRUE(panel->tmallButton()->isSelected());
    EXPECT_FALSE(panel->fromHeightButton()->isSelected());
    for (auto* field : { panel->lowPriceTextField().get(), panel->heightPriceTextField().get() })
        field->setText("");
    tapView(*panel->tmallButton());
    size_t before = server.requestCount(kSearchPath);
    tapView(*panel->sortSureButton());
    settleSearch();
    EXPECT_EQ(server.requestCount(kSearchPath), before);
    EXPECT_FALSE(page->isFilterSort());
    EXPECT_FALSE(page->condition());
    EXPECT_EQ(shownTitles().size(), 5u) << "the listed rows stay";

    // A price order only: a new search, and 筛选 is an ordinary tab again.
    tapView(*bar->compButton());
    tapView(*page->compconditionView()->fromLowButton());
    tapView(*page->compconditionView()->sortSureButton());
    settleSearch();
    EXPECT_EQ(lastSearch()["order"], "price_asc");
    EXPECT_FALSE(lastSearch().contains("startPrice"));
    EXPECT_FALSE(bar->isSelectedComp());
    EXPECT_EQ(bar->selectedButton(), bar->compButton());
}

// The sort after scrolling: with the second page loaded and the list
// flung far down, 返利 and 销量 show their goods from the top, not at the
// old offset below them. 筛选 opened and closed again without "确定" leaves
// the marks on the order the list has.
TEST_F(ZAVOCateItemSearchViewControllerTest, ASortAfterScrollingShowsItsListFromTheTop)
{
    routeLink(std::nullopt, "婴儿");
    routeSearch(goodsPage(20), "婴儿");
    auto page = openSearch("婴儿");
    ASSERT_TRUE(page);
    server.route("POST", kSearchPath, searchReply(goodsPage(20, 20), "婴儿"));
    pullUp(results());
    ASSERT_TRUE(waitSettling([&] { return shownTitles().size() == 40; }));
    settle(2);
    auto bar = page->searchCategoryView();
    int first = 100;
    for (auto* tab : { bar->cashButton().get(), bar->sellButton().get() }) {
        SCOPED_TRACE(tab->currentTitle());
        results().setContentOffset(results().maximumContentOffset());
        settle(0.1);
        routeSearch(goodsPage(20, first), "婴儿");
        tapView(*tab);
        settleSearch();
        ASSERT_EQ(shownTitles().size(), 20u);
        EXPECT_EQ(results().contentOffset().y, results().minimumContentOffset().y);
        auto rows = results().indexPathsForVisibleRows();
        ASSERT_FALSE(rows.empty()) << "a grey area under the bar";
        EXPECT_EQ(rows.front().row, 0);
        first += 100;
    }

    // 筛选 opened and closed by itself: 销量 stays marked, 筛选 not.
    tapView(*bar->compButton());
    ASSERT_TRUE(page->compconditionView());
    EXPECT_EQ(bar->compLabel()->textColor(), ZAVOSearchCategoryView::accentColor());
    tapView(*bar->compButton());
    EXPECT_FALSE(page->compconditionView());
    EXPECT_EQ(page->orderString(), "commissionNum_desc");
    EXPECT_EQ(bar->selectedButton(), bar->sellButton());
    EXPECT_TRUE(bar->sellButton()->isSelected());
    EXPECT_NE(bar->compLabel()->textColor(), ZAVOSearchCategoryView::accentColor());
}

// A tap on the dimmed list under 筛选's panel closes it as 筛选 again does:
// no new search, the list's order and marks as they were; a tap on the
// panel itself leaves it open.
TEST_F(ZAVOCateItemSearchViewControllerTest, ATapOnTheDimmedListClosesTheFilterPanel)
{
    routeLink(std::nullopt, "婴儿");
    routeSearch(goodsPage(20), "婴儿");
    auto page = openSearch("婴儿");
    ASSERT_TRUE(page);
    auto bar = page->searchCategoryView();
    tapView(*bar->sellButton());
    settleSearch();
    const size_t searches = server.requestCount(kSearchPath);

    tapView(*bar->compButton());
    auto panel = page->compconditionView();
    ASSERT_TRUE(panel);
    window->layoutForDisplay();
    const ui::Rect dim = panel->convertRectTo(panel->bounds(), nullptr);
    const ui::Point onPanel { dim.midX(), dim.minY() + 42 };
    window->tap(onPanel);
    settle(0.5);
    EXPECT_TRUE(page->compconditionView()) << "a tap on the panel leaves it open";
    const ui::Point onList { dim.midX(), dim.minY() + ZAVOCompConditionView::kContentHeight + 120 };
    ASSERT_LT(onList.y, dim.maxY());
    window->tap(onList);
    settle(0.5);
    EXPECT_FALSE(page->compconditionView()) << "the dimmed list closes 筛选";
    EXPECT_FALSE(bar->isPrepairing());
    EXPECT_EQ(server.requestCount(kSearchPath), searches);
    EXPECT_EQ(page->orderString(), "commissionNum_desc");
    EXPECT_EQ(bar->selectedButton(), bar->sellButton());
    EXPECT_NE(bar->compLabel()->textColor(), ZAVOSearchCategoryView::accentColor());
    // 筛选 opens it again at once.
    tapView(*bar->compButton());
    EXPECT_TRUE(page->compconditionView());
}

TEST_F(ZAVOCateItemSearchViewControllerTest, HotWordsComeBackWithAnEmptyFieldAndAWordSearches)
{
    routeLink(std::nullopt, "吸奶器");
    routeSearch(goodsPage(3));
    auto page = openSearch("吸奶器");
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->hotwordTableView());

    // The clear button drops the results and brings the words back.
    tapView(*page->textField());
    window->layoutForDisplay();
    ASSERT_TRUE(page->textField()->clearButton());
    tapView(*page->textField()->clearButton());
    settleSearch();
    EXPECT_EQ(page->textField()->text(), "");
    EXPECT_TRUE(shownTitles().empty());
    ASSERT_TRUE(page->hotwordTableView());
    EXPECT_FALSE(page->hasSearchCategoryView());
    auto words = page->hotwordTableView();
    EXPECT_EQ(words->hotwordArray().size(), HotWordsDTO::allHotWords().size());

    // A word searches for itself.
    server.clearRequests();
    window->layoutForDisplay();
    auto cell = words->tableView()->cellForRowAtIndexPath({ 0, 2 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel().text(), "婴儿推车");
    tapView(*cell);
    settleSearch();
    EXPECT_EQ(page->textField()->text(), "婴儿推车");
    EXPECT_EQ(server.lastRequest(kLinkPath)->param("content"), base64("婴儿推车"));
    EXPECT_FALSE(page->hotwordTableView());
    EXPECT_EQ(shownTitles().size(), 3u);

    // A failed fetch changes nothing: the cleared page stays empty, no words.
    server.route("GET", kHotWordsPath, entitytest::serviceError(-1));
    tapView(*page->textField());
    window->layoutForDisplay();
    tapView(*page->textField()->clearButton());
    settleSearch();
    EXPECT_TRUE(shownTitles().empty());
    EXPECT_FALSE(page->hotwordTableView());
    EXPECT_EQ(hudText(), "");
}

// The search opens with the keyboard up over the lower hot words: dragged
// up, the list brings its last word above the keyboard, where a tap
// searches for it.
TEST_F(ZAVOCateItemSearchViewControllerTest, TheLastHotWordScrollsClearOfTheKeyboard)
{
    auto page = openSearch();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->hotwordTableView());
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    auto words = page->hotwordTableView();
    auto& list = *words->tableView();
    const int64_t last = int64_t(words->hotwordArray().size()) - 1;
    ASSERT_GT(last, 0);
    const double keyboardTop = ui::Keyboard::shownFrame().minY();
    for (int drag = 0; drag < 3; ++drag) {
        ui::Point from { list.convertRectTo(list.bounds(), nullptr).midX(), keyboardTop - 20 };
        window->drag(from, { from.x, from.y - 250 }, 10, 0.4);
        settle(1.5);
    }
    window->layoutForDisplay();
    auto cell = list.cellForRowAtIndexPath({ 0, last });
    ASSERT_TRUE(cell) << "the last word is not on screen";
    ui::Rect shown = cell->convertRectTo(cell->bounds(), nullptr);
    EXPECT_LE(shown.maxY(), keyboardTop + 0.5);

    routeLink(std::nullopt, "待产包");
    routeSearch(goodsPage(2));
    window->tap({ shown.midX(), shown.midY() });
    settleSearch();
    EXPECT_EQ(page->textField()->text(), words->hotwordArray()[size_t(last)]->word());
    EXPECT_EQ(shownTitles().size(), 2u);
}

TEST_F(ZAVOCateItemSearchViewControllerTest, ARowOpensTheRebateGoodsAndAGuestIsOfferedTheLoginFirst)
{
    routeLink(std::nullopt, "连体衣");
    routeSearch(goodsPage(3));
    auto page = openSearch("连体衣");
    ASSERT_TRUE(page);
    window->layoutForDisplay();
    tapView(*results().cellForRowAtIndexPath({ 0, 1 }));
    settle();
    auto* shown = TaeSDK::log().last("showTaoKeItemDetail");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->arguments["taokePid"], "mm_1_2_1");

    TaeSDK::log().clear();
    beGuest();
    platform::UserDefaults::standard().setInteger(ZAVOViewControllerTransManage::kTaobaoLoginFlag, 0);
    tapView(*results().cellForRowAtIndexPath({ 0, 0 }));
    settle();
    EXPECT_EQ(TaeSDK::log().count("showTaoKeItemDetail"), 0u);
    auto offer = shownAlert();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->alertTitle(), std::optional<std::string>("登录禾禾育儿"));
}

// A guest's tap on a goods row asks her to log in once: the offer's
// "立刻登录" opens the login screen itself, with no second prompt between.
TEST_F(ZAVOCateItemSearchViewControllerTest, AGuestTappingAGoodsRowIsAskedToLogInOnce)
{
    recordScreens({ "ZAVOLoginViewController" });
    routeLink(std::nullopt, "连体衣");
    routeSearch(goodsPage(2));
    auto page = openSearch("连体衣");
    ASSERT_TRUE(page);
    beGuest();
    platform::UserDefaults::standard().setInteger(ZAVOViewControllerTransManage::kTaobaoLoginFlag, 0);
    window->layoutForDisplay();
    tapView(*results().cellForRowAtIndexPath({ 0, 0 }));
    settle();
    int prompts = 0;
    auto offer = shownAlert();
    ASSERT_TRUE(offer);
    ++prompts;
    for (auto& action : offer->actions())
        if (action->title() == "立刻登录")
            tapView(*offer->buttonForAction(*action));
    settle();
    if (loginPrompted()) {
        ++prompts;
        tapAlertControl(*ZAVOPromptLoginView::sharedView()->loginButton());
        settle();
    }
    EXPECT_EQ(prompts, 1) << "one prompt on her way to the login screen";
    EXPECT_TRUE(lastMade("ZAVOLoginViewController")) << "her login screen opened";
    EXPECT_EQ(TaeSDK::log().count("showTaoKeItemDetail"), 0u) << "the goods wait for her login";
}

TEST_F(ZAVOCateItemSearchViewControllerTest, TheNetworkComingRepeatsOnlyASearchThatWasMade)
{
    struct Case {
        std::string keyword;
        size_t searchesAfter; // searches sent once the network came, after opening
    };
    const Case cases[] = { { "", 0 }, { "纸尿裤", 1 } };
    routeLink(std::nullopt, "纸尿裤");
    routeSearch(goodsPage(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        ui::Pasteboard::general().reset();
        auto page = openSearch(c.keyword);
        ASSERT_TRUE(page);
        size_t before = server.requestCount(kSearchPath);
        // As at launch: the reachability check finds the network.
        platform::NotificationCenter::defaultCenter().post(ZAVONetWorkManage::kNetWorkChangeNotification, nullptr,
            Json { { ZAVONetWorkManage::kNetWorkStatueKey, "WIFI" } });
        settleSearch();
        EXPECT_EQ(server.requestCount(kSearchPath) - before, c.searchesAfter);
        if (c.keyword.empty()) {
            EXPECT_TRUE(page->hotwordTableView()) << "the hot words stay";
            EXPECT_FALSE(page->hasSearchCategoryView());
            EXPECT_TRUE(shownTitles().empty());
        }
        nav->popViewController(false);
        searchPage.reset();
        settle();
    }
}

TEST_F(ZAVOCateItemSearchViewControllerTest, TheRouteOpensThePage)
{
    routeLink(std::nullopt, "婴儿床");
    routeSearch(goodsPage(2));
    auto root = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
    root->setNavigationBarHidden(true);
    window->setRootViewController(root);
    routeFrom(root);
    ZAVOViewControllerTransManage::sharedInstance().goTOCateItemSearchViewControllerWithKeyWords("婴儿床");
    settleSearch();
    auto page = std::dynamic_pointer_cast<Page>(root->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_EQ(page->textField()->text(), "婴儿床");
    EXPECT_EQ(server.lastRequest(kLinkPath)->param("content"), base64("婴儿床"));
}

TEST_F(ZAVOCateItemSearchViewControllerTest, Screenshots)
{
    // The sample replies: a keyword from the link service, 20 goods.
    ui::Pasteboard::general().setString("婴儿纯棉连体衣");
    auto page = openSearch();
    ASSERT_TRUE(page);
    waitSettling([&] { return shownTitles().size() == 20; });
    page->endEditing();
    settle(1);
    expectScreenshot("goods_search_results");

    tapView(*page->searchCategoryView()->compButton());
    page->compconditionView()->lowPriceTextField()->setText("50");
    settle(0.5);
    expectScreenshot("goods_search_filter_panel");
    tapView(*page->searchCategoryView()->compButton());

    searchPage.reset();
    nav.reset();
    ui::Pasteboard::general().reset();
    openSearch();
    ASSERT_TRUE(searchPage->hotwordTableView());
    searchPage->endEditing();
    settle(1);
    expectScreenshot("goods_search_hot_words");
}

} // namespace
