/*
 * Drives a scroll view with simulated touches and a loop whose time the tests advance by hand,
 * then compares offsets and delegate calls. Touches go through the window, so hit testing and
 * gesture recognition take part as well as the scroll view. Motion after the finger lifts needs
 * the loop to be advanced before its result can be read. A shared recorder keeps the order of the
 * drag, deceleration and animation calls, and a 480 point high view over 2000 points of content
 * gives a vertical range of 0 to 1520.
 */
#include "platform/ui/lists/ScrollView.h"

#include "platform/ui/controls/Control.h"
#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

struct ScrollRecorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    // Scroll reports are counted apart from the named calls, since their number depends on how
    // many steps a motion takes and would spoil exact comparisons of the list.
    int scrolls = 0;
    // Runs inside the scroll report itself, which lets a test change the offset while the scroll
    // view is still in the middle of a motion.
    std::function<void(ScrollView&)> onScroll;
    void scrollViewDidScroll(ScrollView& sv) override
    {
        ++scrolls;
        if (onScroll)
            onScroll(sv);
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        calls.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

class ScrollViewTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        scroll = View::make<ScrollView>(Rect { 0, 0, 320, 480 });
        scroll->setContentSize({ 320, 2000 });
        // The fixture holds the recorder because the scroll view is given its delegate as a weak
        // pointer and would not keep it alive.
        recorder = std::make_shared<ScrollRecorder>();
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder;
};

