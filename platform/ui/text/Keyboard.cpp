/*
 * Turns the focus and window changes of text inputs into keyboard notifications and a sliding
 * overlay. Shows and hides go through post(), which settles the state, notifies observers and only
 * then moves the drawn view. A show happens at once, while a hide is queued on the main loop with
 * a copy of m_generation and runs only if that counter has not moved since. When focus passes
 * between inputs, the old one's end must therefore be reported before the new one's begin, or the
 * queued hide would close the keyboard.
 */
#include "platform/ui/text/Keyboard.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/KeyboardView.h"

#include <cmath>

namespace ui {

namespace {
platform::Json frameJson(const Rect& r) { return { { "x", r.x() }, { "y", r.y() }, { "width", r.width() }, { "height", r.height() } }; }
} // namespace

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::shownFrame()
{
    const auto& d = platform::DeviceProfile::current();
    // Flush with the bottom edge: on a screen 667 points high the top lies at 667 - 216 = 451.
    return { 0, d.screenHeight - kHeight, d.screenWidth, kHeight };
}

Rect Keyboard::hiddenFrame()
{
    const auto& d = platform::DeviceProfile::current();
    return { 0, d.screenHeight, d.screenWidth, kHeight };
}

Rect Keyboard::frameFromUserInfo(const platform::Json& userInfo, const std::string& key)
{
    auto it = userInfo.find(key);
    if (it == userInfo.end() || !it->is_object())
        return {};
    // A field that is missing or not a number reads as 0, so a partial frame does not throw.
    auto num = [&](const char* k) { return it->contains(k) && (*it)[k].is_number() ? (*it)[k].get<double>() : 0.0; };
    return { num("x"), num("y"), num("width"), num("height") };
}

double Keyboard::animationDurationFromUserInfo(const platform::Json& userInfo)
{
    auto it = userInfo.is_object() ? userInfo.find(kAnimationDurationUserInfoKey) : userInfo.end();
    if (it == userInfo.end() || !it->is_number())
        return 0;
    double seconds = it->get<double>();
    // Negative, infinite and NaN durations read as 0, like a missing one.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

AnimationCurve Keyboard::animationCurveFromUserInfo(const platform::Json& userInfo)
{
    auto it = userInfo.is_object() ? userInfo.find(kAnimationCurveUserInfoKey) : userInfo.end();
    // A curve stored as a floating-point number, even 2.0, fails this check and gets the default.
    if (it == userInfo.end() || !it->is_number_integer())
        return AnimationCurve::EaseInOut;
    switch (it->get<int64_t>()) {
    case 1:
        return AnimationCurve::EaseIn;
    case 2:
        return AnimationCurve::EaseOut;
    case 3:
        return AnimationCurve::Linear;
    default:
        return AnimationCurve::EaseInOut;
    }
}

void Keyboard::showView(Window& window)
{
    if (!m_view)
        m_view = View::make<KeyboardView>(hiddenFrame());
    m_view->setKeyboardType(m_inputType);
    Animator::removeAllAnimations(m_view.get());
    // In another window the view starts again from below the screen; in the same one it keeps the
    // frame it has and is only raised to the front.
    if (m_view->superview() != &window) {
        m_view->removeFromSuperview();
        m_view->setFrame(hiddenFrame());
        window.addOverlay(m_view);
    } else {
        window.bringSubviewToFront(m_view.get());
    }
    auto view = m_view;
    Animator::animate(kAnimationDuration, [view] { view->setFrame(shownFrame()); });
}

void Keyboard::hideView()
{
    if (!m_view || !m_view->superview())
        return;
    auto view = m_view;
    Animator::removeAllAnimations(view.get());
    uint64_t generation = m_generation;
    Animator::animate(kAnimationDuration, [view] { view->setFrame(hiddenFrame()); }, [this, view, generation](bool) {
        // A show since then keeps it.
        if (generation == m_generation && !m_visible)
            view->removeFromSuperview();
    });
    // Without a window or with animations off there is no slide to see, so the view is detached
    // here without relying on the completion.
    if (!view->window() || !Animator::areAnimationsEnabled())
        view->removeFromSuperview();
}

void Keyboard::post(bool show, Window* window)
{
    // Showing again while visible begins and ends at the same frame, so observers compute no
    // movement.
    Rect begin = show ? (m_visible ? shownFrame() : hiddenFrame()) : shownFrame();
    Rect end = show ? shownFrame() : hiddenFrame();
    platform::Json info = { { kFrameBeginUserInfoKey, frameJson(begin) }, { kFrameEndUserInfoKey, frameJson(end) },
        { kAnimationDurationUserInfoKey, kAnimationDuration }, { kAnimationCurveUserInfoKey, kAnimationCurve } };
    auto& center = platform::NotificationCenter::defaultCenter();
    // Set before posting, so that observers calling isVisible() get the new state.
    m_visible = show;
    center.post(kWillChangeFrameNotification, nullptr, info);
    center.post(show ? kWillShowNotification : kWillHideNotification, nullptr, info);
    center.post(show ? kDidShowNotification : kDidHideNotification, nullptr, info);
    center.post(kDidChangeFrameNotification, nullptr, info);
    if (show && window)
        showView(*window);
    else if (!show)
        hideView();
    View::bumpDisplayGeneration();
}

void Keyboard::inputDidBegin(const View& input)
{
    ++m_generation; // a pending hide is void
    // Stored before post(), because showView() reads it to choose the keys.
    m_inputType = KeyboardView::keyboardTypeOf(&input);
    if (!input.window()) {
        m_pending = input.weak_from_this();
        return;
    }
    m_pending.reset();
    post(true, input.window());
}

void Keyboard::inputDidMoveToWindow(const View& input)
{
    if (!input.window()) {
        // The focused input's screen went: the keyboard goes with it until
        // the input is back in a window.
        if (input.isFirstResponder() && m_pending.expired()) {
            // Held weakly, so waiting does not keep a closed screen's input alive. If the input
            // returns before the queued hide runs, the generation moves on and the keyboard stays
            // up.
            m_pending = input.weak_from_this();
            uint64_t generation = ++m_generation;
            platform::RunLoop::main().post([this, generation] {
                if (generation == m_generation && m_visible)
                    post(false);
            });
        }
        return;
    }
    if (m_pending.lock().get() != &input)
        return;
    m_pending.reset();
    if (input.isFirstResponder()) {
        ++m_generation;
        m_inputType = KeyboardView::keyboardTypeOf(&input);
        post(true, input.window());
    }
}

void Keyboard::inputDidEnd(const View& input)
{
    // An input that lost its window while focused also ends here. Its hide is already queued, and
    // leaving the generation alone lets that hide run.
    if (m_pending.lock().get() == &input) {
        m_pending.reset(); // it never showed the keyboard
        return;
    }
    // If this makes the generation 5 and another input begins before the next turn, that makes it
    // 6, and the queued hide holding 5 does nothing.
    uint64_t generation = ++m_generation;
    platform::RunLoop::main().post([this, generation] {
        if (generation == m_generation && m_visible)
            post(false);
    });
}

void Keyboard::reset()
{
    // Voids queued hides and slide-out completions, which compare their copy with this counter.
    ++m_generation;
    m_pending.reset();
    m_visible = false;
    if (m_view) {
        Animator::removeAllAnimations(m_view.get());
        m_view->removeFromSuperview();
    }
}

} // namespace ui
