#pragma once
// ZAVOPictureTileCell: what the category tiles of the market home and of
// the all-categories page share: a square picture over a one-line title
// centred in the 30-point band below it, and a clear button over the whole
// tile that runs the tile's tap action. Pictures load through the
// attachment picture loader, non-ASCII bytes and spaces of the address
// percent-escaped.
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOPictureTileCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SubMenuCollectionCell";

    ZAVOPictureTileCell(ui::Rect frame, const ui::Font& titleFont, const ui::Color& pictureBackground);

    // The tile side w for a screen `width` wide: three tiles beside the
    // 80-point column.
    static double tileWidth(double screenWidth) { return (screenWidth - 120) / 3; }
    static std::string escapedAddress(const std::string& address);

    const std::shared_ptr<ui::ImageView>& subMenuImgView() const { return m_subMenuImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& subMenuButton() const { return m_subMenuButton; }

protected:
    // Shows `address` and `title`; `shown` tells whether a finished load is
    // still for what the tile shows.
    void showTile(const std::string& address, const std::string& title, std::function<bool()> shown);
    void setTapAction(std::function<void()> action);
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_subMenuImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_subMenuButton;
};