TEST_F(ScrollViewTest, SlowDragMovesTheContentWithTheFinger)
{
    // Move, then rest before lifting: no flick.
    window->sendTouch(TouchPhase::Began, { 100, 400 });
    for (int i = 1; i <= 10; ++i) {
        loop().advance(0.02);
        window->sendTouch(TouchPhase::Moved, { 100, 400 - 20.0 * i });
    }
    // The pause lets the finger's speed die away, so lifting it ends the drag without a
    // deceleration.
    loop().advance(0.3);
    window->sendTouch(TouchPhase::Ended, { 100, 200 });
    // The first 20 points decide that this is a drag; the content follows
    // the finger from there on, without a jump.
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 180 }));
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "willBeginDragging", "didEndDragging" }));
    EXPECT_GT(recorder->scrolls, 5);
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollViewTest, FlickDeceleratesAndReportsTheEnd)
{
    window->drag({ 100, 400 }, { 100, 200 }, 5, 0.1);
    // At this point the deceleration has begun but not ended; the closing call arrives only when
    // the loop has been advanced far enough.
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "willBeginDragging", "didEndDragging(decelerate)", "willBeginDecelerating" }));
    EXPECT_TRUE(scroll->isDecelerating());
    double atRelease = scroll->contentOffset().y;
    loop().advance(0.2);
    double later = scroll->contentOffset().y;
    EXPECT_GT(later, atRelease) << "the content keeps moving";
    loop().advance(5);
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, later);
    EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(ScrollViewTest, DragPastTheTopRubberBandsAndSpringsBack)
{
    window->sendTouch(TouchPhase::Began, { 100, 100 });
    for (int i = 1; i <= 10; ++i) {
        loop().advance(0.02);
        window->sendTouch(TouchPhase::Moved, { 100, 100 + 20.0 * i });
    }
    double pulled = scroll->contentOffset().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200) << "past the edge the content follows at half speed";
    loop().advance(0.3);
    window->sendTouch(TouchPhase::Ended, { 100, 300 });
    // Springing back counts as decelerating even though the finger rested before it was lifted.
    EXPECT_TRUE(scroll->isDecelerating());
    loop().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, WithoutBouncingTheOffsetStopsAtTheEdge)
{
    scroll->setBounces(false);
    window->drag({ 100, 100 }, { 100, 300 }, 5, 0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestOrFlickedPage)
{
    // Three pages of 320 points rest at 0, 320 and 640. The content is exactly as high as the
    // view, which leaves nothing to scroll vertically.
    scroll->setContentSize({ 320 * 3, 480 });
    scroll->setPagingEnabled(true);
    // A slow drag of 40 % of a page falls back.
    window->sendTouch(TouchPhase::Began, { 200, 200 });
    for (int i = 1; i <= 8; ++i) {
        loop().advance(0.05);
        // Eight steps of 16 points make 128, which is 40 % of 320 and so short of the half page
        // that would round up.
        window->sendTouch(TouchPhase::Moved, { 200 - 16.0 * i, 200 });
    }
    loop().advance(0.3);
    window->sendTouch(TouchPhase::Ended, { 72, 200 });
    loop().advance(1);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    // A quick short flick moves on by one page.
    window->drag({ 200, 200 }, { 150, 200 }, 5, 0.05);
    loop().advance(1);
    // Fifty points are far less than half a page, so it is the speed of the flick and not the
    // distance that turns the page.
    EXPECT_EQ(scroll->contentOffset().x, 320);
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
    // Not past the last page.
    window->drag({ 200, 200 }, { 150, 200 }, 5, 0.05);
    loop().advance(1);
    // This flick starts with the last page already showing, so the result must stay at 960 - 320 =
    // 640.
    window->drag({ 200, 200 }, { 150, 200 }, 5, 0.05);
    loop().advance(1);
    EXPECT_EQ(scroll->contentOffset().x, 640);
}

TEST_F(ScrollViewTest, DelegateMovingTheOffsetDuringDecelerationCarriesTheMotion)
{
    // A circular pager puts the offset back into the middle page whenever it
    // reaches a side page.
    scroll->setContentSize({ 320 * 3, 480 });
    scroll->setPagingEnabled(true);
    // Set before the hook is installed, so this jump to the middle page cannot add to the count.
    scroll->setContentOffset({ 320, 0 });
    int rebuilt = 0;
    recorder->onScroll = [&](ScrollView& sv) {
        if (sv.contentOffset().x >= 640) {
            ++rebuilt;
            // Taking away exactly one page keeps the distance within the page. A report caused by
            // this call would see an offset of about 320, below the limit of 640, so the hook does
            // not go on calling itself.
            sv.setContentOffset({ sv.contentOffset().x - 320, 0 });
        }
    };
    window->drag({ 200, 200 }, { 150, 200 }, 5, 0.05);
    loop().advance(1);
    // A single rebuild shows that the target of the motion moved back together with the offset.
    // Had the target stayed at 640, the content would have run on and reached the limit again.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, AnimatedOffsetEndsWithScrollingAnimation)
{
    scroll->setContentOffset({ 0, 300 }, true);
    // An animated change leaves the offset alone until the loop advances.
    EXPECT_EQ(scroll->contentOffset().y, 0);
    loop().advance(ScrollView::kScrollAnimationDuration / 2);
    EXPECT_GT(scroll->contentOffset().y, 0);
    // Half a duration has passed already, so this goes beyond the end of the animation and the
    // offset can be compared exactly.
    loop().advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "didEndScrollingAnimation" }));
}

TEST_F(ScrollViewTest, TouchStopsDeceleration)
{
    window->drag({ 100, 400 }, { 100, 100 }, 5, 0.1);
    loop().advance(0.1);
    // The rest of the test means something only if the content is still moving when the finger
    // comes down.
    ASSERT_TRUE(scroll->isDecelerating());
    window->sendTouch(TouchPhase::Began, { 100, 200 });
    double held = scroll->contentOffset().y;
    loop().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, held);
    window->sendTouch(TouchPhase::Ended, { 100, 200 });
}

TEST_F(ScrollViewTest, DraggingCancelsTheButtonUnderTheFinger)
{
    auto button = View::make<Control>(Rect { 50, 300, 200, 60 });
    std::vector<std::string> events;
    button->addAction([&](Control&) { events.push_back("up"); }, ControlEvent::TouchUpInside);
    button->addAction([&](Control&) { events.push_back("cancel"); }, ControlEvent::TouchCancel);
    scroll->addSubview(button);
    // The drag starts at y 330, inside the button that spans 300 to 360, so the button gets the
    // touch before the scroll view takes it over.
    window->drag({ 100, 330 }, { 100, 150 }, 6, 0.3);
    EXPECT_EQ(events, (std::vector<std::string> { "cancel" }));
    EXPECT_GT(scroll->contentOffset().y, 100);
    loop().advance(5);
    // Puts the button back where it was laid out; the tap position is then worked out from the
    // button and not from the earlier touch.
    scroll->setContentOffset({ 0, 0 });
    events.clear();
    window->tap(button->convertPointTo({ 10, 10 }, nullptr));
    EXPECT_EQ(events, (std::vector<std::string> { "up" })) << "a tap on resting content reaches the button";
}

