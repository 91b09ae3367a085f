/*
 * Moves view properties over time from one shared list of running animations, stepped by a single
 * timer that stops when the list is empty. Block animations compare the views before and after the
 * caller's block and turn the differences into tracks; keyed ones name a property and its values.
 * Each tick turns the time into a progress number and writes the mixed values, giving up a track
 * whose value someone else has changed. Completions are collected first and run once the list and
 * the timer are settled, so they may start or remove animations.
 */
#include "platform/ui/core/Animator.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/MainLoopTime.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ui {

namespace {

// What a track moves. The block animations use the view's own properties;
// keyed animations may also use the composite ones (frame, rotation, scale).
enum class Kind {
    Center,
    BoundsOrigin,
    BoundsSize,
    Alpha,
    Transform, // decomposed: sx, sy, rotation, tx, ty
    Background,
    Frame,
    Rotation,
    Scale,
};

// ContentOffset is the bounds origin, so a keyed scroll and a block that moves the bounds origin
// drive the same value and replace each other in dropTracks().
Kind kindOf(AnimatedProperty p)
{
    switch (p) {
    case AnimatedProperty::Frame: return Kind::Frame;
    case AnimatedProperty::Center: return Kind::Center;
    case AnimatedProperty::Alpha: return Kind::Alpha;
    case AnimatedProperty::Rotation: return Kind::Rotation;
    case AnimatedProperty::Scale: return Kind::Scale;
    case AnimatedProperty::ContentOffset: return Kind::BoundsOrigin;
    case AnimatedProperty::BackgroundColor: return Kind::Background;
    }
    return Kind::Alpha;
}

// A transform as scale, then rotation, then translation. These can be mixed number by number,
// where mixing matrix entries would shrink a view halfway through a turn. There is no term for
// skew.
struct Decomposed {
    double sx = 1, sy = 1, rotation = 0, tx = 0, ty = 0;
};

Decomposed decompose(const AffineTransform& t)
{
    Decomposed d;
    d.sx = std::hypot(t.a, t.b);
    d.rotation = std::atan2(t.b, t.a);
    // Dividing the determinant by sx keeps its sign, so a mirrored transform gives a negative sy.
    // When the x axis has collapsed to nothing, the length of the y axis is used instead of
    // dividing by zero.
    d.sy = d.sx > 1e-12 ? (t.a * t.d - t.b * t.c) / d.sx : std::hypot(t.c, t.d);
    d.tx = t.tx;
    d.ty = t.ty;
    return d;
}

// Must stay the inverse of decompose(). The translation is set last, so neither scale nor rotation
// alters it.
AffineTransform compose(const Decomposed& d)
{
    AffineTransform t = AffineTransform::scale(d.sx, d.sy).concat(AffineTransform::rotation(d.rotation));
    t.tx = d.tx;
    t.ty = d.ty;
    return t;
}

// The order of the numbers is a contract with writeKind(), and their count is what keyed() and
// Animator::write() check a caller's values against.
std::vector<double> readKind(const View& v, Kind k)
{
    switch (k) {
    case Kind::Center: return { v.center().x, v.center().y };
    case Kind::BoundsOrigin: return { v.bounds().origin.x, v.bounds().origin.y };
    case Kind::BoundsSize: return { v.bounds().size.width, v.bounds().size.height };
    case Kind::Alpha: return { v.alpha() };
    case Kind::Transform: {
        auto d = decompose(v.transform());
        return { d.sx, d.sy, d.rotation, d.tx, d.ty };
    }
    case Kind::Background: {
        auto& c = v.backgroundColor();
        return { c.r, c.g, c.b, c.a };
    }
    case Kind::Frame: {
        Rect f = v.frame();
        return { f.origin.x, f.origin.y, f.size.width, f.size.height };
    }
    case Kind::Rotation: return { decompose(v.transform()).rotation };
    case Kind::Scale: {
        auto d = decompose(v.transform());
        return { d.sx, d.sy };
    }
    }
    return {};
}

// Indexes the numbers without checking how many there are, so callers must pass as many as
// readKind() returns for the kind.
void writeKind(View& v, Kind k, const std::vector<double>& x)
{
    switch (k) {
    case Kind::Center: v.setCenter({ x[0], x[1] }); break;
    case Kind::BoundsOrigin: {
        // Reads the bounds afresh and replaces one half, so a size track running at the same time
        // keeps its value.
        Rect b = v.bounds();
        b.origin = { x[0], x[1] };
        v.setBounds(b);
        break;
    }
    case Kind::BoundsSize: {
        Rect b = v.bounds();
        b.size = { x[0], x[1] };
        v.setBounds(b);
        break;
    }
    case Kind::Alpha: v.setAlpha(x[0]); break;
    case Kind::Transform: v.setTransform(compose({ x[0], x[1], x[2], x[3], x[4] })); break;
    case Kind::Background: v.setBackgroundColor(Color(x[0], x[1], x[2], x[3])); break;
    case Kind::Frame: v.setFrame({ x[0], x[1], x[2], x[3] }); break;
    case Kind::Rotation: {
        // Changes the rotation inside the current transform, which lets separate rotation and
        // scale tracks run together on one view.
        auto d = decompose(v.transform());
        d.rotation = x[0];
        v.setTransform(compose(d));
        break;
    }
    case Kind::Scale: {
        auto d = decompose(v.transform());
        d.sx = x[0], d.sy = x[1];
        v.setTransform(compose(d));
        break;
    }
    }
}

// The small tolerance absorbs rounding when a value is stored and read back. record() uses this to
// see what a block changed, tick() to notice a write from elsewhere.
bool sameValue(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-6)
            return false;
    return true;
}

