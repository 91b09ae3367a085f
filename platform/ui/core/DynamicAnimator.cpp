/*
 * Moves views as rigid rectangles under springs, gravity and walls. A repeating timer calls
 * tick(), which turns elapsed time into fixed steps; step() changes the speeds from the
 * behaviours, moves the bodies, corrects them at the boundary and only then writes centres and
 * rotations to the views. Bodies, not views, hold the state while running, and they are read again
 * from the views when a behaviour is added to a paused animator. resume() and pause() own the
 * timer, and a behaviour's back pointer to the animator lets a moved anchor wake it.
 */
#include "platform/ui/core/DynamicAnimator.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Gravity alone adds 1000 / 120 = 8.3 points/s in a step, so an item lying on a floor counts as
// resting only because the contact removes that speed before allResting() looks.
constexpr double kRestSpeed = 2;          // points/s
constexpr double kRestTurn = 0.02;        // radians/s
constexpr double kAngularDamping = 10;    // 1/s of the turn while attached
// Share of the impulse into a wall that friction along it may reach.
constexpr double kFriction = 0.6;
constexpr double kSettleAngle = 0.03;      // radians
constexpr double kSettleTurn = 1.5;        // radians/s
// Pushing a body out of one wall, or laying it flat, can put corners past another wall, so the
// walls are gone through again, up to this many times.
constexpr int kContactIterations = 4;
// After a stall the motion falls behind the clock instead of running through it: 2 s without a
// tick gives about 30 steps, not 240.
constexpr double kMaxCatchUp = 0.25;      // seconds stepped at most per tick

// With y pointing down a positive angle turns clockwise on screen: (1, 0) turned by a quarter
// becomes (0, 1).
Point rotate(Point p, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return { p.x * c - p.y * s, p.x * s + p.y * c };
}

// The turning effect of `b` applied at the offset `a` from the centre; its sign agrees with
// rotate().
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

} // namespace

// What the animator keeps of one view between steps. The view is held weakly, so the animator does
// not keep it alive, and step() drops the body once the view is gone. The angle is not wrapped and
// may pass a full turn.
struct DynamicAnimator::Body {
    std::weak_ptr<View> view;
    Point center;
    Point velocity;
    double angle = 0;
    double turn = 0;
    double mass = 1;
    double inertia = 1;
    double width = 0;
    double height = 0;
};

AttachmentBehavior::AttachmentBehavior(std::shared_ptr<View> item, Point offsetFromCenter, Point anchorPoint)
    : DynamicBehavior({ std::move(item) })
    , m_offset(offsetFromCenter)
    , m_anchor(anchorPoint)
{
}

// An unchanged anchor returns early, because resume() also restarts the rest countdown and would
// keep a still item from pausing.
void AttachmentBehavior::setAnchorPoint(Point anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    if (m_animator)
        m_animator->resume();
}

SnapBehavior::SnapBehavior(std::shared_ptr<View> item, Point snapPoint)
    : DynamicBehavior({ std::move(item) })
    , m_point(snapPoint)
{
}

GravityBehavior::GravityBehavior(std::vector<std::shared_ptr<View>> items)
    : DynamicBehavior(std::move(items))
{
}

CollisionBehavior::CollisionBehavior(std::vector<std::shared_ptr<View>> items)
    : DynamicBehavior(std::move(items))
{
}

// Read at each step, so a change counts from the next one; it does not wake a paused animator.
void CollisionBehavior::setTranslatesReferenceBoundsIntoBoundaryWithInsets(EdgeInsets insets)
{
    m_insets = insets;
}

DynamicAnimator::DynamicAnimator(const std::shared_ptr<View>& referenceView)
    : m_referenceView(referenceView)
{
}

