/*
 * Styles a custom button in its constructor and, on each layout pass, replaces the base class's
 * arrangement with a picture above a title, both sized from the button's bounds.
 */
#include "frame/widgets/ZAVORectangularButton.h"

#include "frame/viewadditions/ZAVOColor.h"

ZAVORectangularButton::ZAVORectangularButton(ui::Rect frame) : ui::Button(frame, ui::ButtonType::Custom)
{
    titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    setTitleColor(ZAVOColor::purpleGrey(), ui::ControlState::Normal);
    titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    setBackgroundColor(ui::Color::whiteColor());
}

void ZAVORectangularButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    auto& image = imageView();
    image->setSize({ 45, 45 });
    image->setTop(0.2 * height());
    image->setCenterX(width() / 2);
    auto& title = titleLabel();
    // The title's box overlaps the picture: at height 100 the picture spans 20 to 65, the title 40
    // to 100.
    double top = image->bottom() - 25;
    title->setFrame({ 0, top, width(), height() - top });
    title->setTextAlignment(ui::TextAlignment::Center);
}
