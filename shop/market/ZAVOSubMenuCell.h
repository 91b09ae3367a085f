#pragma once
// ZAVOSubMenuCell: one sub-category tile of the market home: the menu's
// picture over its name; a tap anywhere on it calls the block with the
// tile's menu.
#include "shop/market/ZAVOPictureTileCell.h"

#include <functional>
#include <memory>

class Menu;

class ZAVOSubMenuCell : public ZAVOPictureTileCell {
public:
    using MenuBlock = std::function<void(const std::shared_ptr<Menu>& menu)>;

    explicit ZAVOSubMenuCell(ui::Rect frame = {});

    const std::shared_ptr<Menu>& menu() const { return m_menu; }
    void setMenu(std::shared_ptr<Menu> menu) { m_menu = std::move(menu); }
    void setMenuBlock(MenuBlock block);
    void refresh();

    std::string className() const override { return "ZAVOSubMenuCell"; }

private:
    std::shared_ptr<Menu> m_menu;
    MenuBlock m_menuBlock;
};
