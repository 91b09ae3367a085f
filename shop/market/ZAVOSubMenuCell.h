#pragma once
// ZAVOSubMenuCell: one sub-category tile of the market home, w wide and
// w + 30 high: the square picture over the name; a tap anywhere on it calls
// the block with the tile's menu.
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <string>

class Menu;

class ZAVOSubMenuCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SubMenuCollectionCell";
    using MenuBlock = std::function<void(const std::shared_ptr<Menu>& menu)>;

    explicit ZAVOSubMenuCell(ui::Rect frame = {});

    // The tile side w for a screen `width` wide: three tiles beside the
    // 80-point column.
    static double tileWidth(double screenWidth) { return (screenWidth - 120) / 3; }
    // Non-ASCII bytes and spaces of a picture address percent-escaped.
    static std::string escapedAddress(const std::string& address);

    const std::shared_ptr<Menu>& menu() const { return m_menu; }
    void setMenu(std::shared_ptr<Menu> menu) { m_menu = std::move(menu); }
    void setMenuBlock(MenuBlock block);
    void refresh();

    const std::shared_ptr<ui::ImageView>& subMenuImgView() const { return m_subMenuImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& subMenuButton() const { return m_subMenuButton; }

    std::string className() const override { return "ZAVOSubMenuCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<Menu> m_menu;
    MenuBlock m_menuBlock;
    std::shared_ptr<ui::ImageView> m_subMenuImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_subMenuButton;
};
