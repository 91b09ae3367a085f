#pragma once
// ZAVOGidSelcetView: the all-categories page's grid of child categories,
// three tiles to a row beside the selector; a tap reports the row.
#include "frame/widgets/ZAVOItemInfo.h"
#include "shop/market/ZAVOPictureTileGridView.h"

#include <functional>
#include <memory>

class ZAVOItemInfoCell;

class ZAVOGidSelcetView : public ZAVOPictureTileGridView {
public:
    using SelectBlock = std::function<void(const ZAVOItemInfo::Ptr& info)>;
    static constexpr const char* kEmptyText = "暂无分类";

    ZAVOGidSelcetView(ui::Rect frame, SelectBlock selectBlock);

    const ZAVOItemInfo::Rows& itemInfoArray() const { return m_itemInfoArray; }
    // `answered` false: the rows are still asked for, and an empty grid
    // says nothing yet (the page shows that it loads).
    void setItemInfoArray(ZAVOItemInfo::Rows rows, bool answered = true);
    void setSubMenuCell(ZAVOItemInfoCell& cell, const ui::IndexPath& indexPath);
    // The empty state shown while the category has no children (none else).
    const std::shared_ptr<ui::View>& emptyView() const { return m_emptyView; }

    std::string className() const override { return "ZAVOGidSelcetView"; }

protected:
    size_t tileCount() const override { return m_itemInfoArray.size(); }
    std::shared_ptr<ZAVOPictureTileCell> makeTile() const override;
    void fillTile(ZAVOPictureTileCell& cell, size_t row) override;
    void selectTile(size_t row) override;

private:
    SelectBlock m_selectBlock;
    ZAVOItemInfo::Rows m_itemInfoArray;
    std::shared_ptr<ui::View> m_emptyView;
};
