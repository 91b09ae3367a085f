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

// A picture drawn straight with the canvas, as an image view drew every
// frame before it kept resampled parts: the reference of the test below.
class StraightPicture : public View {
public:
    StraightPicture(Rect frame, std::shared_ptr<Image> image, ContentMode mode)
        : View(frame), m_image(std::move(image)), m_mode(mode) { }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override { canvas.drawImage(*m_image, rect, m_mode); }

private:
    std::shared_ptr<Image> m_image;
    ContentMode m_mode;
};

// A picture of four coloured squares with a soft stripe, so that any
// other sampling shows in the pixels.
std::shared_ptr<Image> quarters(int side, double scale)
{
    auto picture = std::make_shared<Image>(side, side, scale);
    Canvas c(cairo_create(picture->surface()), 1);
    const double half = side / 2.0;
    c.fillRect({ 0, 0, half, half }, Color::red());
    c.fillRect({ half, 0, half, half }, Color::rgb(20, 200, 40));
    c.fillRect({ 0, half, half, half }, Color::blue());
    c.fillRect({ half, half, half, half }, Color::rgb(250, 220, 120, 0.5));
    c.fillRect({ 0, half - 1, double(side), 2 }, Color::white(1, 0.3));
    cairo_destroy(c.cairo());
    cairo_surface_flush(picture->surface());
    return picture;
}

int differingPixels(const Image& a, const Image& b)
{
    int count = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            count += !(a.pixelAt(x, y) == b.pixelAt(x, y));
    return count;
}

// Pictures resampled on the way (stretched, slightly shrunk, between
// pixels, filled and clipped) are painted from a kept part: the screen
// shows exactly what drawing them straight shows, when first drawn, when
// scrolled by whole points and by half a pixel, and after the picture or
// the view's size changes.
TEST_F(ImageViewTest, AResampledPictureLooksAsDrawnStraight)
{
    struct Case {
        const char* what;
        int side;
        double imageScale;
        Rect frame;
        ContentMode mode;
        bool clips;
    };
    const Case cases[] = {
        { "a small pattern stretched over a band", 20, 2, { 0, 3, 100, 41.5 }, ContentMode::ScaleToFill, false },
        { "an enlarged placeholder, filled and clipped", 40, 2, { 5.5, 10, 90, 30 }, ContentMode::ScaleAspectFill, true },
        { "a picture a little smaller than its own size", 120, 2, { 10, 10, 50, 50 }, ContentMode::ScaleAspectFit, false },
        { "a picture at its size between pixels", 60, 2, { 10.25, 20.75, 30, 30 }, ContentMode::ScaleToFill, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = View::make<View>(Rect { 0, 0, 120, 90 });
        page->setBackgroundColor(Color::rgb(240, 240, 240));
        auto reference = View::make<View>(Rect { 0, 0, 120, 90 });
        reference->setBackgroundColor(Color::rgb(240, 240, 240));
        auto view = View::make<ImageView>(c.frame);
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        view->setImage(quarters(c.side, c.imageScale));
        auto straight = View::make<StraightPicture>(c.frame, view->image(), c.mode);
        straight->setClipsToBounds(c.clips);
        page->addSubview(view);
        reference->addSubview(straight);
        auto same = [&](const char* when) {
            auto shot = snapshotView(*page, 2, true);
            auto expected = snapshotView(*reference, 2, true);
            EXPECT_EQ(differingPixels(*shot, *expected), 0) << when;
        };
        same("first drawn");
        EXPECT_NE(view->associatedValue("ImageView.resampledPart"), nullptr) << "the part is kept";
        same("drawn again");
        for (const Point by : { Point { 0, -7 }, Point { 3, 0.25 } }) {
            view->setOrigin({ view->frame().x() + by.x, view->frame().y() + by.y });
            straight->setFrame(view->frame());
            same("moved");
        }
        view->setSize({ view->width() - 8, view->height() + 4 });
        straight->setFrame(view->frame());
        same("resized");
        auto other = quarters(c.side, c.imageScale / 2);
        view->setImage(other);
        reference->subviews().front()->removeFromSuperview();
        straight = View::make<StraightPicture>(view->frame(), other, c.mode);
        straight->setClipsToBounds(c.clips);
        reference->addSubview(straight);
        same("another picture");
    }
}

} // namespace
} // namespace ui
