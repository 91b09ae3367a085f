#pragma once
// ZAVOGidSelcetView: the all-categories page's grid of child categories,
// three tiles to a row beside the selector; a tap reports the row.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "platform/ui/lists/CollectionView.h"

#include <functional>
#include <memory>

class ZAVOItemInfoCell;

class ZAVOGidSelcetView : public ZAVOBaseView, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    using SelectBlock = std::function<void(const ZAVOItemInfo::Ptr& info)>;

    ZAVOGidSelcetView(ui::Rect frame, SelectBlock selectBlock);

    const ZAVOItemInfo::Rows& itemInfoArray() const { return m_itemInfoArray; }
    void setItemInfoArray(ZAVOItemInfo::Rows rows);
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return m_collectionView; }
    void setSubMenuCell(ZAVOItemInfoCell& cell, const ui::IndexPath& indexPath);

    int64_t numberOfItemsInSection(ui::CollectionView& cv, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOGidSelcetView"; }

private:
    SelectBlock m_selectBlock;
    ZAVOItemInfo::Rows m_itemInfoArray;
    std::shared_ptr<ui::CollectionView> m_collectionView;
};
