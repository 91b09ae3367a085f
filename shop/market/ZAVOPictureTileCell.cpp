/*
 * Builds a tile from three stacked subviews, fills it and lays it out. The constructor adds
 * picture, label and button in that order, so the clear button lies on top and takes the taps. A
 * subclass supplies the tap action and the content. showTile hands the escaped address to the
 * loader with a check for whether the result is still wanted, then asks for layout, because the
 * label's frame depends on its text.
 */
#include "shop/market/ZAVOPictureTileCell.h"

#include "frame/widgets/ZAVOAttachmentPicture.h"

#include <algorithm>
#include <cstdio>

ZAVOPictureTileCell::ZAVOPictureTileCell(ui::Rect frame, const ui::Font& titleFont, const ui::Color& pictureBackground)
    : ui::CollectionViewCell(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    m_subMenuImgView = ui::View::make<ui::ImageView>(ui::Rect {});
    m_subMenuImgView->setBackgroundColor(pictureBackground);
    m_subMenuImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_subMenuImgView->setClipsToBounds(true);
    m_titleLabel = ui::View::make<ui::Label>(ui::Rect {});
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    m_subMenuButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_subMenuButton->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_subMenuImgView);
    contentView().addSubview(m_titleLabel);
    contentView().addSubview(m_subMenuButton);
}

std::string ZAVOPictureTileCell::escapedAddress(const std::string& address)
{
    std::string out;
    for (unsigned char c : address) {
        // ASCII other than the space passes unchanged, '%' included, so an escaped address is not
        // escaped twice: "a b" becomes "a%20b" and "a%20b" stays as it is. The loop variable is
        // unsigned because a signed byte from 0x80 up would be negative and miss this test.
        if (c >= 0x80 || c == ' ') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(c));
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

void ZAVOPictureTileCell::setTapAction(std::function<void()> action)
{
    // Tiles are reused and get an action on each fill; without this the actions would pile up and
    // one tap would run several.
    m_subMenuButton->removeAllActions();
    m_subMenuButton->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
}

void ZAVOPictureTileCell::showTile(const std::string& address, const std::string& title, std::function<bool()> shown)
{
    ZAVOAttachmentPicture::Options options;
    options.stillWanted = std::move(shown);
    ZAVOAttachmentPicture::showAddress(m_subMenuImgView, escapedAddress(address), std::move(options));
    m_titleLabel->setText(title);
    setNeedsLayout();
}

void ZAVOPictureTileCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    double w = bounds().width();
    m_subMenuImgView->setFrame({ 0, 0, w, w });
    // The title is centred by moving a label of fitted size: in a tile 100 wide, a title 60 wide
    // gets its centre at (50, 115), the middle of the band from 100 to 130. A longer title is
    // capped at 90 and truncated.
    ui::Size fit = m_titleLabel->sizeThatFits({ w - 10, 20 });
    m_titleLabel->setFrame({ 0, 0, std::min(fit.width, w - 10), std::min(fit.height, 20.0) });
    m_titleLabel->setCenter({ w / 2, w + 15 });
    m_subMenuButton->setFrame(bounds());
}
