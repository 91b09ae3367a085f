#include "platform/ui/images/ImageView.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <any>

namespace ui {
namespace {

class ImageViewTest : public testsupport::ManualClockTest {
protected:
    std::vector<std::shared_ptr<Image>> frames(int n)
    {
        std::vector<std::shared_ptr<Image>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Image::imageWithColor(i / double(n), 0, 0, 1, { 2, 2 }, 1));
        return out;
    }
};

TEST_F(ImageViewTest, AnimationFramesFollowTheClock)
{
    auto window = View::make<Window>(Rect { 0, 0, 100, 100 });
    auto view = View::make<ImageView>(Rect { 0, 0, 10, 10 });
    auto images = frames(4);
    view->setAnimationImages(images);
    view->setAnimationDuration(0.4); // 0.1 s a frame
    window->addSubview(view);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), images[0]);
    loop().advance(0.1);
    EXPECT_EQ(view->currentAnimationFrame(), 1u);
    loop().advance(0.25);
    EXPECT_EQ(view->currentAnimationFrame(), 3u);
    loop().advance(0.05);
    EXPECT_EQ(view->currentAnimationFrame(), 0u) << "loops without end";

    // Redraws are asked for while it runs.
    uint64_t before = View::displayGeneration();
    loop().advance(0.1);
    EXPECT_GT(View::displayGeneration(), before);

    // Starting again while running does not restart the frames.
    view->startAnimating();
    EXPECT_EQ(view->currentAnimationFrame(), 1u);

    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(ImageViewTest, ARepeatCountEndsTheAnimation)
{
    auto window = View::make<Window>(Rect { 0, 0, 100, 100 });
    auto view = View::make<ImageView>();
    auto still = Image::imageWithColor(0, 1, 0, 1, { 2, 2 }, 1);
    view->setImage(still);
    view->setAnimationImages(frames(2));
    view->setAnimationDuration(0.2);
    view->setAnimationRepeatCount(2);
    window->addSubview(view);
    view->startAnimating();
    loop().advance(0.3);
    EXPECT_TRUE(view->isAnimating());
    loop().advance(0.2);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), still);
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(ImageViewTest, NoTimerRunsOffScreen)
{
    auto view = View::make<ImageView>();
    view->setAnimationImages(frames(3));
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
    auto window = View::make<Window>(Rect { 0, 0, 100, 100 });
    window->addSubview(view);
    EXPECT_EQ(loop().pendingTimerCount(), 1u);
    view->removeFromSuperview();
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(ImageViewTest, ActivityIndicatorTurnsAndHidesWhenStopped)
{
    auto window = View::make<Window>(Rect { 0, 0, 100, 100 });
    auto spinner = View::make<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    window->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->bounds().size, (Size { 37, 37 }));
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    loop().advance(0.25);
    EXPECT_EQ(spinner->leadingSpoke(), 3);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

// The copy an image view keeps of a picture drawn much smaller than it is.
std::shared_ptr<Image> scaledCopy(const View& view)
{
    const auto* kept = view.associatedValue("ImageView.scaledCopy");
    const auto* copy = kept ? std::any_cast<std::shared_ptr<Image>>(kept) : nullptr;
    return copy ? *copy : nullptr;
}

// A camera-sized photo (3000 x 4000 pixels): `first` fills `firstPart`,
// `rest` the remainder.
std::shared_ptr<Image> twoHalves(const Rect& firstPart, const Color& first, const Color& rest)
{
    auto photo = std::make_shared<Image>(3000, 4000, 1);
    Canvas c(cairo_create(photo->surface()), 1);
    c.fillRect({ 0, 0, 3000, 4000 }, rest);
    c.fillRect(firstPart, first);
    cairo_destroy(c.cairo());
    cairo_surface_flush(photo->surface());
    return photo;
}

// A thumbnail cell as the photo grids make them: filled, clipped.
std::shared_ptr<ImageView> thumbnailCell(std::shared_ptr<Image> photo, const Rect& frame)
{
    auto view = View::make<ImageView>(frame);
    view->setContentMode(ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    view->setImage(std::move(photo));
    return view;
}

// A photo far larger than its cell is scaled once: redraws reuse the copy,
// a new image or a new size makes another, and the picture stays the one
// the photo gives (its left half red, its right half blue).
TEST_F(ImageViewTest, ABigPhotoIsScaledOnceForItsCell)
{
    auto view = thumbnailCell(twoHalves({ 0, 0, 1500, 4000 }, Color::red(), Color::blue()), { 0, 0, 65, 65 });
    auto shot = snapshotView(*view, 2);
    auto copy = scaledCopy(*view);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixelWidth(), 130);
    EXPECT_EQ(copy->pixelHeight(), 174); // 65 x 86.7 points filled, at scale 2
    EXPECT_EQ(shot->pixelAt(20, 65), (Image::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(shot->pixelAt(110, 65), (Image::Pixel { 0, 0, 255, 255 }));

    snapshotView(*view, 2);
    EXPECT_EQ(scaledCopy(*view), copy) << "a redraw only paints";
    view->setFrame({ 0, 0, 40, 40 });
    snapshotView(*view, 2);
    ASSERT_TRUE(scaledCopy(*view));
    EXPECT_NE(scaledCopy(*view), copy) << "a new size, a new copy";
    EXPECT_EQ(scaledCopy(*view)->pixelWidth(), 80);
    copy = scaledCopy(*view);
    view->setImage(Image::imageWithColor(0, 1, 0, 1, { 3000, 3000 }, 1));
    shot = snapshotView(*view, 2);
    EXPECT_NE(scaledCopy(*view), copy) << "a new image, a new copy";
    EXPECT_EQ(shot->pixelAt(40, 40), (Image::Pixel { 0, 255, 0, 255 }));
    // A picture drawn near its own size keeps no copy.
    view->setImage(Image::imageWithColor(0, 1, 0, 1, { 100, 100 }, 1));
    snapshotView(*view, 2);
    EXPECT_EQ(scaledCopy(*view), nullptr);
}

// The copy is painted pixel for pixel, on whole device pixels: a sharp edge
// in the photo stays sharp in a cell that sits between pixels.
TEST_F(ImageViewTest, TheScaledCopyIsPaintedWithoutResampling)
{
    auto page = View::make<View>(Rect { 0, 0, 100, 100 });
    auto view = thumbnailCell(twoHalves({ 0, 0, 3000, 2000 }, Color::black(), Color::whiteColor()), { 10, 10.3, 65, 65 });
    page->addSubview(view);
    auto shot = snapshotView(*page, 2, true);
    ASSERT_TRUE(scaledCopy(*view));
    int black = 0;
    for (int y = 22; y < 150; ++y) {
        auto p = shot->pixelAt(60, y);
        EXPECT_TRUE(p.r == p.g && p.g == p.b && (p.r == 0 || p.r == 255)) << "row " << y << " is " << int(p.r);
        black += p.r == 0;
    }
    EXPECT_NEAR(black, 65, 1) << "the edge stays in the middle of the cell";
}

} // namespace
} // namespace ui
