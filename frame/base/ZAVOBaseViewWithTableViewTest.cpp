/*
 * Drives list views through a test window, with touches and a stepped loop, and checks what the
 * table, the loading HUD, the band and the load-more footer show. Replies come from a test server
 * that can be routed, held and released. Small subclasses supply the hooks: a question list whose
 * refresh picks one of four callback arrangements, and a list that refreshes but has neither a
 * query nor further pages. Loaded entities go into the shared store, and the question list's rows
 * follow from its query on that store, so tests wait for rows, stored counts or dates before
 * checking. Helpers on the fixture pull the list down or run one complete first page.
 */
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "platform/foundation/Json.h"
#include "platform/store/Context.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

using platform::Json;
using ui::TouchPhase;
constexpr const char* kTableListPath = "/rest/question/list.json";

// A row with one two-line label. The label is made once with the cell, sized on layout and filled
// in refresh(), which the list calls after setting the model.
class QuestionTestCell : public ZAVOBaseTableCell {
public:
    QuestionTestCell()
    {
        label = ui::View::make<ui::Label>();
        label->setNumberOfLines(2);
        label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        contentView().addSubview(label);
    }
    // The fixed 60 is the label's 50 plus the 5 above it and 5 below; scroll distances in the
    // tests count on it.
    static double heightForModel(const platform::store::ObjectPtr&) { return 60; }
    void refresh() override
    {
        // The cast gives null for a missing model or another entity. The text is then set to empty
        // rather than skipped, so a reused cell does not keep the text of its former row.
        auto question = std::dynamic_pointer_cast<Question>(model());
        label->setText(question ? question->content() : "");
    }
    std::shared_ptr<ui::Label> label;

protected:
    void layoutSubviews() override
    {
        ZAVOBaseTableCell::layoutSubviews();
        // The label follows the row's width: a content view 375 wide gives a label of 355, with 10
        // left free on both sides.
        label->setFrame({ 10, 5, contentView().width() - 20, 50 });
    }
};

// The all-questions list: cached under tag 1, newest first.
class QuestionList : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    // Chooses what refresh() hands to the request. The first three differ in the success callback;
    // RequestTypeOne keeps the standard callbacks but sends through the request-type-1 client, the
    // one that cancelPreviousHttpRequest() reaches.
    enum class Callbacks { Standard, Paging, WithHasMore, RequestTypeOne };

    explicit QuestionList(ui::Rect frame)
        : ZAVOBaseViewWithTableView(frame)
    {
        registerCellClass<QuestionTestCell>("QuestionTestCell");
    }
    void initfetchedResultsController() override
    {
        using namespace platform::store;
        // Only questions of type 1 become rows, so a question put into the store by hand needs
        // that type to show. Descending seqId puts the highest in row 0 and the lowest last, which
        // retrieveMore() relies on for its mark.
        fetchWithRequest(FetchRequest::of<Question>(key("type") == 1, { SortDescriptor("seqId", false) }));
    }
    void refresh() override
    {
        // Counts calls, not replies, so it goes up even when the request later fails or is
        // cancelled.
        ++refreshes;
        switch (callbacks) {
        case Callbacks::Standard:
            return Question::retrieveAllSuccess(refreshSuccessBlock(), refreshFailureBlock());
        case Callbacks::Paging:
            return Question::retrieveAllSuccess(pagingRefreshSuccessBlock(), refreshFailureBlock());
        case Callbacks::WithHasMore:
            // The request wants a callback without arguments, so the has-more one is wrapped. It
            // reports false whatever came, which hides load-more even after a full page of 20.
            return Question::retrieveAllSuccess([more = refreshSuccessWithHasMoreBlock()] { more(false); }, refreshFailureBlock());
        case Callbacks::RequestTypeOne:
            return ZAVOEntityListImport::retrieveFirstPage<Question>(1, "question/list.json", Json::object(),
                { ZAVOEntityListImport::List::tagged("type", 1) }, refreshSuccessBlock(), refreshFailureBlock());
        }
    }
    void retrieveMore() override
    {
        auto objects = fetchedResultsController()->fetchedObjects();
        // The mark is the seqId of the last row, the lowest loaded so far, or 0 when there are no
        // rows. The unchecked cast holds because the query fetches nothing but Question.
        int64_t mark = objects.empty() ? 0 : std::static_pointer_cast<Question>(objects.back())->seqId();
        Question::retrieveMoreAllWithMaxSeqId(mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
    }
    Callbacks callbacks = Callbacks::Standard;
    int refreshes = 0;
};

