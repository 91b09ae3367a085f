#pragma once
// ui::Animator: view animations on the main run loop's clock, in the manner
// of the platform's block animations, spring animations, view transitions and
// keyed property animations.
//
// Block animations: the animations callback changes properties of views in a
// window (centre, bounds and so frame and a scroll view's offset, alpha,
// transform, background colour); the animator notes each change and moves the
// property from its old to its new value over the duration, on a 60 Hz timer
// of the run loop, then calls the completion. Tests advance the manual clock.
//
// Keyed animations (springs with bounciness and speed; basic animations with
// repeat counts) animate one property of one view under a key; adding under a
// key that is in use replaces that animation.
//
// Differences from the platform: there is no separate presentation layer.
// The animated property itself moves, so a read during an animation gives
// the value on screen and the final value holds once the animation ends (or
// after finish()). Writing an animated property directly stops its
// animation. A cross-dissolve applies its changes at once and completes after
// its duration. Only views inside a window are animated by blocks.
#include "platform/ui/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

enum class AnimationCurve {
    EaseInOut,
    EaseIn,
    EaseOut,
    Linear,
};

enum class AnimationTransition {
    None,
    CrossDissolve,
};

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool allowUserInteraction = false;
    bool beginFromCurrentState = false;
    AnimationTransition transition = AnimationTransition::None;
};

// Properties a keyed animation can drive.
enum class AnimatedProperty {
    Frame,         // x, y, width, height
    Center,        // x, y
    Alpha,         // a
    Rotation,      // radians about the axis normal to the screen
    Scale,         // sx, sy
    ContentOffset, // x, y (the bounds origin)
    BackgroundColor, // r, g, b, a
};

struct BasicAnimation {
    AnimatedProperty property = AnimatedProperty::Alpha;
    std::vector<double> from; // empty: the current value
    std::vector<double> to;
    double duration = 0.25;
    double repeatCount = 1; // infinity repeats without end
    bool cumulative = false; // each repeat starts where the last ended
    // Each repeat plays forward and then backward with the same curve, so a
    // repeat lasts twice the duration and the animation ends at `from`.
    bool autoreverses = false;
    bool removedOnCompletion = true; // false: the end value stays
    AnimationCurve curve = AnimationCurve::Linear;
};

struct SpringAnimation {
    AnimatedProperty property = AnimatedProperty::Frame;
    std::vector<double> from; // empty: the current value
    std::vector<double> to;
    double bounciness = 4; // 0 (none) to 20 (very bouncy)
    double speed = 12;     // 0 (slow) to 20 (fast)
};

using AnimationCompletion = std::function<void(bool finished)>;

class Animator {
public:
    static constexpr double kFrameInterval = 1.0 / 60.0;
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // Block animations.
    static void animate(double duration, const std::function<void()>& animations, AnimationCompletion completion = {});
    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
        AnimationCompletion completion = {});
    // A spring that settles within `duration`; dampingRatio 1 does not
    // overshoot, lower values do. velocity: the initial speed as a fraction
    // of the whole distance per second.
    static void animateWithSpring(double duration, double delay, double dampingRatio, double velocity,
        AnimationOptions options, const std::function<void()>& animations, AnimationCompletion completion = {});
    // A transition on one view (cross-dissolve).
    static void transition(const std::shared_ptr<View>& view, double duration, AnimationTransition transition,
        const std::function<void()>& animations, AnimationCompletion completion = {});
    // Runs `actions` with animations switched off.
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();

    // Keyed property animations.
    static void add(const std::shared_ptr<View>& view, const std::string& key, const BasicAnimation& animation,
        AnimationCompletion completion = {});
    static void add(const std::shared_ptr<View>& view, const std::string& key, const SpringAnimation& animation,
        AnimationCompletion completion = {});
    static bool hasAnimation(const View* view, const std::string& key);
    static void removeAnimation(const View* view, const std::string& key);
    // Stops every animation of the view where it stands; completions are
    // called with finished = false.
    static void removeAllAnimations(const View* view);
    // Pauses and resumes the view's keyed animations (a layer's speed 0 / 1).
    static void pause(const View* view);
    static void resume(const View* view);

    // Whether any animation is moving a property of the view.
    static bool isAnimating(const View* view);
    static size_t runningCount();
    // Those that run `lastingAtMost` seconds or less from start to end.
    static size_t runningCount(double lastingAtMost);
    // Jumps every running animation to its end (finite ones) and runs the
    // completions.
    static void finishAll();
    // Only those that run `lastingAtMost` seconds or less from start to end.
    static void finishAll(double lastingAtMost);
    // Drops everything without completions (tests).
    static void reset();

    // Values of a property, as keyed animations see them.
    static std::vector<double> read(const View& view, AnimatedProperty property);
    static void write(View& view, AnimatedProperty property, const std::vector<double>& value);
};

// Progress 0..1 of a timing curve at fraction t of the duration.
double animationCurveValue(AnimationCurve curve, double t);

} // namespace ui
