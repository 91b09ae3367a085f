#pragma once
// ui::Keyboard: the on-screen keyboard that text inputs open, as far as the
// app sees it: a fixed frame at the bottom of the screen and the platform's
// notifications when it shows, hides or changes its frame. While it is up,
// a ui::KeyboardView is drawn in that band over the window of the focused
// input (an overlay sliding in and out with the announced duration), so
// pictures show it and a click on a key types; the desktop shell's keyboard
// types into the first responder as well.
//
// Notifications go through platform::NotificationCenter::defaultCenter()
// with the platform's names, and carry in userInfo the begin and end frames
// ({"x", "y", "width", "height"}), the animation duration (0.25 s) and the
// curve (7). Showing posts will-change-frame, will-show, did-show and
// did-change-frame; hiding the same with hide. A text input that takes over
// from another one shows again (the platform re-posts will-show); the hide
// is posted on the next turn of the main loop, so moving focus between
// inputs does not close the keyboard. A focused input that leaves its
// window (its screen closed) takes the keyboard down with it, and brings it
// back when it enters a window again. The drawn keys follow the focused
// input's keyboard type (the number pad for number and phone pads).
#include "platform/foundation/Json.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/text/TextInputTypes.h"

#include <memory>
#include <string>

namespace ui {

class KeyboardView;
class View;
class Window;

class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    bool isVisible() const { return m_visible; }
    // The frame of the shown keyboard in screen coordinates.
    static Rect shownFrame();
    static Rect hiddenFrame();
    // Reads a frame written by the notifications.
    static Rect frameFromUserInfo(const platform::Json& userInfo, const std::string& key);
    // The animation the notifications announce: its duration (0 when
    // missing) and its curve, the platform's numbers 0 to 3 (ease in and
    // out, ease in, ease out, linear); the keyboard's own curve 7 and
    // anything else move as ease in and out.
    static double animationDurationFromUserInfo(const platform::Json& userInfo);
    static AnimationCurve animationCurveFromUserInfo(const platform::Json& userInfo);

    // Called by text inputs. An input that takes the focus outside any
    // window (a screen focusing its input while it is being built) shows
    // the keyboard when it enters one, as the platform shows it with the
    // screen.
    void inputDidBegin(const View& input);
    void inputDidMoveToWindow(const View& input);
    void inputDidEnd(const View& input);
    // Back to hidden without notifications (tests).
    void reset();

    // The keyboard drawn on screen while it is up (null before the first show).
    const std::shared_ptr<KeyboardView>& view() const { return m_view; }

private:
    Keyboard() = default;
    void post(bool show, Window* window = nullptr);
    void showView(Window& window);
    void hideView();
    bool m_visible = false;
    uint64_t m_generation = 0;
    std::weak_ptr<const View> m_pending; // focused outside a window
    KeyboardType m_inputType = KeyboardType::Default; // of the input shown for
    std::shared_ptr<KeyboardView> m_view;
};

} // namespace ui
