/*
 * Tests the home feed's table through the opened home page: which rows appear, how pages are asked
 * for, what stands in the footer, and how row heights are kept. A test routes the feed reply,
 * opens home, and then reads the data source methods and the table itself. Replies arrive
 * asynchronously, so a refresh or a further page is followed by a wait before anything is checked.
 * Feed rows live in the shared store, which is why a test that opens home several times clears
 * them in between.
 */
#include "home/ZAVOHomeTableView.h"

#include "frame/base/ZAVOBaseTableCell.h"
#include "home/ZAVOHomeTestFixture.h"
#include "home/ZAVOHomeTopicTableCell.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "service/questions/Question.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ZAVOHomeTableViewTest : public ZAVOHomeTestFixture {};

TEST_F(ZAVOHomeTableViewTest, EachTypeHasItsRowAndRowsThatOpenNothingAreLeftOut)
{
    // Eight entries go in and five rows are expected, in the order sent. Both entries of type 2
    // would be question rows, yet only one ZAVOQuestionCell may show.
    platform::Json rows = platform::Json::array();
    rows.push_back(feedRow(90, 1));
    rows.push_back(feedRow(89, 2, { { "referId", "q-89" } }));
    rows.push_back(feedRow(88, 3));
    rows.push_back(feedRow(87, 4));
    rows.push_back(feedRow(86, 5, { { "referId", "s-86" } }));
    rows.push_back(feedRow(85, 6, { { "redirectUrl", "https://example.com/a" } }));
    rows.push_back(feedRow(84, 7));
    rows.push_back(feedRow(83, 2, { { "referId", "" } }));
    routeFeed(rows);
    ASSERT_TRUE(openHome());
    EXPECT_EQ(shownCells(), (std::vector<std::string> { "ZAVOHomeTableCell", "ZAVOQuestionCell", "ZAVOHomeTopicTableCell",
                                "ZAVOSubjectTableCell", "ZAVOHomeAdvCell" }));
    // The question row shows the question converted from the entry.
    auto cell = std::dynamic_pointer_cast<ZAVOBaseTableCell>(feed().cellForRowAtIndexPath(table(), { 0, 1 }));
    ASSERT_TRUE(cell);
    auto question = std::dynamic_pointer_cast<Question>(cell->model());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->questionId(), "q-89");
    EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 0 }), 70);
    EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 3 }), 205);
    EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 4 }), 205);
    settle(2);
    expectScreenshot("home-feed-types");
}

TEST_F(ZAVOHomeTableViewTest, AnEmptyFeedShowsTheGreyFooterUntilTheFirstRows)
{
    routeFeed(platform::Json::array());
    ASSERT_TRUE(openHome());
    auto footer = feed().nocontentView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(table().tableFooterView(), footer);
    // The footer starts right where the table header ends, as no rows lie between them.
    EXPECT_EQ(footer->top(), table().tableHeaderView()->height());
    auto* picture = footer->viewWithTag(ZAVOHomeTableView::kNoContentPictureTag);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->centerX(), footer->width() / 2, 1);
    EXPECT_NEAR(picture->centerY(), footer->height() / 2, 1);
    expectScreenshot("home-empty-feed");

    routeFeed(feedPage(3, 90));
    feed().refreshWithShowLoading(false);
    // Waits for the row count as well as for delivery, since the footer is decided by the rows
    // that came.
    waitSettling([this] { return delivered() && feed().numberOfRowsInSection(table(), 0) == 3; });
    settle();
    // Three rows are the whole feed: the grey footer gives way to the end.
    EXPECT_EQ(table().tableFooterView(), feed().endFooter());
    // The picture is taken out of the grey view itself. The local pointer keeps that view alive
    // for this check even if the table and the feed let go of it.
    EXPECT_EQ(footer->viewWithTag(ZAVOHomeTableView::kNoContentPictureTag), nullptr);
}

TEST_F(ZAVOHomeTableViewTest, PagesAreAskedByTheFirstFeedIdOfTheLastPage)
{
    // feedPage counts down, so this page holds ids 90 to 71, and the id to send with the next
    // request is 90, the first one and not the last.
    routeFeed(feedPage(20, 90));
    ASSERT_TRUE(openHome());
    EXPECT_EQ(feed().numberOfRowsInSection(table(), 0), 20);
    EXPECT_TRUE(feed().hasMore());
    EXPECT_EQ(feed().maxSeqId(), 90);

    // Page 2 holds ids 70 to 51. The other answer holds 19 rows, 50 to 32, one fewer than a full
    // page.
    server.route("GET", kFeedPath, [](const devservice::RecordedRequest& r) {
        return r.param("curPage") == "2" ? entitytest::ok(ZAVOHomeTestFixture::feedPage(20, 70))
                                         : entitytest::ok(ZAVOHomeTestFixture::feedPage(19, 50));
    });
    feed().retrieveMore();
    waitSettling([this] { return delivered(); });
    auto second = server.lastRequest(kFeedPath);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->param("curPage"), "2");
    EXPECT_EQ(second->param("seqId"), "90");
    // The id moves on with each page that arrives; without that the third request would send 90
    // again.
    EXPECT_EQ(feed().maxSeqId(), 70);
    EXPECT_TRUE(feed().hasMore());

    feed().retrieveMore();
    waitSettling([this] { return delivered(); });
    auto third = server.lastRequest(kFeedPath);
    EXPECT_EQ(third->param("curPage"), "3");
    EXPECT_EQ(third->param("seqId"), "70");
    EXPECT_FALSE(feed().hasMore()) << "19 rows end the feed";
    // Later pages join past the first fetch's limit, in the service's order.
    EXPECT_EQ(feed().numberOfRowsInSection(table(), 0), 59);
    // 20 + 20 + 19 rows make 59, so index 58 is the last row of the third page: 50 - 18 = 32.
    EXPECT_EQ(feed().feedAt({ 0, 58 })->feedId(), 32);
}

