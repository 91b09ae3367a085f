/*
 * Draws a row of equally wide item buttons over a background and reports taps to its owner. The
 * items hold the data: setItems() makes one button for each and installs a change handler, so a
 * later change to an item refreshes its button. m_items and m_itemViews run in parallel, index by
 * index. A tap goes out through onItemTapped and does not move the selection; the owner does that
 * with setSelectedItem().
 */
#include "platform/ui/navigation/TabBar.h"

#include "platform/ui/controls/Control.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

// Also the least width of a badge; half of it is the corner radius, so a short badge is a circle.
constexpr double kBadgeHeight = 18;

// The view of one item: image above title, badge at the image's top right.
class TabBarButton : public Control {
public:
    TabBarButton(TabBar* bar, std::shared_ptr<TabBarItem> item)
        : m_bar(bar)
        , m_item(std::move(item))
    {
        m_image = std::make_shared<ImageView>();
        m_image->setContentMode(ContentMode::Center);
        m_title = std::make_shared<Label>();
        m_title->setFont(Font::systemFontOfSize(10));
        m_title->setTextAlignment(TextAlignment::Center);
        m_badge = std::make_shared<Label>();
        m_badge->setFont(Font::systemFontOfSize(13));
        m_badge->setTextColor(Color::whiteColor());
        m_badge->setTextAlignment(TextAlignment::Center);
        m_badge->setBackgroundColor(Color::rgb(255, 59, 48));
        m_badge->setClipsToBounds(true);
        m_badge->setCornerRadius(kBadgeHeight / 2);
        // The parts take no touches, so a touch on the image, title or badge reaches the button
        // itself.
        m_badge->setUserInteractionEnabled(false);
        m_image->setUserInteractionEnabled(false);
        m_title->setUserInteractionEnabled(false);
        addSubview(m_image);
        addSubview(m_title);
        addSubview(m_badge);
        refresh();
    }

    // Reads everything afresh from the item and the bar, so callers need not say what changed. An
    // item's own title colour wins over the bar's.
    void refresh()
    {
        bool selected = m_bar->selectedItem() == m_item.get();
        setEnabled(m_item->isEnabled());
        setSelected(selected);
        m_image->setImage(selected ? m_item->selectedImage() : m_item->image());
        m_title->setText(m_item->title());
        Color color = selected ? m_item->selectedTitleColor().value_or(m_bar->selectedTitleColor())
                               : m_item->titleColor().value_or(m_bar->unselectedTitleColor());
        m_title->setTextColor(color);
        // Hidden only when there is no value; an empty string still shows a badge without text.
        m_badge->setHidden(!m_item->badgeValue());
        m_badge->setText(m_item->badgeValue().value_or(""));
        // A changed badge text or a title that came or went alters the frames.
        setNeedsLayout();
    }

    Label& titleLabel() { return *m_title; }
    Label& badgeLabel() { return *m_badge; }
    std::string className() const override { return "TabBarButton"; }

protected:
    void layoutSubviews() override
    {
        // For a height of 49 with a title, the image takes 2 to 33 and the title 33 to 47. Without
        // a title the image gets the full height.
        Rect b = bounds();
        bool hasTitle = !m_item->title().empty();
        double imageHeight = hasTitle ? b.size.height - 18 : b.size.height;
        m_image->setFrame({ 0, hasTitle ? 2.0 : 0.0, b.size.width, imageHeight });
        m_title->setFrame({ 0, b.size.height - 16, b.size.width, 14 });
        m_title->setHidden(!hasTitle);
        if (m_item->badgeValue()) {
            Size s = m_badge->sizeThatFits({ 200, kBadgeHeight });
            // A text 6 wide gives 16 and is raised to 18, a circle; one 20 wide gives a pill of
            // 30.
            double w = std::max(kBadgeHeight, s.width + 10);
            // An image counts as 30 wide whatever its real size. In an item 80 wide the badge
            // starts at 40 + 15 - 6 = 49, or at 34 without an image.
            double imageWidth = m_item->image() ? 30 : 0;
            m_badge->setFrame({ b.size.width / 2 + imageWidth / 2 - 6, 2, w, kBadgeHeight });
        }
    }

private:
    TabBar* m_bar;
    std::shared_ptr<TabBarItem> m_item;
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_badge;
};

