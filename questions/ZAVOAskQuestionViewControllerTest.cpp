/*
 * Runs the Q&A page in a test window against the fixture's server and checks it by what it shows
 * and which requests it sent. open() makes the page through the screen registry and lays it out;
 * openLoaded() also waits until the first list has its answer. Tests that need the state before
 * that answer hold the list route first, call open(), look, and then release it. The badge helpers
 * read the page's own views and fold hidden and missing into -1, so one comparison checks both the
 * number and whether it shows.
 */
#include "questions/ZAVOAskQuestionViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/navigation/NavigationController.h"
#include "questions/ZAVOAskQuestionTableView.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionsTestFixture.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using Counts = ZAVOCountChangeUtilities;
using AskPage = ZAVOAskQuestionViewController;
constexpr const char* kAllPath = "/rest/question/list.json";
constexpr const char* kRewardPath = "/rest/question/reward/list.json";
constexpr const char* kRacePath = "/rest/question/list/race.json";

class ZAVOAskQuestionViewControllerTest : public ZAVOQuestionsTestFixture {
protected:
    void SetUp() override
    {
        ZAVOQuestionsTestFixture::SetUp();
        recordScreens({ "ZAVOSearchQuestionController", "ZAVOMainMessageViewController", "ZAVOAskGuideViewController",
            "ZAVOQuestionDetailViewController" });
    }
    void TearDown() override
    {
        // Both references to the page held here, the member and the window's root controller, go
        // before the base fixture takes down what its SetUp made.
        page.reset();
        window->setRootViewController(nullptr);
        ZAVOQuestionsTestFixture::TearDown();
    }

    // The page as the router shows it: pushed in a navigation controller.
    void open()
    {
        // ASSERT needs a function returning void, so the page is handed over through the member;
        // each call replaces the page of the call before, which lets a test open it once per case.
        auto screen = ZAVOScreenRegistry::shared().makeScreen("ZAVOAskQuestionViewController");
        page = std::dynamic_pointer_cast<AskPage>(screen);
        ASSERT_NE(page, nullptr);
        auto nav = ui::ViewController::make<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        routeFrom(nav);
        window->layoutForDisplay();
        settle(0.1);
    }
    void openLoaded()
    {
        open();
        // A counted request has only reached the server; delivered() and the drained run loop are
        // what make sure the page has dealt with the answer before a test goes on.
        ASSERT_TRUE(wait([&] { return server.requestCount(kAllPath) > 0 && delivered(); }));
        loop().runUntilIdle();
        settle();
    }
    ZAVOAskQuestionTableView* list(uint32_t index) const
    {
        // Looks the list up without making one, so a null result proves that the segment was never
        // chosen or swiped into view.
        auto it = page->tableDic().find(AskPage::tableKey(index));
        return it == page->tableDic().end() ? nullptr : it->second.get();
    }
    // The "最新" badge's count, -1 when none shows.
    int newQuestionBadge() const
    {
        // The badge may be missing from the dictionary or be there with a hidden label; both count
        // as not showing.
        auto& badges = page->segementView()->buttonDic();
        auto it = badges.find("badge_0");
        if (it == badges.end() || it->second->countLabel()->isHidden())
            return -1;
        return it->second->count();
    }
    int messageBadge() const
    {
        auto& badge = page->countBadge();
        return badge->countLabel()->isHidden() ? -1 : badge->count();
    }
    void tapSegment(uint32_t index) { tapView(*page->segementView()->buttonArray()[index]); }
    static void setMessageCounters(std::initializer_list<int64_t> values)
    {
        // The values go to the keys by position: { 2, 0, 0, 1, 0, 0 } sets two new answers and one
        // new message. Pass at most six, since a seventh would index past the array; with fewer,
        // the remaining counters keep what they had.
        const char* keys[] = { Counts::kNewAnswerCount, Counts::kNewAppreciationCount, Counts::kNewAcceptedAnswerCount,
            Counts::kNewMessageCount, Counts::kNewTopicReplyCount, Counts::kNewMailCount };
        size_t i = 0;
        for (int64_t v : values)
            platform::UserDefaults::standard().setInteger(keys[i++], v);
    }

