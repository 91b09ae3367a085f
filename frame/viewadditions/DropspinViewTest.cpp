/*
 * Drives a DropspinView on a real ScrollView in a test window, by synthetic touches or by direct
 * calls, and steps the run loop by hand so that each delay is checked on either side of its
 * deadline. The fixture builds a fresh list, attach() puts the band on it, and pullTo() and lift()
 * play the finger. The checks then read the band's state together with the list's inset, offset
 * and observation counts, since a refresh shows in all of these. The arc's drawing is tested
 * apart, by counting pixels of a CircleView that has no list.
 */
#include "frame/viewadditions/DropspinView.h"

#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/lists/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ui::TouchPhase;

class DropspinViewTest : public ui::WindowTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because makeScrollView() adds the list to its window.
        WindowTestFixture::SetUp();
        makeScrollView();
    }
    // Also called in mid-test to start over with a new list and a zero count. It leaves `band` as
    // it was, so attach() must run before `band` is used again.
    void makeScrollView()
    {
        if (scroll)
            scroll->removeFromSuperview();
        actions = 0;
        scroll = ui::View::make<ui::ScrollView>(ui::Rect { 0, 0, 320, 480 });
        scroll->setContentSize({ 320, 2000 });
        scroll->setAlwaysBounceVertical(true);
        window->addSubview(scroll);
    }
    // Inset and offset are set before the band is added, so the list already rests at its top, at
    // -topInset, when the band arrives.
    void attach(double topInset = 0)
    {
        scroll->setContentInset({ topInset, 0, 0, 0 });
        scroll->setContentOffset({ 0, -topInset });
        UIScrollViewDropspin::addPullToRefreshWithActionHandler(*scroll, [this] { ++actions; });
        band = UIScrollViewDropspin::pullToRefreshView(*scroll);
    }
    // Puts a finger down and pulls the content down until its offset is at
    // or above `y` (past the top the content follows at half speed); the
    // finger stays down.
    void pullTo(double y)
    {
        finger = 100;
        window->sendTouch(TouchPhase::Began, { 100, finger });
        // The bound of 470 keeps the finger within the 480-point list and ends the loop if the
        // offset never reaches `y`; the caller's own checks then fail instead of the test hanging.
        while (scroll->contentOffset().y > y && finger < 470) {
            loop().advance(0.01);
            window->sendTouch(TouchPhase::Moved, { 100, finger += 1 });
        }
    }
    void lift()
    {
        // The finger rests for 0.2 s first, so the release does not come straight after a move.
        loop().advance(0.2);
        window->sendTouch(TouchPhase::Ended, { 100, finger });
    }
    std::shared_ptr<ui::ScrollView> scroll;
    // Not owned: the pointer is good only while something else, such as the list's subviews, keeps
    // the band alive.
    DropspinView* band = nullptr;
    int actions = 0;
    double finger = 0;
};

TEST_F(DropspinViewTest, PullsOfTheFinger)
{
    struct Case {
        double topInset;
        double pullTo;
        unsigned whileHeld;
    };
    // The threshold is the top inset plus the 60-point band. With an inset of 64 it lies at -124,
    // so -120 stays stopped and -125 triggers; without an inset, -61 is just past it.
    const Case cases[] = {
        { 0, -40, DropspinView::kStateStopped },
        { 0, -61, DropspinView::kStateTriggered },
        { 64, -120, DropspinView::kStateStopped },
        { 64, -125, DropspinView::kStateTriggered },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "inset " << c.topInset << ", pulled to " << c.pullTo);
        makeScrollView();
        attach(c.topInset);
        pullTo(c.pullTo);
        // Read while the finger is still down, since the offset moves again after the release.
        // Half-speed pulling can overshoot the target by a fraction of a point, so the expected
        // progress is worked out from this value and not from c.pullTo.
        double y = scroll->contentOffset().y;
        EXPECT_NEAR(y, c.pullTo, 1);
        EXPECT_EQ(band->state(), c.whileHeld);
        // The arc follows the raw offset, inset included: at -40 it is (52 - 10) / 65, about 0.65,
        // while at -120 the quotient is about 2.2 and is capped at 1.
        EXPECT_NEAR(band->circleView()->progress(), std::min(1.0, (1.3 * std::fabs(y) - 10) / 65), 1e-6);
        if (c.pullTo == -40) {
            EXPECT_NEAR(band->circleView()->progress(), 0.65, 0.03);
        }
        lift();
        loop().advance(0.05);
        bool loads = c.whileHeld == DropspinView::kStateTriggered;
        EXPECT_EQ(band->state(), loads ? DropspinView::kStateLoading : DropspinView::kStateStopped);
        EXPECT_EQ(band->isAnimating(), loads);
        // This makes 0.50 s since the release, just short of the action's 0.55 s; the next step of
        // 0.1 s passes it.
        loop().advance(0.45);
        EXPECT_EQ(actions, 0) << "not before 0.55 s";
        loop().advance(0.1);
        EXPECT_EQ(actions, loads ? 1 : 0);
        loop().advance(1);
        if (loads) {
            EXPECT_EQ(scroll->contentInset().top, c.topInset + DropspinView::kHeight) << "the list stays open on the band";
            EXPECT_EQ(scroll->contentOffset().y, -(c.topInset + DropspinView::kHeight));
        } else {
            EXPECT_EQ(scroll->contentOffset().y, -c.topInset);
        }
    }
}

