#pragma once
// ui::Control: the base of views that turn touches into actions (buttons,
// switches, page controls, text fields), as the platform's control. It keeps
// the enabled, selected and highlighted states, tracks a touch that began in
// it, and sends actions registered per control event.
//
// Differences from the platform: an action is a callable given the sender;
// the "target" is an optional key (any pointer, or an object held weakly) so
// that removeTarget() can drop the actions registered for it. A control keeps
// itself alive while it sends actions, so an action may remove the control.
#include "platform/ui/core/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};
constexpr ControlState operator|(ControlState a, ControlState b) { return ControlState(unsigned(a) | unsigned(b)); }
constexpr bool has(ControlState set, ControlState bit) { return (unsigned(set) & unsigned(bit)) != 0; }

// Control events, combinable.
using ControlEvents = uint32_t;
namespace ControlEvent {
constexpr ControlEvents TouchDown = 1u << 0;
constexpr ControlEvents TouchDownRepeat = 1u << 1;
constexpr ControlEvents TouchDragInside = 1u << 2;
constexpr ControlEvents TouchDragOutside = 1u << 3;
constexpr ControlEvents TouchDragEnter = 1u << 4;
constexpr ControlEvents TouchDragExit = 1u << 5;
constexpr ControlEvents TouchUpInside = 1u << 6;
constexpr ControlEvents TouchUpOutside = 1u << 7;
constexpr ControlEvents TouchCancel = 1u << 8;
constexpr ControlEvents ValueChanged = 1u << 12;
constexpr ControlEvents EditingDidBegin = 1u << 16;
constexpr ControlEvents EditingChanged = 1u << 17;
constexpr ControlEvents EditingDidEnd = 1u << 18;
constexpr ControlEvents EditingDidEndOnExit = 1u << 19;
constexpr ControlEvents AllTouchEvents = 0x00000FFFu;
constexpr ControlEvents AllEditingEvents = 0x000F0000u;
constexpr ControlEvents AllEvents = 0xFFFFFFFFu;
} // namespace ControlEvent

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {});
    ~Control() override;

    // Registers `action` for `events`; `target` (may be null) is the key
    // that removeTarget() uses.
    void addTarget(const void* target, Action action, ControlEvents events);
    void addAction(Action action, ControlEvents events) { addTarget(nullptr, std::move(action), events); }
    // An action on an object held weakly: skipped once the object is gone.
    template<typename T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(Control&), ControlEvents events)
    {
        std::weak_ptr<T> weak = target;
        addTarget(target.get(), [weak, method](Control& sender) {
            if (auto t = weak.lock())
                ((*t).*method)(sender);
        }, events);
    }
    template<typename T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), ControlEvents events)
    {
        std::weak_ptr<T> weak = target;
        addTarget(target.get(), [weak, method](Control&) {
            if (auto t = weak.lock())
                ((*t).*method)();
        }, events);
    }
    // Removes the actions of `target` for the events in `events`; a null
    // target removes every action for those events.
    void removeTarget(const void* target, ControlEvents events = ControlEvent::AllEvents);
    void removeAllActions() { removeTarget(nullptr, ControlEvent::AllEvents); }
    // The events with at least one action.
    ControlEvents allControlEvents() const;
    size_t actionCount(ControlEvents events = ControlEvent::AllEvents) const;

    // Sends the actions of every event in `events`, in registration order.
    void sendActionsForControlEvents(ControlEvents events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // A disabled control takes no touches (they pass to the views below).
    View* hitTest(Point point) override;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    std::string className() const override { return "Control"; }

protected:
    // Tracking hooks, as the platform's: return false from begin/continue
    // to stop tracking.
    virtual bool beginTracking(const Touch& touch) { (void)touch; return true; }
    virtual bool continueTracking(const Touch& touch) { (void)touch; return true; }
    virtual void endTracking(const Touch& touch) { (void)touch; }
    virtual void cancelTracking() {}
    // Called when enabled, selected or highlighted changes.
    virtual void stateDidChange() {}
    // How far outside the bounds a dragged touch still counts as inside.
    virtual double dragSlop() const { return 70; }

private:
    struct Entry {
        uint64_t id;
        const void* target;
        ControlEvents events;
        std::shared_ptr<Action> action;
    };
    bool touchIsInside(const Touch& touch) const;

    std::vector<Entry> m_entries;
    uint64_t m_nextId = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    int64_t m_trackedTouch = -1;
    ContentHorizontalAlignment m_hAlign = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vAlign = ContentVerticalAlignment::Center;
};

} // namespace ui
