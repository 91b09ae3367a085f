#pragma once
// What the order pages and rows share in their looks: the shop's font and
// grey-violet, labels in them, the white form rows of a title and a value
// (the order form, the refund page), the standard confirm button, and
// money in yuan after "￥".
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class ZAVOShopOrderStyle {
public:
    static constexpr const char* kFontName = "HiraginoSansGB-W3";
    static constexpr const char* kPlaceholderImageName = "图片默认";
    static constexpr double kRowHeight = 50;
    static constexpr double kMargin = 15;

    ZAVOShopOrderStyle() = delete;

    static ui::Color violet() { return ZAVOColor::purpleGrey(); }
    static ui::Color pink() { return ui::Color::rgb(255, 107, 158); }
    static ui::Font font(double size) { return ui::Font::fontWithName(kFontName, size); }
    static std::shared_ptr<ui::Label> label(const std::string& text, double size, const ui::Color& color);

    // "￥9.90" for 990 fen.
    static std::string yuan(int64_t fen);

    // A white row of the page's width and 50 points: the title 15 in from
    // the left, the value starting at the title's right edge, both centred
    // vertically in 14 points.
    struct FormRow {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Label> title;
        std::shared_ptr<ui::Label> value;
    };
    static FormRow formRow(const std::string& title, double width);
    // Puts the row's value after its title again (after a text changed),
    // no wider than `maxRight` allows.
    static void layoutFormRow(const FormRow& row, double maxRight);

    // The app's pink button, corner radius 5, white 15-point title, 280 x 35
    // centred in `width`.
    static std::shared_ptr<ui::Button> confirmButton(const std::string& title, double width);
};