TEST_F(DropspinViewTest, WhileLoadingTheArcSpinsAndStoppingFadesItIntoTheLogo)
{
    attach();
    pullTo(-70);
    lift();
    loop().advance(1);
    ASSERT_EQ(band->state(), DropspinView::kStateLoading);
    EXPECT_TRUE(band->isRoating());
    EXPECT_TRUE(ui::Animator::hasAnimation(band->circleView().get(), DropspinView::kRotateAnimationKey));

    band->stopAnimating();
    // Just past the 0.25 s fade. The second 0.26 s outlasts the pause that follows, and the 0.5 s
    // after that covers the 0.3 s inset slide.
    loop().advance(0.26);
    EXPECT_NEAR(band->logoImgView()->alpha(), 1, 1e-6);
    EXPECT_NEAR(band->circleView()->alpha(), 0, 1e-6);
    EXPECT_EQ(band->state(), DropspinView::kStateLoading) << "stopped only after the fade and a pause";
    loop().advance(0.26);
    EXPECT_EQ(band->state(), DropspinView::kStateStopped);
    EXPECT_FALSE(band->isAnimating());
    loop().advance(0.5);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0) << "the band slid away with the inset";
    EXPECT_FALSE(band->isRoating());
    EXPECT_DOUBLE_EQ(band->circleView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(band->logoImgView()->alpha(), 0);
    EXPECT_FALSE(ui::Animator::hasAnimation(band->circleView().get(), DropspinView::kRotateAnimationKey));
    EXPECT_EQ(band->circleView()->transform(), ui::AffineTransform {});
}

TEST_F(DropspinViewTest, StopAnimatingBeforeLoadingDoesNothing)
{
    attach();
    // One point past the band with the finger still down: triggered, but not yet loading, which is
    // the state stopAnimating() must leave alone.
    pullTo(-61);
    ASSERT_EQ(band->state(), DropspinView::kStateTriggered);
    band->stopAnimating();
    loop().advance(1);
    EXPECT_EQ(band->state(), DropspinView::kStateTriggered);
    EXPECT_DOUBLE_EQ(band->logoImgView()->alpha(), 0);
}

TEST_F(DropspinViewTest, HidingSlidesTheInsetBackAndEndsTheObservationShowingObservesOnce)
{
    attach();
    band->startAnimating();
    loop().advance(1);
    ASSERT_EQ(scroll->contentInset().top, DropspinView::kHeight);
    UIScrollViewDropspin::setShowsPullToRefresh(*scroll, false);
    EXPECT_FALSE(UIScrollViewDropspin::showsPullToRefresh(*scroll));
    EXPECT_EQ(scroll->observationCount(ui::ScrollViewKey::ContentOffset), 0u);
    // Half of the 0.3 s slide, so the inset must lie strictly between 0 and 60. It goes on sliding
    // although the observation has already ended.
    loop().advance(0.15);
    double midway = scroll->contentInset().top;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, DropspinView::kHeight);
    loop().advance(0.2);
    EXPECT_EQ(scroll->contentInset().top, 0);

    UIScrollViewDropspin::setShowsPullToRefresh(*scroll, true);
    // The repeated call is deliberate: a second registration under the same key would raise the
    // counts below to 2.
    UIScrollViewDropspin::setShowsPullToRefresh(*scroll, true);
    EXPECT_TRUE(UIScrollViewDropspin::showsPullToRefresh(*scroll));
    for (auto key : { ui::ScrollViewKey::ContentOffset, ui::ScrollViewKey::ContentSize, ui::ScrollViewKey::Frame })
        EXPECT_EQ(scroll->observationCount(key), 1u);
    EXPECT_EQ(band->frame(), (ui::Rect { 0, -60, 320, 60 }));
}

