/*
 * Keeps a tree of views in which parents own children through shared pointers and children point
 * back plainly, so each attach and detach must update both sides together. Position is stored as
 * centre, bounds and transform; the frame is computed from these, and hit-testing and point
 * conversion climb and descend the tree with the same three values. Size changes flow from
 * setFrame() or setBounds() to autoresizing of the children and then to the boundsDidChange()
 * hook, while layout waits for layoutIfNeeded(). Focus and the redraw counter are shared by all
 * views in the process.
 */
#include "platform/ui/core/View.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace ui {

namespace {
std::atomic<uint64_t> g_displayGeneration { 1 };
// Weak, so focus does not keep a view alive: once the focused view is destroyed, lock() gives null
// and there is simply no first responder.
std::weak_ptr<View> g_firstResponder;

Rect boundingBox(const Rect& r, const AffineTransform& t)
{
    // All four corners are needed, since a rotation can make any of them the outermost. A 100 x 40
    // box about its centre becomes 40 x 100 after a quarter turn.
    Point pts[4] = { t.apply({ r.minX(), r.minY() }), t.apply({ r.maxX(), r.minY() }), t.apply({ r.minX(), r.maxY() }),
        t.apply({ r.maxX(), r.maxY() }) };
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}
} // namespace

uint64_t View::displayGeneration() { return g_displayGeneration.load(); }
void View::bumpDisplayGeneration() { ++g_displayGeneration; }

View::View(Rect frame)
{
    // Called from the constructor, so the boundsDidChange() that runs is the base's empty one; a
    // subclass override does not see the initial size.
    setFrame(frame);
}

View::~View()
{
    // A child may outlive its parent when others hold it, so its plain back pointer must be
    // cleared here. None of the move hooks run.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
}

Rect View::frame() const
{
    // The box is laid around (0, 0) so that the transform acts about the centre. The bounds origin
    // is left out, so scrolling the content does not move the frame.
    Rect local { -m_bounds.size.width / 2, -m_bounds.size.height / 2, m_bounds.size.width, m_bounds.size.height };
    Rect box = m_transform.isIdentity() ? local : boundingBox(local, m_transform);
    return box.offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    Rect old = m_bounds;
    if (m_transform.isIdentity()) {
        m_bounds.size = frame.size;
    }
    // With a transform the platform leaves the frame setter undefined; keep
    // the size and move only the centre, which is what callers expect.
    m_center = { frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2 };
    // Size and centre are both set by now, so the children's resizing and the hook see the final
    // geometry. A mere move skips all three calls.
    if (old.size != m_bounds.size) {
        setNeedsLayout();
        resizeSubviews(old.size);
        boundsDidChange(old);
    }
    bumpDisplayGeneration();
}

void View::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    Rect old = m_bounds;
    m_bounds = bounds;
    // A change of the bounds origin alone, as in scrolling, needs no layout or autoresizing, but
    // boundsDidChange() below still reports it.
    if (old.size != bounds.size) {
        setNeedsLayout();
        resizeSubviews(old.size);
    }
    boundsDidChange(old);
    bumpDisplayGeneration();
}

void View::setCenter(Point center)
{
    if (center == m_center)
        return;
    m_center = center;
    bumpDisplayGeneration();
}

void View::setTransform(const AffineTransform& t)
{
    if (t == m_transform)
        return;
    m_transform = t;
    bumpDisplayGeneration();
}

void View::setLeft(double x) { auto f = frame(); f.origin.x = x; setFrame(f); }
void View::setTop(double y) { auto f = frame(); f.origin.y = y; setFrame(f); }
// The size is kept and the origin follows: with x 10 and width 50, setRight(100) gives x 50.
void View::setRight(double right) { auto f = frame(); f.origin.x = right - f.size.width; setFrame(f); }
void View::setBottom(double bottom) { auto f = frame(); f.origin.y = bottom - f.size.height; setFrame(f); }
void View::setCenterX(double x) { setCenter({ x, m_center.y }); }
void View::setCenterY(double y) { setCenter({ m_center.x, y }); }
void View::setWidth(double w) { auto f = frame(); f.size.width = w; setFrame(f); }
void View::setHeight(double h) { auto f = frame(); f.size.height = h; setFrame(f); }
void View::setOrigin(Point p) { auto f = frame(); f.origin = p; setFrame(f); }
void View::setSize(Size s) { auto f = frame(); f.size = s; setFrame(f); }

