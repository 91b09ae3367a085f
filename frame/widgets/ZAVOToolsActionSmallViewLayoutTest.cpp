/*
 * Checks the grid arithmetic and the inner layout of a tile against sizes read back from the
 * tiles, so the expected values do not depend on glyph widths. The first test drives one layout
 * through a table of changes; the second builds single tiles and then taps two that sit in the
 * fixture's window.
 */
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

namespace {

using Info = ZAVOToolsActionSmallViewLayout::Info;

class ZAVOToolsActionSmallViewLayoutTest : public ZAVOWidgetTestFixture {};

TEST_F(ZAVOToolsActionSmallViewLayoutTest, TilePlacement)
{
    // Five tiles in four columns put the last one in a second row, so the row step is tested too.
    std::vector<Info> infos;
    for (const char* title : { "能不能吃", "能不能做", "快速提问", "小工具", "我的收藏" })
        infos.push_back({ title, "能不能吃", std::nullopt, {} });
    ZAVOToolsActionSmallViewLayout layout(infos, 90);
    const auto& tiles = layout.toolsActionSmallViewsArry();
    ASSERT_EQ(tiles.size(), 5u);
    const double h = tiles[0]->height();
    // The layout takes its width from the main screen when it is built, so this 320 must match the
    // fixture's screen.
    const double column = 320.0 / 4;

    struct Case {
        const char* name;
        std::function<void()> change;
        double firstTop;
        double columnWidth;
        unsigned columns;
    };
    // The changes add up, so the order of the cases matters: the startY of 12 from the second case
    // and the three columns from the third hold to the end, which is why 240 gives columns of 80.
    const Case cases[] = {
        { "band of 90", [] {}, (90 - h) / 2, column, 4 },
        { "no band: startY", [&] { layout.setLineHeight(0), layout.setStartY(12); }, 12, column, 4 },
        { "three columns", [&] { layout.setLineCount(3); }, 12, 320.0 / 3, 3 },
        { "narrower width", [&] { layout.setLineWith(240); }, 12, 80, 3 },
        { "wider gap", [&] { layout.setLineSpace(30); }, 12, 80, 3 },
    };
    for (const auto& c : cases) {
        c.change();
        for (size_t i = 0; i < tiles.size(); ++i) {
            double row = double(i / c.columns), col = double(i % c.columns);
            EXPECT_DOUBLE_EQ(tiles[i]->top(), c.firstTop + row * (h + layout.lineSpace())) << c.name << " tile " << i;
            EXPECT_DOUBLE_EQ(tiles[i]->left(), col * c.columnWidth + (c.columnWidth - tiles[i]->width()) / 2) << c.name << " tile " << i;
        }
    }
    // No columns would divide by zero: one column.
    layout.setLineCount(0);
    // In a single column the fifth tile stands in column 0, centred in the full 240.
    EXPECT_DOUBLE_EQ(tiles[4]->left(), (240 - tiles[4]->width()) / 2);
}

TEST_F(ZAVOToolsActionSmallViewLayoutTest, TileParts)
{
    // An icon wins over a figure; a caption wider than the icon sets the width.
    ZAVOToolsActionSmallView both("一个很长很长的标题", "能不能吃", "128");
    EXPECT_FALSE(both.imgeView()->isHidden());
    EXPECT_TRUE(both.ctitleLabel()->isHidden());
    EXPECT_DOUBLE_EQ(both.width(), both.titleLabel()->width());
    EXPECT_DOUBLE_EQ(both.imgeView()->centerX(), both.width() / 2);
    EXPECT_DOUBLE_EQ(both.titleLabel()->top(), both.imgeView()->bottom() + 8);
    EXPECT_DOUBLE_EQ(both.height(), both.titleLabel()->bottom());

    ZAVOToolsActionSmallView figure("金币", std::nullopt, "12345678");
    EXPECT_FALSE(figure.ctitleLabel()->isHidden());
    EXPECT_EQ(figure.ctitleLabel()->text(), "12345678");
    EXPECT_DOUBLE_EQ(figure.width(), figure.ctitleLabel()->width());
    double width = figure.width();
    figure.setCtitle("9");
    EXPECT_LT(figure.ctitleLabel()->width(), width);
    EXPECT_DOUBLE_EQ(figure.width(), width) << "not laid out again";

    int taps = 0;
    // The second info has an empty callback, so the constructor sets no tap block on its tile and
    // the second tap leaves the count at 1.
    ZAVOToolsActionSmallViewLayout layout({ { "小工具", "小工具", std::nullopt, [&] { ++taps; } }, { "无", std::nullopt, std::nullopt, {} } }, 90);
    for (auto& tile : layout.toolsActionSmallViewsArry())
        window->addSubview(tile);
    tapView(*layout.toolsActionSmallViewsArry()[0]);
    tapView(*layout.toolsActionSmallViewsArry()[1]);
    EXPECT_EQ(taps, 1);
}

} // namespace
