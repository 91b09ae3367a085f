#pragma once
// ZAVOItemInfoCell: one child-category tile of the all-categories page:
// the row's picture over its title; a tap calls the block with the row.
#include "frame/widgets/ZAVOItemInfo.h"
#include "shop/market/ZAVOPictureTileCell.h"

#include <functional>

class ZAVOItemInfoCell : public ZAVOPictureTileCell {
public:
    using SelectBlock = std::function<void(const ZAVOItemInfo::Ptr& info)>;

    explicit ZAVOItemInfoCell(ui::Rect frame = {});

    const ZAVOItemInfo::Ptr& itemInfo() const { return m_itemInfo; }
    void setItemInfo(ZAVOItemInfo::Ptr info) { m_itemInfo = std::move(info); }
    void setSelectBlock(SelectBlock block);
    void refresh();

    std::string className() const override { return "ZAVOItemInfoCell"; }

private:
    ZAVOItemInfo::Ptr m_itemInfo;
    SelectBlock m_selectBlock;
};
