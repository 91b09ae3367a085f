/*
 * Checks the button's layout and styling for two frames, after a real picture and title are set
 * and a layout pass is run.
 */
#include "frame/widgets/ZAVORectangularButton.h"

#include <gtest/gtest.h>

namespace {

TEST(ZAVORectangularButtonTest, PictureOverTitleForAnyFrame)
{
    struct Case {
        ui::Rect frame;
        ui::Rect picture;
        ui::Rect title;
    };
    // First case: picture top 0.2 * 100 = 20, left (100 - 45) / 2 = 27.5, title top 20 + 45 - 25 =
    // 40. The second frame starts at 5,5, which must not shift the children.
    const Case cases[] = {
        { { 0, 0, 100, 100 }, { 27.5, 20, 45, 45 }, { 0, 40, 100, 60 } },
        { { 5, 5, 80, 150 }, { 17.5, 30, 45, 45 }, { 0, 50, 80, 100 } },
    };
    for (const auto& c : cases) {
        auto b = ui::View::make<ZAVORectangularButton>(c.frame);
        b->setImage(ui::Image::imageWithColor(1, 0, 0, 1, { 20, 20 }, 2));
        b->setTitle("热门");
        b->layoutIfNeeded();
        EXPECT_EQ(b->imageView()->frame(), c.picture);
        EXPECT_EQ(b->titleLabel()->frame(), c.title);
        EXPECT_EQ(b->titleLabel()->textAlignment(), ui::TextAlignment::Center);
        EXPECT_EQ(b->backgroundColor(), ui::Color::whiteColor());
        EXPECT_EQ(b->currentTitleColor(), ui::Color::rgb(125, 114, 139));
        EXPECT_EQ(b->titleLabel()->font().fontName(), "HiraginoSansGB-W3");
    }
}

} // namespace