// Rotation from the decomposition of an end value taken the short way round,
// so a block animation of a transform never spins through more than half a
// turn (keyed rotations keep their full angle).
void shortestRotation(std::vector<double>& from, const std::vector<double>& to)
{
    // From 3.0 to -3.0 the difference is -6, more than half a turn. The start becomes 3.0 - 6.283
    // = -3.283, the same angle, and the view turns by 0.283 instead.
    double delta = to[2] - from[2];
    while (delta > M_PI)
        from[2] += 2 * M_PI, delta -= 2 * M_PI;
    while (delta < -M_PI)
        from[2] -= 2 * M_PI, delta += 2 * M_PI;
}

// Eases t along a curve from (0, 0) to (1, 1) with the two given control points. Their x values
// lie between 0 and 1 here, so x grows with u and the solution stays inside the bracket.
double cubicBezier(double x1, double y1, double x2, double y2, double t)
{
    // Solve x(u) = t for u by Newton steps with a bisection fallback.
    auto bez = [](double p1, double p2, double u) {
        double v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    // The first guess u = t is exact for a straight line; after that each round halves the
    // bracket, so 30 rounds are ample.
    double lo = 0, hi = 1, u = t;
    for (int i = 0; i < 30; ++i) {
        double x = bez(x1, x2, u) - t;
        if (std::fabs(x) < 1e-7)
            break;
        if (x > 0)
            hi = u;
        else
            lo = u;
        u = (lo + hi) / 2;
    }
    return bez(y1, y2, u);
}

// Decides how progress() reads the time and how an animation ends. Hold moves nothing and just
// delays a completion; a damped spring ends at its duration, a physical one when it has settled.
enum class Timing { Curve, DampedSpring, PhysicalSpring, Basic, Hold };

// The raw pointer is for comparing identity, even after the view has gone; access goes through the
// weak one. `last` is what the view returned after our latest write, and `model` is the value put
// back when a basic animation is removed.
struct Track {
    std::weak_ptr<View> view;
    const View* raw = nullptr;
    Kind kind = Kind::Alpha;
    std::vector<double> from, to, last, model;
};

struct Animation {
    uint64_t id = 0;
    std::vector<Track> tracks;
    Timing timing = Timing::Curve;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // In main loop time and after the delay, so it may lie in the future; resume() moves it
    // forward.
    double start = 0;
    double duration = 0;
    // Springs: angular frequency, damping ratio, initial velocity.
    double omega = 0, zeta = 1, velocity = 0;
    double settle = 0;
    // Basic animations.
    double repeatCount = 1;
    bool cumulative = false;
    bool autoreverses = false;
    bool removedOnCompletion = true;
    // Keyed animations.
    const View* keyView = nullptr;
    std::string key;
    bool paused = false;
    double pausedAt = 0;
    AnimationCompletion completion;
};

struct State {
    std::vector<std::shared_ptr<Animation>> animations;
    std::shared_ptr<platform::Timer> timer;
    uint64_t nextId = 1;
    // A count rather than a flag, so nested performWithoutAnimation() calls work.
    int disabled = 0;
    // One list per animation block being recorded: the properties that
    // blocks started inside it animate. A nested block owns what it
    // animates; the enclosing block leaves those properties to it.
    std::vector<std::vector<std::pair<const View*, Kind>>> claims;
};

State& state()
{
    // Kept past exit: a view that goes with a static of the app at exit
    // removes its animations as it goes, whenever that is.
    static State& s = *new State;
    return s;
}


// Displacement left of a spring released from 1 with velocity v0 towards 0.
double springRemaining(double zeta, double omega, double v0, double t)
{
    // Below a damping ratio of 1 the spring swings past the target and back. The formula after
    // this branch is for a ratio of exactly 1, so callers keep it from going higher. A positive
    // velocity heads towards the target.
    if (zeta < 1) {
        double wd = omega * std::sqrt(1 - zeta * zeta);
        return std::exp(-zeta * omega * t) * (std::cos(wd * t) + ((zeta * omega - v0) / wd) * std::sin(wd * t));
    }
    return std::exp(-omega * t) * (1 + (omega - v0) * t);
}

// Finds the last moment, within 10 seconds, when more than a thousandth of the way is left. It
// can't stop at the first small value, because a swinging spring crosses zero many times. With
// damping 1 and frequency 6 the result is about 1.54 s.
double settleTime(double zeta, double omega, double v0)
{
    double last = 0;
    for (double t = 0; t < 10; t += 1.0 / 240)
        if (std::fabs(springRemaining(zeta, omega, v0, t)) > 0.001)
            last = t;
    return last + 1.0 / 240;
}

// Progress multiplier of an animation at `t`, and whether it has ended.
double progress(const Animation& a, double t, bool& done)
{
    // Times near 1.7e9 s carry about 2e-7 s of rounding; a tick that lands
    // within a microsecond of the end is the end.
    double e = t - a.start + 1e-6;
    done = false;
    // Still inside the delay, so nothing has moved yet.
    if (e < 0)
        return 0;
    switch (a.timing) {
    case Timing::Hold:
        done = e >= a.duration;
        return 1;
    case Timing::Curve:
        if (a.duration <= 0 || e >= a.duration) {
            done = true;
            return 1;
        }
        return animationCurveValue(a.curve, e / a.duration);
    case Timing::DampedSpring:
    case Timing::PhysicalSpring: {
        double end = a.timing == Timing::DampedSpring ? a.duration : a.settle;
        if (e >= end) {
            done = true;
            return 1;
        }
        // Goes above 1 while a spring overshoots, and mix() then carries the value beyond its end.
        return 1 - springRemaining(a.zeta, a.omega, a.velocity, e);
    }
    case Timing::Basic: {
        // An auto-reversing repeat comes back to where it began, so it adds
        // nothing to the next one even when cumulative.
        double end = a.autoreverses ? 0 : a.cumulative ? a.repeatCount : 1;
        // A run there and back counts as one cycle, so each repeat of an auto-reversing animation
        // takes twice the duration.
        double cycle = a.autoreverses ? 2 * a.duration : a.duration;
        if (a.duration <= 0) {
            done = true;
            return end;
        }
        double total = a.repeatCount * cycle;
        // An endless repeat has an infinite total and doesn't finish by time.
        if (std::isfinite(total) && e >= total) {
            done = true;
            return end;
        }
        // With a duration of 2 and 5 seconds gone there are 2 whole cycles and 1 second within the
        // third. On a linear curve that is 0.5, or 2.5 when cumulative.
        double cycles = std::floor(e / cycle);
        double within = e - cycles * cycle;
        if (a.autoreverses)
            return animationCurveValue(a.curve, within < a.duration ? within / a.duration : 2 - within / a.duration);
        double frac = animationCurveValue(a.curve, within / a.duration);
        return a.cumulative ? cycles + frac : frac;
    }
    }
    return 1;
}

// Not limited to 0 to 1: springs and cumulative repeats pass larger values of p. Both lists need
// the same length.
std::vector<double> mix(const std::vector<double>& from, const std::vector<double>& to, double p)
{
    std::vector<double> out(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        out[i] = from[i] + (to[i] - from[i]) * p;
    return out;
}

void tick();

void ensureTimer()
{
    auto& s = state();
    if (s.animations.empty() || (s.timer && s.timer->isValid()))
        return;
    s.timer = platform::Timer::scheduled(Animator::kFrameInterval, true, [](platform::Timer&) { tick(); });
}

// Called after animations leave the list and before completions run, so one that starts a new
// animation gets a fresh timer.
void stopTimerIfIdle()
{
    auto& s = state();
    if (s.animations.empty() && s.timer) {
        s.timer->invalidate();
        s.timer.reset();
    }
}

// Takes the (view, kind) tracks out of every running animation, so that the
// newest animation of a property is the one that moves it.
void dropTracks(const View* view, Kind kind)
{
    // An animation that loses its last track here stays in the list, so its completion still comes
    // at its normal time.
    for (auto& a : state().animations) {
        std::erase_if(a->tracks, [&](const Track& t) {
            if (t.raw != view)
                return false;
            if (t.kind == kind)
                return true;
            // Frame overlaps centre and size; keep one driver per value.
            bool frameLike = [](Kind k) { return k == Kind::Frame || k == Kind::Center || k == Kind::BoundsSize; }(kind);
            bool otherFrameLike = t.kind == Kind::Frame || t.kind == Kind::Center || t.kind == Kind::BoundsSize;
            bool transformLike = kind == Kind::Transform || kind == Kind::Rotation || kind == Kind::Scale;
            bool otherTransformLike = t.kind == Kind::Transform || t.kind == Kind::Rotation || t.kind == Kind::Scale;
            // A new Frame takes out Center and BoundsSize, while a new Center takes out Frame but
            // leaves BoundsSize. In the same way Transform clashes with Rotation and Scale, which
            // don't clash with each other.
            return (frameLike && otherFrameLike && (kind == Kind::Frame || t.kind == Kind::Frame))
                || (transformLike && otherTransformLike && kind != Kind::Rotation && kind != Kind::Scale)
                || (transformLike && t.kind == Kind::Transform);
        });
    }
}

void start(std::shared_ptr<Animation> a)
{
    auto& s = state();
    a->id = s.nextId++;
    s.animations.push_back(std::move(a));
    // Has to follow the push, since ensureTimer() does nothing for an empty list.
    ensureTimer();
}

// Takes a list that is already separate from the shared state, so a callback can change the
// running animations freely.
void runCompletions(std::vector<std::pair<AnimationCompletion, bool>>& done)
{
    for (auto& [fn, finished] : done)
        if (fn)
            fn(finished);
}

void finishAnimation(Animation& a, double p)
{
    for (auto& t : a.tracks) {
        auto v = t.view.lock();
        if (!v)
            continue;
        // A basic animation marked for removal puts back the value from before it was added. One
        // that stays rests at its last multiple, so three cumulative repeats end at three times
        // the distance. Other timings land exactly on their end value.
        if (a.timing == Timing::Basic && a.removedOnCompletion)
            writeKind(*v, t.kind, t.model);
        else
            writeKind(*v, t.kind, a.timing == Timing::Basic ? mix(t.from, t.to, p) : t.to);
    }
}

void tick()
{
    auto& s = state();
    double t = mainLoopNow();
    std::vector<std::pair<AnimationCompletion, bool>> completions;
    // Loops over a copy, because finished animations are erased from the real list on the way; the
    // copy also keeps them alive until the loop ends.
    for (auto& a : std::vector(s.animations)) {
        if (a->paused)
            continue;
        bool done = false;
        double p = progress(*a, t, done);
        if (done) {
            finishAnimation(*a, p);
            completions.emplace_back(std::move(a->completion), true);
            std::erase(s.animations, a);
            continue;
        }
        // During the delay the view keeps its starting value, and nothing is written or compared.
        if (t < a->start)
            continue;
        for (auto it = a->tracks.begin(); it != a->tracks.end();) {
            auto v = it->view.lock();
            if (!v || !sameValue(readKind(*v, it->kind), it->last)) {
                // Gone, or written by someone else: that write wins.
                it = a->tracks.erase(it);
                continue;
            }
            writeKind(*v, it->kind, mix(it->from, it->to, p));
            // Read back rather than remembered, as the view may return another form of the value:
            // a rotation of 4 radians comes back as about -2.283 and would look like someone
            // else's write.
            it->last = readKind(*v, it->kind);
            ++it;
        }
    }
    stopTimerIfIdle();
    runCompletions(completions);
}

// The properties a block can animate, as they were before it ran. There is no frame among them,
// because a frame change shows up as centre and size.
struct Snapshot {
    std::weak_ptr<View> view;
    const View* raw;
    Point center;
    Rect bounds;
    double alpha;
    AffineTransform transform;
    Color background;
};

void collect(View& v, std::vector<Snapshot>& out)
{
    out.push_back({ v.weak_from_this(), &v, v.center(), v.bounds(), v.alpha(), v.transform(), v.backgroundColor() });
    for (auto& child : v.subviews())
        collect(*child, out);
}

// Covers views that are in a window before the block runs. A view outside the windows, or added by
// the block, isn't compared, so its changes show at once.
std::vector<Snapshot> snapshotWindows()
{
    std::vector<Snapshot> out;
    for (Window* w : Window::allWindows())
        collect(*w, out);
    return out;
}

// Runs the block, then turns each changed property into a track that starts
// from the old value.
std::vector<Track> record(const std::function<void()>& animations)
{
    auto& s = state();
    auto before = snapshotWindows();
    // Opened before the block runs, so that a nested animation has a list to report its properties
    // to.
    s.claims.emplace_back();
    if (animations)
        animations();
    auto claimed = std::move(s.claims.back());
    s.claims.pop_back();
    std::vector<Track> tracks;
    for (auto& snap : before) {
        // The block may have let go of the view, in which case there is nothing left to animate.
        auto v = snap.view.lock();
        if (!v)
            continue;
        auto add = [&](Kind kind, std::vector<double> from) {
            if (std::find(claimed.begin(), claimed.end(), std::pair<const View*, Kind>(v.get(), kind)) != claimed.end())
                return; // a block inside this one animates it
            auto to = readKind(*v, kind);
            if (sameValue(from, to))
                return;
            if (kind == Kind::Transform)
                shortestRotation(from, to);
            // The snapshot holds the value shown when the block began, so taking over from a
            // running animation continues from there without a jump.
            dropTracks(v.get(), kind);
            // The block has already set the end value; putting the old one back keeps the end from
            // showing before the first tick.
            writeKind(*v, kind, from);
            tracks.push_back({ v, v.get(), kind, from, to, readKind(*v, kind), to });
        };
        add(Kind::Center, { snap.center.x, snap.center.y });
        add(Kind::BoundsSize, { snap.bounds.size.width, snap.bounds.size.height });
        add(Kind::BoundsOrigin, { snap.bounds.origin.x, snap.bounds.origin.y });
        add(Kind::Alpha, { snap.alpha });
        auto d = decompose(snap.transform);
        add(Kind::Transform, { d.sx, d.sy, d.rotation, d.tx, d.ty });
        add(Kind::Background, { snap.background.r, snap.background.g, snap.background.b, snap.background.a });
    }
    // The enclosing block is told about this block's tracks and about those claimed further
    // inside, so ownership passes up through several levels.
    if (!s.claims.empty()) {
        auto& outer = s.claims.back();
        outer.insert(outer.end(), claimed.begin(), claimed.end());
        for (const auto& t : tracks)
            outer.emplace_back(t.raw, t.kind);
    }
    return tracks;
}

// Posts to the main loop instead of calling, so the caller's function can return before its
// completion runs.
void completeSoon(AnimationCompletion completion, bool finished)
{
    if (completion)
        platform::RunLoop::main().post([completion = std::move(completion), finished] { completion(finished); });
}

} // namespace

double animationCurveValue(AnimationCurve curve, double t)
{
    // Times outside 0 to 1 give the ends of the curve.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear: return t;
    case AnimationCurve::EaseIn: return cubicBezier(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut: return cubicBezier(0, 0, 0.58, 1, t);
    case AnimationCurve::EaseInOut: return cubicBezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

void Animator::animate(double duration, const std::function<void()>& animations, AnimationCompletion completion)
{
    animate(duration, 0, {}, animations, std::move(completion));
}

void Animator::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
    AnimationCompletion completion)
{
    // Zero duration with a delay does not take this path: with a delay of 0.5 the old values stay
    // for half a second and then jump to the new ones.
    if (state().disabled > 0 || (duration <= 0 && delay <= 0)) {
        if (animations)
            animations();
        completeSoon(std::move(completion), true);
        return;
    }
    auto a = std::make_shared<Animation>();
    // Runs the caller's block; on return the views hold their old values again and the tracks know
    // the new ones.
    a->tracks = record(animations);
    a->timing = Timing::Curve;
    a->curve = options.curve;
    a->start = mainLoopNow() + std::max(0.0, delay);
    a->duration = std::max(0.0, duration);
    a->completion = std::move(completion);
    if (a->tracks.empty()) {
        // Nothing moves: the completion comes on the next turn of the loop.
        completeSoon(std::move(a->completion), true);
        return;
    }
    start(std::move(a));
}

void Animator::animateWithSpring(double duration, double delay, double dampingRatio, double velocity,
    AnimationOptions options, const std::function<void()>& animations, AnimationCompletion completion)
{
    if (state().disabled > 0 || duration <= 0) {
        // The plain version deals with disabled animations and a zero duration, including a delay
        // before the jump.
        animate(duration, delay, options, animations, std::move(completion));
        return;
    }
    auto a = std::make_shared<Animation>();
    a->tracks = record(animations);
    if (a->tracks.empty()) {
        completeSoon(std::move(completion), true);
        return;
    }
    a->timing = Timing::DampedSpring;
    // Zero would divide by zero below, and the spring formula doesn't cover ratios above 1. With
    // 0.5 and a duration of 0.4 the frequency is 6.91 / 0.2, about 34.5, which leaves a thousandth
    // of the swing at the end.
    a->zeta = std::clamp(dampingRatio, 0.01, 1.0);
    // Stiff enough that the motion has died down when the duration ends.
    a->omega = std::log(1000.0) / (a->zeta * duration);
    // Measured in whole distances per second, so 1 would cover the way from start to end in a
    // second if nothing slowed it.
    a->velocity = velocity;
    a->start = mainLoopNow() + std::max(0.0, delay);
    a->duration = duration;
    a->completion = std::move(completion);
    start(std::move(a));
}

// The change shows at once whatever transition is asked for. What takes time is the completion,
// delayed by an animation that has no tracks.
void Animator::transition(const std::shared_ptr<View>& view, double duration, AnimationTransition,
    const std::function<void()>& animations, AnimationCompletion completion)
{
    if (animations)
        animations();
    if (view)
        view->setNeedsDisplay();
    if (state().disabled > 0 || duration <= 0) {
        completeSoon(std::move(completion), true);
        return;
    }
    auto a = std::make_shared<Animation>();
    a->timing = Timing::Hold;
    a->start = mainLoopNow();
    a->duration = duration;
    a->completion = std::move(completion);
    start(std::move(a));
}

void Animator::performWithoutAnimation(const std::function<void()>& actions)
{
    ++state().disabled;
    if (actions)
        actions();
    --state().disabled;
}

bool Animator::areAnimationsEnabled() { return state().disabled == 0; }

namespace {
// Prepares what the two add() functions share and leaves timing and start to them. Returns null,
// before touching the view, when the values have the wrong count: alpha takes one number, a frame
// four.
std::shared_ptr<Animation> keyed(const std::shared_ptr<View>& view, const std::string& key, AnimatedProperty property,
    std::vector<double> from, const std::vector<double>& to)
{
    Kind kind = kindOf(property);
    auto current = readKind(*view, kind);
    if (to.size() != current.size() || (!from.empty() && from.size() != current.size()))
        return nullptr;
    // An animation under the same key is replaced, and its completion is told that it did not
    // finish. Other animations just lose the tracks that clash with the new one.
    Animator::removeAnimation(view.get(), key);
    dropTracks(view.get(), kind);
    // No start value means starting from the value read on entry.
    if (from.empty())
        from = current;
    auto a = std::make_shared<Animation>();
    a->keyView = view.get();
    a->key = key;
    // The start value shows straight away rather than at the first tick, and is read back below
    // for the comparison in tick().
    writeKind(*view, kind, from);
    a->tracks.push_back({ view, view.get(), kind, from, to, readKind(*view, kind), current });
    a->start = mainLoopNow();
    return a;
}
} // namespace

void Animator::add(const std::shared_ptr<View>& view, const std::string& key, const BasicAnimation& animation,
    AnimationCompletion completion)
{
    // Without a view, or with values of the wrong count, nothing starts and the completion isn't
    // called.
    if (!view)
        return;
    auto a = keyed(view, key, animation.property, animation.from, animation.to);
    if (!a)
        return;
    a->timing = Timing::Basic;
    a->curve = animation.curve;
    a->duration = animation.duration;
    a->repeatCount = animation.repeatCount;
    a->cumulative = animation.cumulative;
    a->autoreverses = animation.autoreverses;
    a->removedOnCompletion = animation.removedOnCompletion;
    a->completion = std::move(completion);
    start(std::move(a));
}

void Animator::add(const std::shared_ptr<View>& view, const std::string& key, const SpringAnimation& animation,
    AnimationCompletion completion)
{
    if (!view)
        return;
    auto a = keyed(view, key, animation.property, animation.from, animation.to);
    if (!a)
        return;
    // Bounciness lowers the damping, speed raises the stiffness.
    double b = std::clamp(animation.bounciness, 0.0, 20.0);
    double sp = std::clamp(animation.speed, 0.0, 20.0);
    a->timing = Timing::PhysicalSpring;
    // Bounciness 10 gives 1 - 0.425 = 0.575, and 20 gives 0.15, so the spring is never wholly
    // undamped. On the next line speed 12 gives a frequency of 6 + 18 = 24.
    a->zeta = 1.0 - 0.85 * b / 20.0;
    a->omega = 6.0 + 1.5 * sp;
    a->velocity = 0;
    // This spring has no set duration; its end is worked out from damping and frequency, which
    // must be set first.
    a->settle = settleTime(a->zeta, a->omega, 0);
    a->completion = std::move(completion);
    start(std::move(a));
}

bool Animator::hasAnimation(const View* view, const std::string& key)
{
    return std::any_of(state().animations.begin(), state().animations.end(),
        [&](auto& a) { return a->keyView == view && a->key == key; });
}

void Animator::removeAnimation(const View* view, const std::string& key)
{
    std::vector<std::pair<AnimationCompletion, bool>> completions;
    auto& list = state().animations;
    for (auto& a : std::vector(list)) {
        if (a->keyView != view || a->key != key)
            continue;
        // Such an animation is a temporary display, so the earlier value returns. Others leave the
        // view where it stands at this moment.
        if (a->timing == Timing::Basic && a->removedOnCompletion) {
            for (auto& t : a->tracks)
                if (auto v = t.view.lock())
                    writeKind(*v, t.kind, t.model);
        }
        completions.emplace_back(std::move(a->completion), false);
        std::erase(list, a);
    }
    stopTimerIfIdle();
    runCompletions(completions);
}

void Animator::removeAllAnimations(const View* view)
{
    std::vector<std::pair<AnimationCompletion, bool>> completions;
    auto& list = state().animations;
    for (auto& a : std::vector(list)) {
        bool touches = a->keyView == view || std::any_of(a->tracks.begin(), a->tracks.end(), [&](auto& t) { return t.raw == view; });
        if (!touches)
            continue;
        // A block animation may move several views: it loses this view's tracks and runs on for
        // the rest. It goes, with its completion told false, when it has no tracks left or was
        // keyed to this view. Values stay as they are.
        std::erase_if(a->tracks, [&](auto& t) { return t.raw == view; });
        if (a->keyView == view || a->tracks.empty()) {
            completions.emplace_back(std::move(a->completion), false);
            std::erase(list, a);
        }
    }
    stopTimerIfIdle();
    runCompletions(completions);
}

// Stops keyed animations of the view; block animations that move it carry on. Pausing again keeps
// the first pause time.
void Animator::pause(const View* view)
{
    for (auto& a : state().animations) {
        if (a->keyView == view && !a->paused) {
            a->paused = true;
            a->pausedAt = mainLoopNow();
        }
    }
}

void Animator::resume(const View* view)
{
    for (auto& a : state().animations) {
        if (a->keyView == view && a->paused) {
            a->paused = false;
            // Moves the start by the length of the pause. Started at 10, paused at 12 and resumed
            // at 15, it now starts at 13 and still has 2 seconds behind it.
            a->start += mainLoopNow() - a->pausedAt;
        }
    }
}

// Paused animations count too, and so does a keyed one whose tracks another animation has taken
// over.
bool Animator::isAnimating(const View* view)
{
    for (auto& a : state().animations) {
        if (a->keyView == view)
            return true;
        for (auto& t : a->tracks)
            if (t.raw == view)
                return true;
    }
    return false;
}

size_t Animator::runningCount() { return state().animations.size(); }

namespace {

// How long an animation runs from its start to its end (infinity for one
// that repeats without end).
double length(const Animation& a)
{
    switch (a.timing) {
    case Timing::PhysicalSpring:
        return a.settle;
    case Timing::Basic:
        // Three auto-reversing repeats of 0.5 seconds last 3 * 2 * 0.5 = 3 seconds.
        return a.repeatCount * (a.autoreverses ? 2 : 1) * a.duration;
    default:
        return a.duration;
    }
}

} // namespace

// Compares the full length without the delay, not the time still left.
size_t Animator::runningCount(double lastingAtMost)
{
    const auto& list = state().animations;
    return size_t(std::count_if(list.begin(), list.end(), [lastingAtMost](const auto& a) { return length(*a) <= lastingAtMost; }));
}

void Animator::finishAll() { finishAll(kInfinity); }

void Animator::finishAll(double lastingAtMost)
{
    std::vector<std::pair<AnimationCompletion, bool>> completions;
    auto& list = state().animations;
    for (auto& a : std::vector(list)) {
        // An endless animation has no end state to jump to, so it keeps running even when the
        // limit is infinite.
        if (a->timing == Timing::Basic && !std::isfinite(a->repeatCount))
            continue;
        if (length(*a) > lastingAtMost)
            continue;
        bool done = false;
        // An infinite time takes progress() into its finished branch, which gives the right final
        // multiple for cumulative and auto-reversing repeats. Other timings end at their end
        // value, so 1 will do.
        double p = a->timing == Timing::Basic ? progress(*a, std::numeric_limits<double>::infinity(), done) : 1;
        finishAnimation(*a, p);
        completions.emplace_back(std::move(a->completion), true);
        std::erase(list, a);
    }
    stopTimerIfIdle();
    runCompletions(completions);
}

// Drops everything without calling completions or putting values back; views stay as they were
// last written.
void Animator::reset()
{
    auto& s = state();
    s.animations.clear();
    if (s.timer)
        s.timer->invalidate();
    s.timer.reset();
    s.disabled = 0;
    s.claims.clear();
}

std::vector<double> Animator::read(const View& view, AnimatedProperty property) { return readKind(view, kindOf(property)); }

void Animator::write(View& view, AnimatedProperty property, const std::vector<double>& value)
{
    Kind kind = kindOf(property);
    // A value with the wrong count of numbers is ignored, which keeps writeKind() from reading
    // past its end.
    if (value.size() == readKind(view, kind).size())
        writeKind(view, kind, value);
}

} // namespace ui