// A list that refreshes but never pages.
class RefreshOnlyList : public ZAVOBaseViewWithTableView, public virtual ZAVOViewControllerProtocol {
public:
    using ZAVOBaseViewWithTableView::ZAVOBaseViewWithTableView;
    // With no query of its own this list has no rows to wait for; a test has to look for the
    // loaded questions in the store instead.
    void refresh() override { Question::retrieveAllSuccess(refreshSuccessBlock(), refreshFailureBlock()); }
};

class ZAVOBaseViewWithTableViewTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        list = ui::View::make<QuestionList>(ui::Rect { 0, 64, 375, 603 });
        window->addSubview(list);
        // A first layout counts as a use of the list, so pull-to-refresh and load-more are
        // attached before a test body asks for them.
        window->layoutForDisplay();
    }
    ui::TableView& table() { return *list->tableview(); }
    // This and footer() dereference what the hooks attached, so they suit the fixture's own list,
    // which has both. For a list lacking a hook the lookup returns null.
    DropspinView& band() { return *UIScrollViewDropspin::pullToRefreshView(table()); }
    ui::InfiniteScrollingView& footer() { return *ui::InfiniteScrollingView::of(table()); }
    int64_t rows() { return table().numberOfRowsInSection(0); }
    // Counts the stored questions of whatever type without going through a list, so it still works
    // once the list is gone.
    size_t storedQuestions() { return entitytest::context().count<Question>(); }

    // A pull of the list through the window: down past the band and let go.
    void pullDown()
    {
        // The finger moves 2 points each 0.01 s until the table is 70 points past its top. The
        // limit of 600 ends the loop after at most 200 steps if the table does not follow.
        double y = 200;
        window->sendTouch(TouchPhase::Began, { 180, y });
        while (table().contentOffset().y > -70 && y < 600) {
            loop().advance(0.01);
            window->sendTouch(TouchPhase::Moved, { 180, y += 2 });
        }
        // The finger rests before it lifts, so the release carries no speed from the drag.
        loop().advance(0.2);
        window->sendTouch(TouchPhase::Ended, { 180, y });
    }
    // Starts the first page as the band's action does, and waits until
    // its success has come and the band has gone.
    void refreshAndWait()
    {
        // The old date is kept for comparison because a list refreshed before already has one.
        // Only a success changes it: after a failed page the wait runs out and the assertion
        // reports it.
        auto before = list->lastUpdatedDate();
        // Lets the clock move on first, since the wait below ends only when the new date differs
        // from the old.
        settle(0.01);
        UIScrollViewDropspin::triggerPullToRefresh(table());
        // Longer than the 0.55 s the band's action waits, so the request has been started by now.
        settle(0.6);
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(wait([&] { return list->lastUpdatedDate() != before; }));
        loop().runUntilIdle();
        settle();
    }
    static std::string sampleList()
    {
        std::ifstream in(sampleData() / "rest" / "question" / "list.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<QuestionList> list;
};

TEST_F(ZAVOBaseViewWithTableViewTest, PullingDownLoadsTheFirstPageAndShowsItsRows)
{
    EXPECT_EQ(list->currPage(), 1);
    EXPECT_TRUE(footer().isShowing()) << "load-more shows from the start";
    pullDown();
    // The two waits lie on either side of the action's delay: 0.5 s after the finger lifts nothing
    // has been sent, and 0.6 s after it the request is out.
    settle(0.5);
    EXPECT_EQ(server.requestCount(kTableListPath), 0u) << "the action waits 0.55 s";
    settle(0.1);
    ASSERT_TRUE(wait([&] { return rows() == 20; }));
    auto request = server.lastRequest(kTableListPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(entitytest::paramsOf(*request), Json::object()) << "the first page goes without paging marks";

    // The expected first row is worked out from the sample itself, as the content with the highest
    // seqId, so the check does not depend on the order of the entries in the file.
    auto replies = Json::parse(sampleList())["result"];
    std::string newest;
    int64_t best = -1;
    for (auto& q : replies)
        if (q["seqId"].get<int64_t>() > best)
            best = q["seqId"].get<int64_t>(), newest = q["content"].get<std::string>();
    auto first = std::dynamic_pointer_cast<QuestionTestCell>(table().cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->label->text(), newest);
    EXPECT_EQ(first->height(), 60);

    // Rows can arrive while the band is still open, so its state and the table's offset are
    // checked only after it has had time to close.
    settle(1);
    EXPECT_FALSE(band().isAnimating());
    EXPECT_EQ(band().state(), DropspinView::kStateStopped);
    EXPECT_EQ(table().contentOffset().y, 0);
    EXPECT_EQ(list->currPage(), 2);
    EXPECT_TRUE(list->lastUpdatedDate());
    EXPECT_TRUE(list->hasMore());
    EXPECT_TRUE(footer().isShowing());
    EXPECT_EQ(table().tableFooterView(), nullptr);
    EXPECT_EQ(list->refreshes, 1);
    expectScreenshot("base-list-questions");
}

TEST_F(ZAVOBaseViewWithTableViewTest, AnEmptyListShowsThePictureUntilTheFirstRowComes)
{
    server.route("GET", kTableListPath, entitytest::ok(Json::array()));
    // An empty page is still a success: it sets the date this helper waits for, and then the
    // empty-list check puts the picture up.
    refreshAndWait();
    auto picture = table().tableFooterView();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->tag(), ZAVOListSupport::kNoContentTag);
    EXPECT_EQ(picture, list->nocontentImgView());
    EXPECT_EQ(picture->size(), table().size());
    EXPECT_EQ(picture->contentMode(), ui::ContentMode::Center);
    EXPECT_NE(std::static_pointer_cast<ui::ImageView>(picture)->image(), nullptr);
    expectScreenshot("base-list-empty");

    // The question goes straight into the store without a request. The row and the removal of the
    // picture therefore come from the store's change callbacks, not from a refresh.
    auto question = entitytest::context().insert<Question>();
    question->setType(1);
    question->setSeqId(1);
    question->setContent("第一个问题");
    loop().runUntilIdle();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(table().tableFooterView(), nullptr);
    EXPECT_EQ(picture->superview(), nullptr);
}

TEST_F(ZAVOBaseViewWithTableViewTest, FailuresShowTheirMessageAndLeaveTheListUsable)
{
    // 5 is neither the initial 1 nor the 2 that a successful first page sets, so finding it again
    // shows that a failure leaves the count alone.
    list->setCurrPage(5);
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string message; // "" : the HUD is dismissed
    };
    // Gets a request under way and keeps it unanswered, so that the cancel meets a running load.
    // The band is started by hand because refreshWithShowLoading() is called directly here,
    // without a pull.
    auto startHeld = [&] {
        server.hold("GET", kTableListPath);
        list->refreshWithShowLoading(true);
        UIScrollViewDropspin::pullToRefreshView(table())->startAnimating();
        ASSERT_TRUE(server.waitForHeld(1));
    };
    // The order matters. The cancel comes second because it shows no failure of its own, and the
    // footer checks below then find the one left by the service error.
    const Case cases[] = {
        { "a service error with its text",
            [&] {
                server.route("GET", kTableListPath, entitytest::serviceError(-500));
                list->refreshWithShowLoading(true);
                band().startAnimating();
                ASSERT_TRUE(wait([&] { return hudText() != "加载中"; }));
            },
            "服务器数据库错误" },
        { "a request cancelled on its client",
            [&] {
                startHeld();
                // Cancels on the type 2 client because the entity lists send through that one. The
                // held reply is let go afterwards so that it does not linger into the next case.
                ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
                ASSERT_TRUE(wait([&] { return !ui::HUD::isVisible(); }));
                server.releaseAll();
            },
            "" },
        { "a time-out without text",
            [&] { list->refreshFailureBlock()(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kTimedOut)); },
            "网络不给力" },
        { "no error at all", [&] { list->refreshFailureBlock()(std::nullopt); }, "网络不给力" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's message and route, so that a leftover HUD cannot satisfy the
        // next check.
        ui::HUD::reset();
        server.removeRoute("GET", kTableListPath);
        c.fail();
        EXPECT_EQ(hudText(), c.message);
        settle(1);
        EXPECT_FALSE(band().isAnimating());
        EXPECT_FALSE(footer().isAnimating());
        EXPECT_EQ(list->currPage(), 5);
        EXPECT_FALSE(list->hasMore());
        EXPECT_FALSE(list->lastUpdatedDate());
        ASSERT_NE(table().tableFooterView(), nullptr);
        // Told where the rows would be; a cancel tells nothing and leaves
        // the failure told before it.
        ASSERT_EQ(table().tableFooterView(), list->loadFailureView());
        if (!c.message.empty()) {
            EXPECT_EQ(list->loadFailureView()->message(), c.message);
        }
    }
}