    std::shared_ptr<AskPage> page;
};

TEST_F(ZAVOAskQuestionViewControllerTest, TheFirstListLoadsUnderTheHUDWithTheSampleQuestions)
{
    signIn();
    // The hold must come before open(), because the page asks for its first list as it appears;
    // held, the request keeps the HUD up long enough to be checked.
    server.hold("GET", kAllPath);
    open();
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_EQ(page->titleView()->title(), "母婴问答");
    ASSERT_NE(list(0), nullptr);
    // The first list is reachable both under its key in the dictionary and through its own
    // accessor, and both must give the same object.
    EXPECT_EQ(list(0), page->askQuestionTableView().get());
    EXPECT_EQ(list(0)->frame(), (ui::Rect { 0, -5, 375, page->scrollView()->height() }));
    EXPECT_EQ(list(1), nullptr) << "lists are made when their segment is first chosen";
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return list(0)->tableview()->numberOfRowsInSection(0) == 20; }));
    settle();
    EXPECT_EQ(hudText(), "");

    // The sample's three pinned questions come first, then the newest.
    EXPECT_EQ(list(0)->topCount(), 3);
    // Row 3 is the first one after the three pinned questions in rows 0 to 2.
    auto cell = std::dynamic_pointer_cast<ZAVOQuestionCell>(list(0)->tableview()->cellForRowAtIndexPath({ 0, 3 }));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contentLabel()->text(), "宝宝快8个月了还没加辅食[#微笑]，第一口应该吃米粉还是蛋黄？");

    // Layout of the bar and the buttons.
    auto& title = *page->titleView();
    EXPECT_EQ(page->searchButon()->right(), title.width() - 10);
    EXPECT_EQ(page->messageButon()->right(), page->searchButon()->left());
    EXPECT_EQ(page->searchButon()->centerY(), title.height() / 2);
    EXPECT_EQ(page->countBadge()->left(), page->messageButon()->right() - 10);
    EXPECT_EQ(page->countBadge()->bottom(), page->messageButon()->centerY());
    EXPECT_EQ(page->segementView()->frame(), (ui::Rect { 0, title.bottom(), 375, 35 }));
    // The width is one page for each of the three segments, 1125 points; the height of 0 leaves
    // the pager nothing to scroll vertically.
    EXPECT_EQ(page->scrollView()->contentSize(), (ui::Size { 3 * 375, 0 }));
    // In the 375 by 667 window this puts the button's left edge at 285 and its top at 556.99:
    // flush with the right side, its bottom at 97% of the height.
    EXPECT_EQ(page->putQuestionButton()->frame(), (ui::Rect { 375 - 90, 667 * 0.97 - 90, 90, 90 }));
    EXPECT_EQ(page->view()->subviews().back(), page->putQuestionButton()) << "the ask button floats above all";
    expectScreenshot("questions-qa-page");
}

TEST_F(ZAVOAskQuestionViewControllerTest, TheNewQuestionsBadge)
{
    signIn();
    struct Case {
        int64_t count;
        int shown; // -1: none
        bool loadFails;
        int afterLoad;
    };
    // A successful load clears the count, so each case that loads ends without a badge whatever it
    // showed before; 150 is capped to 99 and -3 shows nothing.
    const Case cases[] = {
        { 0, -1, false, -1 },
        { 5, 5, false, -1 },
        { 150, 99, false, -1 },
        { -3, -1, false, -1 },
        { 3, 3, true, 3 }, // a failed load leaves the count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        defaults().setInteger(Counts::kNewQuestionCount, c.count);
        server.clearRequests();
        // The server is shared by all cases, so a failing answer set for one must not stay in
        // place for a case that expects the load to succeed.
        if (c.loadFails)
            server.route("GET", kAllPath, entitytest::serviceError(-500));
        else
            server.removeRoute("GET", kAllPath);
        server.hold("GET", kAllPath);
        open();
        ASSERT_TRUE(server.waitForHeld(1));
        // Read while the answer is still held; once the load succeeds, the count it checks is
        // gone.
        EXPECT_EQ(newQuestionBadge(), c.shown);
        server.releaseAll();
        ASSERT_TRUE(wait([&] { return delivered(); }));
        loop().runUntilIdle();
        settle();
        EXPECT_EQ(newQuestionBadge(), c.afterLoad);
    }
}

