#pragma once
// ZAVOSubMenuView: the market home's grid of sub-category tiles, three to
// a row beside the category column; a tap on a tile reports its menu.
#include "shop/market/ZAVOPictureTileGridView.h"

#include <functional>
#include <memory>
#include <vector>

class Menu;
class ZAVOSubMenuCell;

class ZAVOSubMenuView : public ZAVOPictureTileGridView {
public:
    using MenuBlock = std::function<void(const std::shared_ptr<Menu>& menu)>;

    ZAVOSubMenuView(ui::Rect frame, MenuBlock subMenuBlock);

    void refreshWithSubMenuArray(std::vector<std::shared_ptr<Menu>> menus);
    const std::vector<std::shared_ptr<Menu>>& subMenuArray() const { return m_subMenuArray; }
    void setSubMenuCell(ZAVOSubMenuCell& cell, const ui::IndexPath& indexPath);

    std::string className() const override { return "ZAVOSubMenuView"; }

protected:
    size_t tileCount() const override { return m_subMenuArray.size(); }
    std::shared_ptr<ZAVOPictureTileCell> makeTile() const override;
    void fillTile(ZAVOPictureTileCell& cell, size_t row) override;
    void selectTile(size_t row) override;

private:
    MenuBlock m_subMenuBlock;
    std::vector<std::shared_ptr<Menu>> m_subMenuArray;
};
