#pragma once
// ui::AlertTouchHold: what every alert (StyledAlertView, AlertController)
// holds against the taps that brought it. A touch stays with the view it
// began on, so one begun before the alert came never reaches it; one begun
// within kSeconds of its coming is taken by the alert's backdrop and does
// nothing there, neither a button nor a close: it is most likely the rest
// of the double tap that opened the alert, which she has not read yet.
//
// The alert's backdrop answers hitTest through hit() and asks takes() of a
// touch it is given. Clock: the main run loop's.
namespace ui {

class View;

class AlertTouchHold {
public:
    static constexpr double kSeconds = 0.5;

    // The alert comes now.
    void start();
    // Whether a touch that began at `beganAt` may act on the alert. Half
    // a second on is taken, though sums of the clock may fall a hair
    // short of it.
    bool takes(double beganAt) const;
    // The view a touch beginning now goes to: `hit` once the hold is over,
    // else the backdrop (none when `hit` is none: the touch missed the
    // alert).
    View* hit(View* backdrop, View* hit) const;

private:
    // Never started: every touch is taken.
    double m_shownAt = -1e18;
};

} // namespace ui