TEST_F(ZAVOHomeTableViewTest, AFailedOrEmptyPageKeepsTheRows)
{
    routeFeed(feedPage(5, 90));
    ASSERT_TRUE(openHome());
    ASSERT_EQ(feed().numberOfRowsInSection(table(), 0), 5);

    // The reply arrives, but its rows are a number where a list is expected, so the page cannot be
    // read and counts as failed.
    server.route("GET", kFeedPath, devservice::Reply::envelope("{\"rows\":1}"));
    feed().refreshWithShowLoading(false);
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(hudText(), "网络不给力");
    EXPECT_EQ(feed().numberOfRowsInSection(table(), 0), 5);

    // Unlike the failed page, this is a valid answer with nothing in it: the five rows stay, but
    // the feed is now known to have no more.
    routeFeed(platform::Json::array());
    feed().refreshWithShowLoading(false);
    waitSettling([this] { return delivered(); });
    settle(2);
    EXPECT_EQ(feed().numberOfRowsInSection(table(), 0), 5);
    EXPECT_FALSE(feed().hasMore());
}

TEST_F(ZAVOHomeTableViewTest, TheEndOfTheListKeepsRoomForTheTabBar)
{
    // Twenty one-line rows of 70 points take 1400 points, so the list is taller than the screen
    // and offset 100 lies clear of both its top and its end.
    routeFeed(feedPage(20, 90));
    ASSERT_TRUE(openHome());
    auto& list = table();
    const ui::EdgeInsets none {};
    const ui::EdgeInsets before = list.contentInset();
    list.setContentOffset({ 0, -30 });
    EXPECT_EQ(list.contentInset(), before) << "above the top nothing changes";
    // This offset puts the last of the content at the table's bottom edge, which is where the
    // inset is added.
    list.setContentOffset({ 0, list.contentSize().height - list.height() });
    EXPECT_EQ(list.contentInset().bottom, ZAVOHomeTableView::kTabBarInset);
    list.setContentOffset({ 0, -30 });
    EXPECT_EQ(list.contentInset().bottom, ZAVOHomeTableView::kTabBarInset) << "pulling past the top changes nothing";
    // Within the list, away from both ends, the inset is taken off again. The pull past the top
    // just before left it in place, so it is this move that clears it.
    list.setContentOffset({ 0, 100 });
    EXPECT_EQ(list.contentInset(), none);
}


// The footer "没有更多了" ends a feed only once a reply said there is no
// more: not under a full page, not while the first reply is awaited, and
// it goes when a refresh brings a full page again.
TEST_F(ZAVOHomeTableViewTest, TheEndOfTheFeedIsToldOnlyWhenTheServiceSaysSo)
{
    routeFeed(feedPage(20, 90));
    ASSERT_TRUE(openHome());
    EXPECT_TRUE(feed().hasMore());
    EXPECT_EQ(table().tableFooterView(), nullptr) << "a full page has more to come";

    // Seven rows are fewer than a full page of 20, so this reply ends the feed: 20 + 7 = 27 rows.
    server.route("GET", kFeedPath, entitytest::ok(feedPage(7, 70)));
    feed().retrieveMore();
    waitSettling([this] { return delivered() && feed().numberOfRowsInSection(table(), 0) == 27; });
    settle();
    EXPECT_FALSE(feed().hasMore());
    ASSERT_EQ(table().tableFooterView(), feed().endFooter());
    EXPECT_EQ(feed().endFooter()->text(), ZAVOHomeTableView::kEndText);
    EXPECT_EQ(feed().endFooter()->width(), table().width());
    EXPECT_FALSE(feed().endFooter()->isHidden());
    // The maximum keeps the offset at the top should the content be shorter than the table.
    table().setContentOffset({ 0, std::max(0.0, table().contentSize().height - table().height()) });
    settle(1);
    expectScreenshot("home-feed-end");

    routeFeed(feedPage(20, 90));
    feed().refreshWithShowLoading(false);
    // hasMore was false until now, so its turning true shows that the refresh has been taken in.
    waitSettling([this] { return delivered() && feed().hasMore(); });
    settle();
    EXPECT_EQ(table().tableFooterView(), nullptr) << "a full page again: more to come";
}


