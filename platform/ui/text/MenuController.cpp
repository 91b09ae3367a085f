/*
 * Builds the menu's views afresh each time it is shown and drops them when it is hidden. Items and
 * target rectangle have to be set beforehand, because showing reads them once to filter the items
 * and place the bar. A tapped button passes its index to choose(), which looks it up in m_visible,
 * so the buttons and that list must be made and dropped together. The overlay and bar are held
 * strongly, the target view and responder weakly, so the menu does not keep those two alive.
 */
#include "platform/ui/text/MenuController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Font.h"

#include <algorithm>

namespace ui {

namespace {

// Covers the window while the menu shows: a touch outside the bar hides it.
class MenuOverlay : public View {
public:
    using View::View;
    void touchesBegan(const std::vector<Touch>&) override { MenuController::shared().setMenuVisible(false); }
    std::string className() const override { return "MenuOverlay"; }
};

// The dark rounded bar with a small arrow towards the target.
class MenuBar : public View {
public:
    MenuBar(Rect frame, double arrowX, bool arrowDown) : View(frame), m_arrowX(arrowX), m_arrowDown(arrowDown) {}
    std::string className() const override { return "MenuBar"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        const Color fill = Color::white(0.1, 0.92);
        // With the arrow down the bar fills 0 to 36 and the tip is at 44; with it up the tip is at
        // 0 and the bar fills 8 to 44.
        double top = m_arrowDown ? 0 : MenuController::kArrowHeight;
        canvas.fillRoundedRect({ 0, top, width(), MenuController::kBarHeight }, 8, fill);
        double a = MenuController::kArrowHeight;
        if (m_arrowDown)
            canvas.fillPath({ { m_arrowX - a, top + MenuController::kBarHeight }, { m_arrowX + a, top + MenuController::kBarHeight },
                                { m_arrowX, top + MenuController::kBarHeight + a } },
                fill);
        else
            canvas.fillPath({ { m_arrowX - a, a }, { m_arrowX + a, a }, { m_arrowX, 0 } }, fill);
    }

private:
    double m_arrowX;
    bool m_arrowDown;
};

} // namespace

MenuController& MenuController::shared()
{
    static MenuController controller;
    return controller;
}

void MenuController::setTargetRect(Rect rect, View* view)
{
    m_targetRect = rect;
    // Without a view the rectangle is later taken as window coordinates.
    m_targetView = view ? view->weak_from_this() : std::weak_ptr<View>();
}

std::vector<std::shared_ptr<Button>> MenuController::itemButtons() const
{
    std::vector<std::shared_ptr<Button>> out;
    if (m_bar)
        for (auto& v : m_bar->subviews())
            if (auto b = std::dynamic_pointer_cast<Button>(v))
                out.push_back(b);
    return out;
}

void MenuController::setMenuVisible(bool visible, bool animated)
{
    (void)animated;
    if (!visible) {
        if (m_overlay)
            m_overlay->removeFromSuperview();
        m_overlay.reset();
        m_bar.reset();
        m_visible.clear();
        return;
    }
    // Clears any earlier menu first, so m_visible starts empty and the early returns below leave
    // nothing showing.
    setMenuVisible(false);
    auto window = Window::keyWindow();
    auto responder = View::currentFirstResponder();
    // The cast of a null pointer gives null, so having no first responder ends in the same return.
    auto* target = dynamic_cast<MenuTarget*>(responder.get());
    if (!window || !target)
        return;
    for (const auto& item : m_items)
        if (target->canPerformAction(item.action))
            m_visible.push_back(item);
    if (m_visible.empty())
        return;
    m_responder = responder;

    // The target in window coordinates (the window itself when the view is
    // gone).
    Rect pointAt = m_targetRect;
    if (auto tv = m_targetView.lock())
        pointAt = tv->convertRectTo(m_targetRect, nullptr);

    const Font font = Font::systemFontOfSize(14);
    const double padding = 12;
    std::vector<double> widths;
    double total = 0;
    for (const auto& item : m_visible) {
        TextStyle style;
        style.font = font;
        double w = TextLayout::measure(item.title, style, { 0, 0 }).width + 2 * padding;
        widths.push_back(w);
        total += w;
    }
    Rect wb = window->bounds();
    // Centres the bar on the target but keeps it 4 points inside the window. The inner max stops
    // the upper limit falling below 4 when the bar is too wide, which std::clamp does not allow.
    double x = std::clamp(pointAt.midX() - total / 2, 4.0, std::max(4.0, wb.width() - total - 4));
    double barTotal = kBarHeight + kArrowHeight;
    // The bar and arrow take 44 points and 20 must stay free above them: a target at 200 gives
    // 156, so the bar goes above; one at 60 gives 16, so it goes below.
    bool above = pointAt.minY() - barTotal >= 20;
    double y = above ? pointAt.minY() - barTotal : std::min(pointAt.maxY(), wb.height() - barTotal);
    // Relative to the bar's left edge; 12 from either end leaves room for the arrow's half width
    // of 8.
    double arrowX = std::clamp(pointAt.midX() - x, 12.0, std::max(12.0, total - 12));

    m_overlay = View::make<MenuOverlay>(wb);
    auto bar = std::make_shared<MenuBar>(Rect { x, y, total, barTotal }, arrowX, above);
    double bx = 0, by = above ? 0 : kArrowHeight;
    for (size_t i = 0; i < m_visible.size(); ++i) {
        auto button = View::make<Button>(Rect { bx, by, widths[i], kBarHeight });
        button->setTitle(m_visible[i].title);
        button->setTitleColor(Color::whiteColor());
        button->setTitleColor(Color::white(0.6), ControlState::Highlighted);
        button->titleLabel()->setFont(font);
        // The index stays right because m_visible is not changed while these buttons show.
        button->addAction([this, i](Control&) { choose(i); }, ControlEvent::TouchUpInside);
        bar->addSubview(button);
        bx += widths[i];
    }
    m_bar = bar;
    m_overlay->addSubview(bar);
    window->addOverlay(m_overlay);
}

void MenuController::choose(size_t index)
{
    if (index >= m_visible.size())
        return;
    // The action is copied because hiding clears m_visible. Hiding comes before performing, so a
    // menu the action itself shows is not taken down again.
    std::string action = m_visible[index].action;
    auto responder = m_responder.lock();
    setMenuVisible(false);
    // Asked again, since the answer may have changed since the menu was shown; a responder that is
    // gone gives null and nothing happens.
    if (auto* target = dynamic_cast<MenuTarget*>(responder.get()); target && target->canPerformAction(action))
        target->performAction(action);
}

void MenuController::reset()
{
    setMenuVisible(false);
    m_items.clear();
    m_targetRect = {};
    m_targetView.reset();
    m_responder.reset();
}

} // namespace ui