// The platform's own bar under the items: a light material (see-through a
// little when translucent) with a hairline along its top edge. It shows
// whatever colour the owner gives the bar itself, a clear one included.
class TabBarBackground : public View {
public:
    explicit TabBarBackground(const TabBar& bar)
        : m_bar(bar)
    {
        setUserInteractionEnabled(false);
    }
    std::string className() const override { return "TabBarBackground"; }

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        Rect b = bounds();
        canvas.fillRect(b, Color::white(0.97, m_bar.isTranslucent() ? 0.94 : 1.0));
        // One device pixel: at a scale of 2 the line is half a point high.
        canvas.fillRect({ 0, 0, b.width(), 1 / canvas.scale() }, Color::black().withAlpha(0.3));
    }

private:
    const TabBar& m_bar;
};

} // namespace

TabBar::TabBar(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white(0.97, 0.95));
    auto background = std::make_shared<TabBarBackground>(*this);
    background->setFrame(bounds());
    background->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // The first subview, at index 0. setItems() relies on this when it inserts button i at index i
    // + 1.
    addSubview(background);
}

// Items are shared and may outlive the bar, while their handlers capture it by raw pointer.
TabBar::~TabBar()
{
    for (auto& item : m_items)
        item->setChangeHandler(nullptr);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    // The old items are released before the new ones are wired, so an item present in both lists
    // ends up with its new handler and view.
    for (auto& item : m_items) {
        item->setChangeHandler(nullptr);
        item->setView(nullptr);
    }
    for (auto& v : m_itemViews)
        v->removeFromSuperview();
    m_itemViews.clear();
    m_items = std::move(items);
    // The selection survives if its item is in the new list. This must be settled before the
    // buttons are made, because their constructor reads selectedItem().
    if (m_selected && std::none_of(m_items.begin(), m_items.end(), [&](auto& i) { return i.get() == m_selected; }))
        m_selected = nullptr;
    for (auto& item : m_items) {
        auto button = std::make_shared<TabBarButton>(this, item);
        std::weak_ptr<TabBarItem> weakItem = item;
        button->addAction([this, weakItem](Control&) {
            if (auto i = weakItem.lock())
                itemTapped(*i);
        }, ControlEvent::TouchUpInside);
        // The handler is stored in the item itself, so a raw pointer is enough; a shared one would
        // make the item keep itself alive.
        TabBarItem* raw = item.get();
        item->setChangeHandler([this, raw] { itemDidChange(*raw); });
        item->setView(button);
        // Over the bar's background, under anything the owner put on the
        // bar (a centre button).
        insertSubview(button, m_itemViews.size() + 1);
        m_itemViews.push_back(button);
    }
    // Called directly so the buttons have their frames on return.
    layoutSubviews();
    setNeedsLayout();
}

// Null, or an item not in the bar, clears the selection. onItemTapped is not called, so an owner
// may use this from its tap handler without being called back.
void TabBar::setSelectedItem(const TabBarItem* item)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](auto& i) { return i.get() == item; });
    TabBarItem* next = it == m_items.end() ? nullptr : it->get();
    if (next == m_selected)
        return;
    m_selected = next;
    for (auto& v : m_itemViews)
        static_cast<TabBarButton&>(*v).refresh();
}

void TabBar::setSelectedTitleColor(const Color& c)
{
    m_selectedColor = c;
    for (auto& v : m_itemViews)
        static_cast<TabBarButton&>(*v).refresh();
}

void TabBar::setUnselectedTitleColor(const Color& c)
{
    m_unselectedColor = c;
    for (auto& v : m_itemViews)
        static_cast<TabBarButton&>(*v).refresh();
}

void TabBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

View* TabBar::itemView(size_t index) const { return index < m_itemViews.size() ? m_itemViews[index].get() : nullptr; }

// Finds the button by the item's address, relying on both lists having the same order.
void TabBar::itemDidChange(const TabBarItem& item)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == &item)
            static_cast<TabBarButton&>(*m_itemViews[i]).refresh();
}

void TabBar::itemTapped(TabBarItem& item)
{
    if (!item.isEnabled())
        return;
    if (onItemTapped)
        onItemTapped(item);
}

void TabBar::layoutSubviews()
{
    // Also keeps the division below from dividing by zero.
    if (m_itemViews.empty())
        return;
    Rect b = bounds();
    // Four items in a width of 320 get 80 each, the third starting at 160.
    double w = b.size.width / double(m_itemViews.size());
    for (size_t i = 0; i < m_itemViews.size(); ++i)
        m_itemViews[i]->setFrame({ b.origin.x + w * double(i), b.origin.y, w, b.size.height });
}

} // namespace ui