namespace {
// One axis of autoresizing: the flexible parts among (start margin, length,
// end margin) share `delta` in proportion to their sizes, or equally when
// they are all zero.
void resizeAxis(double& start, double& length, double end, bool flexStart, bool flexLength, bool flexEnd, double delta)
{
    int n = int(flexStart) + int(flexLength) + int(flexEnd);
    if (n == 0 || delta == 0)
        return;
    // Example: start 10, length 60, end 30 with the length and end flexible and delta 90. The
    // total is 90, so the length takes 60/90 of the change and becomes 120, the start stays 10,
    // and the end is left with 60.
    double total = (flexStart ? start : 0) + (flexLength ? length : 0) + (flexEnd ? end : 0);
    double kStart, kLength;
    if (total > 0) {
        kStart = flexStart ? start / total : 0;
        kLength = flexLength ? length / total : 0;
    } else {
        // Also reached when negative margins, from a child that overhangs its parent, bring the
        // total to zero or below; each of the n flexible parts then takes 1/n.
        kStart = flexStart ? 1.0 / n : 0;
        kLength = flexLength ? 1.0 / n : 0;
    }
    start += delta * kStart;
    // Shrinking stops at zero, so a large negative delta cannot produce a negative length.
    length = std::max(0.0, length + delta * kLength);
}
} // namespace

void View::resizeSubviews(Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    double dw = m_bounds.size.width - oldSize.width, dh = m_bounds.size.height - oldSize.height;
    // Iterates over a copy, because setFrame() runs an overridable hook that may add or remove
    // subviews; the copy also keeps each child alive meanwhile.
    for (auto& child : std::vector<std::shared_ptr<View>>(m_subviews)) {
        unsigned m = child->m_autoresizingMask;
        if (m == AutoresizingMask::None)
            continue;
        Rect f = child->frame();
        double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
        // The end margin is measured against the old size, as the child's frame still reflects the
        // layout from before the change.
        resizeAxis(x, w, oldSize.width - (x + w), m & AutoresizingMask::FlexibleLeftMargin, m & AutoresizingMask::FlexibleWidth,
            m & AutoresizingMask::FlexibleRightMargin, dw);
        resizeAxis(y, h, oldSize.height - (y + h), m & AutoresizingMask::FlexibleTopMargin, m & AutoresizingMask::FlexibleHeight,
            m & AutoresizingMask::FlexibleBottomMargin, dh);
        child->setFrame({ x, y, w, h });
    }
}

// ---- tree ----

Window* View::window() const
{
    // Starts at this view itself, so a window is its own window. The cast is needed only because
    // asWindow() is not const.
    for (const View* v = this; v; v = v->superview()) {
        if (auto* w = const_cast<View*>(v)->asWindow())
            return w;
    }
    return nullptr;
}

void View::attach(const std::shared_ptr<View>& view, size_t index)
{
    if (!view || view.get() == this)
        return;
    // Read before any detaching, which would cut the path to the old window.
    Window* oldWindow = view->window();
    if (View* old = view->m_superview) {
        if (old == this) {
            // Moving within the same parent: reorder only.
            auto& v = m_subviews;
            auto it = std::find(v.begin(), v.end(), view);
            size_t cur = static_cast<size_t>(it - v.begin());
            v.erase(it);
            // The index counts positions with the view still in place, and erasing it shifts the
            // later ones down. Moving A to index 2 in [A, B, C] leaves [B, C] and index 1, giving
            // [B, A, C], so A still lands just before C.
            if (index > cur)
                --index;
            v.insert(v.begin() + static_cast<long>(std::min(index, v.size())), view);
            bumpDisplayGeneration();
            return;
        }
        // A move that keeps the view in the same window (or in none, as a
        // screen's views are while it loads) is not a removal: a focused
        // input stays focused.
        view->detachFromSuperview(old->window() == window());
    }
    view->willMoveToSuperview(this);
    // An index past the end is clamped to an append, which is how addSubview() works with the
    // largest size_t. The list and the back pointer are both set before the hooks that follow, so
    // these see a complete tree.
    m_subviews.insert(m_subviews.begin() + static_cast<long>(std::min(index, m_subviews.size())), view);
    view->m_superview = this;
    didAddSubview(view.get());
    view->didMoveToSuperview();
    view->notifyMoveToWindow(oldWindow);
    setNeedsLayout();
    bumpDisplayGeneration();
}