// Behaviours are shared and may outlive the animator, so their back pointers are cleared;
// otherwise a later setAnchorPoint() would call into a destroyed object.
DynamicAnimator::~DynamicAnimator()
{
    *m_alive = false;
    if (m_timer)
        m_timer->invalidate();
    for (auto& behavior : m_behaviors)
        behavior->m_animator = nullptr;
}

// The result lies within half a turn either way, so whole turns are lost when a body is read back
// from its view.
double DynamicAnimator::angleOf(const View& item)
{
    auto t = item.transform();
    return std::atan2(t.b, t.a);
}

// Finds the item's body or makes one at rest. Size and mass are taken here once and not read
// again. A 100 x 60 item gets mass 6000 and inertia 6000 * (10000 + 3600) / 12 = 6.8 million. The
// reference stays valid when more bodies are added, since the vector holds pointers.
DynamicAnimator::Body& DynamicAnimator::bodyFor(const std::shared_ptr<View>& item)
{
    for (auto& body : m_bodies)
        if (body->view.lock() == item)
            return *body;
    auto body = std::make_unique<Body>();
    body->view = item;
    body->center = item->center();
    body->angle = angleOf(*item);
    // At least one point, so that mass and inertia are never zero where step() divides by them.
    body->width = std::max(item->bounds().width(), 1.0);
    body->height = std::max(item->bounds().height(), 1.0);
    body->mass = body->width * body->height;
    body->inertia = body->mass * (body->width * body->width + body->height * body->height) / 12;
    m_bodies.push_back(std::move(body));
    return *m_bodies.back();
}

void DynamicAnimator::addBehavior(const std::shared_ptr<DynamicBehavior>& behavior)
{
    if (!behavior || std::find(m_behaviors.begin(), m_behaviors.end(), behavior) != m_behaviors.end())
        return;
    m_behaviors.push_back(behavior);
    behavior->m_animator = this;
    for (auto& item : behavior->items()) {
        // Picks up where the item is now: code may have moved it.
        auto& body = bodyFor(item);
        // While running, the body is ahead of anything read from the view and keeps its position
        // and speed.
        if (!m_running) {
            body.center = item->center();
            body.angle = angleOf(*item);
        }
    }
    resume();
}

// The bodies stay, so an item keeps its speed when one behaviour replaces another. For that the
// new one must be added first: removing the last behaviour pauses, which clears all speeds.
void DynamicAnimator::removeBehavior(const std::shared_ptr<DynamicBehavior>& behavior)
{
    auto it = std::find(m_behaviors.begin(), m_behaviors.end(), behavior);
    if (it == m_behaviors.end())
        return;
    (*it)->m_animator = nullptr;
    m_behaviors.erase(it);
    // Pausing this way does not tell the delegate; only coming to rest in tick() does.
    if (m_behaviors.empty())
        pause();
}

void DynamicAnimator::removeAllBehaviors()
{
    for (auto& behavior : m_behaviors)
        behavior->m_animator = nullptr;
    m_behaviors.clear();
    pause();
}

Point DynamicAnimator::velocityForItem(const View& item) const
{
    for (auto& body : m_bodies)
        if (body->view.lock().get() == &item)
            return body->velocity;
    return {};
}

double DynamicAnimator::angularVelocityForItem(const View& item) const
{
    for (auto& body : m_bodies)
        if (body->view.lock().get() == &item)
            return body->turn;
    return 0;
}

// Does nothing more than restart the rest countdown when already running, and does not start
// without behaviours.
void DynamicAnimator::resume()
{
    m_restingFor = 0;
    if (m_running || m_behaviors.empty())
        return;
    // Set before the delegate is called, so that a behaviour it adds does not start a second
    // timer.
    m_running = true;
    if (auto delegate = m_delegate.lock())
        delegate->dynamicAnimatorWillResume(*this);
    // Counting starts now, so the time spent paused is not stepped through.
    m_lastTime = platform::RunLoop::main().now();
    m_pending = 0;
    // The callback holds a plain `this`; the weak token expires with the animator and keeps a late
    // timer call from using it.
    std::weak_ptr<bool> alive = m_alive;
    m_timer = platform::Timer::scheduled(kStep, true, [this, alive](platform::Timer&) {
        if (alive.lock())
            tick();
    });
}