TEST_F(ScrollViewTest, InnerScrollViewOnlyTakesDragsAlongItsOwnAxis)
{
    auto pager = View::make<ScrollView>(Rect { 0, 0, 320, 150 });
    // As high as its own frame and three times as wide, the pager can move sideways only.
    pager->setContentSize({ 960, 150 });
    scroll->addSubview(pager);
    window->drag({ 160, 100 }, { 160, 40 }, 5, 0.3);
    loop().advance(3);
    EXPECT_EQ(pager->contentOffset(), (Point { 0, 0 }));
    EXPECT_GT(scroll->contentOffset().y, 0) << "a vertical drag on the pager scrolls the page";
    // Brings the pager back under y 100, where the next drag starts, and gives the vertical check
    // a known zero.
    scroll->setContentOffset({ 0, 0 });
    window->drag({ 200, 100 }, { 100, 100 }, 5, 0.3);
    loop().advance(3);
    EXPECT_GT(pager->contentOffset().x, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, InsetsWidenTheRange)
{
    scroll->setContentInset({ 64, 0, 49, 0 });
    EXPECT_EQ(scroll->minimumContentOffset(), (Point { 0, -64 }));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point { 0, 2000 + 49 - 480 }));
    // The plain sum would be 100 + 49 - 480 = -331, which lies below the minimum of -64, so the
    // maximum is raised to the minimum.
    scroll->setContentSize({ 320, 100 });
    EXPECT_EQ(scroll->maximumContentOffset(), (Point { 0, -64 })) << "short content rests at the top";
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesJustEnough)
{
    scroll->scrollRectToVisible({ 0, 900, 320, 100 }, false);
    // The rectangle ends at 1000, below the visible 0 to 480, so the offset moves until the bottom
    // edges meet at 520. The next rectangle, 600 to 610, lies within 520 to 1000 and needs no
    // move.
    EXPECT_EQ(scroll->contentOffset().y, 1000 - 480);
    scroll->scrollRectToVisible({ 0, 600, 320, 10 }, false);
    EXPECT_EQ(scroll->contentOffset().y, 1000 - 480) << "already visible";
}

TEST_F(ScrollViewTest, StatusBarTapScrollsTheOnlyScrollViewToTop)
{
    scroll->setContentOffset({ 0, 700 });
    EXPECT_TRUE(ScrollView::scrollToTopInWindow(*window));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    auto second = View::make<ScrollView>(Rect { 0, 0, 10, 10 });
    window->addSubview(second);
    scroll->setContentOffset({ 0, 700 });
    EXPECT_FALSE(ScrollView::scrollToTopInWindow(*window)) << "two candidates: nothing scrolls";
    // Opting out leaves one candidate, which makes the choice clear again.
    second->setScrollsToTop(false);
    EXPECT_TRUE(ScrollView::scrollToTopInWindow(*window));
}

TEST_F(ScrollViewTest, IndicatorsShowOnlyWhileMoving)
{
    // Indicators are added as subviews while the content moves, so comparing the number of
    // subviews is enough to see them come and go.
    size_t before = scroll->subviews().size();
    window->sendTouch(TouchPhase::Began, { 100, 400 });
    window->sendTouch(TouchPhase::Moved, { 100, 350 });
    window->sendTouch(TouchPhase::Moved, { 100, 300 });
    EXPECT_EQ(scroll->subviews().size(), before + 1) << "the vertical indicator";
    loop().advance(0.5);
    window->sendTouch(TouchPhase::Ended, { 100, 300 });
    loop().advance(2);
    EXPECT_EQ(scroll->subviews().size(), before);
}

} // namespace
} // namespace ui
