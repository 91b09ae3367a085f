/*
 * Lays out a button with its picture above its title, computing both frames again on each layout
 * pass.
 */
#include "account/login/ZAVOQuickLoginButton.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

ZAVOQuickLoginButton::ZAVOQuickLoginButton(ui::Rect frame) : ui::Button(frame, ui::ButtonType::Custom)
{
    titleLabel()->setTextAlignment(ui::TextAlignment::Center);
}

void ZAVOQuickLoginButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    auto& image = imageView();
    if (image->image())
        image->setSize(image->image()->size());
    image->setTop(0);
    image->setCenterX(width() / 2);
    auto& title = titleLabel();
    title->setFont(ui::Font::fontWithName(kTitleFontName, kTitleFontSize));
    // The title gets the height the picture leaves: in a button 80 high, a picture of 50 leaves
    // 30.
    double top = image->height();
    title->setFrame({ 0, top, width(), height() - top });
    title->setTextAlignment(ui::TextAlignment::Center);
}
