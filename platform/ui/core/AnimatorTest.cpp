/*
 * Steps a manual clock through animations and reads the animated properties straight off the view,
 * which works because the moving value is the property itself. A typical test starts an animation,
 * advances the loop by less than its length to see a middle value, then goes a little past the end
 * to see the final value and the completion. The early tests use block animations and springs, the
 * later ones keyed animations, transitions and removal.
 */
#include "platform/ui/core/Animator.h"

#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ui {
namespace {

// Gives each test a fresh view with frame (0, 0, 100, 100), so its centre starts at (50, 50) and
// its alpha and scale at 1.
class AnimatorTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the window is used two lines further down.
        WindowTestFixture::SetUp();
        view = View::make<View>(Rect { 0, 0, 100, 100 });
        // Block animations move only views inside a window; without this the changes would apply
        // at once.
        window->addSubview(view);
    }
    std::shared_ptr<View> view;
};

TEST_F(AnimatorTest, LinearFrameAnimationAtFixedTimes)
{
    bool finished = false;
    int calls = 0;
    Animator::animate(1.0, 0, { AnimationCurve::Linear }, [&] { view->setFrame({ 100, 0, 200, 100 }); }, [&](bool f) {
        finished = f;
        ++calls;
    });
    EXPECT_EQ(view->frame(), (Rect { 0, 0, 100, 100 })) << "the animation starts from the old value";
    // Each pair is a time step and the x expected after it. The steps add up, so x is 25, 50 and
    // 75 at 0.25, 0.5 and 0.75 s. The width grows from 100 to 200 by the same amount, hence 100 +
    // x.
    const std::pair<double, double> steps[] = { { 0.25, 25 }, { 0.25, 50 }, { 0.25, 75 } };
    for (auto [dt, x] : steps) {
        loop().advance(dt);
        // Frames land on 60 Hz ticks, so allow one tick of movement.
        EXPECT_NEAR(view->left(), x, 100.0 / 60 + 1e-9);
        EXPECT_NEAR(view->width(), 100 + x, 100.0 / 60 + 1e-9);
    }
    EXPECT_EQ(calls, 0);
    // Brings the total to 1.05 s, past the end, so the last values can be compared exactly.
    loop().advance(0.3);
    EXPECT_EQ(view->frame(), (Rect { 100, 0, 200, 100 }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(Animator::runningCount(), 0u);
}

TEST_F(AnimatorTest, CurvesShapeTheProgress)
{
    struct Case {
        AnimationCurve curve;
        double quarter; // progress at a quarter of the time
    };
    const Case cases[] = {
        { AnimationCurve::Linear, 0.25 },
        { AnimationCurve::EaseIn, 0.093 },
        { AnimationCurve::EaseOut, 0.378 },
        { AnimationCurve::EaseInOut, 0.13 },
    };
    for (auto& c : cases) {
        EXPECT_NEAR(animationCurveValue(c.curve, 0.25), c.quarter, 0.02);
        EXPECT_DOUBLE_EQ(animationCurveValue(c.curve, 0), 0);
        EXPECT_DOUBLE_EQ(animationCurveValue(c.curve, 1), 1);
        // Only the two symmetric curves must pass through 0.5 at half time. For the other two the
        // tolerance of 0.5 merely keeps the value between 0 and 1.
        EXPECT_NEAR(animationCurveValue(c.curve, 0.5), 0.5, c.curve == AnimationCurve::Linear || c.curve == AnimationCurve::EaseInOut ? 1e-6 : 0.5);
    }
    EXPECT_NEAR(animationCurveValue(AnimationCurve::EaseIn, 0.25) + animationCurveValue(AnimationCurve::EaseOut, 0.75), 1, 1e-6)
        << "ease-in and ease-out mirror each other";
}

TEST_F(AnimatorTest, AlphaColourAndTransformAnimateTogether)
{
    view->setBackgroundColor(Color(1, 0, 0));
    Animator::animate(0.5, 0, { AnimationCurve::Linear }, [&] {
        view->setAlpha(0);
        view->setBackgroundColor(Color(0, 0, 1));
        view->setTransform(AffineTransform::scale(2, 2).concat(AffineTransform::rotation(M_PI / 2)));
    });
    loop().advance(0.25);
    EXPECT_NEAR(view->alpha(), 0.5, 0.04);
    EXPECT_NEAR(view->backgroundColor().r, 0.5, 0.04);
    EXPECT_NEAR(view->backgroundColor().b, 0.5, 0.04);
    // Scale and angle must be interpolated separately. Half way from scale 1, angle 0 to scale 2,
    // angle 90 degrees gives 1.5 and 45 degrees; blending the matrix entries instead would take
    // (a, b) from (1, 0) to (0, 2) through (0.5, 1), a scale of about 1.12 and an angle of about
    // 63 degrees.
    AffineTransform t = view->transform();
    EXPECT_NEAR(std::hypot(t.a, t.b), 1.5, 0.04) << "scale half way";
    EXPECT_NEAR(std::atan2(t.b, t.a), M_PI / 4, 0.04) << "rotation half way";
    loop().advance(0.3);
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_NEAR(view->transform().b, 2, 1e-9);
}

TEST_F(AnimatorTest, DelayHoldsTheOldValue)
{
    // The animation runs from 0.5 to 0.7 s, so the reads at 0.4 and 0.8 s fall on either side of
    // it.
    Animator::animate(0.2, 0.5, {}, [&] { view->setAlpha(0); });
    loop().advance(0.4);
    EXPECT_EQ(view->alpha(), 1);
    loop().advance(0.4);
    EXPECT_EQ(view->alpha(), 0);
}

TEST_F(AnimatorTest, DirectWriteStopsTheAnimationOfThatProperty)
{
    bool done = false;
    Animator::animate(1, 0, { AnimationCurve::Linear }, [&] {
        view->setLeft(100);
        view->setAlpha(0);
    }, [&](bool) { done = true; });
    loop().advance(0.3);
    // Stops only the horizontal move. Alpha belongs to the same block and carries on, and the
    // shared completion still runs.
    view->setLeft(7);
    loop().advance(1);
    EXPECT_EQ(view->left(), 7) << "the write wins";
    EXPECT_EQ(view->alpha(), 0) << "the other property finishes";
    EXPECT_TRUE(done);
}

TEST_F(AnimatorTest, NewerAnimationOfAPropertyTakesOver)
{
    Animator::animate(1, 0, { AnimationCurve::Linear }, [&] { view->setLeft(100); });
    loop().advance(0.5);
    // No time passes between this read and the second block, so the two values must be exactly
    // equal.
    double mid = view->left();
    Animator::animate(1, 0, { AnimationCurve::Linear }, [&] { view->setLeft(0); });
    EXPECT_EQ(view->left(), mid) << "starts where the old one stood";
    loop().advance(1.1);
    EXPECT_EQ(view->left(), 0);
}

TEST_F(AnimatorTest, NothingToAnimateStillCompletesOnTheNextTurn)
{
    int calls = 0;
    // Adds 1 for a finished call and 100 for an unfinished one, so a total of 1 proves a single
    // call with true.
    Animator::animate(0.3, [] {}, [&](bool f) { calls += f ? 1 : 100; });
    EXPECT_EQ(calls, 0);
    loop().runUntilIdle();
    EXPECT_EQ(calls, 1);
    Animator::animate(0, [&] { view->setAlpha(0.5); }, [&](bool) { ++calls; });
    EXPECT_EQ(view->alpha(), 0.5) << "a zero duration applies at once";
    loop().runUntilIdle();
    EXPECT_EQ(calls, 2);
}

TEST_F(AnimatorTest, WithoutAnimationChangesApplyAtOnce)
{
    Animator::performWithoutAnimation([&] { Animator::animate(1, [&] { view->setLeft(50); }); });
    EXPECT_EQ(view->left(), 50);
    EXPECT_EQ(Animator::runningCount(), 0u);
}

TEST_F(AnimatorTest, DampedSpringOvershootsAndSettlesAtTheEnd)
{
    Animator::animateWithSpring(0.65, 0, 0.3, 0, {}, [&] { view->setTop(100); });
    double highest = 0;
    // Forty frames are about 0.667 s, just over the 0.65 s duration. Going frame by frame catches
    // the peak, which a single long advance would skip; the end value must then be exactly 100.
    for (int i = 0; i < 40; ++i) {
        loop().advance(1.0 / 60);
        highest = std::max(highest, view->top());
    }
    EXPECT_GT(highest, 100) << "a low damping ratio overshoots";
    EXPECT_EQ(view->top(), 100);
    EXPECT_EQ(Animator::runningCount(), 0u);
}

TEST_F(AnimatorTest, CriticallyDampedSpringNeverOvershoots)
{
    Animator::animateWithSpring(0.5, 0, 1.0, 0, {}, [&] { view->setTop(100); });
    for (int i = 0; i < 35; ++i) {
        loop().advance(1.0 / 60);
        // The margin covers rounding only, not a visible overshoot.
        EXPECT_LE(view->top(), 100 + 1e-9);
    }
    EXPECT_EQ(view->top(), 100);
}

TEST_F(AnimatorTest, KeyedSpringReplacesTheAnimationUnderItsKey)
{
    // -1 means not called yet; a call stores 0 or 1, so an unfinished completion can be told from
    // a missing one.
    int first = -1, second = -1;
    Animator::add(view, "frame", SpringAnimation { AnimatedProperty::Frame, {}, { 50, 0, 100, 3 }, 16, 4 },
        [&](bool f) { first = f; });
    loop().advance(0.1);
    Animator::add(view, "frame", SpringAnimation { AnimatedProperty::Frame, {}, { 10, 0, 100, 3 }, 16, 4 },
        [&](bool f) { second = f; });
    // Checked without advancing the loop: the old completion runs inside the second add.
    EXPECT_EQ(first, 0) << "the replaced animation completes unfinished";
    EXPECT_TRUE(Animator::hasAnimation(view.get(), "frame"));
    loop().advance(5);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(view->frame(), (Rect { 10, 0, 100, 3 }));
    EXPECT_FALSE(Animator::hasAnimation(view.get(), "frame"));
}

TEST_F(AnimatorTest, BouncierSpringOvershootsMore)
{
    auto overshoot = [&](double bounciness) {
        // Puts the centre back at x = 50 for both runs, so each travels 100 points to 150 and the
        // overshoots can be compared.
        view->setLeft(0);
        Animator::add(view, "x", SpringAnimation { AnimatedProperty::Center, {}, { 150, 50 }, bounciness, 4 });
        double most = 0;
        for (int i = 0; i < 300; ++i) {
            loop().advance(1.0 / 60);
            most = std::max(most, view->centerX());
        }
        return most - 150;
    };
    double calm = overshoot(0);
    double bouncy = overshoot(16);
    EXPECT_LE(calm, 1e-6);
    EXPECT_GT(bouncy, 5);
}

TEST_F(AnimatorTest, RotationSpringKeepsFullTurns)
{
    std::vector<double> angles;
    // The spring must drive the angle itself: the matrix for -4 pi equals the one for 0, so going
    // from matrix to matrix would show no motion. The check on b proves the turn, the one on a the
    // upright end.
    Animator::add(view, "rotation", SpringAnimation { AnimatedProperty::Rotation, {}, { -4 * M_PI }, 8, 2 });
    // Half way through the motion the view has turned visibly.
    loop().advance(0.1);
    EXPECT_GT(std::fabs(view->transform().b), 0.1);
    loop().advance(5);
    EXPECT_NEAR(view->transform().a, 1, 1e-9) << "two full turns end upright";
    EXPECT_FALSE(Animator::isAnimating(view.get()));
}

TEST_F(AnimatorTest, RepeatingBasicAnimationPausesAndResumes)
{
    BasicAnimation spin;
    spin.property = AnimatedProperty::Rotation;
    spin.to = { M_PI / 2 };
    spin.duration = 0.25;
    spin.repeatCount = Animator::kInfinity;
    // Each repeat adds a quarter turn to the last instead of jumping back to 0.
    spin.cumulative = true;
    Animator::add(view, "rotateAnimation", spin);
    loop().advance(0.125);
    auto angle = [&] { return Animator::read(*view, AnimatedProperty::Rotation)[0]; };
    EXPECT_NEAR(angle(), M_PI / 4, 0.07);
    Animator::pause(view.get());
    double held = angle();
    loop().advance(3);
    EXPECT_EQ(angle(), held);
    Animator::resume(view.get());
    loop().advance(0.25);
    // Cumulative: a quarter turn later the angle has moved on by a quarter turn.
    double delta = std::remainder(angle() - held - M_PI / 2, 2 * M_PI);
    EXPECT_NEAR(delta, 0, 0.07);
    Animator::finishAll();
    EXPECT_TRUE(Animator::hasAnimation(view.get(), "rotateAnimation")) << "endless animations are not finished";
    Animator::removeAnimation(view.get(), "rotateAnimation");
    EXPECT_NEAR(angle(), 0, 1e-9) << "removed, the view returns to its own value";
}

TEST_F(AnimatorTest, FiniteBasicAnimationWithFillKeepsItsEnd)
{
    BasicAnimation fade;
    fade.property = AnimatedProperty::Alpha;
    fade.from = { 1 };
    fade.to = { 0.2 };
    fade.duration = 0.5;
    // Keeps alpha at 0.2 after the end; otherwise the view would return to its own value, 1.
    fade.removedOnCompletion = false;
    bool done = false;
    Animator::add(view, "fade", fade, [&](bool f) { done = f; });
    loop().advance(0.6);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
}

TEST_F(AnimatorTest, AutoreversingAnimationGoesThereAndBackThenStops)
{
    BasicAnimation zoom;
    zoom.property = AnimatedProperty::Scale;
    zoom.from = { 1, 1 };
    zoom.to = { 1.1, 1.1 };
    zoom.duration = 2.5;
    // Out and back take 2.5 s each, so the run ends at 5 s. The reads come at 1.25 s (near 1.05),
    // 2.5 s (1.1) and 3.75 s (near 1.05 again), and the last two checks at 4.95 and 5.05 s bracket
    // the end.
    zoom.autoreverses = true;
    zoom.curve = AnimationCurve::EaseInOut;
    int stops = 0;
    bool finished = false;
    Animator::add(view, "scale-layer", zoom, [&](bool f) {
        ++stops;
        finished = f;
    });
    auto scale = [&] { return Animator::read(*view, AnimatedProperty::Scale)[0]; };
    loop().advance(1.25);
    double rising = scale();
    EXPECT_GT(rising, 1.02);
    EXPECT_LT(rising, 1.08);
    loop().advance(1.25);
    EXPECT_NEAR(scale(), 1.1, 0.002) << "the far end at half time";
    loop().advance(1.25);
    EXPECT_NEAR(scale(), rising, 0.005) << "the way back mirrors the way out";
    loop().advance(1.2);
    EXPECT_EQ(stops, 0) << "a repeat lasts twice the duration";
    loop().advance(0.1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(finished);
    EXPECT_DOUBLE_EQ(scale(), 1);

    // Finishing early lands on the start, where a reversed repeat ends.
    zoom.removedOnCompletion = false;
    zoom.repeatCount = 2;
    Animator::add(view, "scale-layer", zoom);
    loop().advance(2);
    Animator::finishAll();
    EXPECT_DOUBLE_EQ(scale(), 1);
}

TEST_F(AnimatorTest, CrossDissolveAppliesAtOnceAndCompletesLater)
{
    bool done = false;
    Animator::transition(view, 0.75, AnimationTransition::CrossDissolve, [&] { view->setBackgroundColor(Color::red()); },
        [&](bool) { done = true; });
    EXPECT_EQ(view->backgroundColor(), Color::red());
    // 0.7 and then 0.8 s bracket the 0.75 s duration; the colour itself was set before any time
    // passed.
    loop().advance(0.7);
    EXPECT_FALSE(done);
    loop().advance(0.1);
    EXPECT_TRUE(done);
}

TEST_F(AnimatorTest, RemoveAllAnimationsStopsWhereTheViewStands)
{
    // Starts as true so that a completion that never ran would fail the check below, which expects
    // the call within removeAllAnimations itself.
    bool finished = true;
    Animator::animate(1, 0, { AnimationCurve::Linear }, [&] { view->setLeft(100); }, [&](bool f) { finished = f; });
    loop().advance(0.5);
    double at = view->left();
    Animator::removeAllAnimations(view.get());
    EXPECT_FALSE(finished);
    loop().advance(1);
    EXPECT_EQ(view->left(), at);
}

TEST_F(AnimatorTest, ViewGoneMidAnimationIsSafe)
{
    bool done = false;
    Animator::animate(0.5, [&] { view->setAlpha(0); }, [&](bool) { done = true; });
    // The view leaves the window and the test gives up its own pointer while the fade is still
    // running. The completion must run all the same; its flag is ignored, so either value is
    // accepted.
    view->removeFromSuperview();
    view.reset();
    loop().advance(1);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace ui
