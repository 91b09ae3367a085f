/*
 * Turns a list of bar items into subviews and places them in a row. setItems() fills two lists
 * that share an index, the items and their views, with a null view for a space. layoutSubviews()
 * and viewForItem() rely on that pairing, so the lists have to change together. Layout runs later,
 * on the request made at the end of setItems().
 */
#include "platform/ui/controls/Toolbar.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Canvas.h"

namespace ui {

Toolbar::Toolbar(Rect frame) : View(frame) {}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated)
{
    (void)animated;
    for (auto& v : m_itemViews)
        if (v)
            v->removeFromSuperview();
    m_items = std::move(items);
    // Null items go before the loop, which dereferences each item and adds one view slot for it.
    std::erase(m_items, nullptr);
    m_itemViews.clear();
    for (auto& item : m_items) {
        std::shared_ptr<View> view;
        if (item->customView()) {
            view = item->customView();
        } else if (!item->isFlexibleSpace() && !item->isFixedSpace()) {
            auto button = Button::buttonWithType(ButtonType::System);
            if (item->image())
                button->setImage(item->image());
            if (!item->title().empty())
                button->setTitle(item->title());
            if (item->tintColor())
                button->setTintColor(*item->tintColor());
            button->setEnabled(item->isEnabled());
            // The button's action holds the item weakly, so a button that outlives its item does
            // nothing when tapped and doesn't keep the item alive.
            std::weak_ptr<BarButtonItem> weak = item;
            button->addAction([weak](Control&) {
                if (auto i = weak.lock())
                    i->perform();
            }, ControlEvent::TouchUpInside);
            button->sizeToFit();
            view = button;
        }
        if (view)
            addSubview(view);
        // A space pushes a null view here to keep the indexes of the two lists in step.
        m_itemViews.push_back(view);
    }
    setNeedsLayout();
}

void Toolbar::setBarTintColor(const Color& c)
{
    m_barTint = c;
    setNeedsDisplay();
}

void Toolbar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool t)
{
    m_translucent = t;
    setNeedsDisplay();
}

View* Toolbar::viewForItem(const BarButtonItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return m_itemViews[i].get();
    return nullptr;
}

// Works in two passes: the first adds up the fixed widths and counts the flexible spaces, the
// second places the items from the left margin with the flexible width known.
void Toolbar::layoutSubviews()
{
    Rect b = bounds();
    double used = 0;
    int flexible = 0;
    std::vector<double> widths(m_items.size(), 0);
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto& item = m_items[i];
        if (item->isFlexibleSpace()) {
            ++flexible;
            continue;
        }
        // A fixed space takes its width even when that is 0; for other items a width of 0 means
        // the view's present width.
        if (item->isFixedSpace())
            widths[i] = item->width();
        else if (item->width() > 0)
            widths[i] = item->width();
        else if (m_itemViews[i])
            widths[i] = m_itemViews[i]->frame().size.width;
        used += widths[i];
    }
    size_t gaps = m_items.empty() ? 0 : m_items.size() - 1;
    // With a bar of 320, four items and 100 points of fixed widths, 320 - 32 - 100 - 24 = 164 is
    // left for the flexible spaces.
    double free = b.width() - 2 * kMargin - used - kSpacing * double(gaps);
    // When the items don't fit, flexible spaces shrink to 0 rather than going negative, and the
    // row runs on past the right margin.
    double flex = flexible > 0 ? std::max(0.0, free / flexible) : 0;
    double x = b.minX() + kMargin;
    for (size_t i = 0; i < m_items.size(); ++i) {
        double w = m_items[i]->isFlexibleSpace() ? flex : widths[i];
        if (auto& v = m_itemViews[i]) {
            double h = v->frame().size.height;
            v->setFrame({ x, b.midY() - h / 2, w, h });
        }
        x += w + kSpacing;
    }
}

Size Toolbar::sizeThatFits(Size size) const { return { size.width > 0 ? size.width : bounds().size.width, kHeight }; }

void Toolbar::drawRect(Canvas& canvas, const Rect& rect)
{
    // The black style takes the place of the bar tint, which stays stored for a return to the
    // default style.
    Color tint = m_barStyle == BarStyle::Black ? Color::white(0.1) : m_barTint;
    canvas.fillRect(rect, m_translucent ? tint.withAlpha(0.94) : tint);
    canvas.fillRect({ rect.x(), rect.y(), rect.width(), 0.5 }, Color::white(0, 0.3));
}

} // namespace ui
