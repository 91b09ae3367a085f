/*
 * Keeps a list of actions with event masks and turns one touch at a time into those events.
 * touchesBegan() records the touch's identifier, the later handlers act only while one is
 * recorded, and ending or cancelling resets it to -1. Each handler updates the highlight and runs
 * the tracking hook before it sends events, so actions see the settled state. Handlers also hold a
 * strong reference to the control, since a hook or an action may drop the last one elsewhere.
 */
#include "platform/ui/controls/Control.h"

#include "platform/ui/core/Touch.h"

#include <algorithm>

namespace ui {

Control::Control(Rect frame) : View(frame) {}
Control::~Control() = default;

void Control::addTarget(const void* target, Action action, ControlEvents events)
{
    // Every stored entry has a callable action and at least one event bit; removeTarget() keeps
    // this true by erasing entries whose mask becomes 0.
    if (!action || events == 0)
        return;
    // The action is shared so that a send in progress can go on holding it after its entry is
    // erased.
    m_entries.push_back({ m_nextId++, target, events, std::make_shared<Action>(std::move(action)) });
}

void Control::removeTarget(const void* target, ControlEvents events)
{
    // Only the given bits are cleared: an entry for TouchUpInside and ValueChanged that loses
    // TouchUpInside stays for ValueChanged. A null target matches keyed entries as well as those
    // without a key.
    for (auto& e : m_entries)
        if (!target || e.target == target)
            e.events &= ~events;
    std::erase_if(m_entries, [](const Entry& e) { return e.events == 0; });
}

ControlEvents Control::allControlEvents() const
{
    ControlEvents all = 0;
    for (const auto& e : m_entries)
        all |= e.events;
    return all;
}

size_t Control::actionCount(ControlEvents events) const
{
    // An entry counts once, however many of the asked events it matches.
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(ControlEvents events)
{
    // Actions may remove this control or change the action list: keep the
    // control alive and walk a snapshot.
    auto self = weak_from_this().lock();
    // An entry matching several of the sent events is copied once and so runs once. An action
    // removed by an earlier one in the same send still runs; one added meanwhile waits for the
    // next send.
    std::vector<std::shared_ptr<Action>> actions;
    for (const auto& e : m_entries)
        if (e.events & events)
            actions.push_back(e.action);
    for (auto& a : actions)
        (*a)(*this);
}

void Control::setEnabled(bool enabled)
{
    // Setting the same value again stops here, so stateDidChange() runs only on a real change.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The highlight is cleared directly, not through setHighlighted(), so that stateDidChange()
    // runs once, after all the flags are set.
    if (!enabled) {
        m_highlighted = false;
        m_tracking = false;
    }
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

ControlState Control::state() const
{
    ControlState s = ControlState::Normal;
    if (m_highlighted)
        s = s | ControlState::Highlighted;
    if (!m_enabled)
        s = s | ControlState::Disabled;
    if (m_selected)
        s = s | ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a)
{
    m_hAlign = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a)
{
    m_vAlign = a;
    setNeedsLayout();
}

View* Control::hitTest(Point point)
{
    // Returning before View::hitTest() keeps touches from the subviews of a disabled control too.
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point);
}

bool Control::touchIsInside(const Touch& touch) const
{
    Point p = touch.location(this);
    Rect b = bounds();
    double slop = dragSlop();
    // A negative inset enlarges the rectangle. With the default slop of 70, an 80 by 40 control
    // accepts x from -70 to 150 and y from -70 to 110 in its own coordinates.
    return b.insetBy(-slop, -slop).contains(p);
}

void Control::touchesBegan(const std::vector<Touch>& touches)
{
    if (touches.empty() || !m_enabled || m_tracking)
        return;
    auto self = weak_from_this().lock();
    const Touch& touch = touches.front();
    m_trackedTouch = touch.identifier;
    m_touchInside = true;
    // If this returns false the control still highlights and sends its touch events; only the
    // continue, end and cancel hooks are skipped.
    m_tracking = beginTracking(touch);
    setHighlighted(true);
    sendActionsForControlEvents(touch.tapCount > 1 ? (ControlEvent::TouchDown | ControlEvent::TouchDownRepeat) : ControlEvent::TouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches)
{
    // Movement of other fingers is ignored: only the recorded identifier counts.
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.identifier == m_trackedTouch; });
    if (it == touches.end() || m_trackedTouch < 0)
        return;
    auto self = weak_from_this().lock();
    bool inside = touchIsInside(*it);
    bool wasInside = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    if (m_tracking)
        m_tracking = continueTracking(*it);
    // A move that crosses the edge sends the drag event and the enter or exit event in one call,
    // so an action registered for both runs once.
    ControlEvents events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    if (inside != wasInside)
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const std::vector<Touch>& touches)
{
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.identifier == m_trackedTouch; });
    if (it == touches.end() || m_trackedTouch < 0)
        return;
    auto self = weak_from_this().lock();
    Touch touch = *it;
    bool inside = touchIsInside(touch);
    // The touch and the tracking flag are cleared before the hook and the actions run, so both see
    // a control that is no longer tracking.
    m_trackedTouch = -1;
    bool wasTracking = m_tracking;
    m_tracking = false;
    m_touchInside = inside;
    setHighlighted(false);
    if (wasTracking)
        endTracking(touch);
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const std::vector<Touch>& touches)
{
    (void)touches;
    // The list of touches is not searched here: any cancellation ends the recorded touch.
    if (m_trackedTouch < 0)
        return;
    auto self = weak_from_this().lock();
    m_trackedTouch = -1;
    bool wasTracking = m_tracking;
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    if (wasTracking)
        cancelTracking();
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

} // namespace ui
