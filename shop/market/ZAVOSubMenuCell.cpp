#include "shop/market/ZAVOSubMenuCell.h"

#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/text/Font.h"
#include "service/shop/Menu.h"

#include <cstdio>

ZAVOSubMenuCell::ZAVOSubMenuCell(ui::Rect frame)
    : ui::CollectionViewCell(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    m_subMenuImgView = ui::View::make<ui::ImageView>(ui::Rect {});
    m_subMenuImgView->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    m_subMenuImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_subMenuImgView->setClipsToBounds(true);
    m_titleLabel = ui::View::make<ui::Label>(ui::Rect {});
    m_titleLabel->setFont(ui::Font::systemFontOfSize(12));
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

std::string ZAVOSubMenuCell::escapedAddress(const std::string& address)
{
    std::string out;
    for (unsigned char c : address) {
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

void ZAVOSubMenuCell::setMenuBlock(MenuBlock block)
{
    m_menuBlock = std::move(block);
    m_subMenuButton->removeAllActions();
    std::weak_ptr<ZAVOSubMenuCell> weak = std::static_pointer_cast<ZAVOSubMenuCell>(shared_from_this());
    m_subMenuButton->addAction(
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (self && self->m_menuBlock && self->m_menu)
                self->m_menuBlock(self->m_menu);
        },
        ui::ControlEvent::TouchUpInside);
}

void ZAVOSubMenuCell::refresh()
{
    if (!m_menu)
        return;
    ZAVOAttachmentPicture::Options options;
    std::weak_ptr<ZAVOSubMenuCell> weak = std::static_pointer_cast<ZAVOSubMenuCell>(shared_from_this());
    std::weak_ptr<Menu> shown = m_menu;
    options.stillWanted = [weak, shown] {
        auto self = weak.lock();
        return self && self->m_menu == shown.lock();
    };
    ZAVOAttachmentPicture::showAddress(m_subMenuImgView, escapedAddress(m_menu->pic()), std::move(options));
    m_titleLabel->setText(m_menu->name());
    setNeedsLayout();
}

void ZAVOSubMenuCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    double w = bounds().width();
    m_subMenuImgView->setFrame({ 0, 0, w, w });
    ui::Size fit = m_titleLabel->sizeThatFits({ w - 10, 20 });
    m_titleLabel->setFrame({ 0, 0, std::min(fit.width, w - 10), std::min(fit.height, 20.0) });
    m_titleLabel->setCenter({ w / 2, w + 15 });
    m_subMenuButton->setFrame(bounds());
}
