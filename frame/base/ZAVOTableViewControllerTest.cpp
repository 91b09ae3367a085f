/*
 * Opens small table screens on a navigation controller, lets a test server answer them and checks
 * what the shared table base does with pull-to-refresh, load-more, the last-update time and
 * leaving. A pull runs the screen's refresh, whose success rereads the stored questions, reloads
 * the table and then runs the base's block. Tests steer the outcome by routing, holding or
 * releasing the question list path, and set that up before the pull it is meant for. One screen
 * lacks retrieveMore, so the two show how the base adapts to the hooks it finds.
 */
#include "frame/base/ZAVOTableViewController.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/store/Context.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
constexpr const char* kTableScreenListPath = "/rest/question/list.json";

// The rows of the test screens: the stored questions of the all list.
class QuestionRows : public ui::TableViewDataSource {
public:
    std::vector<std::shared_ptr<Question>> questions;
    // The order matters beyond display: PagingTableScreen::retrieveMore takes the last element's
    // seqId as its upper mark, so the lowest one has to come last.
    void reload() { questions = entitytest::context().fetch<Question>(platform::store::key("type") == 1, { { "seqId", false } }); }
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return int64_t(questions.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override
    {
        auto cell = ui::View::make<ui::TableViewCell>();
        cell->textLabel().setText(questions[size_t(ip.row)]->content());
        return cell;
    }
};

// A screen that refreshes only.
class RefreshingTableScreen : public ZAVOTableViewController, public virtual ZAVOViewControllerProtocol {
public:
    std::shared_ptr<ui::TableView> tableView() override
    {
        if (!m_table) {
            m_table = ui::View::make<ui::TableView>(getFullFrameWithoutTitleView());
            m_table->setDataSource(m_rows);
            view()->addSubview(m_table);
        }
        return m_table;
    }
    void refresh() override
    {
        // The rows are held strongly and the screen weakly: an answer that comes after the screen
        // has gone still updates the rows but touches no table.
        Question::retrieveAllSuccess(
            [weak = weak_from_this(), rows = m_rows, success = refreshSuccessBlock()] {
                rows->reload();
                if (auto self = std::static_pointer_cast<RefreshingTableScreen>(weak.lock()))
                    self->m_table->reloadData();
                // Last, so the base's block finds the rows and the table already up to date.
                success();
            },
            refreshFailureBlock());
    }
    void checkNoContentView() override { ++checks; }
    int checks = 0;

protected:
    std::shared_ptr<QuestionRows> m_rows = std::make_shared<QuestionRows>();
    std::shared_ptr<ui::TableView> m_table;
};

// A screen with both hooks, as the coin record screen declares them.
class PagingTableScreen : public RefreshingTableScreen, public virtual ZAVORefreshAndRetrieveMoreProtocal {
public:
    void refresh() override { RefreshingTableScreen::refresh(); }
    void retrieveMore() override
    {
        // back() on an empty vector is undefined, hence the 0. With seqIds 9, 7 and 4 the mark is
        // 4.
        int64_t mark = m_rows->questions.empty() ? 0 : m_rows->questions.back()->seqId();
        Question::retrieveMoreAllWithMaxSeqId(mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
    }
    void checkNoContentView() override { RefreshingTableScreen::checkNoContentView(); }
};

class ZAVOTableViewControllerTest : public ZAVOFrameTestFixture {
protected:
    template<class Screen>
    std::shared_ptr<Screen> open()
    {
        auto screen = ui::ViewController::make<Screen>();
        // A plain screen goes below, so popping the tested one really leaves it.
        nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    // The band's action, as a pull runs it, and the page's arrival.
    void refreshAndWait(ZAVOTableViewController& screen)
    {
        auto before = screen.lastUpdatedDate();
        UIScrollViewDropspin::triggerPullToRefresh(*screen.aTableView());
        settle(0.6);
        // A success changes the date, a failure leaves it and shows a HUD; without the second
        // condition a failed pull would wait in vain. The ASSERT ends only this helper, not the
        // calling test.
        ASSERT_TRUE(wait([&] { return screen.lastUpdatedDate() != before || ui::HUD::isVisible(); }));
        settle();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ZAVOTableViewControllerTest, TheFirstPageSetsTheLastUpdateTextAndShowsLoadMoreOnlyWithRows)
{
    auto screen = open<PagingTableScreen>();
    auto& table = *screen->aTableView();
    auto* band = UIScrollViewDropspin::pullToRefreshView(table);
    ASSERT_NE(band, nullptr);
    auto* footer = ui::InfiniteScrollingView::of(table);
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isShowing()) << "no rows yet";
    EXPECT_EQ(footer->customView(ui::InfiniteScrollingState::Triggered) != nullptr, true);
    EXPECT_EQ(screen->lastUpdateDateString(), "");

    // A first page without rows: load-more stays hidden.
    server.route("GET", kTableScreenListPath, entitytest::ok(Json::array()));
    refreshAndWait(*screen);
    // The band shows the time of the page before this pull, and there was none.
    EXPECT_EQ(band->subtitles()[DropspinView::kStateLoading], "");
    EXPECT_FALSE(screen->hasMore());
    EXPECT_FALSE(footer->isShowing());
    EXPECT_GE(screen->checks, 1);

    // With rows it shows; the next pull carries the time of the last one.
    server.removeRoute("GET", kTableScreenListPath);
    // Taken before the pull: the action runs kActionDelay after it, so the page's time must be at
    // least that much later, less a small allowance for rounding.
    platform::Date pulled = platform::Date::now();
    refreshAndWait(*screen);
    ASSERT_TRUE(screen->lastUpdatedDate());
    platform::Date came = *screen->lastUpdatedDate();
    EXPECT_GE(came.timeIntervalSince(pulled), DropspinView::kActionDelay - 1e-6);
    EXPECT_LE(came, platform::Date::now());
    std::string expected = platform::DateFormatter("yyyy/MM/dd HH:mm:ss").stringFromDate(came);
    EXPECT_EQ(screen->lastUpdateDateString(), expected);
    EXPECT_TRUE(screen->hasMore());
    EXPECT_TRUE(footer->isShowing());
    EXPECT_FALSE(band->isAnimating());
    // The subtitle lags by one page: this pull shows the time stored by the previous one, which is
    // why `expected` is computed before it.
    refreshAndWait(*screen);
    EXPECT_EQ(band->subtitles()[DropspinView::kStateLoading], expected);

    // A further page that is the last hides load-more.
    server.route("GET", kTableScreenListPath, entitytest::ok(Json::array()));
    screen->retrieveMore();
    ASSERT_TRUE(wait([&] { return !footer->isShowing(); }));
    EXPECT_FALSE(screen->hasMore());
    expectScreenshot("table-screen");
}

TEST_F(ZAVOTableViewControllerTest, AScreenWithoutRetrieveMoreHasNoLoadMore)
{
    auto screen = open<RefreshingTableScreen>();
    auto& table = *screen->aTableView();
    EXPECT_NE(UIScrollViewDropspin::pullToRefreshView(table), nullptr);
    EXPECT_EQ(ui::InfiniteScrollingView::of(table), nullptr);
    refreshAndWait(*screen);
    // Even a claim that more rows exist must not create the footer when the hook is absent.
    screen->setHasMore(true);
    EXPECT_EQ(ui::InfiniteScrollingView::of(table), nullptr);
}

TEST_F(ZAVOTableViewControllerTest, LeavingCancelsTheRequestTypeOneClientOnlyWhileLoading)
{
    // A request of the request-type-1 client that the test watches.
    std::optional<platform::Error> cancelled;
    int answered = 0;
    server.hold("GET", "/rest/probe.json");
    auto probe = [&] {
        ZAVOBaseHttpRequest::sharedClient().jsonGetPath("probe.json", Json::object(),
            [&](const auto&, const Json&) { ++answered; }, [&](const auto&, const platform::Error& e, const Json&) { cancelled = e; });
    };
    server.route("GET", "/rest/probe.json", entitytest::ok(Json::object()));

    // Nothing animates: leaving cancels nothing.
    auto idle = open<PagingTableScreen>();
    probe();
    ASSERT_TRUE(server.waitForHeld(1));
    nav->popViewController(false);
    settle();
    server.release();
    ASSERT_TRUE(wait([&] { return answered == 1; }));
    EXPECT_FALSE(cancelled);

    // Loading: the band stops and the type-1 request is cancelled, silently.
    auto loading = open<PagingTableScreen>();
    // Held so the band is still loading when the screen is popped; the two held requests below are
    // the list and the probe.
    server.hold("GET", kTableScreenListPath);
    UIScrollViewDropspin::triggerPullToRefresh(*loading->aTableView());
    settle(0.6);
    probe();
    ASSERT_TRUE(server.waitForHeld(2));
    nav->popViewController(false);
    // The server still holds the probe, so its failure callback can only come from the cancel.
    ASSERT_TRUE(wait([&] { return cancelled.has_value(); }));
    EXPECT_EQ(cancelled->code, platform::Error::kCancelled);
    settle(1);
    EXPECT_FALSE(UIScrollViewDropspin::pullToRefreshView(*loading->aTableView())->isAnimating());

    // The question list went through the type-2 client and goes on; its
    // callback finds the screen gone and does nothing.
    ui::HUD::showWithStatus("加载中");
    // Drops the test's own reference, so the late answer meets a dead weak pointer. The HUD text
    // set above acts as a marker: if the base's blocks still acted, it would be changed or
    // dismissed.
    loading.reset();
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return entitytest::context().count<Question>() == 20; }));
    settle(1);
    EXPECT_EQ(hudText(), "加载中");
}

TEST_F(ZAVOTableViewControllerTest, FailureMessages)
{
    auto screen = open<PagingTableScreen>();
    server.route("GET", kTableScreenListPath, entitytest::serviceError(-501));
    refreshAndWait(*screen);
    EXPECT_EQ(hudText(), "参数错误");
    screen->retrieveMoreFailureBlock()(std::nullopt);
    EXPECT_EQ(hudText(), "网络不给力");
    // Shown first so the check after it means something: a cancelled error has to dismiss the HUD
    // without a message of its own.
    ui::HUD::showWithStatus("加载中");
    screen->retrieveMoreFailureBlock()(platform::Error::cancelled());
    EXPECT_FALSE(ui::HUD::isVisible());
    EXPECT_FALSE(screen->lastUpdatedDate());
}

} // namespace
