/*
 * Binds a picture tile to one menu. The owner sets the menu first and then calls refresh, which
 * reads it.
 */
#include "shop/market/ZAVOSubMenuCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "service/shop/Menu.h"

ZAVOSubMenuCell::ZAVOSubMenuCell(ui::Rect frame)
    : ZAVOPictureTileCell(frame, ui::Font::systemFontOfSize(12), ZAVOColor::lightGrey())
{
}

void ZAVOSubMenuCell::setMenuBlock(MenuBlock block)
{
    m_menuBlock = std::move(block);
    std::weak_ptr<ZAVOSubMenuCell> weak = std::static_pointer_cast<ZAVOSubMenuCell>(shared_from_this());
    // The lambda looks up the block and the menu when the tap comes, so a reused tile reports the
    // menu it holds then.
    setTapAction([weak] {
        auto self = weak.lock();
        if (self && self->m_menuBlock && self->m_menu)
            self->m_menuBlock(self->m_menu);
    });
}

void ZAVOSubMenuCell::refresh()
{
    if (!m_menu)
        return;
    std::weak_ptr<ZAVOSubMenuCell> weak = std::static_pointer_cast<ZAVOSubMenuCell>(shared_from_this());
    std::weak_ptr<Menu> shown = m_menu;
    // A picture that arrives after the tile was given another menu fails this comparison and is
    // not wanted.
    showTile(m_menu->pic(), m_menu->name(), [weak, shown] {
        auto self = weak.lock();
        return self && self->m_menu == shown.lock();
    });
}
