/*
 * Checks the cell on its own, without a table, through the frames and superviews it ends up with.
 * Each test builds a cell of a known size, changes its state, and runs layoutIfNeeded before
 * reading frames, since most setters only ask for layout. Selection is the exception: its
 * background is added or removed at once.
 */
#include "platform/ui/lists/TableViewCell.h"

#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The expected frames below rest on this 320 by 60 size.
std::shared_ptr<TableViewCell> cell(TableViewCellStyle style)
{
    auto c = std::make_shared<TableViewCell>(style, "id");
    c->setFrame({ 0, 0, 320, 60 });
    return c;
}

// Walks one cell through its states in turn, so each expectation builds on the state left by the
// step before.
TEST(TableViewCellTest, AccessoryAndEditingControlsNarrowTheContentView)
{
    auto c = cell(TableViewCellStyle::Default);
    c->layoutIfNeeded();
    EXPECT_EQ(c->contentView().frame(), (Rect { 0, 0, 320, 60 }));
    c->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    c->layoutIfNeeded();
    EXPECT_EQ(c->contentView().width(), 320 - 33);
    // Editing alone adds no controls, as the stored style is still None and the row is not
    // movable; the next call brings in both.
    c->setEditing(true);
    c->setEditingControls(TableViewCellEditingStyle::Delete, true);
    c->layoutIfNeeded();
    EXPECT_EQ(c->contentView().left(), TableViewCell::kEditingControlWidth);
    EXPECT_EQ(c->contentView().width(), 320 - TableViewCell::kEditingControlWidth - TableViewCell::kReorderControlWidth)
        << "in editing mode the reorder handle replaces the accessory";
    c->showDeleteConfirmation(true, "删除");
    c->layoutIfNeeded();
    EXPECT_EQ(c->deleteConfirmationButton()->frame(), (Rect { 320 - TableViewCell::kDeleteButtonWidth, 0, 74, 60 }));
    // 38 - 74 = -36: the content has slid partly out of the cell.
    EXPECT_EQ(c->contentView().left(), TableViewCell::kEditingControlWidth - TableViewCell::kDeleteButtonWidth);
    c->prepareForReuse();
    EXPECT_FALSE(c->showingDeleteConfirmation());
}

TEST(TableViewCellTest, StylesPlaceTheLabels)
{
    auto value1 = cell(TableViewCellStyle::Value1);
    value1->textLabel().setText("月经天数");
    value1->detailTextLabel().setText("5");
    value1->layoutIfNeeded();
    EXPECT_EQ(value1->textLabel().left(), 15);
    // The text area is 320 - 15 - 15 = 290 wide from x = 15, so it ends at 305.
    EXPECT_NEAR(value1->detailTextLabel().right(), 320 - 15, 1e-9) << "the detail sits at the right";
    EXPECT_FALSE(value1->detailTextLabel().isHidden());
    // A detail too long for its row is cut short of the title, which keeps
    // its whole width.
    const double titleRight = value1->textLabel().left() + value1->textLabel().sizeThatFits({ 290, 60 }).width;
    // Eighty wide letters need more than the 290 points of the text area, which forces the detail
    // to be cut.
    value1->detailTextLabel().setText(std::string(80, 'W'));
    value1->layoutIfNeeded();
    EXPECT_GE(value1->detailTextLabel().left(), titleRight + TableViewCell::kValue1Gap - 1e-9);
    EXPECT_NEAR(value1->detailTextLabel().right(), 320 - 15, 1e-9);
    EXPECT_GE(value1->textLabel().width(), titleRight - value1->textLabel().left() - 1e-9);

    auto subtitle = cell(TableViewCellStyle::Subtitle);
    subtitle->textLabel().setText("title");
    subtitle->detailTextLabel().setText("detail");
    subtitle->layoutIfNeeded();
    EXPECT_LT(subtitle->textLabel().bottom(), subtitle->detailTextLabel().top() + 1e-9);
    // The middle of the two labels together must be the middle of the 60-point row.
    EXPECT_NEAR((subtitle->textLabel().top() + subtitle->detailTextLabel().bottom()) / 2, 30, 1e-9) << "centred as a pair";

    auto plain = cell(TableViewCellStyle::Default);
    EXPECT_TRUE(plain->detailTextLabel().isHidden());
    plain->imageView().setImage(Image::imageWithColor(1, 0, 0, 1, { 30, 30 }));
    plain->textLabel().setText("x");
    plain->layoutIfNeeded();
    // The image is centred in height: (60 - 30) / 2 = 15.
    EXPECT_EQ(plain->imageView().frame(), (Rect { 15, 15, 30, 30 }));
    EXPECT_EQ(plain->textLabel().left(), 15 + 30 + 15);
}

TEST(TableViewCellTest, SelectionShowsTheSelectedBackgroundUnlessStyleIsNone)
{
    auto c = cell(TableViewCellStyle::Default);
    c->setSelected(true);
    EXPECT_EQ(c->selectedBackgroundView()->superview(), c.get());
    c->setSelected(false);
    // The getter returns the view kept from the first selection; it has merely left the cell.
    EXPECT_EQ(c->selectedBackgroundView()->superview(), nullptr);
    // The setter only stores the style, so it is set while nothing is shown and takes effect with
    // the highlight that follows.
    c->setSelectionStyle(TableViewCellSelectionStyle::None);
    c->setHighlighted(true);
    EXPECT_EQ(c->selectedBackgroundView()->superview(), nullptr);
}

} // namespace
} // namespace ui
