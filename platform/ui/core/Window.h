#pragma once
// ui::Window: the root of a view tree on the screen, as the platform's
// window. It holds the root view controller's view, the modal screens and the
// overlays (alerts, HUD) above them; it turns raw input into touches, offers
// them first to the gesture recognisers of the hit view and its ancestors and
// then to the hit view; and it runs the layout pass before drawing.
//
// Both the desktop shell (mouse) and tests (tap, drag) feed input through
// sendTouch(), so tests exercise the same hit-testing and gesture path as a
// user.
//
// Differences from the platform: one window is key at a time and there is no
// window level; overlays are views added through addOverlay().
#include "platform/ui/core/Touch.h"
#include "platform/ui/core/View.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class ViewController;

class Window : public View {
public:
    Window();                   // the device screen's bounds
    explicit Window(Rect frame);
    ~Window() override;

    Window* asWindow() override { return this; }
    std::string className() const override { return "Window"; }

    // The key window receives the shell's input; alerts and the HUD show on it.
    static std::shared_ptr<Window> keyWindow();
    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // Forgets the key window (tests).
    static void resetKeyWindow();
    // Every window alive, in order of creation.
    static std::vector<Window*> allWindows();

    // Replacing the root removes the old root's view and any screens it
    // presented; when the window is visible the old root disappears and the
    // new one appears.
    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    // Overlays stay above the root and above presented screens.
    void addOverlay(const std::shared_ptr<View>& view);
    // Adds a view above the root and presented screens but below overlays
    // (used for modal presentation).
    void addContentView(const std::shared_ptr<View>& view);

    // ---- input, in window coordinates ----
    void sendTouch(TouchPhase phase, Point location, int64_t identifier = 0);
    // A touch down and up at one place, at the current time.
    void tap(Point location, int64_t identifier = 0);
    // A touch pressed at `from`, moved in `steps` equal moves to `to` and
    // lifted. On a manual clock the run loop advances duration/steps before
    // each move, so velocities and timers behave as in real use.
    void drag(Point from, Point to, int steps = 8, double duration = 0.16, int64_t identifier = 0);
    // A touch held still for `duration` (advancing a manual clock), then lifted.
    void press(Point location, double duration, int64_t identifier = 0);
    size_t activeTouchCount() const { return m_touches.size(); }
    // Cancels every touch in progress (the shell loses focus).
    void cancelAllTouches();

    // The layout pass before drawing: lays out every view that needs it.
    void layoutForDisplay();

    // Used by gesture recognisers to arbitrate among the recognisers that
    // share touches.
    bool recognizerMayBegin(GestureRecognizer& recognizer);
    void recognizerDidBegin(GestureRecognizer& recognizer);

protected:
    void layoutSubviews() override;

private:
    struct TrackedTouch {
        Touch touch;
        std::shared_ptr<View> hitView;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool cancelledInView = false;
        Point start;
        double maxTravel = 0;
    };

    bool mayRunTogether(GestureRecognizer& a, GestureRecognizer& b) const;
    bool controlClaimsTap(const TrackedTouch& touch, GestureRecognizer& recognizer) const;
    void appear(const std::shared_ptr<ViewController>& controller, bool appearing);

    std::shared_ptr<ViewController> m_rootViewController;
    std::vector<std::weak_ptr<View>> m_overlays;
    std::map<int64_t, TrackedTouch> m_touches;
    bool m_visible = false;

    double m_lastTapTime = -1e18;
    Point m_lastTapPoint;
    int m_lastTapCount = 0;
};

} // namespace ui