TEST_F(DropspinViewTest, ASecondAddKeepsTheFirstBandAndAction)
{
    attach();
    int second = 0;
    UIScrollViewDropspin::addPullToRefreshWithActionHandler(*scroll, [&] { ++second; });
    EXPECT_EQ(UIScrollViewDropspin::pullToRefreshView(*scroll), band);
    int bands = 0;
    for (auto& v : scroll->subviews())
        bands += dynamic_cast<DropspinView*>(v.get()) != nullptr;
    EXPECT_EQ(bands, 1);
    UIScrollViewDropspin::triggerPullToRefresh(*scroll);
    // Longer than the 0.55 s delay, so whichever action is kept has had time to run.
    loop().advance(1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(DropspinViewTest, StartAnimatingAtRestShowsTheBandWithoutTheAction)
{
    attach();
    band->startAnimating();
    EXPECT_FALSE(band->wasTriggeredByUser());
    EXPECT_EQ(band->state(), DropspinView::kStateLoading);
    loop().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, -DropspinView::kHeight);
    EXPECT_EQ(scroll->contentInset().top, DropspinView::kHeight);
    EXPECT_EQ(actions, 0);
    // Started from code, stopping scrolls back to the top by itself.
    band->stopAnimating();
    // Long enough for the fade, the pause and the inset slide one after the other.
    loop().advance(1.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(actions, 0);
}

TEST_F(DropspinViewTest, LeavingItsScrollViewEndsTheObservation)
{
    attach();
    band->removeFromSuperview();
    EXPECT_EQ(scroll->observationCount(ui::ScrollViewKey::ContentOffset), 0u);
    EXPECT_EQ(UIScrollViewDropspin::pullToRefreshView(*scroll), nullptr);
    // Still true with no band left, so this answer does not replace a null check on
    // pullToRefreshView().
    EXPECT_TRUE(UIScrollViewDropspin::showsPullToRefresh(*scroll));
}

TEST_F(DropspinViewTest, PerStateValuesAndCustomViews)
{
    attach();
    band->setSubtitle(std::string("2024/05/01 08:00:00"), DropspinView::kStateLoading);
    band->setTitle(std::nullopt, DropspinView::kStateAll);
    // The state's number is the index: kStateLoading is 2, so the text lands third. The subtitles
    // hold four entries here, the titles three.
    EXPECT_EQ(band->subtitles(), (std::vector<std::string> { "", "", "2024/05/01 08:00:00", "" }));
    EXPECT_EQ(band->titles(), (std::vector<std::string> { "", "", "" }));
    auto custom = ui::View::make<ui::View>(ui::Rect { 0, 0, 41, 20 });
    band->setCustomView(custom, DropspinView::kStateTriggered);
    pullTo(-65);
    EXPECT_EQ(custom->superview(), band);
    // Centring gives (320 - 41) / 2 = 139.5, rounded to 140, and (60 - 20) / 2 = 20.
    EXPECT_EQ(custom->frame(), (ui::Rect { 140, 20, 41, 20 })) << "centred, on whole points";
    lift();
    loop().advance(0.05);
    // The release moves the band on to loading, which has no view of its own, so the triggered
    // state's view is taken out.
    EXPECT_EQ(custom->superview(), nullptr);
}

TEST(CircleViewTest, DrawsTheArcThatItsProgressAsks)
{
    auto redPixels = [](double progress) {
        auto circle = ui::View::make<CircleView>(ui::Rect { 0, 0, 25, 25 });
        circle->setProgress(progress);
        // At scale 4 the 25-point circle covers 100 by 100 pixels, enough for a thin arc to be
        // counted.
        auto shot = ui::snapshotView(*circle, 4);
        int red = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y)
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                auto p = shot->pixelAt(x, y);
                red += p.a > 0 && p.r > 200 && p.g < 80;
            }
        return red;
    };
    EXPECT_EQ(redPixels(0), 0);
    // Such values do occur: a 5-point pull gives (6.5 - 10) / 65, about -0.05.
    EXPECT_EQ(redPixels(-0.1), 0) << "a pull shorter than the arc's start draws nothing";
    int half = redPixels(0.5), whole = redPixels(1);
    EXPECT_GT(half, 0);
    // The pixel count stands for the arc's length, so a full arc has about twice the red of a half
    // one; the tolerance leaves room for edge pixels.
    EXPECT_NEAR(double(whole) / half, 2.0, 0.3);
}

} // namespace
