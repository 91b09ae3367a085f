/*
 * Moves a view's content out of the keyboard's way by shifting the view's bounds origin. A
 * will-show notification is turned into a target offset, a will-hide one into zero, and both end
 * in moveTo, which remembers the target and animates towards it. The remembered offset and the
 * resting origin are the state the steps share.
 */
#include "platform/ui/text/KeyboardAvoidance.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Keyboard.h"

#include <algorithm>

namespace ui {

KeyboardAvoidance::KeyboardAvoidance(const std::shared_ptr<View>& view, double extraOffset)
    : m_view(view)
    , m_extraOffset(extraOffset)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // The tokens end the observations with the component, so `this` is safe.
    m_observations.push_back(center.observe(Keyboard::kWillShowNotification,
        [this](const platform::Notification& n) { keyboardWillShow(n); }));
    m_observations.push_back(center.observe(Keyboard::kWillHideNotification,
        [this](const platform::Notification& n) { keyboardWillHide(n); }));
}

KeyboardAvoidance::~KeyboardAvoidance() = default;

void KeyboardAvoidance::keyboardWillShow(const platform::Notification& notification)
{
    auto view = m_view.lock();
    auto input = View::currentFirstResponder();
    if (!view || !input || !view->window() || !input->isDescendantOf(view.get()))
        return;
    Rect keyboard = Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndUserInfoKey);
    // The keyboard's frame is in screen coordinates; the window may sit
    // anywhere on the screen.
    double keyboardTop = keyboard.origin.y - view->window()->frame().origin.y;
    // Where the input's bottom lies with the content in its resting place
    // (the content may be moving still).
    if (m_offset == 0)
        m_restingOriginY = view->bounds().origin.y;
    double shown = view->bounds().origin.y - m_restingOriginY;
    // The conversion yields the bottom as currently shifted, and adding `shown` undoes that: a
    // bottom of 540 reads 510 while the content is up by 30, and 510 + 30 is 540 again.
    double inputBottom = input->convertRectTo(input->bounds(), nullptr).maxY() + shown;
    // Clamped at zero, so an input that is already clear brings shifted content back to rest
    // rather than pulling it down.
    moveTo(std::max(0.0, inputBottom + m_extraOffset - keyboardTop), notification);
}

void KeyboardAvoidance::keyboardWillHide(const platform::Notification& notification)
{
    moveTo(0, notification);
}

void KeyboardAvoidance::moveTo(double offset, const platform::Notification& notification)
{
    auto view = m_view.lock();
    if (!view || offset == m_offset)
        return;
    if (m_offset == 0)
        m_restingOriginY = view->bounds().origin.y;
    Rect bounds = view->bounds();
    bounds.origin.y = m_restingOriginY + offset;
    // The target is stored at once, so offset() runs ahead of the bounds during the animation.
    m_offset = offset;
    AnimationOptions options;
    options.curve = Keyboard::animationCurveFromUserInfo(notification.userInfo);
    options.beginFromCurrentState = true;
    // The closure captures a weak view and a copied rectangle, not `this`, so it needs neither the
    // component nor the view to outlive the call.
    std::weak_ptr<View> weak = view;
    Animator::animate(Keyboard::animationDurationFromUserInfo(notification.userInfo), 0, options, [weak, bounds] {
        if (auto v = weak.lock())
            v->setBounds(bounds);
    });
}

} // namespace ui
