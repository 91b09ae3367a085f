/*
 * Keeps the list of menus and feeds it to the tile grid. A new list replaces the old one before
 * the reload, so counts and fills read the same data. A tap on a tile's button and a selection by
 * the collection both end in the one block given to the constructor.
 */
#include "shop/market/ZAVOSubMenuView.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "service/shop/Menu.h"
#include "shop/market/ZAVOSubMenuCell.h"

ZAVOSubMenuView::ZAVOSubMenuView(ui::Rect frame, MenuBlock subMenuBlock)
    : ZAVOPictureTileGridView(frame, ZAVOColor::lightGrey(), ZAVOColor::lightGrey(), true)
    , m_subMenuBlock(std::move(subMenuBlock))
{
}

void ZAVOSubMenuView::refreshWithSubMenuArray(std::vector<std::shared_ptr<Menu>> menus)
{
    m_subMenuArray = std::move(menus);
    reloadTiles();
}

std::shared_ptr<ZAVOPictureTileCell> ZAVOSubMenuView::makeTile() const
{
    return ui::View::make<ZAVOSubMenuCell>();
}

void ZAVOSubMenuView::fillTile(ZAVOPictureTileCell& cell, size_t row)
{
    if (auto* tile = dynamic_cast<ZAVOSubMenuCell*>(&cell))
        setSubMenuCell(*tile, { 0, int64_t(row) });
}

void ZAVOSubMenuView::setSubMenuCell(ZAVOSubMenuCell& cell, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_subMenuArray.size())
        return;
    // The menu goes in before refresh(), which shows the tile's current menu and does nothing
    // without one.
    cell.setMenu(m_subMenuArray[size_t(indexPath.row)]);
    // The tile keeps this block and may outlive the grid, so the grid is held weakly and a late
    // tap is dropped.
    std::weak_ptr<ZAVOSubMenuView> weak = std::static_pointer_cast<ZAVOSubMenuView>(shared_from_this());
    cell.setMenuBlock([weak](const std::shared_ptr<Menu>& menu) {
        auto self = weak.lock();
        if (self && self->m_subMenuBlock)
            self->m_subMenuBlock(menu);
    });
    cell.refresh();
}

void ZAVOSubMenuView::selectTile(size_t row)
{
    // The row needs no check here, as didSelectItemAtIndexPath passes only rows below tileCount().
    if (m_subMenuBlock)
        m_subMenuBlock(m_subMenuArray[row]);
}