void View::notifyMoveToWindow(Window* oldWindow)
{
    Window* now = window();
    // Comparing with oldWindow is not enough: a move within one window passes through a detach
    // that sets m_lastWindow to null, and the views must then hear that they are back. When both
    // match, the whole subtree is skipped.
    if (now == oldWindow && now == m_lastWindow)
        return;
    m_lastWindow = now;
    didMoveToWindow();
    // The parent hears first and its hook may change its subviews, hence the copy.
    for (auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        child->notifyMoveToWindow(oldWindow);
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, std::numeric_limits<size_t>::max()); }
void View::insertSubview(const std::shared_ptr<View>& view, size_t index) { attach(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    // Taking the sibling's own index pushes the sibling one place up, so the view ends just behind
    // it. An unknown sibling means an append, in front of all others; insertSubviewAbove() does
    // the same.
    attach(view, it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    attach(view, it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()) + 1);
}

void View::removeFromSuperview() { detachFromSuperview(); }

const std::any* View::associatedValue(const std::string& key) const
{
    auto it = m_associated.find(key);
    // Points into the map: it stays valid while the key exists, though setting the key again
    // changes the value behind it.
    return it == m_associated.end() ? nullptr : &it->second;
}

void View::setAssociatedValue(const std::string& key, std::any value)
{
    if (value.has_value())
        m_associated[key] = std::move(value);
    else
        m_associated.erase(key);
}

void View::detachFromSuperview(bool keepFocus)
{
    View* parent = m_superview;
    if (!parent)
        return;
    // Both stay alive through the hooks below (the parent when it is owned
    // by a shared_ptr; the child is owned by the parent).
    auto keepParent = parent->weak_from_this().lock();
    auto self = shared_from_this();
    Window* oldWindow = window();
    // Checked while the view is still linked, as isDescendantOf() follows superviews; it also
    // matches the view itself. canResignFirstResponder() is not asked, so an input cannot refuse
    // when its subtree leaves.
    if (auto responder = currentFirstResponder(); !keepFocus && responder && responder->isDescendantOf(this)) {
        g_firstResponder.reset();
        responder->didResignFirstResponder();
    }
    // These two hooks run while the child is still listed and linked; the two after the erase see
    // it without a superview.
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    auto& v = parent->m_subviews;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    m_superview = nullptr;
    didMoveToSuperview();
    notifyMoveToWindow(oldWindow);
    parent->setNeedsLayout();
    bumpDisplayGeneration();
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // A copy of the pointer is taken because erase() destroys the slot, which may hold the last
    // reference to the view.
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(keep);
    bumpDisplayGeneration();
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), keep);
    bumpDisplayGeneration();
}

bool View::isDescendantOf(const View* view) const
{
    // Starts at this view, so a view counts as its own descendant; a null argument matches
    // nothing.
    for (const View* v = this; v; v = v->superview())
        if (v == view)
            return true;
    return false;
}

