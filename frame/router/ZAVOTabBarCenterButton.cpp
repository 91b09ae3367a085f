/*
 * Keeps a button placed over one tab bar item, reading the position from the item's view at the
 * time of each call. The bar is held weakly, and a missing bar, item or view gives zero geometry.
 * Creation, a normal-state picture and a new height offset each compute the position again.
 */
#include "frame/router/ZAVOTabBarCenterButton.h"

#include "platform/ui/navigation/TabBarItem.h"

ZAVOTabBarCenterButton::ZAVOTabBarCenterButton(const std::shared_ptr<ui::TabBar>& tabBar, size_t index)
    : ui::Button(ui::Rect {}, ui::ButtonType::Custom)
    , m_tabBar(tabBar)
    , m_index(index)
{
    createSelfFrame();
    setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin
        | ui::AutoresizingMask::FlexibleTopMargin);
}

ZAVOTabBarCenterButton::~ZAVOTabBarCenterButton() = default;

ui::View* ZAVOTabBarCenterButton::itemView(size_t index) const
{
    auto bar = m_tabBar.lock();
    if (!bar || index >= bar->items().size())
        return nullptr;
    return bar->items()[index]->view();
}

ui::Point ZAVOTabBarCenterButton::buttonLocaitonForIndex(size_t index) const
{
    ui::View* view = itemView(index);
    return view ? view->center() : ui::Point {};
}

ui::Rect ZAVOTabBarCenterButton::buttonFrameForIndex(size_t index) const
{
    ui::View* view = itemView(index);
    return view ? view->frame() : ui::Rect {};
}

void ZAVOTabBarCenterButton::createSelfFrame()
{
    auto bar = m_tabBar.lock();
    if (!bar || bar->items().size() <= m_index)
        return;
    bar->items()[m_index]->setEnabled(false);
    setFrame(buttonFrameForIndex(m_index));
    setCenter(buttonLocaitonForIndex(m_index));
}

void ZAVOTabBarCenterButton::centreOnItem()
{
    // Y grows downwards, so subtracting raises the button: an item centre of y 24 with an offset
    // of 10 gives 14.
    ui::Point centre = buttonLocaitonForIndex(m_index);
    setCenter({ centre.x, centre.y - m_heightOffset });
}

void ZAVOTabBarCenterButton::setImage(std::shared_ptr<ui::Image> image, ui::ControlState state)
{
    // The size is read before the move below, which leaves `image` empty.
    ui::Size size = image ? image->size() : ui::Size {};
    ui::Button::setImage(std::move(image), state);
    // Pictures for other states must not resize or move the button.
    if (state != ui::ControlState::Normal)
        return;
    setFrame({ 0, 0, size.width, size.height });
    centreOnItem();
}

void ZAVOTabBarCenterButton::setHeightOffset(double offset)
{
    m_heightOffset = offset;
    centreOnItem();
}
