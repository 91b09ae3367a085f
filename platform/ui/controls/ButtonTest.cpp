/*
 * Exercises Button through its public interface: the lookup of values by state, the frames of
 * image and title, the fitted size, and presses sent through a Window. A state change or a new
 * title is expected to show in the label and the subview list at once, whereas frames are read
 * only after layoutIfNeeded(). Widths are compared with what the label itself measures, so no
 * expected number depends on the font.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The size in layout units is w by h, whatever the last argument: a 16 by 30 image adds exactly 16
// to the fitted width below.
std::shared_ptr<Image> solid(double w, double h) { return Image::imageWithColor(1, 0, 0, 1, { w, h }, 2); }

TEST(ButtonTest, ValuesFallBackToTheNormalState)
{
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setTitle("normal");
    b->setTitle("selected", ControlState::Selected);
    b->setTitleColor(Color::red());
    auto img = solid(10, 10);
    b->setImage(img);

    struct Row {
        bool highlighted, selected, enabled;
        const char* title;
    };
    const Row rows[] = {
        { false, false, true, "normal" },
        { true, false, true, "normal" },    // highlighted falls back to normal
        { false, true, true, "selected" },
        { true, true, true, "selected" },   // highlighted + selected falls back to selected
        { false, false, false, "normal" },  // disabled
        { false, true, false, "selected" }, // disabled + selected
    };
    // One button serves all rows, so each row sets all three flags. The enabled flag goes first
    // because disabling a control also clears its highlight.
    for (auto r : rows) {
        b->setEnabled(r.enabled);
        b->setSelected(r.selected);
        b->setHighlighted(r.highlighted);
        EXPECT_EQ(b->currentTitle(), r.title) << r.highlighted << r.selected << r.enabled;
        EXPECT_EQ(b->titleLabel()->text(), r.title);
        EXPECT_EQ(b->currentImage(), img);
        EXPECT_EQ(b->currentTitleColor(), Color::red());
    }
    // The query for one exact state does not fall back, though currentTitle() gave "normal" for
    // the highlighted row above.
    EXPECT_FALSE(b->titleForState(ControlState::Highlighted).has_value());
}

TEST(ButtonTest, ImageAndTitleAreCentredSideBySideAndMovedByTheirInsets)
{
    auto b = View::make<Button>(Rect { 0, 0, 200, 60 });
    b->setImage(solid(20, 20));
    b->setTitle("Title");
    b->layoutIfNeeded();
    Rect image = b->imageView()->frame();
    Rect title = b->titleLabel()->frame();
    // With a title t wide the group is 20 + t, so the image starts at 100 - (20 + t) / 2 and the
    // title follows with no gap.
    double group = image.width() + title.width();
    EXPECT_NEAR(image.minX(), 100 - group / 2, 1e-9);
    EXPECT_NEAR(title.minX(), image.maxX(), 1e-9);
    EXPECT_NEAR(image.midY(), 30, 1e-9);
    EXPECT_NEAR(title.midY(), 30, 1e-9);

    // Insets move each part by half their difference when centred.
    b->setTitleEdgeInsets({ 0, 10, 0, 0 });
    // A left inset of 10 moves the title (10 - 0) / 2 = 5 to the right, and a top inset of 8 moves
    // the image 4 down.
    b->setImageEdgeInsets({ 8, 0, 0, 0 });
    b->layoutIfNeeded();
    EXPECT_NEAR(b->titleLabel()->frame().minX(), title.minX() + 5, 1e-9);
    EXPECT_NEAR(b->imageView()->frame().minY(), image.minY() + 4, 1e-9);

    // Left alignment puts the group at the content's left edge.
    b->setTitleEdgeInsets({});
    b->setImageEdgeInsets({});
    b->setContentEdgeInsets({ 0, 12, 0, 0 });
    b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    b->layoutIfNeeded();
    EXPECT_NEAR(b->imageView()->frame().minX(), 12, 1e-9);
}

TEST(ButtonTest, SizeToFitWrapsTitleImageAndContentInsets)
{
    auto b = View::make<Button>();
    b->setTitle("OK");
    b->setImage(solid(16, 30));
    b->setContentEdgeInsets({ 2, 3, 4, 5 });
    b->sizeToFit();
    Size title = b->titleLabel()->sizeThatFits({ 0, 0 });
    // Insets run top, left, bottom, right: the width gains 3 + 5 = 8 and the height 2 + 4 = 6. The
    // height expects the 30-high image to be taller than the title.
    EXPECT_NEAR(b->width(), title.width + 16 + 8, 1e-9);
    EXPECT_NEAR(b->height(), 30 + 6, 1e-9);
}

TEST(ButtonTest, AButtonWithoutTitleOrImageHasNoSubviews)
{
    auto b = View::make<Button>(Rect { 0, 0, 40, 40 });
    b->layoutIfNeeded();
    EXPECT_TRUE(b->subviews().empty());
    b->setTitle("x");
    // The label exists from creation but becomes a subview only once there is a title; the image
    // view stays out.
    EXPECT_EQ(b->subviews().size(), 1u);
}

class ButtonTouchTest : public testsupport::ManualClockTest {};

TEST_F(ButtonTouchTest, PressingHighlightsAndATapSendsTouchUpInside)
{
    auto window = View::make<Window>(Rect { 0, 0, 320, 480 });
    auto b = View::make<Button>(Rect { 10, 10, 100, 44 });
    b->setTitle("Go");
    b->setTitle("Pressed", ControlState::Highlighted);
    window->addSubview(b);
    int taps = 0;
    b->addAction([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    // The button covers x 10 to 110 and y 10 to 54 in the window, so this point is inside it.
    window->sendTouch(TouchPhase::Began, { 50, 30 });
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->titleLabel()->text(), "Pressed");
    window->sendTouch(TouchPhase::Ended, { 50, 30 });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(b->titleLabel()->text(), "Go");
    // A tap on the title label (a subview) reaches the button.
    window->tap(b->convertPointTo(b->titleLabel()->center(), nullptr));
    EXPECT_EQ(taps, 2);
}

} // namespace
} // namespace ui