View* View::viewWithTag(int64_t tag)
{
    // Searches depth first, the view before its children and back to front among siblings, so the
    // first match wins when tags repeat. Tags start at 0, so looking for 0 finds the first view
    // left untagged, often this one.
    if (m_tag == tag)
        return this;
    for (auto& child : m_subviews)
        if (auto* found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

View* View::viewWithIdentifier(const std::string& id)
{
    if (m_identifier == id)
        return this;
    for (auto& child : m_subviews)
        if (auto* found = child->viewWithIdentifier(id))
            return found;
    return nullptr;
}

// ---- appearance ----

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    // Hiding takes focus from anything in the subtree without asking canResignFirstResponder(),
    // and showing the view again does not give it back.
    if (auto responder = currentFirstResponder(); hidden && responder && responder->isDescendantOf(this)) {
        g_firstResponder.reset();
        responder->didResignFirstResponder();
    }
    bumpDisplayGeneration();
}

void View::setAlpha(double alpha)
{
    // Clamped before the comparison, so setting 1.5 on a view already at 1 changes nothing and
    // causes no redraw.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    bumpDisplayGeneration();
}

void View::setBackgroundColor(const Color& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    bumpDisplayGeneration();
}

void View::setClipsToBounds(bool clips) { m_clipsToBounds = clips; bumpDisplayGeneration(); }
void View::setCornerRadius(double radius) { m_cornerRadius = radius; bumpDisplayGeneration(); }
void View::setBorderWidth(double width) { m_borderWidth = width; bumpDisplayGeneration(); }
void View::setBorderColor(const Color& color) { m_borderColor = color; bumpDisplayGeneration(); }
void View::setContentMode(ContentMode mode) { m_contentMode = mode; bumpDisplayGeneration(); }

const Color& View::tintColor() const
{
    // The nearest view with its own tint wins, this one first, so a tint set on a parent reaches
    // every descendant that has none.
    for (const View* v = this; v; v = v->superview())
        if (v->m_hasTint)
            return v->m_tintColor;
    static const Color systemTint = Color::rgb(0, 122, 255);
    return systemTint;
}

void View::setTintColor(const Color& color)
{
    // A separate flag marks the tint as set, so any colour, even a clear one, stops the search in
    // tintColor().
    m_hasTint = true;
    m_tintColor = color;
    bumpDisplayGeneration();
}

// ---- hit-testing ----

bool View::pointInside(Point point) const
{
    return Rect({ m_bounds.origin, m_bounds.size }).contains(point);
}

View* View::hitTest(Point point)
{
    // Returning here shuts out the whole subtree, not just this view.
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled)
        return nullptr;
    bool inside = pointInside(point);
    // Without clipping, a point outside still goes on to the subviews, so a child that overhangs
    // its parent can be hit there.
    if (!inside && m_clipsToBounds)
        return nullptr;
    // Walks from the last subview back, since later ones lie in front and must get the touch
    // first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto& child = *it;
        Point p = convertPointTo(point, child.get());
        if (auto* hit = child->hitTest(p))
            return hit;
    }
    return inside ? this : nullptr;
}

namespace {
// Point in `view`'s bounds coordinates -> point in its superview's coordinates.
Point toSuper(const View* view, Point p)
{
    // Example: bounds origin (0, 50), size 100 x 200, centre (60, 120), no transform. Point (10,
    // 70) lies at (-40, -80) from the middle of the bounds, which gives (20, 40) in the superview.
    Rect b = view->bounds();
    Point local { p.x - b.origin.x - b.size.width / 2, p.y - b.origin.y - b.size.height / 2 };
    Point t = view->transform().apply(local);
    return { t.x + view->center().x, t.y + view->center().y };
}
Point fromSuper(const View* view, Point p)
{
    // Undoes toSuper() in reverse order: centre first, then the transform, then the bounds; (20,
    // 40) in that example returns to (10, 70).
    Point local { p.x - view->center().x, p.y - view->center().y };
    Point t = view->transform().inverted().apply(local);
    Rect b = view->bounds();
    return { t.x + b.origin.x + b.size.width / 2, t.y + b.origin.y + b.size.height / 2 };
}
} // namespace

Point View::convertPointTo(Point point, const View* view) const
{
    // Up to the root, then down to `view`.
    Point p = point;
    // Stops at the root without applying the root's own centre or transform, so the root's bounds
    // space is the common ground, and the result for a null view.
    for (const View* v = this; v && v->superview(); v = v->superview())
        p = toSuper(v, p);
    if (!view)
        return p;
    std::vector<const View*> chain;
    for (const View* v = view; v && v->superview(); v = v->superview())
        chain.push_back(v);
    // The chain was gathered from the view upwards, but the descent has to begin just below the
    // root, so it is walked backwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromSuper(*it, p);
    return p;
}

