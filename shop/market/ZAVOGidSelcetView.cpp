/*
 * Lays rows out as picture tiles: setItemInfoArray stores the rows and reloads, and the overrides
 * then serve the count and the tiles from that array. A tap on a cell goes through the block given
 * to the cell and ends in the grid's own select block.
 */
#include "shop/market/ZAVOGidSelcetView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/images/ImageView.h"

#include "shop/market/ZAVOItemInfoCell.h"

ZAVOGidSelcetView::ZAVOGidSelcetView(ui::Rect frame, SelectBlock selectBlock)
    : ZAVOPictureTileGridView(frame, ui::Color::clear(), ZAVOColor::paleGrey(), false)
    , m_selectBlock(std::move(selectBlock))
{
}

void ZAVOGidSelcetView::setItemInfoArray(ZAVOItemInfo::Rows rows, bool answered)
{
    // Stored before the reload, because tileCount and fillTile read this array.
    m_itemInfoArray = std::move(rows);
    reloadTiles();
    // A category without children says so rather than leaving the side blank.
    if (m_emptyView)
        m_emptyView->removeFromSuperview();
    m_emptyView = nullptr;
    if (m_itemInfoArray.empty() && answered) {
        m_emptyView = ZAVOListSupport::makeNoContentImageView(*this, kEmptyText);
        m_emptyView->setFrame(bounds());
        // The view covers the whole grid and must not take its touches.
        m_emptyView->setUserInteractionEnabled(false);
        addSubview(m_emptyView);
    }
}

std::shared_ptr<ZAVOPictureTileCell> ZAVOGidSelcetView::makeTile() const
{
    return ui::View::make<ZAVOItemInfoCell>();
}

void ZAVOGidSelcetView::fillTile(ZAVOPictureTileCell& cell, size_t row)
{
    if (auto* tile = dynamic_cast<ZAVOItemInfoCell*>(&cell))
        setSubMenuCell(*tile, { 0, int64_t(row) });
}

void ZAVOGidSelcetView::setSubMenuCell(ZAVOItemInfoCell& cell, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_itemInfoArray.size())
        return;
    cell.setItemInfo(m_itemInfoArray[size_t(indexPath.row)]);
    // Held weakly, so a cell's block does not keep the grid alive.
    std::weak_ptr<ZAVOGidSelcetView> weak = std::static_pointer_cast<ZAVOGidSelcetView>(shared_from_this());
    cell.setSelectBlock([weak](const ZAVOItemInfo::Ptr& info) {
        auto self = weak.lock();
        if (self && self->m_selectBlock)
            self->m_selectBlock(info);
    });
    cell.refresh();
}

void ZAVOGidSelcetView::selectTile(size_t row)
{
    if (m_selectBlock)
        m_selectBlock(m_itemInfoArray[row]);
}
