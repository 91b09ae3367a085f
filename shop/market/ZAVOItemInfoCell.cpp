/*
 * Binds one row to a picture tile; setItemInfo has to come before refresh, which does nothing
 * without a row.
 */
#include "shop/market/ZAVOItemInfoCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

ZAVOItemInfoCell::ZAVOItemInfoCell(ui::Rect frame)
    : ZAVOPictureTileCell(frame, ZAVOShopOrderStyle::font(12), ZAVOColor::paleGrey())
{
}

void ZAVOItemInfoCell::setSelectBlock(SelectBlock block)
{
    m_selectBlock = std::move(block);
    std::weak_ptr<ZAVOItemInfoCell> weak = std::static_pointer_cast<ZAVOItemInfoCell>(shared_from_this());
    // The row is read at tap time, so a tile given another row reports the new one.
    setTapAction([weak] {
        auto self = weak.lock();
        if (self && self->m_selectBlock && self->m_itemInfo)
            self->m_selectBlock(self->m_itemInfo);
    });
}

void ZAVOItemInfoCell::refresh()
{
    if (!m_itemInfo)
        return;
    std::weak_ptr<ZAVOItemInfoCell> weak = std::static_pointer_cast<ZAVOItemInfoCell>(shared_from_this());
    std::weak_ptr<ZAVOItemInfo> shown = m_itemInfo;
    // The check turns false once the tile holds another row than the one shown here.
    showTile(m_itemInfo->imageUrl().value_or(""), m_itemInfo->bigTitle().value_or(""), [weak, shown] {
        auto self = weak.lock();
        return self && self->m_itemInfo == shown.lock();
    });
}