// Without rows a failed first page is told in the list with "点击重试";
// the retry and a pull both load again, and a list that has rows keeps
// them on a failed refresh and only says so.
TEST_F(ZAVOBaseViewWithTableViewTest, AFailedFirstPageIsToldInTheListAndBothRetryAndPullLoadAgain)
{
    for (bool byPull : { false, true }) {
        SCOPED_TRACE(byPull ? "pull" : "retry");
        // Both passes start without rows and without a failure. The second needs this because the
        // first ends with 20 rows, and a list with rows would not show the failure in its footer.
        entitytest::context().truncate<Question>();
        list->dropLoadFailure();
        list->checkNoContentView();
        // The reply has an empty body and so no text of its own, which is why the standard message
        // is expected.
        server.route("GET", kTableListPath, devservice::Reply(503, "text/plain", ""));
        list->refreshWithShowLoading(true);
        ASSERT_TRUE(wait([&] { return list->loadFailureView() != nullptr; }));
        settle(0.1);
        EXPECT_NE(hudText(), "") << "the passing message as well";
        EXPECT_EQ(table().tableFooterView(), list->loadFailureView());
        EXPECT_EQ(list->loadFailureView()->message(), "网络不给力");
        EXPECT_EQ(list->loadFailureView()->retryButton()->currentTitle(), "点击重试");

        server.removeRoute("GET", kTableListPath);
        // Read after the failure, so a higher count at the end proves that the retry or the pull
        // sent a new request.
        const size_t asked = server.requestCount(kTableListPath);
        // The passing message has had its time (its box takes taps).
        settle(ui::HUD::kMaximumDisplayTime + 0.5);
        if (!byPull)
            expectScreenshot("base-list-failed");
        if (byPull) {
            pullDown();
        } else {
            window->layoutForDisplay();
            tapView(*list->loadFailureView()->retryButton());
        }
        settle(0.7);
        ASSERT_TRUE(wait([&] { return rows() == 20; }));
        settle(1);
        EXPECT_GT(server.requestCount(kTableListPath), asked);
        EXPECT_EQ(list->loadFailureView(), nullptr);
        EXPECT_EQ(table().tableFooterView(), nullptr);
    }

    // Rows shown: a failed refresh keeps them and says so.
    server.route("GET", kTableListPath, devservice::Reply(503, "text/plain", ""));
    // Removes what the passes above may have left on the HUD, so the error style awaited below
    // belongs to this refresh.
    ui::HUD::reset();
    list->refreshWithShowLoading(false);
    ASSERT_TRUE(wait([&] { return ui::HUD::isVisible() && ui::HUD::current()->style() == ui::HUDStyle::Error; }));
    settle(1);
    EXPECT_EQ(rows(), 20);
    EXPECT_EQ(list->loadFailureView(), nullptr);
}

