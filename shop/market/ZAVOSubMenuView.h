#pragma once
// ZAVOSubMenuView: the market home's grid of sub-category tiles, three to
// a row beside the category column; a tap on a tile reports its menu.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/lists/CollectionView.h"

#include <functional>
#include <memory>
#include <vector>

class Menu;
class ZAVOSubMenuCell;

class ZAVOSubMenuView : public ZAVOBaseView, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    using MenuBlock = std::function<void(const std::shared_ptr<Menu>& menu)>;

    ZAVOSubMenuView(ui::Rect frame, MenuBlock subMenuBlock);

    void refreshWithSubMenuArray(std::vector<std::shared_ptr<Menu>> menus);
    const std::vector<std::shared_ptr<Menu>>& subMenuArray() const { return m_subMenuArray; }
    // Made on the first refresh.
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return m_collectionView; }
    void setSubMenuCell(ZAVOSubMenuCell& cell, const ui::IndexPath& indexPath);

    int64_t numberOfItemsInSection(ui::CollectionView& cv, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOSubMenuView"; }

private:
    MenuBlock m_subMenuBlock;
    std::vector<std::shared_ptr<Menu>> m_subMenuArray;
    std::shared_ptr<ui::CollectionView> m_collectionView;
};