TEST_F(ZAVOAskQuestionViewControllerTest, TheMessageBadge)
{
    struct Case {
        const char* what;
        bool guest;
        std::initializer_list<int64_t> counters;
        int shown;
    };
    // The negative case gives 10 and not -40, as each counter is raised to 0 before it is added.
    // The huge case holds two INT64_MAX values, whose plain sum would overflow, so the cap has to
    // work without ever forming that sum.
    const Case cases[] = {
        { "nothing new", false, { 0, 0, 0, 0, 0, 0 }, -1 },
        { "a sum", false, { 1, 2, 3, 4, 5, 6 }, 21 },
        { "capped", false, { 20, 20, 20, 20, 20, 20 }, 99 },
        { "negative counters count as 0", false, { -50, 10, 0, 0, 0, 0 }, 10 },
        { "huge counters", false, { INT64_MAX, INT64_MAX, 1, 1, 1, 1 }, 99 },
        { "a guest sees none", true, { 20, 20, 20, 20, 20, 20 }, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.guest)
            beGuest();
        else
            signIn();
        setMessageCounters(c.counters);
        open();
        EXPECT_EQ(messageBadge(), c.shown);
        auto& badge = *page->countBadge();
        EXPECT_EQ(badge.countBackgroundView()->image(), nullptr);
        // A radius of half the side makes the 18 point square a circle, drawn without any image.
        EXPECT_EQ(badge.countBackgroundView()->size(), (ui::Size { 18, 18 }));
        EXPECT_EQ(badge.countBackgroundView()->cornerRadius(), 9);
        EXPECT_EQ(badge.countLabel()->textColor(), ui::Color::rgb(255, 76, 76));
        // Accounts left by one case would decide whether the next one runs as a guest or as a
        // user.
        context().truncate<Account>();
    }
}

// Both badges show beside what they count and cover none of it: the "最新"
// badge clear of the segment titles, the message badge clear of the search
// glass drawn next to it (it reaches into the search button's frame, where
// its place puts it).
TEST_F(ZAVOAskQuestionViewControllerTest, BadgesKeepClearOfTheirNeighbours)
{
    signIn();
    setMessageCounters({ 12, 0, 0, 0, 0, 0 });
    defaults().setInteger(Counts::kNewQuestionCount, 12);
    // With the answer held, the new question count stays at 12; a finished load would clear it and
    // leave no badge to measure.
    server.hold("GET", kAllPath);
    open();
    ASSERT_TRUE(server.waitForHeld(1));
    window->layoutForDisplay();
    ASSERT_EQ(newQuestionBadge(), 12);
    ASSERT_EQ(messageBadge(), 12);
    // The compared views sit in different parents, so their rectangles can only be compared in
    // window coordinates, which a null target gives.
    auto inWindow = [](const ui::View& v) { return v.convertRectTo(v.bounds(), nullptr); };

    auto& segments = *page->segementView();
    auto newest = inWindow(*segments.buttonDic().at("badge_0")->countBackgroundView());
    for (const auto& button : segments.buttonArray()) {
        auto* title = ZAVOTopSegementView::titleLabelOf(*button);
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(newest.intersects(inWindow(*title))) << title->text();
    }

    // The glass: the search image's drawn pixels, in the window.
    auto& search = *page->searchButon();
    auto image = search.imageView()->image();
    ASSERT_TRUE(image);
    // The image width serves as "nothing found yet": the outer loop goes on only while it is
    // unchanged, so the scan ends at the leftmost column with a pixel that is not fully
    // transparent.
    int firstColumn = image->pixelWidth();
    for (int x = 0; x < image->pixelWidth() && firstColumn == image->pixelWidth(); ++x)
        for (int y = 0; y < image->pixelHeight(); ++y)
            if (image->pixelAt(x, y).a > 0) {
                firstColumn = x;
                break;
            }
    // Pixel columns become points through the image scale: column 12 at scale 3 lies 4 points in
    // from the image view's left edge.
    double glassLeft = inWindow(*search.imageView()).minX() + firstColumn / image->scale();
    auto message = inWindow(*page->countBadge()->countBackgroundView());
    EXPECT_LE(message.maxX() + 2, glassLeft) << "a gap between the message badge and the glass";
    expectScreenshot("questions-qa-page-badges");
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return delivered(); }));
}