TEST_F(ZAVOBaseViewWithTableViewTest, PageCounting)
{
    // The first page sets the count to 2 whatever it was, unless the list
    // pages by marks; a further page adds one even when it is the last.
    struct Case {
        // A callback arrangement, the page count expected after starting from 7, and whether
        // load-more shows. The paging callback keeps the 7, while the other two set 2.
        QuestionList::Callbacks callbacks;
        int afterRefresh;
        bool loadMoreAfterRefresh;
    };
    const Case cases[] = {
        { QuestionList::Callbacks::Standard, 2, true },
        { QuestionList::Callbacks::Paging, 7, true },
        { QuestionList::Callbacks::WithHasMore, 2, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.callbacks));
        list->callbacks = c.callbacks;
        list->setCurrPage(7);
        refreshAndWait();
        EXPECT_EQ(list->currPage(), c.afterRefresh);
        EXPECT_EQ(footer().isShowing(), c.loadMoreAfterRefresh);
    }

    // A page with fewer than 20 rows is the last: load-more goes.
    list->callbacks = QuestionList::Callbacks::Standard;
    // The last case left load-more hidden. A standard refresh brings it back and sets the count to
    // 2, from which the further page below makes 3.
    refreshAndWait();
    server.route("GET", kTableListPath, entitytest::ok(Json::array()));
    // Starts from the very end of the content, so that the 160 points of upward drag (40 steps of
    // 4) pull past it and trigger load-more.
    table().setContentOffset(table().maximumContentOffset());
    settle();
    double y = 500;
    window->sendTouch(TouchPhase::Began, { 180, y });
    for (int i = 0; i < 40; ++i) {
        loop().advance(0.01);
        window->sendTouch(TouchPhase::Moved, { 180, y -= 4 });
    }
    EXPECT_EQ(footer().state(), ui::InfiniteScrollingState::Triggered);
    loop().advance(0.2);
    window->sendTouch(TouchPhase::Ended, { 180, y });
    settle(0.05);
    ASSERT_TRUE(wait([&] { return server.requestCount(kTableListPath) > 0 && !footer().isAnimating(); }));
    auto request = server.lastRequest(kTableListPath);
    // The mark from retrieveMore() tells this request from a first page, which goes without
    // parameters.
    EXPECT_TRUE(request->hasParam("maxSeqId"));
    EXPECT_EQ(list->currPage(), 3);
    EXPECT_FALSE(list->hasMore());
    EXPECT_FALSE(footer().isShowing());
}

