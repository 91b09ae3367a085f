#pragma once
// ui::DynamicAnimator: physics for a few views, in the manner of the
// platform's dynamic animator and its attachment, snap, gravity and
// collision behaviours. Our own spring maths, not a physics engine: each
// item is a rigid rectangle (its bounds, density 1) with a centre, a
// velocity, an angle (kept in the view's rotation transform) and a turning
// speed, stepped at 1/120 s on the main run loop's clock (manual in tests).
//
// - AttachmentBehavior: a stiff damped spring from a grip (an offset from
//   the item's centre that turns with it) to an anchor, giving force and
//   torque, so the item turns about the grip.
// - SnapBehavior: a critically damped spring of the centre towards a point
//   and of the angle towards upright.
// - GravityBehavior: 1000 x magnitude points/s² along its direction
//   (straight down by default).
// - CollisionBehavior: keeps the rotated corners inside a boundary (the
//   reference view's bounds inset by the given insets; negative insets lie
//   outside the view), with no bounce and some friction.
//
// The animator runs while it has behaviours and its items move; when all
// items have rested for 0.25 s it pauses (the delegate hears
// dynamicAnimatorDidPause once) and resumes when a behaviour is added or
// an attachment's anchor moves (dynamicAnimatorWillResume). Positions are in
// the reference view's coordinates: items are its subviews. Main thread
// only.
#include "platform/ui/core/Geometry.h"

#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {

class View;
class DynamicAnimator;

class DynamicAnimatorDelegate {
public:
    virtual ~DynamicAnimatorDelegate() = default;
    virtual void dynamicAnimatorWillResume(DynamicAnimator&) { }
    virtual void dynamicAnimatorDidPause(DynamicAnimator&) { }
};

class DynamicBehavior {
public:
    virtual ~DynamicBehavior() = default;
    const std::vector<std::shared_ptr<View>>& items() const { return m_items; }

protected:
    explicit DynamicBehavior(std::vector<std::shared_ptr<View>> items)
        : m_items(std::move(items))
    {
    }

    // The animator the behaviour is added to, or none.
    DynamicAnimator* m_animator = nullptr;

private:
    friend class DynamicAnimator;
    std::vector<std::shared_ptr<View>> m_items;
};

class AttachmentBehavior : public DynamicBehavior {
public:
    static constexpr double kFrequency = 5; // Hz of the spring for the item's own mass
    static constexpr double kDampingRatio = 0.7;
    AttachmentBehavior(std::shared_ptr<View> item, Point offsetFromCenter, Point anchorPoint);
    Point anchorPoint() const { return m_anchor; }
    void setAnchorPoint(Point anchor);
    Point offsetFromCenter() const { return m_offset; }

private:
    friend class DynamicAnimator;
    Point m_offset;
    Point m_anchor;
};

class SnapBehavior : public DynamicBehavior {
public:
    static constexpr double kFrequency = 2.5; // Hz; settled well within a second
    SnapBehavior(std::shared_ptr<View> item, Point snapPoint);
    Point snapPoint() const { return m_point; }

private:
    friend class DynamicAnimator;
    Point m_point;
};

class GravityBehavior : public DynamicBehavior {
public:
    static constexpr double kAcceleration = 1000; // points/s² per unit of magnitude
    explicit GravityBehavior(std::vector<std::shared_ptr<View>> items);
    double magnitude() const { return m_magnitude; }
    void setMagnitude(double magnitude) { m_magnitude = magnitude; }
    // A unit vector; (0, 1) by default.
    Point gravityDirection() const { return m_direction; }
    void setGravityDirection(Point direction) { m_direction = direction; }

private:
    friend class DynamicAnimator;
    double m_magnitude = 1;
    Point m_direction { 0, 1 };
};

class CollisionBehavior : public DynamicBehavior {
public:
    explicit CollisionBehavior(std::vector<std::shared_ptr<View>> items);
    // The boundary is the reference view's bounds inset by `insets`.
    void setTranslatesReferenceBoundsIntoBoundaryWithInsets(EdgeInsets insets);
    const EdgeInsets& boundaryInsets() const { return m_insets; }

private:
    friend class DynamicAnimator;
    EdgeInsets m_insets;
};

class DynamicAnimator {
public:
    static constexpr double kStep = 1.0 / 120;
    static constexpr double kRestTime = 0.25;

    explicit DynamicAnimator(const std::shared_ptr<View>& referenceView);
    ~DynamicAnimator();
    DynamicAnimator(const DynamicAnimator&) = delete;
    DynamicAnimator& operator=(const DynamicAnimator&) = delete;

    void addBehavior(const std::shared_ptr<DynamicBehavior>& behavior);
    void removeBehavior(const std::shared_ptr<DynamicBehavior>& behavior);
    void removeAllBehaviors();
    const std::vector<std::shared_ptr<DynamicBehavior>>& behaviors() const { return m_behaviors; }

    bool isRunning() const { return m_running; }
    void setDelegate(std::weak_ptr<DynamicAnimatorDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<DynamicAnimatorDelegate> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<View> referenceView() const { return m_referenceView.lock(); }

    // An item's velocity (points/s) and turning speed (radians/s).
    Point velocityForItem(const View& item) const;
    double angularVelocityForItem(const View& item) const;
    // The item's angle as the animator keeps it in its transform.
    static double angleOf(const View& item);

private:
    friend class AttachmentBehavior;
    struct Body;
    Body& bodyFor(const std::shared_ptr<View>& item);
    void resume();
    void pause();
    void tick();
    void step(double dt);
    bool allResting() const;

    std::weak_ptr<View> m_referenceView;
    std::vector<std::shared_ptr<DynamicBehavior>> m_behaviors;
    std::vector<std::unique_ptr<Body>> m_bodies;
    std::weak_ptr<DynamicAnimatorDelegate> m_delegate;
    std::shared_ptr<platform::Timer> m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    double m_lastTime = 0;
    double m_pending = 0;
    double m_restingFor = 0;
    bool m_running = false;
};

} // namespace ui