void DynamicAnimator::pause()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    if (!m_running)
        return;
    m_running = false;
    // Bodies start afresh from their views next time: a paused item at rest
    // keeps no speed.
    for (auto& body : m_bodies) {
        body->velocity = {};
        body->turn = 0;
    }
}

// Runs as many fixed steps as the elapsed time holds and carries the remainder over: 20 ms gives
// two steps of 8.33 ms and leaves 3.33 ms for the next tick. The motion thus does not depend on
// how regularly the timer fires.
void DynamicAnimator::tick()
{
    double now = platform::RunLoop::main().now();
    m_pending += std::min(now - m_lastTime, kMaxCatchUp);
    m_lastTime = now;
    std::weak_ptr<bool> alive = m_alive;
    while (m_running && m_pending >= kStep - 1e-9) {
        m_pending -= kStep;
        step(kStep);
        if (allResting())
            m_restingFor += kStep;
        else
            m_restingFor = 0;
        // Rest must last 30 steps in a row, so an item that stops for a moment at the top of its
        // path does not pause the animator. The small tolerance absorbs rounding in the sum.
        if (m_restingFor >= kRestTime - 1e-9) {
            pause();
            if (auto delegate = m_delegate.lock())
                delegate->dynamicAnimatorDidPause(*this);
            return;
        }
        if (!alive.lock())
            return;
    }
}

bool DynamicAnimator::allResting() const
{
    for (auto& body : m_bodies) {
        double speed = std::hypot(body->velocity.x, body->velocity.y);
        if (speed > kRestSpeed || std::fabs(body->turn) > kRestTurn)
            return false;
    }
    return true;
}