TEST_F(ZAVOBaseViewWithTableViewTest, AListWithoutRetrieveMoreNeverShowsLoadMore)
{
    auto other = ui::View::make<RefreshOnlyList>(ui::Rect { 0, 64, 375, 603 });
    window->addSubview(other);
    auto& otherTable = *other->tableview();
    EXPECT_NE(UIScrollViewDropspin::pullToRefreshView(otherTable), nullptr);
    EXPECT_EQ(ui::InfiniteScrollingView::of(otherTable), nullptr);
    UIScrollViewDropspin::triggerPullToRefresh(otherTable);
    settle(0.6);
    // The wait is on the store because this list has no query and so never gets rows.
    ASSERT_TRUE(wait([&] { return storedQuestions() > 0; }));
    settle();
    // Asking for load-more explicitly must not create it either, nor leave room for it at the
    // bottom of the table.
    other->setHasMore(true);
    EXPECT_EQ(ui::InfiniteScrollingView::of(otherTable), nullptr);
    EXPECT_EQ(otherTable.contentInset().bottom, 0);
}

TEST_F(ZAVOBaseViewWithTableViewTest, AListReleasedWhileItsRequestRunsIsLeftAlone)
{
    // A first page: nothing happens, the HUD stays.
    server.hold("GET", kTableListPath);
    list->refreshWithShowLoading(true);
    // The request has to be out before the list goes, so that its callbacks were already handed
    // over and come back to a list that no longer exists. The questions are still stored, since
    // the import does not depend on the list.
    ASSERT_TRUE(server.waitForHeld(1));
    list->removeFromSuperview();
    list.reset();
    server.release();
    ASSERT_TRUE(wait([&] { return storedQuestions() == 20; }));
    settle(1);
    EXPECT_EQ(hudText(), "加载中");

    // A further page: only the HUD's delayed dismissal.
    list = ui::View::make<QuestionList>(ui::Rect { 0, 64, 375, 603 });
    window->addSubview(list);
    // The id is a new one, so the store grows from the 20 of the first part to 21, which is what
    // the wait below looks for.
    server.route("GET", kTableListPath, entitytest::ok(Json::array({ { { "questionId", "next-page-1" }, { "seqId", 5 } } })));
    server.hold("GET", kTableListPath);
    list->retrieveMore();
    ASSERT_TRUE(server.waitForHeld(1));
    list.reset();
    server.release();
    ASSERT_TRUE(wait([&] { return storedQuestions() == 21; }));
    // The HUD is still the one from the first part. It is up after 0.4 s and gone after 0.6 s, so
    // the dismissal falls between the two.
    settle(0.4);
    EXPECT_EQ(hudText(), "加载中");
    settle(0.2);
    EXPECT_FALSE(ui::HUD::isVisible());
}

