// The post search as a user uses it from the home search: pinned posts
// first on one white card, the others as post cards by seqId, the hint,
// a row opening the post, load-more, no result.
#include "home/search/ZAVOSearchTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the list through the home search page, as the list has no page of its own. Each test must
// open that page first, since list() and table() dereference homeSearch unchecked.
class ZAVOSearchTopicResultTableViewTest : public ZAVOSearchTestFixture {
protected:
    ZAVOSearchTopicResultTableView& list() { return *homeSearch->topicResultTableView(); }
    ui::TableView& table() { return *list().tableview(); }
    void searchTopics(const std::string& text)
    {
        auto& bar = *homeSearch->searchBar();
        clearBar(bar);
        type(text);
        // The search starts from the tap on the icon at index 2, the posts' one, and not from the
        // Search key as in typeAndSearch.
        tapView(*homeSearch->iconButton(2));
        settleSearch();
    }
    // Gives one "cell class, space, topic id" string for each row, so that a single comparison
    // checks the order and the kind of cell.
    std::vector<std::string> shownCellsAndIds()
    {
        window->layoutForDisplay();
        std::vector<std::string> out;
        // The list is asked directly, as the table would ask it, so rows outside the window are
        // covered too. The loop's condition also recounts the pinned posts before each cell is
        // made.
        for (int64_t row = 0; row < list().numberOfRowsInSection(table(), 0); ++row) {
            auto topic = list().fetchedResultsController()->objectAt<Topic>({ 0, size_t(row) });
            auto cell = list().cellForRowAtIndexPath(table(), { 0, row });
            out.push_back(std::string(cell ? cell->className() : "none") + " " + topic->topicId());
        }
        return out;
    }
};

TEST_F(ZAVOSearchTopicResultTableViewTest, PinnedPostsComeFirstOnOneWhiteCard)
{
    ASSERT_TRUE(openHomeSearch());
    EXPECT_FALSE(list().tipsLabel()->isHidden());
    EXPECT_EQ(list().tipsLabel()->text(), "请输入帖子搜索关键字");
    EXPECT_DOUBLE_EQ(list().tipsLabel()->top(), 80);
    // The rows are sent out of order on purpose. Pinned 50, 20, 5 must come before plain 30, 20,
    // 10; p2 and c share seqId 20, which only the pin sets apart.
    server.route("GET", kTopicSearchPath,
        entitytest::ok(topicResults(platform::Json::array({ topicRow("a", 10, false, "辅食一"), topicRow("p1", 5, true, "置顶一"),
            topicRow("b", 30, false, "辅食三"), topicRow("p3", 50, true, "置顶三"), topicRow("p2", 20, true, "置顶二"),
            topicRow("c", 20, false, "辅食二") }))));
    searchTopics("辅食");
    EXPECT_EQ(shownCellsAndIds(),
        (std::vector<std::string> { "ZAVOTopTopicCell p3", "ZAVOTopTopicCell p2", "ZAVOTopTopicCell p1", "ZAVOTopicCell b",
            "ZAVOTopicCell c", "ZAVOTopicCell a" }));
    EXPECT_EQ(list().topCount(), 3);
    for (int64_t row = 0; row < 3; ++row)
        EXPECT_DOUBLE_EQ(table().rectForRowAtIndexPath({ 0, row }).height(), 35);
    auto card = list().topCellBgView();
    ASSERT_TRUE(card);
    // On the 375-point test screen the width is 375 - 10 = 365, and three pinned rows give 35 * 3
    // - 10 = 95.
    EXPECT_EQ(card->frame(), (ui::Rect { 5, 35, 365, 95 }));
    EXPECT_EQ(card->superview(), &table());
    // Behind every row.
    auto& subviews = table().subviews();
    // Position among the table's subviews; a view not found gets the count of subviews, so a
    // missing card fails the comparison below.
    auto at = [&subviews](const ui::View* v) {
        return std::find_if(subviews.begin(), subviews.end(), [v](const auto& s) { return s.get() == v; }) - subviews.begin();
    };
    for (int64_t row = 0; row < 6; ++row) {
        // Rows for which the table holds no cell are passed over.
        if (auto cell = table().cellForRowAtIndexPath({ 0, row })) {
            EXPECT_LT(at(card.get()), at(cell.get())) << row;
        }
    }
    EXPECT_EQ(card->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(list().tipsLabel()->isHidden());
    EXPECT_EQ(list().keywordsArray(), (std::vector<std::string> { "辅食" }));
    EXPECT_EQ(list().titleLabel()->text(), "   搜索到的帖子");

    // A search without pinned posts shows no card.
    server.route("GET", kTopicSearchPath, entitytest::ok(topicResults(platform::Json::array({ topicRow("d", 3, false, "辅食四") }))));
    searchTopics("辅食");
    EXPECT_EQ(shownCellsAndIds(), (std::vector<std::string> { "ZAVOTopicCell d" }));
    // The card of the first search was removed by the second one's success block, and no pinned
    // row has made another.
    EXPECT_FALSE(list().topCellBgView());
    EXPECT_EQ(list().topCount(), 0);
}

TEST_F(ZAVOSearchTopicResultTableViewTest, SampleResultsShowThePinnedCardAndPageOn)
{
    ASSERT_TRUE(openHomeSearch());
    searchTopics("辅食");
    auto shown = shownCellsAndIds();
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[0], "ZAVOTopTopicCell search-fushi-00");
    // Thirteen characters are the whole of "ZAVOTopicCell", while a pinned cell's name would be
    // cut to "ZAVOTopTopicC", so the two can't be confused.
    EXPECT_EQ(shown[3].substr(0, 13), "ZAVOTopicCell");
    settle(1);
    expectScreenshot("topic-search-results");

    EXPECT_TRUE(loadMoreShowing(table()));
    pullUp(table());
    settleSearch();
    auto pages = server.requests(kTopicSearchPath);
    // One request for the search and one for the pull: the next page must carry the same keyword
    // and ask for page 2.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].param("curPage"), "2");
    EXPECT_EQ(pages[1].param("keywords"), "辅食");
    // The second page adds its 3 rows to the 10 shown and replaces none.
    EXPECT_EQ(shownCellsAndIds().size(), 13u);
}

