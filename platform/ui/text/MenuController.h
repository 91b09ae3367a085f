#pragma once
// ui::MenuController: the shared edit menu (Copy, Paste, ...) that appears
// in a dark bar over a target rectangle, as the platform's menu controller.
// Its items name actions; when it is shown, the first responder is asked
// which of them it can perform (MenuTarget) and only those appear. Choosing
// one hides the menu and has the first responder perform it; a touch
// anywhere else hides it.
//
// Differences from the platform: actions are names, not selectors, and the
// responder chain is the first responder alone; the bar is a view the
// window shows above everything else.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/core/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;

struct MenuItem {
    std::string title;
    std::string action;
};

// What a view that can be the first responder does with menu actions.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;
    virtual bool canPerformAction(const std::string& action) const = 0;
    virtual void performAction(const std::string& action) = 0;
};

class MenuController {
public:
    static constexpr double kBarHeight = 36;
    static constexpr double kArrowHeight = 8;

    static MenuController& shared();

    const std::vector<MenuItem>& menuItems() const { return m_items; }
    void setMenuItems(std::vector<MenuItem> items) { m_items = std::move(items); }
    // The rectangle the menu points at, in `view`'s coordinates.
    void setTargetRect(Rect rect, View* view);

    bool isMenuVisible() const { return static_cast<bool>(m_overlay); }
    // Showing needs a first responder that can perform at least one item
    // and a key window; otherwise nothing shows.
    void setMenuVisible(bool visible, bool animated = false);

    // While shown: the items that appear and the bar's buttons, in order.
    const std::vector<MenuItem>& visibleItems() const { return m_visible; }
    std::vector<std::shared_ptr<Button>> itemButtons() const;
    std::shared_ptr<View> menuView() const { return m_bar; }

    // Hides and forgets everything (tests).
    void reset();

private:
    MenuController() = default;
    void choose(size_t index);

    std::vector<MenuItem> m_items;
    std::vector<MenuItem> m_visible;
    Rect m_targetRect;
    std::weak_ptr<View> m_targetView;
    std::weak_ptr<View> m_responder;
    std::shared_ptr<View> m_overlay;
    std::shared_ptr<View> m_bar;
};

} // namespace ui