TEST_F(ZAVOBaseViewWithTableViewTest, CancellingRequestsOnlyWhileALoadAnimates)
{
    // Only requests of type 1 are cancelled by the list; with the usual type 2 the second half
    // would see the load finish normally.
    list->callbacks = QuestionList::Callbacks::RequestTypeOne;
    // Nothing animates: the running request goes on.
    server.hold("GET", kTableListPath);
    // Calling refresh() directly sends the request without starting the band. Nothing animates, so
    // the cancel below must do nothing, and the count of 2 shows that the success came through.
    list->refresh();
    ASSERT_TRUE(server.waitForHeld(1));
    list->cancelPreviousHttpRequest();
    server.release();
    ASSERT_TRUE(wait([&] { return rows() == 20; }));
    EXPECT_EQ(list->currPage(), 2);

    // Loading: the band stops and the request-type-1 request is cancelled,
    // silently.
    list->setCurrPage(9);
    server.hold("GET", kTableListPath);
    // Triggering through the band makes it animate, which is the condition for the cancel to take
    // effect.
    UIScrollViewDropspin::triggerPullToRefresh(table());
    settle(0.6);
    ASSERT_TRUE(server.waitForHeld(1));
    // Shown by hand so that its disappearance can be seen: a cancelled request dismisses the HUD
    // instead of putting up a message.
    ui::HUD::showWithStatus("加载中");
    list->cancelPreviousHttpRequest();
    ASSERT_TRUE(wait([&] { return !ui::HUD::isVisible(); }));
    // The reply is let go after the cancel, and the wait gives it time to do harm; the count still
    // at 9 shows that no success was taken from it.
    server.releaseAll();
    settle(1);
    EXPECT_FALSE(band().isAnimating());
    EXPECT_EQ(list->currPage(), 9);
}

TEST_F(ZAVOBaseViewWithTableViewTest, RowsAppearingBelowGrowFromHalfHeight)
{
    refreshAndWait();
    // Takes the last visible row at the moment of the call. It needs at least one row on show,
    // hence the refresh before it.
    auto bottomCell = [&] {
        auto rowsShown = table().indexPathsForVisibleRows();
        return table().cellForRowAtIndexPath(rowsShown.back());
    };
    // Scrolling down: each new row at the bottom starts at half height.
    double y = 500;
    window->sendTouch(TouchPhase::Began, { 180, y });
    loop().advance(0.01);
    window->sendTouch(TouchPhase::Moved, { 180, y -= 20 });
    // With the first 20 points this makes 170 of upward drag, nearly three rows of 60, so new rows
    // come in at the bottom.
    for (int i = 0; i < 10; ++i) {
        loop().advance(0.01);
        window->sendTouch(TouchPhase::Moved, { 180, y -= 15 });
    }
    auto grown = bottomCell();
    // Read in mid-animation, directly after the last move. Only the height is scaled (d, between a
    // half and 1); the width factor a stays 1.
    EXPECT_LT(grown->transform().d, 1);
    EXPECT_GE(grown->transform().d, 0.5);
    EXPECT_EQ(grown->transform().a, 1);
    loop().advance(0.3);
    window->sendTouch(TouchPhase::Ended, { 180, y });
    settle(0.5);
    EXPECT_EQ(grown->transform(), ui::AffineTransform {});

    // Scrolling back up: rows coming in at the top show at full size.
    window->sendTouch(TouchPhase::Began, { 180, 200 });
    y = 200;
    // Twelve steps of 12 are 144 points, less than the 170 scrolled before, so rows come in at the
    // top without the list being pulled past its start.
    for (int i = 0; i < 12; ++i) {
        loop().advance(0.01);
        window->sendTouch(TouchPhase::Moved, { 180, y += 12 });
    }
    auto topCell = table().cellForRowAtIndexPath(table().indexPathsForVisibleRows().front());
    EXPECT_EQ(topCell->transform(), ui::AffineTransform {});
    window->sendTouch(TouchPhase::Ended, { 180, y });
}

