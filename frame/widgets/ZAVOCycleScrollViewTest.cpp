/*
 * Drives both pagers in a test window, by setting the scroll offset directly, by sending touches
 * or by letting time pass. The first fixture builds pagers whose source records its requests and
 * tags views with their index, so a layout reads as a list of tags. The second fixture adds
 * pictures served by the test server. The waits are built around a 5 s period: settling for 4.9 s
 * shows that nothing has moved yet, and a little more shows the step, with time for the animation.
 */
#include "frame/widgets/ZAVOCycleScrollView.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOCycleScrollViewTest : public ZAVOWidgetTestFixture {
protected:
    // A pager whose page views carry their page index as tag; every ask of
    // the page source is recorded.
    std::shared_ptr<ZAVOCycleScrollView> pager(int32_t pages, double period = 5)
    {
        auto p = ui::View::make<ZAVOCycleScrollView>(ui::Rect { 0, 0, 320, 120 }, period);
        window->addSubview(p);
        p->setFetchContentViewAtIndex([this](int32_t index, int32_t current) {
            asked.push_back({ index, current });
            auto v = ui::View::make(ui::Rect { 0, 0, 320, 120 });
            v->setTag(index);
            return v;
        });
        p->setTapActionBlock([this](int32_t i) { taps.push_back(i); });
        p->setTotalPagesCount([pages] { return pages; });
        return p;
    }
    // Tags of the laid-out pages from left to right: previous, current, next, or the lone page.
    static std::vector<int64_t> slots(const ZAVOCycleScrollView& p)
    {
        std::vector<int64_t> out;
        for (auto& v : p.contentViews())
            out.push_back(v->tag());
        return out;
    }
    std::vector<std::pair<int32_t, int32_t>> asked;
    std::vector<int32_t> taps;
};

