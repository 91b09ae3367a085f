/*
 * Exercises the vertical row selector both as arithmetic and as a live view. The scroll rule is
 * checked as a pure function over a table of cases, without building a view. The other tests put a
 * selector in the fixture's window, tap its row buttons, advance the manual clock with settle(),
 * and read back the selection, the scroll offset, the flag view and drawn pixels. Callback results
 * collect in the fixture's reported list, so a test can tell a selection that was reported from
 * one that was only made.
 */
#include "frame/widgets/ZAVOVerticalSelectView.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOVerticalSelectViewTest : public ZAVOWidgetTestFixture {
protected:
    static ZAVOItemInfo::Rows rows(size_t n)
    {
        ZAVOItemInfo::Rows out;
        for (size_t i = 0; i < n; ++i) {
            auto row = std::make_shared<ZAVOItemInfo>();
            row->setBigTitle("分类" + std::to_string(i));
            out.push_back(row);
        }
        return out;
    }
    std::shared_ptr<ZAVOVerticalSelectView> selector(size_t n, double height = 300)
    {
        // With top 64 and the default height of 300 the centre lies at 64 + 150 = 214, the value
        // the scroll cases use.
        auto s = ui::View::make<ZAVOVerticalSelectView>(ui::Rect { 0, 64, 80, height },
            [this](const ZAVOItemInfo::Ptr& info) { reported.push_back(info); });
        window->addSubview(s);
        s->setItemInfoArray(rows(n));
        return s;
    }
    std::vector<ZAVOItemInfo::Ptr> reported;
};

TEST_F(ZAVOVerticalSelectViewTest, ScrollTargets)
{
    // A selector 300 high centred at 214 in its superview; rows 45 high.
    struct Case {
        const char* name;
        int rows;
        int row;
        double offset;
        std::optional<double> target;
    };
    // A target is the row's centre minus 214, held between 0 and content height minus 300, and
    // nullopt where no scroll is needed. Row 10 of 20 gives 472.5 - 214 = 258.5. Row 19 would give
    // 663.5 but stops at 945 - 300 = 645. Row 0 would give -191.5 and so becomes 0, or nullopt
    // when the offset is 0 already.
    const Case cases[] = {
        { "3 rows: first", 3, 0, 0, std::nullopt },
        { "3 rows: middle", 3, 1, 0, std::nullopt },
        { "3 rows: last", 3, 2, 0, std::nullopt },
        { "20 rows: first at the top", 20, 0, 0, std::nullopt },
        { "20 rows: first, scrolled", 20, 0, 200, 0.0 },
        { "20 rows: middle", 20, 10, 0, 10 * 45 + 22.5 - 214 },
        { "20 rows: last stops at the end", 20, 19, 0, 21 * 45 - 300.0 },
    };
    for (const auto& c : cases) {
        double contentHeight = (c.rows + 1) * 45.0;
        EXPECT_EQ(ZAVOVerticalSelectView::scrollTarget(c.row * 45 + 22.5, 214, 300, contentHeight, c.offset), c.target)
            << c.name;
    }
}

TEST_F(ZAVOVerticalSelectViewTest, TapsReportSelectAndScroll)
{
    auto s = selector(20);
    ASSERT_EQ(s->buttons().size(), 20u);
    EXPECT_TRUE(s->buttons()[0]->isSelected());
    EXPECT_TRUE(reported.empty()) << "setting rows reports nothing";

    // Row 5 spans 225 to 270, inside the 300 visible points, so once laid out it can be tapped
    // without scrolling first.
    s->scrollView()->layoutIfNeeded();
    tapView(*s->buttons()[5]);
    settle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], s->itemInfoArray()[5]);
    EXPECT_EQ(s->currentSelectIndex(), 5);
    EXPECT_FALSE(s->buttons()[0]->isSelected());
    EXPECT_TRUE(s->buttons()[5]->isSelected());
    EXPECT_DOUBLE_EQ(s->scrollView()->contentOffset().y, 5 * 45 + 22.5 - s->centerY());
    EXPECT_DOUBLE_EQ(s->flagView()->top(), s->buttons()[5]->top());

    // The same button again reports again.
    tapView(*s->buttons()[5]);
    settle();
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1], s->itemInfoArray()[5]);
}

TEST_F(ZAVOVerticalSelectViewTest, RowsRebuildTheColumn)
{
    auto s = selector(3);
    // Index 5 is past the end of three rows; the rebuild that follows brings it back to the last
    // row, 2.
    s->setCurrentIndex(5);
    s->setItemInfoArray(rows(3));
    EXPECT_EQ(s->currentIndex(), 2);
    EXPECT_TRUE(s->buttons()[2]->isSelected());
    EXPECT_DOUBLE_EQ(s->scrollView()->contentSize().height, 4 * 45);

    // Three short rows: only the bar moves.
    tapView(*s->buttons()[0]);
    settle();
    EXPECT_EQ(s->scrollView()->contentOffset().y, 0);
    EXPECT_DOUBLE_EQ(s->flagView()->top(), 0);

    // An empty array drops the scroll view as well as hiding the selector, so a scrollView()
    // pointer must be fetched again after the rows change.
    s->setItemInfoArray({});
    EXPECT_TRUE(s->isHidden());
    EXPECT_EQ(s->currentIndex(), 0);
    EXPECT_EQ(s->scrollView(), nullptr);
    s->setItemInfoArray(rows(2));
    EXPECT_FALSE(s->isHidden());
    EXPECT_TRUE(s->buttons()[0]->isSelected());

    // Without a callback a tap still selects.
    s->setSelectBlcok(nullptr);
    // No settle() follows, so the index has to change with the tap itself and not at the end of an
    // animation.
    tapView(*s->buttons()[1]);
    EXPECT_EQ(s->currentIndex(), 1);
}

// The selected row is filled grey (244) and the others white, also the row
// selected when the column is first built, before any tap.
TEST_F(ZAVOVerticalSelectViewTest, TheSelectedRowIsGreyFromTheStart)
{
    auto s = selector(3);
    window->layoutForDisplay();
    // Samples 5 points below the row's top edge, so row 1 is read at y = 50. Each call takes a new
    // snapshot, which lets the same helper compare the fills before and after a tap.
    auto fillOf = [&](int row) {
        auto image = ui::snapshotView(*s, 1, true);
        // Right of the title, left of nothing: the row's own fill.
        return image->pixelAt(74, row * 45 + 5);
    };
    const ui::Image::Pixel grey { 244, 244, 244, 255 }, white { 255, 255, 255, 255 };
    EXPECT_EQ(fillOf(0), grey);
    EXPECT_EQ(fillOf(1), white);
    tapView(*s->buttons()[1]);
    settle();
    EXPECT_EQ(fillOf(0), white);
    EXPECT_EQ(fillOf(1), grey);
}

} // namespace