// Heights are kept per row; a stored row that takes other texts or pictures
// is measured again, and the table places it at its new height.
TEST_F(ZAVOHomeTableViewTest, AKeptRowHeightFollowsTheRowWhenItChanges)
{
    const std::string longText = "宝宝八个月了，晚上总是醒好几次要奶，白天也不肯好好睡，试过很多办法都不管用，"
                                 "有没有妈妈遇到过同样的情况？后来是怎么慢慢调整过来的？";
    // The pictures need not load: a row's height follows from how many attachments it has and not
    // from their pixels.
    platform::Json threePictures = platform::Json::array();
    for (int p = 0; p < 3; ++p)
        threePictures.push_back({ { "attId", "a" + std::to_string(p) }, { "fileUrl", "http://127.0.0.1:1/p" + std::to_string(p) + ".jpg" } });
    struct Case {
        const char* what;
        int type;
        platform::Json after;
    };
    // Each change must make its row taller than the short texts did. For three pictures the text's
    // height is exchanged for a square's side, about 92 points on a screen 375 wide, which is well
    // above one short line.
    const Case cases[] = {
        { "a question's text grows", 2, { { "content", longText } } },
        { "a post's title grows", 3, { { "title", longText } } },
        { "a post's text grows", 3, { { "content", longText } } },
        { "a post gets three pictures", 3, { { "attachmentList", threePictures } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses feed id 90 again, so the row changed by the case before must be gone from
        // the store first.
        for (auto& old : platform::store::Context::defaultContext().fetch<Feed>())
            platform::store::Context::defaultContext().deleteObject(old);
        routeFeed(platform::Json::array({ feedRow(90, c.type, { { "content", "短" }, { "title", "短" } }), feedRow(89, 1) }));
        ASSERT_TRUE(openHome());
        ASSERT_EQ(feed().numberOfRowsInSection(table(), 0), 2);
        const double before = feed().heightForRowAtIndexPath(table(), { 0, 0 });
        // One kept height for each of the two rows. Without it the later checks would not show
        // that a kept value was replaced.
        EXPECT_EQ(feed().keptRowHeights(), 2u);

        // The stored row takes the new values in place, as an import of it does.
        auto stored = feed().feedAt({ 0, 0 });
        ASSERT_TRUE(stored);
        stored->importValuesFromObject(c.after);
        settle();
        // Still the same object, so the new height comes from noticing its changed values and not
        // from a new row taking its place.
        ASSERT_EQ(feed().feedAt({ 0, 0 }), stored);

        auto row = feed().feedAt({ 0, 0 });
        ASSERT_TRUE(row);
        // The question row's own class measures it, made by name as the feed makes it.
        const double measured = c.type == 2 ? ZAVOListSupport::makeNamedCell("ZAVOQuestionCell")->rowHeightForModel(row->FeedConvertToQuestion())
                                            : ZAVOHomeTopicTableCell::heightForModel(row);
        EXPECT_GT(measured, before);
        EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 0 }), measured);
        // The data source's answer is not enough: the table must also have laid the row out again
        // with it.
        EXPECT_EQ(table().rectForRowAtIndexPath({ 0, 0 }).height(), measured);
        // The unchanged row keeps its height.
        EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 1 }), 70);
        // Takes the old page down fully, so that it no longer shows the rows when the next case
        // deletes them.
        page.reset();
        nav.reset();
        window->setRootViewController(nullptr);
    }
}

// Asking a question row's height again converts nothing: the question the
// first measure made is not made again, until the table's width changes.
TEST_F(ZAVOHomeTableViewTest, AQuestionRowIsConvertedOnceForItsHeightPerWidth)
{
    routeFeed(platform::Json::array({ feedRow(90, 2, { { "referId", "q-90" } }) }));
    ASSERT_TRUE(openHome());
    ASSERT_EQ(feed().numberOfRowsInSection(table(), 0), 1);
    auto& store = platform::store::Context::defaultContext();
    // Counts the stored questions with this id. Conversion leaves a Question in the store, which
    // makes it visible from outside.
    auto questions = [&store] { return store.count<Question>([](const Question& q) { return q.questionId() == "q-90"; }); };
    const double height = feed().heightForRowAtIndexPath(table(), { 0, 0 });
    ASSERT_GT(height, 0);
    ASSERT_EQ(questions(), 1u);

    // Without the converted question, a measure that converted would make it again.
    store.deleteObject(Question::findByQuestionId("q-90"));
    // A reload alone must not drop the kept height: the row is unchanged and the width is the
    // same.
    table().reloadData();
    EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 0 }), height);
    EXPECT_EQ(questions(), 0u);

    table().setWidth(table().width() - 20);
    // The height is expected to come out equal at this width, so only the question made anew shows
    // that the row was measured again.
    EXPECT_EQ(feed().heightForRowAtIndexPath(table(), { 0, 0 }), height);
    EXPECT_EQ(questions(), 1u) << "another width measures the row again";
}

} // namespace
