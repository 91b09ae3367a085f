#pragma once
// ui::GestureRecognizer: the platform's gesture recogniser. It is attached to
// a view and sees the touches that begin in that view or its descendants
// before the hit view does. A discrete gesture (tap, swipe) goes from
// Possible straight to Recognized; a continuous one (pan, long press) goes
// Began, Changed..., Ended or Cancelled. When it recognises, recognisers on
// the same touches that may not run at the same time fail, and by default the
// hit view's touches are cancelled.
//
// Differences from the platform: targets are callables; the window arbitrates
// (there is no separate gesture environment); there is no delaysTouchesBegan.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/core/Touch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class GestureRecognizerState {
    Possible,
    Began,
    Changed,
    Ended,
    Cancelled,
    Failed,
    Recognized = Ended,
};

// Optional hooks; every default keeps the platform's default behaviour.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
    {
        (void)recognizer;
        return true;
    }
    virtual bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer, GestureRecognizer& other)
    {
        (void)recognizer, (void)other;
        return false;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch)
    {
        (void)recognizer, (void)touch;
        return true;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using State = GestureRecognizerState;
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    template<typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) { return std::make_shared<T>(std::forward<Args>(args)...); }

    void addTarget(Action action);
    void removeAllTargets();

    State state() const { return m_state; }
    View* view() const { return m_view.lock().get(); }
    std::shared_ptr<View> viewShared() const { return m_view.lock(); }

    bool isEnabled() const { return m_enabled; }
    // Turning a recogniser off while it runs cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }

    // This recogniser waits until `other` has failed; it fails when `other`
    // recognises (a single tap that yields to a double tap).
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the touches being tracked (or last tracked), in
    // `inView`'s coordinates (nullptr: the window's).
    Point locationInView(const View* inView) const;
    size_t numberOfTouches() const { return m_touches.size(); }

    virtual std::string className() const { return "GestureRecognizer"; }

protected:
    // Subclasses follow the touches here and move the state with setState().
    virtual void touchesBegan(const std::vector<Touch>& touches) { (void)touches; }
    virtual void touchesMoved(const std::vector<Touch>& touches) { (void)touches; }
    virtual void touchesEnded(const std::vector<Touch>& touches) { (void)touches; }
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    // Back to Possible: clear the subclass's tracking.
    virtual void reset() {}

    void setState(State state);
    const std::vector<Touch>& trackedTouches() const { return m_touches; }
    Window* window() const;

private:
    friend class View;
    friend class Window;

    void attachToView(const std::shared_ptr<View>& view) { m_view = view; }
    void detachFromView();
    void deliver(TouchPhase phase, const std::vector<Touch>& touches);
    void moveState(State state);
    void fail();
    void sendActions();
    void resetIfFinished();
    void doReset();
    bool isWaitingForFailure() const { return m_pendingState != State::Possible; }
    void dependencyFinished();
    void tryBegin(State state);

    std::vector<Action> m_actions;
    State m_state = State::Possible;
    State m_pendingState = State::Possible; // held while a required-to-fail recogniser runs
    std::weak_ptr<View> m_view;
    std::weak_ptr<View> m_window;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_waitingOnMe;
    std::vector<Touch> m_touches;
    Point m_lastLocation;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_active = false; // has seen touches since its last reset
};

} // namespace ui