TEST_F(ZAVOCycleScrollViewTest, SlotsWrapAtBothEnds)
{
    struct Case {
        int32_t pages;
        std::vector<std::vector<int64_t>> forward; // slots after each forward step
    };
    // Row 0 of a case is the layout before the first step. With 4 pages on page 0 the slots are 3,
    // 0, 1, and four steps lead back to them.
    const Case cases[] = {
        { 1, { { 0 }, { 0 } } },
        { 2, { { 1, 0, 1 }, { 0, 1, 0 }, { 1, 0, 1 } } },
        { 4, { { 3, 0, 1 }, { 0, 1, 2 }, { 1, 2, 3 }, { 2, 3, 0 }, { 3, 0, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        auto p = pager(c.pages);
        for (size_t step = 0; step < c.forward.size(); ++step) {
            EXPECT_EQ(slots(*p), c.forward[step]) << step;
            // The current page sits in the middle slot, or in slot 0 when it is the lone page.
            EXPECT_EQ(p->currentPageIndex(), c.forward[step][c.pages == 1 ? 0 : 1]);
            // One step forward, as a finished swipe leaves the offset.
            p->scrollView()->setContentOffset({ c.pages == 1 ? 1.0 : 640.0, 0 });
        }
        if (c.pages == 1) {
            EXPECT_EQ(p->scrollView()->contentSize().width, 320);
            EXPECT_EQ(p->scrollView()->contentOffset().x, 0);
        } else {
            // A step also follows the last row, so 4 pages are now on page 1, and the loop below
            // walks on through 2 and 3 to 0.
            EXPECT_EQ(p->scrollView()->contentOffset().x, 320);
            // And backwards from page 0 to the last.
            while (p->currentPageIndex() != 0)
                p->scrollView()->setContentOffset({ 640, 0 });
            p->scrollView()->setContentOffset({ 0, 0 });
            EXPECT_EQ(p->currentPageIndex(), c.pages - 1);
        }
        p->removeFromSuperview();
    }
    // No pages have been set, so the count is 0; 5 is neither -1 nor 0 and comes back as it was.
    EXPECT_EQ(ZAVOCycleScrollView(ui::Rect {}).getValidNextPageIndexWithPageIndex(5), 5);
}

TEST_F(ZAVOCycleScrollViewTest, TwoPagesAskForTheOtherPageForBothSides)
{
    auto p = pager(2);
    // From page 0 of 2, -1 wraps to 1 and +1 is 1, so page 1 is asked for on both sides of page 0.
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>> { { 1, 0 }, { 0, 0 }, { 1, 0 } }));
}

TEST_F(ZAVOCycleScrollViewTest, AdvancesEveryPeriodAndADragPausesForAFullPeriod)
{
    auto p = pager(3);
    settle(4.9);
    EXPECT_EQ(p->currentPageIndex(), 0);
    settle(1);
    EXPECT_EQ(p->currentPageIndex(), 1);
    settle(5);
    EXPECT_EQ(p->currentPageIndex(), 2);

    // A tap on the page reports the current index.
    tapView(*p);
    EXPECT_EQ(taps, std::vector<int32_t> { 2 });

    // Dragging at 3 s into a period and holding: no advance while held.
    settle(3);
    window->sendTouch(ui::TouchPhase::Began, { 200, 60 });
    // Four moves of 6 points drag the page 24 points left, far from a whole page of 320, so the
    // drag itself cannot change the index.
    for (int i = 1; i <= 4; ++i) {
        loop().advance(0.02);
        window->sendTouch(ui::TouchPhase::Moved, { 200 - 6.0 * i, 60 });
    }
    // Long enough for two periods, had the drag not paused the timer.
    settle(10);
    EXPECT_EQ(p->currentPageIndex(), 2);
    window->sendTouch(ui::TouchPhase::Ended, { 176, 60 });
    settle(4.9);
    EXPECT_EQ(p->currentPageIndex(), 2);
    // 4.9 s and 0.6 s make 5.5 s from the release: the pause has to be followed by a full period,
    // not by what was left of the old one.
    settle(0.6);
    EXPECT_EQ(p->currentPageIndex(), 0); // wrapped

    // Paused by the owner until resumed, then a full period.
    p->pauseScroll();
    settle(20);
    EXPECT_EQ(p->currentPageIndex(), 0);
    p->resumeScroll();
    settle(5.5);
    EXPECT_EQ(p->currentPageIndex(), 1);
}

TEST_F(ZAVOCycleScrollViewTest, NoPagesNoSourceNoTimer)
{
    auto p = pager(0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(p->contentViews().empty());
    settle(12);
    // Swiping about asks nothing either.
    p->scrollView()->setContentOffset({ 0, 0 });
    // With pages and a width of 320, offset 0 would mean one page back and 700, past 640, one page
    // forward.
    p->scrollView()->setContentOffset({ 700, 0 });
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(p->currentPageIndex(), 0);

    auto sourceless = ui::View::make<ZAVOCycleScrollView>(ui::Rect { 0, 0, 320, 120 }, 5);
    sourceless->setTotalPagesCount([] { return 3; });
    EXPECT_TRUE(sourceless->contentViews().empty());
    EXPECT_TRUE(sourceless->scrollView()->subviews().empty());

    auto timerless = ui::View::make<ZAVOCycleScrollView>(ui::Rect { 0, 0, 320, 120 }, 0);
    EXPECT_EQ(timerless->animationTimer(), nullptr);
    timerless->pauseScroll();
    timerless->resumeScroll();

    // A released pager's timer is dead and fires nothing.
    auto gone = ui::View::make<ZAVOCycleScrollView>(ui::Rect { 0, 0, 320, 120 }, 5);
    // A weak pointer, so the test itself does not keep the timer alive; a timer still held
    // elsewhere must at least be invalid.
    std::weak_ptr<platform::Timer> timer = gone->animationTimer();
    gone.reset();
    auto t = timer.lock();
    EXPECT_TRUE(!t || !t->isValid());
}

class ZAVOImageCycleScrollViewTest : public ZAVOCycleScrollViewTest {
protected:
    std::vector<ZAVOImageCycleScrollView::Picture> addresses(int n)
    {
        auto png = ui::Image::imageWithColor(0.2, 0.6, 1, 1, { 32, 12 })->pngData();
        std::vector<ZAVOImageCycleScrollView::Picture> out;
        for (int i = 0; i < n; ++i) {
            // The count is part of the path, so the runs with 2 and 3 pictures use different
            // addresses.
            std::string path = "/images/b" + std::to_string(n) + "_" + std::to_string(i) + ".png";
            server.route("GET", path, devservice::Reply(200, "image/png", png));
            out.push_back(server.url(path.substr(1)));
        }
        return out;
    }
};

TEST_F(ZAVOImageCycleScrollViewTest, HeightDotsAndTaps)
{
    auto ready = ui::Image::imageWithColor(1, 0, 0, 1, { 10, 10 });
    ZAVOImageCycleScrollView banner({ ready });
    EXPECT_EQ(banner.frame(), (ui::Rect { 0, 0, 320, 120 }));
    EXPECT_TRUE(banner.pageControl()->isHidden());
    ZAVOImageCycleScrollView square({ ready, ready, ready }, 1);
    EXPECT_EQ(square.height(), 320);
    EXPECT_FALSE(square.pageControl()->isHidden());
    EXPECT_EQ(square.pageControl()->numberOfPages(), 3);
    EXPECT_EQ(square.pageControl()->bottom(), 320 - 5);
    ZAVOImageCycleScrollView none({});
    // One picture hides the dots, but no pictures leave them showing with a count of 0.
    EXPECT_FALSE(none.pageControl()->isHidden());
    EXPECT_EQ(none.pageControl()->numberOfPages(), 0);
    EXPECT_TRUE(none.cycleScrollView()->contentViews().empty());

    auto carousel = ui::View::make<ZAVOImageCycleScrollView>(std::vector<ZAVOImageCycleScrollView::Picture> { ready, ready, ready });
    window->addSubview(carousel);
    tapView(*carousel); // no tap block: nothing
    std::vector<int32_t> tapped;
    carousel->setImageTapBlock([&](int32_t i) { tapped.push_back(i); });
    settle(5.5);
    settle(5);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 2);
    tapView(*carousel);
    // The earlier tap had no block and leaves no trace, so just the tap on page 2 is recorded.
    EXPECT_EQ(tapped, std::vector<int32_t> { 2 });

    carousel->stopScrollViewPicture();
    settle(30);
    EXPECT_EQ(carousel->cycleScrollView()->currentPageIndex(), 2);
    carousel->autoScrollInfomationview();
    settle(4.9);
    EXPECT_EQ(carousel->cycleScrollView()->currentPageIndex(), 2);
    settle(0.5);
    EXPECT_EQ(carousel->cycleScrollView()->currentPageIndex(), 0);
    EXPECT_GT(inkedPixels(*carousel), 1000);
}

TEST_F(ZAVOImageCycleScrollViewTest, LoadedPicturesDissolveInOnlyWithThreeOrMore)
{
    for (int n : { 2, 3 }) {
        SCOPED_TRACE(n);
        // Clears animations left by earlier work, so the count taken below belongs to this
        // carousel.
        ui::Animator::reset();
        auto carousel = ui::View::make<ZAVOImageCycleScrollView>(addresses(n));
        window->addSubview(carousel);
        auto& view = carousel->imagViewsDic().at("0");
        auto placeholder = view->image();
        ASSERT_TRUE(wait([&] { return view->image() != placeholder; }));
        loop().runUntilIdle();
        // Read before settle lets the dissolve finish; with 2 pictures the loaded one is expected
        // to appear without an animation.
        size_t running = ui::Animator::runningCount();
        EXPECT_EQ(running > 0, n >= 3);
        settle(1);
        EXPECT_EQ(view->image()->pixelWidth(), 32);
        carousel->removeFromSuperview();
    }
    // A failing address keeps the placeholder.
    server.route("GET", "/images/missing.png", devservice::Reply(404, "text/plain", "no"));
    auto carousel = ui::View::make<ZAVOImageCycleScrollView>(std::vector<ZAVOImageCycleScrollView::Picture> { server.url("images/missing.png") });
    auto& view = carousel->imagViewsDic().at("0");
    auto placeholder = view->image();
    ASSERT_NE(placeholder, nullptr);
    // A failed load brings no new image to wait for, so its end is seen by the loading view
    // leaving.
    ASSERT_TRUE(wait([&] { return view->subviews().empty(); })); // loading view gone
    EXPECT_EQ(view->image(), placeholder);
}

} // namespace
