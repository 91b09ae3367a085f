/*
 * Drives a picker with two wheels of 10 and 3 rows by simulated drags in a window and by direct
 * calls, then checks the selected rows and what the delegate was told. One Model serves as both
 * data source and delegate and records each report. Tests change its row counts and reload to see
 * the selection refitted.
 */
#include "platform/ui/controls/PickerView.h"

#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

struct Model : PickerViewDataSource, PickerViewDelegate {
    std::vector<int> rows { 10, 3 };
    std::vector<std::pair<int, int>> selected; // (row, component)
    int numberOfComponentsInPickerView(PickerView&) override { return int(rows.size()); }
    int numberOfRowsInComponent(PickerView&, int c) override { return rows[size_t(c)]; }
    std::string titleForRow(PickerView&, int row, int c) override { return std::to_string(c) + ":" + std::to_string(row); }
    void didSelectRow(PickerView&, int row, int c) override { selected.emplace_back(row, c); }
};

class PickerViewTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        window = View::make<Window>(Rect { 0, 0, 320, 480 });
        window->makeKeyAndVisible();
        picker = View::make<PickerView>(Rect { 0, 100, 320, PickerView::kHeight });
        // The picker holds the model only weakly; the fixture's shared pointer keeps it alive.
        picker->setDataSource(model);
        picker->setDelegate(model);
        window->addSubview(picker);
    }
    void TearDown() override
    {
        window.reset();
        Window::resetKeyWindow();
        ManualClockTest::TearDown();
    }
    // Drags wheel `c` by `dy` points from the middle.
    void turn(int c, double dy)
    {
        // The drag is given in window coordinates, so the wheel's area is converted from the
        // picker, which sits 100 points down.
        Rect area = picker->convertRectTo(picker->rectForComponent(c), nullptr);
        window->drag({ area.midX(), area.midY() }, { area.midX(), area.midY() + dy });
        loop().runUntilIdle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<PickerView> picker;
    std::shared_ptr<Model> model = std::make_shared<Model>();
};

TEST_F(PickerViewTest, DragsTurnTheWheelsToTheNearestRow)
{
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // 106 points up is 3.31 rows, which settles on row 3 at offset 96.
    turn(0, -3 * PickerView::kRowHeight - 10); // up: later rows come to the middle
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    // 76 points down leaves offset 96 - 76 = 20, or 0.63 rows, which rounds to row 1.
    turn(0, 2 * PickerView::kRowHeight + 12);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    turn(1, -40 * PickerView::kRowHeight); // stops at the last row
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    // Offset 64 - 5 = 59 is 1.84 rows and rounds back to row 2, so the list below has three
    // entries.
    turn(1, 5); // too little to move a row: no report
    EXPECT_EQ(model->selected, (std::vector<std::pair<int, int>> { { 3, 0 }, { 1, 0 }, { 2, 1 } }));
}

TEST_F(PickerViewTest, SelectingInCodeAndReloadingKeepRowsInRange)
{
    picker->selectRow(8, 0, true);
    EXPECT_EQ(picker->selectedRowInComponent(0), 8);
    EXPECT_TRUE(model->selected.empty()) << "code does not report";
    model->rows[0] = 4;
    picker->reloadComponent(0);
    // Row 8 no longer exists among 4 rows, so the selection falls to the last one.
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    model->rows[0] = 0;
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 0);
    picker->selectRow(2, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    // Without rows the largest offset is 0, so the drag neither moves the wheel nor reports.
    turn(0, -50);
    EXPECT_TRUE(model->selected.empty());
    EXPECT_EQ(picker->selectedRowInComponent(7), -1);
    EXPECT_EQ(picker->titleForRow(1, 1), "1:1");
}

} // namespace
} // namespace ui
