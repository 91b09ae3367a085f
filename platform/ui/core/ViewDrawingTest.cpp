#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/images/ImageView.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace ui {
namespace {

using Pixel = Image::Pixel;

// Checks a pixel (in points, sampled at the pixel under the point's centre)
// against an expected colour within a tolerance.
void expectPixel(const Image& image, double x, double y, Pixel want, int tolerance = 3)
{
    auto p = image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
    EXPECT_NEAR(p.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, want.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.a, want.a, tolerance) << "at " << x << "," << y;
}

const Pixel kWhite { 255, 255, 255, 255 };
const Pixel kRed { 255, 0, 0, 255 };
const Pixel kBlue { 0, 0, 255, 255 };
const Pixel kNone { 0, 0, 0, 0 };

std::shared_ptr<View> box(Rect frame, const Color& color)
{
    auto v = View::make<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

TEST(ViewDrawingTest, ASmallTreeDrawsWhereAndHowItShould)
{
    auto root = box({ 0, 0, 100, 100 }, Color::whiteColor());
    // A rounded red card that clips its blue child.
    auto card = box({ 10, 10, 40, 40 }, Color::red());
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    card->addSubview(box({ 30, 30, 40, 40 }, Color::blue()));
    root->addSubview(card);
    // A half-transparent blue square and a hidden one.
    auto faint = box({ 60, 10, 30, 30 }, Color::blue());
    faint->setAlpha(0.5);
    root->addSubview(faint);
    auto hidden = box({ 60, 60, 30, 30 }, Color::red());
    hidden->setHidden(true);
    root->addSubview(hidden);
    // A bordered view: border above its subviews.
    auto bordered = box({ 10, 60, 30, 30 }, Color::whiteColor());
    bordered->setBorderWidth(2);
    bordered->setBorderColor(Color::blue());
    bordered->addSubview(box({ 0, 0, 30, 30 }, Color::red()));
    root->addSubview(bordered);

    auto shot = snapshotView(*root, 2);
    ASSERT_EQ(shot->pixelWidth(), 200);
    expectPixel(*shot, 5, 5, kWhite);
    expectPixel(*shot, 20, 20, kRed);
    expectPixel(*shot, 11, 11, kWhite); // outside the rounded corner
    expectPixel(*shot, 45, 45, kBlue);
    expectPixel(*shot, 60, 60, kWhite); // the card clips its child
    expectPixel(*shot, 75, 25, { 127, 127, 255, 255 }, 4);
    expectPixel(*shot, 75, 75, kWhite); // hidden views are not drawn
    expectPixel(*shot, 10.5, 75, kBlue);
    expectPixel(*shot, 25, 75, kRed);
}

TEST(ViewDrawingTest, TransformsScaleAboutTheCentre)
{
    auto root = box({ 0, 0, 100, 100 }, Color::whiteColor());
    auto square = box({ 40, 40, 20, 20 }, Color::red());
    square->setTransform(AffineTransform::scale(2, 2));
    root->addSubview(square);
    EXPECT_EQ(square->frame(), (Rect { 30, 30, 40, 40 }));
    auto shot = snapshotView(*root, 1);
    expectPixel(*shot, 32, 32, kRed);
    expectPixel(*shot, 68, 68, kRed);
    expectPixel(*shot, 28, 50, kWhite);
}

TEST(ViewDrawingTest, BoundsOriginScrollsTheContent)
{
    auto root = box({ 0, 0, 50, 50 }, Color::whiteColor());
    auto viewport = View::make<View>(Rect { 0, 0, 50, 50 });
    viewport->setClipsToBounds(true);
    viewport->addSubview(box({ 0, 60, 50, 10 }, Color::red()));
    root->addSubview(viewport);
    viewport->setBounds({ 0, 50, 50, 50 });
    auto shot = snapshotView(*root, 1);
    expectPixel(*shot, 25, 15, kRed);
    expectPixel(*shot, 25, 5, kWhite);
}

TEST(ViewDrawingTest, PatternBackgroundsTileAndImagesFollowTheContentMode)
{
    // A 2 x 2 point tile: red top-left quarter on clear.
    auto tile = std::make_shared<Image>(4, 4, 2);
    {
        Canvas c(cairo_create(tile->surface()), 1);
        c.fillRect({ 0, 0, 2, 2 }, Color::red());
        cairo_destroy(c.cairo());
    }
    auto root = box({ 0, 0, 40, 40 }, Color::whiteColor());
    auto patterned = View::make<View>(Rect { 0, 0, 20, 20 });
    patterned->setBackgroundColor(Color::withPatternImage(tile));
    root->addSubview(patterned);

    auto imageView = View::make<ImageView>(Rect { 20, 0, 20, 40 });
    imageView->setImage(Image::imageWithColor(0, 0, 1, 1, { 10, 10 }, 2));
    imageView->setContentMode(ContentMode::ScaleAspectFit); // a 20 x 20 square centred
    root->addSubview(imageView);

    auto shot = snapshotView(*root, 2);
    expectPixel(*shot, 0.5, 0.5, kRed);
    expectPixel(*shot, 1.5, 1.5, kWhite);
    expectPixel(*shot, 2.5, 2.5, kRed);
    expectPixel(*shot, 30, 20, kBlue);
    expectPixel(*shot, 30, 5, kWhite);
    expectPixel(*shot, 30, 35, kWhite);
}

TEST(ViewDrawingTest, ASnapshotIsTransparentWhereNothingDraws)
{
    auto v = box({ 0, 0, 10, 10 }, Color::clear());
    v->addSubview(box({ 0, 0, 5, 10 }, Color::red()));
    auto shot = snapshotView(*v, 1);
    expectPixel(*shot, 2, 5, kRed);
    expectPixel(*shot, 7, 5, kNone);
}

// Text leaves the context's current point where its run ended; a ring
// drawn after it must not join that point to its start with a line.
TEST(ViewDrawingTest, ARingStartsAPathOfItsOwn)
{
    auto image = std::make_shared<Image>(100, 100, 1);
    cairo_t* cr = cairo_create(image->surface());
    {
        Canvas c(cr, 1);
        c.fillRect({ 0, 0, 100, 100 }, Color::whiteColor());
        cairo_move_to(cr, 5, 5); // what a text run leaves
        c.strokeEllipse({ 60, 10, 30, 30 }, Color::blue(), 2);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    expectPixel(*image, 61, 25, kBlue, 60);
    // The arc starts at its rightmost point, (89, 25): the way there is empty.
    for (double x : { 20.0, 35.0, 50.0, 70.0 })
        expectPixel(*image, x, 5 + (x - 5) * 20 / 84, kWhite);
}

} // namespace
} // namespace ui
