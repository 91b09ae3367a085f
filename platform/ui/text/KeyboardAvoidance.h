#pragma once
// ui::KeyboardAvoidance: keeps the focused text input of a screen above the
// on-screen keyboard. While it lives it listens to the keyboard's will-show
// and will-hide notifications: on will-show it moves the content of its view
// up (the view's bounds origin, so the view's frame and the container's
// layout stay as they are) just enough that the bottom of the focused input
// inside that view, plus an extra offset, clears the keyboard's end frame,
// with the notification's duration and curve; on will-hide it puts the
// content back. An input that already clears the keyboard moves nothing.
// Moving the focus between inputs of the view re-announces the keyboard,
// and the content follows the newly focused input.
//
// The view is held weakly; the notification registrations end with the
// component, so a screen that owns one stops hearing the keyboard when it
// goes. Main loop only.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class View;

class KeyboardAvoidance {
public:
    explicit KeyboardAvoidance(const std::shared_ptr<View>& view, double extraOffset = 0);
    ~KeyboardAvoidance();
    KeyboardAvoidance(const KeyboardAvoidance&) = delete;
    KeyboardAvoidance& operator=(const KeyboardAvoidance&) = delete;

    // How far the content is moved up now (0 while the keyboard is down).
    double offset() const { return m_offset; }

    // What the notifications call; public so that a screen may hand the
    // keyboard's announcement on itself.
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);

private:
    void moveTo(double offset, const platform::Notification& notification);

    std::weak_ptr<View> m_view;
    double m_extraOffset;
    double m_offset = 0;
    double m_restingOriginY = 0;
    std::vector<platform::NotificationCenter::Token> m_observations;
};

} // namespace ui
