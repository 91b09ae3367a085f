/*
 * Builds the labels, form rows and confirm button of the order pages, and places a row's labels by
 * their fitted sizes. formRow starts with an empty value and lays the row out once. Whoever sets a
 * text later must call layoutFormRow again, because the frames do not follow the text.
 */
#include "shop/orders/ZAVOShopOrderStyle.h"

#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "service/shop/ZAVOShopMoney.h"

#include <algorithm>

std::shared_ptr<ui::Label> ZAVOShopOrderStyle::label(const std::string& text, double size, const ui::Color& color)
{
    auto made = ui::View::make<ui::Label>();
    made->setFont(font(size));
    made->setTextColor(color);
    made->setText(text);
    // Comes last, since the fit depends on the font and text set above.
    made->sizeToFit();
    return made;
}

std::string ZAVOShopOrderStyle::yuan(int64_t fen)
{
    return "￥" + ZAVOShopMoney::yuanText(fen);
}

ZAVOShopOrderStyle::FormRow ZAVOShopOrderStyle::formRow(const std::string& title, double width)
{
    FormRow row;
    row.view = ui::View::make<ui::View>(ui::Rect { 0, 0, width, kRowHeight });
    row.view->setBackgroundColor(ui::Color::whiteColor());
    row.title = label(title, 14, ui::Color::black());
    row.value = label("", 14, ui::Color::black());
    row.view->addSubview(row.title);
    row.view->addSubview(row.value);
    layoutFormRow(row, width - kMargin);
    return row;
}

void ZAVOShopOrderStyle::layoutFormRow(const FormRow& row, double maxRight)
{
    row.title->sizeToFit();
    row.title->setLeft(kMargin);
    row.title->setCenterY(kRowHeight / 2);
    row.value->sizeToFit();
    row.value->setLeft(row.title->right());
    // With the title ending at 80 and maxRight 305, the value gets at most 225. A title reaching
    // past maxRight gives 0, not a negative width.
    row.value->setWidth(std::max(0.0, std::min(row.value->width(), maxRight - row.title->right())));
    row.value->setCenterY(kRowHeight / 2);
}

std::shared_ptr<ui::Button> ZAVOShopOrderStyle::confirmButton(const std::string& title, double width)
{
    auto button = UIButtonZAVOAdditions::createZAVOButton();
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(font(15));
    // Top stays 0 for the page to set; a width of 320 puts the left edge at 20.
    button->setFrame({ (width - 280) / 2, 0, 280, 35 });
    return button;
}