TEST_F(ZAVOAskQuestionViewControllerTest, BadgesFollowTheCounters)
{
    signIn();
    openLoaded();
    EXPECT_EQ(messageBadge(), -1);
    setMessageCounters({ 2, 0, 0, 1, 0, 0 });
    defaults().setInteger(Counts::kNewQuestionCount, 4);
    // Writing the counters does not redraw anything by itself; the notification does, and the
    // checks follow without settling, so the page must redraw while it is being posted. The
    // message badge then shows 2 + 1 = 3.
    Counts::postNotification();
    EXPECT_EQ(messageBadge(), 3);
    EXPECT_EQ(newQuestionBadge(), 4);
}

TEST_F(ZAVOAskQuestionViewControllerTest, SegmentsMakeTheirListsOnce)
{
    signIn();
    openLoaded();
    auto& pager = *page->scrollView();

    tapSegment(1);
    ASSERT_NE(list(1), nullptr);
    EXPECT_EQ(list(1)->frame().origin.x, 375);
    EXPECT_EQ(pager.contentOffset().x, 375);
    EXPECT_EQ(hudText(), "加载中");
    ASSERT_TRUE(wait([&] { return server.requestCount(kRewardPath) == 1 && delivered(); }));
    settle();
    // Only the list in view may answer the scroll-to-top gesture, so choosing a segment has to
    // take it away from the others.
    EXPECT_TRUE(list(1)->tableview()->scrollsToTop());
    EXPECT_FALSE(list(0)->tableview()->scrollsToTop());

    // Choosing it again changes nothing; "最新" without new questions only
    // moves the pager.
    auto made = list(1);
    tapSegment(1);
    tapSegment(0);
    EXPECT_EQ(pager.contentOffset().x, 0);
    tapSegment(1);
    EXPECT_EQ(pager.contentOffset().x, 375);
    settle();
    // The same pointer and a single request per path show that going back to a segment reuses its
    // list instead of loading it again.
    EXPECT_EQ(list(1), made);
    EXPECT_EQ(server.requestCount(kRewardPath), 1u);
    EXPECT_EQ(server.requestCount(kAllPath), 1u);
}

TEST_F(ZAVOAskQuestionViewControllerTest, SwipingThePagerChoosesTheSegment)
{
    signIn();
    openLoaded();
    auto& pager = *page->scrollView();
    const ui::Point middle = centreOf(pager);

    // A bounce past the left edge chooses nothing.
    window->drag(middle, { middle.x + 150, middle.y });
    settle(2);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 0u);
    EXPECT_EQ(list(1), nullptr);
    EXPECT_EQ(pager.contentOffset().x, 0);

    // The drag covers 240 of the 375 points, more than half a page, so the pager comes to rest on
    // the next page; settle(2) gives the deceleration time to end.
    window->drag({ middle.x + 120, middle.y }, { middle.x - 120, middle.y });
    settle(2);
    EXPECT_EQ(pager.contentOffset().x, 375);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 1u);
    window->drag({ middle.x + 120, middle.y }, { middle.x - 120, middle.y });
    settle(2);
    EXPECT_EQ(pager.contentOffset().x, 750);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    ASSERT_NE(list(2), nullptr);
    ASSERT_TRUE(wait([&] { return server.requestCount(kRacePath) == 1; }));

    // The end of a deceleration at a negative offset chooses nothing; an
    // offset past the last page stays on the last segment.
    pager.setContentOffset({ -40, 0 });
    page->scrollViewDidEndDecelerating(pager);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    // This offset would be page index 7 where the last valid one is 2; the size check below shows
    // that no list was made for it.
    pager.setContentOffset({ 375 * 7, 0 });
    page->scrollViewDidEndDecelerating(pager);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    EXPECT_EQ(page->tableDic().size(), 3u);
}