std::atomic<int>& rowsMissing()
{
    // Lives in a function so that the log hook can reach it without capturing anything. It is
    // atomic in case a line is logged from another thread, and it outlasts a test, so the test
    // sets it to 0 first.
    static std::atomic<int> count { 0 };
    return count;
}

// A list that claims one row more than its query holds.
class OneRowTooMany : public QuestionList {
public:
    using QuestionList::QuestionList;
    int64_t numberOfRowsInSection(ui::TableView& t, int64_t section) override
    {
        // Over an empty query this reports 1 row, so row 0 exists for the table but has no entity
        // behind it.
        return QuestionList::numberOfRowsInSection(t, section) + 1;
    }
};

TEST_F(ZAVOBaseViewWithTableViewTest, ARowOutsideTheQueryGetsNoCellAndALogLine)
{
    auto odd = ui::View::make<OneRowTooMany>(ui::Rect { 0, 64, 375, 603 });
    // The hook is shared by the whole process and is taken off again below. The checks in between
    // are EXPECTs, which do not leave the test early, so a failed one cannot leave it installed.
    platform::log::setHook([](platform::log::Level, const std::string& line) {
        if (line.find("no row at (0, 0)") != std::string::npos)
            ++rowsMissing();
    });
    rowsMissing() = 0;
    EXPECT_EQ(odd->cellForRowAtIndexPath(*odd->tableview(), { 0, 0 }), nullptr);
    window->addSubview(odd);
    window->layoutForDisplay();
    EXPECT_EQ(odd->tableview()->visibleCells().size(), 1u) << "the table shows an empty row instead";
    platform::log::setHook(nullptr);
    // At least one rather than an exact number, since both the direct call and the table's own
    // layout ask for the row.
    EXPECT_GE(rowsMissing(), 1);
}

TEST_F(ZAVOBaseViewWithTableViewTest, ShowingLoadingOnAListWithoutRefreshOnlyShowsTheHUD)
{
    // The base class itself, which implements none of the hooks: no band is attached and there is
    // nothing to ask the server for.
    auto bare = ui::View::make<ZAVOBaseViewWithTableView>(ui::Rect { 0, 0, 375, 300 });
    window->addSubview(bare);
    bare->refreshWithShowLoading(true);
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_EQ(UIScrollViewDropspin::pullToRefreshView(*bare->tableview()), nullptr);
    bare->refreshWithShowLoading(false);
    EXPECT_FALSE(ui::HUD::isVisible());
    settle(0.5);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ZAVOBaseViewWithTableViewTest, TheBandWhileLoadingOverTheList)
{
    refreshAndWait();
    // Held only after the first load is complete; held earlier, that load would never finish and
    // the list would have no rows beneath the band.
    server.hold("GET", kTableListPath);
    pullDown();
    settle(0.6);
    ASSERT_TRUE(server.waitForHeld(1));
    settle(0.5);
    EXPECT_EQ(band().state(), DropspinView::kStateLoading);
    // While loading, the table rests exactly one band height past its top, which keeps the band in
    // view until the reply comes.
    EXPECT_EQ(table().contentOffset().y, -DropspinView::kHeight);
    expectScreenshot("base-list-band-loading");
    server.releaseAll();
}

} // namespace