void DynamicAnimator::step(double dt)
{
    // Without the reference view the collisions are left out, while springs and gravity go on.
    auto reference = m_referenceView.lock();
    // Drop bodies whose views went.
    m_bodies.erase(std::remove_if(m_bodies.begin(), m_bodies.end(), [](auto& b) { return b->view.expired(); }),
        m_bodies.end());

    // Forces and springs, applied to the velocities (semi-implicit Euler).
    std::vector<Body*> damped;
    for (auto& behavior : m_behaviors) {
        if (auto* attachment = dynamic_cast<AttachmentBehavior*>(behavior.get())) {
            // A soft constraint (a spring solved implicitly for the grip's
            // effective mass), so that a stiff spring stays stable at any
            // grip: the impulse that moves the grip's speed towards what
            // the spring and its damper ask.
            auto& body = bodyFor(behavior->items().front());
            // For a mass m, k is 987m and c is 44m, which makes gamma 2.3 / m and beta 18.9 per
            // second. A grip at the centre, at rest and 10 points off its anchor, is asked for 189
            // points/s and gains 189 / 3.3 = 57 in this step; gamma is what softens it.
            double omega = 2 * kPi * AttachmentBehavior::kFrequency;
            double k = body.mass * omega * omega;
            double c = 2 * body.mass * AttachmentBehavior::kDampingRatio * omega;
            double gamma = 1 / (dt * (c + dt * k));
            double beta = k / (c + dt * k);
            double invM = 1 / body.mass, invI = 1 / body.inertia;
            Point r = rotate(attachment->m_offset, body.angle);
            Point error { body.center.x + r.x - attachment->m_anchor.x, body.center.y + r.y - attachment->m_anchor.y };
            // Speed of the grip itself: the centre's speed plus what the turn adds at offset r.
            Point gripVelocity { body.velocity.x - body.turn * r.y, body.velocity.y + body.turn * r.x };
            // A symmetric 2 x 2 system, solved directly for the impulse. Mass and gamma are
            // positive, so the determinant is above zero for any grip.
            double k11 = invM + invI * r.y * r.y + gamma, k12 = -invI * r.x * r.y, k22 = invM + invI * r.x * r.x + gamma;
            double det = k11 * k22 - k12 * k12;
            Point rhs { -(gripVelocity.x + beta * error.x), -(gripVelocity.y + beta * error.y) };
            Point impulse { (k22 * rhs.x - k12 * rhs.y) / det, (k11 * rhs.y - k12 * rhs.x) / det };
            body.velocity.x += impulse.x * invM;
            body.velocity.y += impulse.y * invM;
            body.turn += cross(r, impulse) * invI;
            // Damped only after the loop, so that the turn from all behaviours is included. An
            // item with two attachments is listed, and damped, twice.
            damped.push_back(&body);
        } else if (auto* snap = dynamic_cast<SnapBehavior*>(behavior.get())) {
            auto& body = bodyFor(behavior->items().front());
            // The damping term 2 * omega is the critical one for unit mass, so mass plays no part.
            // From rest, 100 points away, the first step gives 246.7 * 100 / 120 = 206 points/s.
            double omega = 2 * kPi * SnapBehavior::kFrequency;
            body.velocity.x += (omega * omega * (snap->m_point.x - body.center.x) - 2 * omega * body.velocity.x) * dt;
            body.velocity.y += (omega * omega * (snap->m_point.y - body.center.y) - 2 * omega * body.velocity.y) * dt;
            // Brings the angle within half a turn of upright, so an item at 350 degrees turns on
            // by 10 rather than back by 350.
            double angle = std::remainder(body.angle, 2 * kPi);
            body.turn += (omega * omega * (0 - angle) - 2 * omega * body.turn) * dt;
        } else if (auto* gravity = dynamic_cast<GravityBehavior*>(behavior.get())) {
            double a = GravityBehavior::kAcceleration * gravity->m_magnitude;
            for (auto& item : behavior->items()) {
                auto& body = bodyFor(item);
                body.velocity.x += a * gravity->m_direction.x * dt;
                body.velocity.y += a * gravity->m_direction.y * dt;
            }
        }
    }
    // Takes about 8% of the turn per step, exp(-10 / 120) = 0.92.
    for (auto* body : damped)
        body->turn *= std::exp(-kAngularDamping * dt);

    for (auto& body : m_bodies) {
        body->center.x += body->velocity.x * dt;
        body->center.y += body->velocity.y * dt;
        body->angle += body->turn * dt;
    }

    // Collisions with the boundary: corners pushed back inside, their
    // speed into the wall taken away (no bounce), friction along it.
    for (auto& behavior : m_behaviors) {
        auto* collision = dynamic_cast<CollisionBehavior*>(behavior.get());
        if (!collision || !reference)
            continue;
        Rect bounds = reference->bounds();
        const EdgeInsets& in = collision->m_insets;
        double left = bounds.x() + in.left, top = bounds.y() + in.top;
        double right = bounds.x() + bounds.width() - in.right, bottom = bounds.y() + bounds.height() - in.bottom;
        for (auto& item : behavior->items()) {
            auto& body = bodyFor(item);
            // The normal points into the boundary, and the depth is positive for a point beyond
            // the wall.
            struct Wall {
                Point normal;
                double (*depth)(Point p, double left, double top, double right, double bottom);
            };
            static const Wall walls[] = {
                { { 0, -1 }, [](Point p, double, double, double, double bottom) { return p.y - bottom; } },
                { { 0, 1 }, [](Point p, double, double top, double, double) { return top - p.y; } },
                { { 1, 0 }, [](Point p, double left, double, double, double) { return left - p.x; } },
                { { -1, 0 }, [](Point p, double, double, double right, double) { return p.x - right; } },
            };
            for (int iteration = 0; iteration < kContactIterations; ++iteration) {
                bool touched = false;
                for (const auto& wall : walls) {
                    // The corners past this wall act together at their
                    // middle: a card lying flat gets no spin from its floor.
                    double deepest = 0;
                    Point contact {};
                    int count = 0;
                    for (Point corner : { Point { -body.width / 2, -body.height / 2 }, Point { body.width / 2, -body.height / 2 },
                             Point { body.width / 2, body.height / 2 }, Point { -body.width / 2, body.height / 2 } }) {
                        Point r = rotate(corner, body.angle);
                        double depth = wall.depth({ body.center.x + r.x, body.center.y + r.y }, left, top, right, bottom);
                        if (depth <= 0)
                            continue;
                        deepest = std::max(deepest, depth);
                        contact.x += r.x;
                        contact.y += r.y;
                        ++count;
                    }
                    if (count == 0)
                        continue;
                    touched = true;
                    Point r { contact.x / count, contact.y / count };
                    // The deepest corner decides the push. A flat item 60 high centred at 575 over
                    // a floor at 600 has both lower corners 5 too deep and moves up to 570.
                    body.center.x += wall.normal.x * deepest;
                    body.center.y += wall.normal.y * deepest;
                    Point v { body.velocity.x - body.turn * r.y, body.velocity.y + body.turn * r.x };
                    double approach = v.x * wall.normal.x + v.y * wall.normal.y;
                    // Already moving away from the wall or along it: an impulse here would pull
                    // the item back.
                    if (approach >= 0)
                        continue;
                    double rn = cross(r, wall.normal);
                    // The impulse that brings the contact's speed into the wall to exactly zero,
                    // counting both the shift and the turn it causes. When r is in line with the
                    // normal, rn is 0 and nothing turns.
                    double j = -approach / (1 / body.mass + rn * rn / body.inertia);
                    body.velocity.x += j * wall.normal.x / body.mass;
                    body.velocity.y += j * wall.normal.y / body.mass;
                    body.turn += rn * j / body.inertia;
                    // Friction along the wall, at most what stops the contact.
                    Point tangent { -wall.normal.y, wall.normal.x };
                    // Taken again, since the impulse above may have changed the speed along the
                    // wall.
                    Point v2 { body.velocity.x - body.turn * r.y, body.velocity.y + body.turn * r.x };
                    double slide = v2.x * tangent.x + v2.y * tangent.y;
                    double rt = cross(r, tangent);
                    double jt = -slide / (1 / body.mass + rt * rt / body.inertia);
                    // A fall stopped from 80 points/s lets friction change the slide by at most
                    // 0.6 * 80 = 48.
                    jt = std::clamp(jt, -kFriction * j, kFriction * j);
                    body.velocity.x += jt * tangent.x / body.mass;
                    body.velocity.y += jt * tangent.y / body.mass;
                    body.turn += rt * jt / body.inertia;
                }
                if (!touched)
                    break;
                // Contact also slows the turn, once per pass that touched, so up to four times in
                // a step.
                body.turn *= 0.9;
                // Nearly flat against a wall and hardly turning: it lies
                // flat, rather than rocking on one corner then the other.
                double flat = std::round(body.angle / (kPi / 2)) * (kPi / 2);
                // The nearest quarter turn counts as flat: at 1.55 radians the item is 0.021 from
                // 1.571 and is set to it, if slow enough. The next pass then corrects any corner
                // this moved past a wall.
                if (std::fabs(body.angle - flat) < kSettleAngle && std::fabs(body.turn) < kSettleTurn) {
                    body.angle = flat;
                    body.turn = 0;
                }
            }
        }
    }

    // Written last, so views never show a position from before the wall correction. The transform
    // is replaced by a pure rotation, so a scale set on an item does not survive a step.
    for (auto& body : m_bodies) {
        if (auto view = body->view.lock()) {
            view->setCenter(body->center);
            view->setTransform(AffineTransform::rotation(body->angle));
        }
    }
}

} // namespace ui