TEST_F(ZAVOSearchTopicResultTableViewTest, ARowOpensThePostAsASearchResult)
{
    ASSERT_TRUE(openHomeSearch());
    server.route("GET", kTopicSearchPath,
        entitytest::ok(topicResults(platform::Json::array({ topicRow("p1", 5, true, "置顶一"), topicRow("a", 10, false, "辅食一") }))));
    searchTopics("辅食");
    window->layoutForDisplay();
    // Row 1 is the plain post "a": p1 stands first because it is pinned, although its seqId 5 is
    // lower than 10.
    tapView(*table().cellForRowAtIndexPath({ 0, 1 }));
    settle();
    auto opened = performedNamed("ZAVOTopicDetailViewController");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.text("topicId"), "a");
    // The type is Topic::kSearch, passed on by the list when the row is tapped.
    EXPECT_EQ(opened[0].arguments.integer("topicType"), 8);
    // The post is pushed over the search page in the same navigation controller, so going back
    // returns to the results.
    EXPECT_EQ(searchNav->viewControllers().size(), 2u);
}

// A failed search says the search failed where the rows would be (not the
// hint to type a word, nor that nothing was found); its "点击重试" searches
// again, and the rows that come take its place. Rows shown stay on a
// failure.
TEST_F(ZAVOSearchTopicResultTableViewTest, AFailedSearchSaysSoInPlaceOfTheHintAndRetrySearchesAgain)
{
    ASSERT_TRUE(openHomeSearch());
    server.route("GET", kTopicSearchPath, devservice::Reply(503, "text/plain", ""));
    searchTopics("辅食");
    // The hint goes on a failure as well, through didShowSearchFailure.
    EXPECT_TRUE(list().tipsLabel()->isHidden());
    EXPECT_FALSE(list().noneResultView());
    EXPECT_TRUE(shownCellsAndIds().empty());
    ASSERT_TRUE(list().loadFailureView());
    EXPECT_EQ(table().tableFooterView(), list().loadFailureView());
    EXPECT_EQ(list().loadFailureView()->message(), "网络不给力");

    server.route("GET", kTopicSearchPath, entitytest::ok(topicResults(platform::Json::array({ topicRow("a", 10, false, "辅食一") }))));
    // Waits longer than a HUD may stay up, so that none is over the retry button when it is
    // tapped.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*list().loadFailureView()->retryButton());
    settleSearch();
    // The retry sends the keyword again without any typing.
    EXPECT_EQ(server.lastRequest(kTopicSearchPath)->param("keywords"), "辅食");
    EXPECT_FALSE(list().loadFailureView());
    EXPECT_EQ(shownCellsAndIds(), (std::vector<std::string> { "ZAVOTopicCell a" }));

    // This time the service answers with an error of its own, where the first failure was a bare
    // 503. With a row already listed, the failure view must not appear.
    server.route("GET", kTopicSearchPath, entitytest::serviceError(-1));
    searchTopics("辅食");
    EXPECT_EQ(shownCellsAndIds(), (std::vector<std::string> { "ZAVOTopicCell a" })) << "the rows shown stay";
    EXPECT_FALSE(list().loadFailureView());
}

} // namespace