// While the finger pulls the next page in, that page is already made and
// laid out: the swipe shows its list, not an empty page.
TEST_F(ZAVOAskQuestionViewControllerTest, TheNextPageIsLaidOutBeforeTheSwipeShowsIt)
{
    signIn();
    openLoaded();
    auto& pager = *page->scrollView();
    const ui::Point middle = centreOf(pager);
    // The touches are sent one by one because the page must be examined with the finger still
    // down. Six moves of 20 points take it from 100 right of the middle to 20 left of it, where it
    // is later lifted.
    window->sendTouch(ui::TouchPhase::Began, { middle.x + 100, middle.y }, 7);
    for (int step = 1; step <= 6; ++step) {
        loop().advance(0.02);
        window->sendTouch(ui::TouchPhase::Moved, { middle.x + 100 - 20.0 * step, middle.y }, 7);
    }
    window->layoutForDisplay();
    ASSERT_GT(pager.contentOffset().x, 0);
    auto* next = list(1);
    ASSERT_NE(next, nullptr) << "made while it comes into view";
    EXPECT_EQ(next->frame().x(), 375);
    EXPECT_FALSE(next->needsLayout());
    window->sendTouch(ui::TouchPhase::Ended, { middle.x - 20, middle.y }, 7);
    settle(2);
    EXPECT_EQ(list(2), nullptr) << "only the page that came into view";
}

TEST_F(ZAVOAskQuestionViewControllerTest, ChoosingTheNewestWithABadgeRefreshesIt)
{
    signIn();
    openLoaded();
    // Set only after the first load, which would otherwise have cleared it.
    defaults().setInteger(Counts::kNewQuestionCount, 3);
    Counts::postNotification();
    ASSERT_EQ(newQuestionBadge(), 3);
    // Segment 0 is already selected, so it is the badge that turns this tap into a reload; without
    // one, the tap only moves the pager.
    tapSegment(0);
    ASSERT_TRUE(wait([&] { return server.requestCount(kAllPath) == 2 && delivered(); }));
    loop().runUntilIdle();
    settle();
    EXPECT_EQ(hudText(), "") << "without the HUD";
    EXPECT_EQ(newQuestionBadge(), -1);
    // The stored counter must go to 0 as well, or the next redraw would bring the badge back.
    EXPECT_EQ(defaults().integerForKey(Counts::kNewQuestionCount), 0);
}

TEST_F(ZAVOAskQuestionViewControllerTest, ButtonsOfAGuestAndOfAUser)
{
    // The screen each button opens; none: the login prompt instead.
    struct Case {
        bool guest;
        const char* search;
        const char* message;
        const char* ask;
    };
    for (const Case& c : { Case { true, "ZAVOSearchQuestionController", nullptr, nullptr },
             Case { false, "ZAVOSearchQuestionController", "ZAVOMainMessageViewController", "ZAVOAskGuideViewController" } }) {
        SCOPED_TRACE(c.guest ? "guest" : "user");
        context().truncate<Account>();
        if (c.guest)
            beGuest();
        else
            signIn();
        for (int which = 0; which < 3; ++which) {
            // Afresh for each button: what one opens covers the page.
            ZAVOPromptLoginView::resetForTests();
            open();
            auto& button = which == 0 ? page->searchButon() : which == 1 ? page->messageButon() : page->putQuestionButton();
            const char* expected = which == 0 ? c.search : which == 1 ? c.message : c.ask;
            // Emptied after open(), so that what is recorded below comes from the tap alone.
            performed.clear();
            tapView(*button);
            // Checked both ways: the prompt must appear where no screen is expected and must stay
            // away where one is.
            EXPECT_EQ(loginPrompted(), expected == nullptr) << which;
            if (!expected) {
                EXPECT_TRUE(performed.empty()) << which;
                continue;
            }
            ASSERT_EQ(performed.size(), 1u) << which;
            EXPECT_EQ(performed[0].name, expected);
            EXPECT_FALSE(performed[0].arguments.has("questionInfo"));
        }
    }
}

} // namespace