Point View::convertPointFrom(Point point, const View* view) const
{
    // The point is already in the root's space here, so only the descent is needed.
    if (!view) {
        std::vector<const View*> chain;
        for (const View* v = this; v && v->superview(); v = v->superview())
            chain.push_back(v);
        Point p = point;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            p = fromSuper(*it, p);
        return p;
    }
    return view->convertPointTo(point, this);
}

Rect View::convertRectTo(const Rect& rect, const View* view) const
{
    Point a = convertPointTo({ rect.minX(), rect.minY() }, view);
    Point b = convertPointTo({ rect.maxX(), rect.maxY() }, view);
    // A flip or half turn swaps the two corners; taking the minimum and the absolute difference
    // keeps the origin at the top left and the size positive.
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y) };
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const
{
    Point a = convertPointFrom({ rect.minX(), rect.minY() }, view);
    Point b = convertPointFrom({ rect.maxX(), rect.maxY() }, view);
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y) };
}

// ---- touches ----

void View::touchesBegan(const std::vector<Touch>& touches) { if (auto* s = superview()) s->touchesBegan(touches); }
// Each default handler passes the touches up one level, so the climb ends at the first override
// that does not call the base, or at the root, where they are dropped.
void View::touchesMoved(const std::vector<Touch>& touches) { if (auto* s = superview()) s->touchesMoved(touches); }
void View::touchesEnded(const std::vector<Touch>& touches) { if (auto* s = superview()) s->touchesEnded(touches); }
void View::touchesCancelled(const std::vector<Touch>& touches) { if (auto* s = superview()) s->touchesCancelled(touches); }

// ---- first responder ----

bool View::becomeFirstResponder()
{
    // Checked before the current responder is asked to give up, so a view that cannot take focus
    // does not cost another view its own.
    if (!canBecomeFirstResponder())
        return false;
    auto current = g_firstResponder.lock();
    if (current.get() == this)
        return true;
    // The old responder gets its didResignFirstResponder() before the new one is recorded. If it
    // refuses, focus stays where it was.
    if (current && !current->resignFirstResponder())
        return false;
    g_firstResponder = weak_from_this();
    bumpDisplayGeneration();
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder()
{
    if (g_firstResponder.lock().get() == this) {
        if (!canResignFirstResponder())
            return false;
        // Cleared before the hook, so isFirstResponder() is already false inside it. A view
        // without focus skips all this and reports success.
        g_firstResponder.reset();
        bumpDisplayGeneration();
        didResignFirstResponder();
    }
    return true;
}

bool View::isFirstResponder() const { return g_firstResponder.lock().get() == this; }
std::shared_ptr<View> View::currentFirstResponder() { return g_firstResponder.lock(); }

// ---- layout ----

void View::setNeedsLayout()
{
    // Marks this view alone; superviews are not told, which is why layoutIfNeeded() visits
    // children even below a view that needs no layout.
    m_needsLayout = true;
    bumpDisplayGeneration();
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so a setNeedsLayout() made during layoutSubviews() survives for
        // the next pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // Children come after their parent, so those it has just resized are laid out in the same
    // pass. The copy guards against changes to the list on the way.
    for (auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        child->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const
{
    // The base ignores the proposed size and answers its current one, so sizeToFit() has an effect
    // only where a subclass overrides this.
    return m_bounds.size;
}

void View::sizeToFit()
{
    Size s = sizeThatFits(m_bounds.size);
    auto f = frame();
    f.size = s;
    // The frame's origin is kept, so an untransformed view grows to the right and downwards.
    setFrame(f);
}

void View::sizeToFit(double maxWidth)
{
    sizeToFit();
    // Only the width is capped: a fitted 180 with a limit of 120 becomes 120, and a negative limit
    // gives 0. The height stays as fitted.
    setWidth(std::min(width(), std::max(0.0, maxWidth)));
}

void View::setNeedsDisplay() { bumpDisplayGeneration(); }

} // namespace ui
