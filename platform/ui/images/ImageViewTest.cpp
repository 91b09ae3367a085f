#include "platform/ui/images/ImageView.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ScaledImageCache.h"
#include "testsupport/ManualClockTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <functional>
#include <string>

namespace ui {
namespace {

class ImageViewTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        ScaledImageCache::shared().clear();
    }
    void TearDown() override
    {
        ScaledImageCache::shared().clear();
        ManualClockTest::TearDown();
    }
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
    EXPECT_EQ(cairo_image_surface_get_format(copy->surface()), CAIRO_FORMAT_RGB24) << "a photo is kept opaque";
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
    view->setImage(Image::imageWithColor(0, 1, 0, 0.5, { 3000, 3000 }, 1));
    shot = snapshotView(*view, 2);
    ASSERT_TRUE(scaledCopy(*view));
    EXPECT_EQ(cairo_image_surface_get_format(scaledCopy(*view)->surface()), CAIRO_FORMAT_ARGB32)
        << "a translucent picture keeps its alpha";
    EXPECT_NEAR(shot->pixelAt(40, 40).a, 128, 1);
    // A picture drawn near its own size keeps no copy.
    view->setImage(Image::imageWithColor(0, 1, 0, 1, { 100, 100 }, 1));
    snapshotView(*view, 2);
    EXPECT_EQ(scaledCopy(*view), nullptr);
}

// A photo drawn at two thirds of its pixels (a 640 x 480 feed picture
// filling a 140 x 160 point card at scale 2) is resampled by the filter
// that shrinks, which a kept resampled part does not take: it is kept as
// a scaled copy too, and a redraw only paints it.
TEST_F(ImageViewTest, APhotoShrunkByAThirdIsScaledOnce)
{
    auto photo = std::make_shared<Image>(640, 480, 1);
    {
        Canvas c(cairo_create(photo->surface()), 1);
        c.fillRect({ 0, 0, 640, 480 }, Color::blue());
        c.fillRect({ 0, 0, 320, 480 }, Color::red());
        cairo_destroy(c.cairo());
        cairo_surface_flush(photo->surface());
    }
    auto view = thumbnailCell(photo, { 0, 0, 140, 160 });
    auto shot = snapshotView(*view, 2);
    auto copy = scaledCopy(*view);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixelWidth(), 427); // 213.3 x 160 points filled
    EXPECT_EQ(copy->pixelHeight(), 320);
    EXPECT_EQ(shot->pixelAt(60, 160), (Image::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(shot->pixelAt(220, 160), (Image::Pixel { 0, 0, 255, 255 }));
    snapshotView(*view, 2);
    EXPECT_EQ(scaledCopy(*view), copy) << "a redraw only paints";
}

// Rows that show one photo at one size (a list's rows made again after a
// reload, reused rows showing the same entry) share one scaled copy; a row
// of another size has its own; the memory warning lets the copies go, and
// a row drawn afterwards scales the photo again.
TEST_F(ImageViewTest, RowsShowingAPhotoAtOneSizeShareOneScaledCopy)
{
    auto& cache = ScaledImageCache::shared();
    auto photo = twoHalves({ 0, 0, 1500, 4000 }, Color::red(), Color::blue());
    std::vector<std::shared_ptr<ImageView>> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(thumbnailCell(photo, { 0, 0, 65, 65 }));
        auto shot = snapshotView(*rows.back(), 2);
        EXPECT_EQ(shot->pixelAt(20, 65), (Image::Pixel { 255, 0, 0, 255 }));
        EXPECT_EQ(shot->pixelAt(110, 65), (Image::Pixel { 0, 0, 255, 255 }));
    }
    const auto shared = scaledCopy(*rows.front());
    ASSERT_TRUE(shared);
    for (const auto& row : rows)
        EXPECT_EQ(scaledCopy(*row), shared);
    EXPECT_EQ(cache.count(), 1u);

    auto larger = thumbnailCell(photo, { 0, 0, 80, 80 });
    snapshotView(*larger, 2);
    ASSERT_TRUE(scaledCopy(*larger));
    EXPECT_NE(scaledCopy(*larger), shared) << "another size, another copy";
    EXPECT_EQ(scaledCopy(*larger)->pixelWidth(), 160);
    auto other = thumbnailCell(twoHalves({ 0, 0, 1500, 4000 }, Color::blue(), Color::red()), { 0, 0, 65, 65 });
    auto shot = snapshotView(*other, 2);
    EXPECT_NE(scaledCopy(*other), shared) << "another photo, another copy";
    EXPECT_EQ(shot->pixelAt(20, 65), (Image::Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(cache.count(), 3u);

    Application::shared().didReceiveMemoryWarning();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
    auto after = thumbnailCell(photo, { 0, 0, 65, 65 });
    shot = snapshotView(*after, 2);
    ASSERT_TRUE(scaledCopy(*after));
    EXPECT_NE(scaledCopy(*after), shared) << "scaled again";
    EXPECT_EQ(shot->pixelAt(20, 65), (Image::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(cache.count(), 1u);
}

// Cells that show one loading animation at one size share each frame's
// copy at that size: one scaled surface however many cells show the frame,
// another for another size, none for a frame drawn at its own pixel size,
// none left after the memory warning. Each cell paints the frame on whole
// pixels, however its cell sits between them, so it stays as sharp as it is.
TEST_F(ImageViewTest, CellsShowingOneAnimationShareEachFrame)
{
    auto& cache = ScaledImageCache::shared();
    std::vector<std::shared_ptr<Image>> spinner;
    for (const Color& c : { Color::red(), Color::blue() })
        spinner.push_back(Image::imageWithColor(c.r, c.g, c.b, 1, { 20, 20 }, 2)); // 40 x 40 pixels
    auto page = View::make<View>(Rect { 0, 0, 100, 200 });
    auto cellAt = [&](Rect frame) {
        auto view = View::make<ImageView>(frame);
        view->setAnimationImages(spinner);
        view->setAnimationDuration(0.2);
        view->startAnimating();
        page->addSubview(view);
        return view;
    };
    for (int i = 0; i < 6; ++i)
        cellAt({ 10, 5 + 25.3 * i, 10, 10 }); // 20 x 20 pixels, most between pixels
    // The frames a column of the page shows: red and blue pixels, and
    // pixels neither fully one nor the other (a resampled edge).
    struct Column {
        int red = 0, blue = 0, blended = 0;
    };
    auto column = [&](int x) {
        auto shot = snapshotView(*page, 2);
        Column seen;
        for (int y = 0; y < shot->pixelHeight(); ++y) {
            const auto p = shot->pixelAt(x, y);
            if (p == Image::Pixel { 255, 0, 0, 255 })
                ++seen.red;
            else if (p == Image::Pixel { 0, 0, 255, 255 })
                ++seen.blue;
            else if (p.a != 0)
                ++seen.blended;
        }
        return seen;
    };
    Column seen = column(30);
    EXPECT_EQ(seen.red, 6 * 20);
    EXPECT_EQ(seen.blended, 0);
    EXPECT_EQ(cache.count(), 1u) << "one surface for the six cells";
    EXPECT_TRUE(cache.find(spinner[0], 20, 20, 2));

    loop().advance(0.1);
    seen = column(30);
    EXPECT_EQ(seen.blue, 6 * 20);
    EXPECT_EQ(cache.count(), 2u) << "the next frame, once";

    auto larger = cellAt({ 40, 20.5, 15, 15 }); // at its first frame
    seen = column(2 * 47);
    EXPECT_EQ(seen.red, 30);
    EXPECT_EQ(seen.blended, 0);
    EXPECT_TRUE(cache.find(spinner[0], 30, 30, 2)) << "another size, another surface";
    EXPECT_EQ(cache.count(), 3u);

    Application::shared().didReceiveMemoryWarning();
    EXPECT_EQ(cache.count(), 0u);
    larger->removeFromSuperview();
    seen = column(30);
    EXPECT_EQ(seen.blue, 6 * 20) << "drawn after the memory warning";
    EXPECT_EQ(cache.count(), 1u);

    cache.clear();
    auto atItsSize = cellAt({ 60, 30.25, 20, 20 });
    seen = column(2 * 70);
    EXPECT_EQ(seen.red, 40);
    EXPECT_EQ(seen.blended, 0);
    EXPECT_FALSE(cache.find(spinner[0], 40, 40, 2)) << "a frame at its own size is painted as it is";
    EXPECT_EQ(cache.count(), 1u) << "the small cells' frame only";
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

// The same squares flattened over white: a picture with no transparency,
// which the kept parts hold in an opaque format.
std::shared_ptr<Image> opaqueQuarters(int side, double scale)
{
    auto picture = std::make_shared<Image>(side, side, scale);
    Canvas c(cairo_create(picture->surface()), 1);
    c.fillRect({ 0, 0, double(side), double(side) }, Color::whiteColor());
    c.drawImage(*quarters(side, scale), { 0, 0, double(side), double(side) });
    cairo_destroy(c.cairo());
    cairo_surface_flush(picture->surface());
    return picture;
}

// A light grey page to draw pictures on.
std::shared_ptr<View> greyPage()
{
    auto page = View::make<View>(Rect { 0, 0, 120, 90 });
    page->setBackgroundColor(Color::rgb(240, 240, 240));
    return page;
}

// The largest difference of one channel between two pictures of one size.
int largestChannelDifference(const Image& a, const Image& b)
{
    int most = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const auto p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            most = std::max({ most, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a) });
        }
    return most;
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
        bool opaque = false;
    };
    const Case cases[] = {
        { "an opaque picture enlarged between pixels", 40, 2, { 5.5, 10.25, 90, 30 }, ContentMode::ScaleAspectFill, true,
            true },
        { "a small pattern stretched over a band", 20, 2, { 0, 3, 100, 41.5 }, ContentMode::ScaleToFill, false },
        { "an enlarged placeholder, filled and clipped", 40, 2, { 5.5, 10, 90, 30 }, ContentMode::ScaleAspectFill, true },
        { "a picture a little smaller than its own size", 120, 2, { 10, 10, 50, 50 }, ContentMode::ScaleAspectFit, false },
        { "a picture at its size between pixels", 60, 2, { 10.25, 20.75, 30, 30 }, ContentMode::ScaleToFill, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = greyPage();
        auto reference = greyPage();
        auto view = View::make<ImageView>(c.frame);
        view->setContentMode(c.mode);
        view->setClipsToBounds(c.clips);
        view->setImage(c.opaque ? opaqueQuarters(c.side, c.imageScale) : quarters(c.side, c.imageScale));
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
        view->setSize({ view->width() - 2, view->height() + 4 });
        straight->setFrame(view->frame());
        same("resized");
        auto other = c.opaque ? opaqueQuarters(c.side, c.imageScale / 2) : quarters(c.side, c.imageScale / 2);
        view->setImage(other);
        reference->subviews().front()->removeFromSuperview();
        straight = View::make<StraightPicture>(view->frame(), other, c.mode);
        straight->setClipsToBounds(c.clips);
        reference->addSubview(straight);
        same("another picture");
    }
}

// A stretchable picture (a mail's bubble) is painted from a kept copy of its
// nine pieces put together: the screen shows what drawing the pieces
// straight shows (to two levels of a channel), on whole pixels and between
// them, when first drawn, scrolled, resized and given another picture.
TEST_F(ImageViewTest, AStretchedPictureLooksAsDrawnStraight)
{
    struct Case {
        const char* what;
        double imageScale;
        EdgeInsets caps;
        Rect frame;
        bool opaque = false;
    };
    const Case cases[] = {
        { "a bubble on whole pixels", 2, { 6, 6, 6, 6 }, { 10, 10, 90, 40 } },
        { "a bubble between pixels", 2, { 6, 8, 6, 5 }, { 5.25, 10.75, 83.5, 37.3 } },
        { "an opaque pill, caps of another scale", 1, { 9, 9, 9, 9 }, { 4, 20.5, 60.5, 20 }, true },
        { "pieces squeezed below the caps", 2, { 8, 8, 8, 8 }, { 10, 10, 12, 9 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int side = c.imageScale == 1 ? 20 : 40;
        auto picture = [&](double scale) {
            return (c.opaque ? opaqueQuarters(side, scale) : quarters(side, scale))->resizableImageWithCapInsets(c.caps);
        };
        auto page = greyPage();
        auto reference = greyPage();
        auto view = View::make<ImageView>(c.frame);
        view->setImage(picture(c.imageScale));
        auto straight = View::make<StraightPicture>(c.frame, view->image(), ContentMode::ScaleToFill);
        page->addSubview(view);
        reference->addSubview(straight);
        auto same = [&](const char* when) {
            auto shot = snapshotView(*page, 2, true);
            auto expected = snapshotView(*reference, 2, true);
            EXPECT_LE(largestChannelDifference(*shot, *expected), 2) << when;
        };
        same("first drawn");
        EXPECT_NE(view->associatedValue("ImageView.stretchedCopy"), nullptr) << "the copy is kept";
        same("drawn again");
        for (const Point by : { Point { 0, -7 }, Point { 3, 0.25 } }) {
            view->setOrigin({ view->frame().x() + by.x, view->frame().y() + by.y });
            straight->setFrame(view->frame());
            same("moved");
        }
        view->setSize({ view->width() + 7.5, view->height() + 4 });
        straight->setFrame(view->frame());
        same("resized");
        auto other = picture(c.imageScale);
        view->setImage(other);
        reference->subviews().front()->removeFromSuperview();
        straight = View::make<StraightPicture>(view->frame(), other, ContentMode::ScaleToFill);
        reference->addSubview(straight);
        same("another picture");
        view->setImage(quarters(side, c.imageScale));
        snapshotView(*page, 2, true);
        EXPECT_EQ(view->associatedValue("ImageView.stretchedCopy"), nullptr) << "the copy is let go";
    }
}

// A rounded, clipped picture (an avatar) is painted from a kept copy made
// through the rounded clip: the screen shows what a rounded clip round the
// picture shows (to one level of a channel: the copy's edge is rounded to
// bytes before it is painted), for a big photo, an enlarged placeholder and a picture at
// its size, on whole pixels and between them, at two scales, and after the
// view moves, changes size or corners, or is given another picture.
TEST_F(ImageViewTest, ARoundedPictureLooksAsClippedRound)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Image>()> picture;
        Rect frame;
        ContentMode mode;
    };
    const Case cases[] = {
        { "a camera photo in an avatar", [] { return twoHalves({ 0, 0, 1500, 4000 }, Color::red(), Color::blue()); },
            { 10, 10, 40, 40 }, ContentMode::ScaleAspectFill },
        { "an enlarged placeholder between pixels", [] { return quarters(40, 2); }, { 7.25, 12.6, 50, 50 },
            ContentMode::ScaleAspectFill },
        { "a picture at its size", [] { return quarters(60, 2); }, { 20, 5, 30, 30 }, ContentMode::ScaleToFill },
        { "a translucent picture, fitted", [] { return quarters(90, 3); }, { 3.5, 3.5, 60, 44 },
            ContentMode::ScaleAspectFit },
    };
    for (const double scale : { 2.0, 3.0 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            auto page = greyPage();
            auto reference = greyPage();
            auto view = View::make<ImageView>(c.frame);
            view->setContentMode(c.mode);
            view->setClipsToBounds(true);
            view->setCornerRadius(c.frame.width() / 2);
            view->setImage(c.picture());
            page->addSubview(view);
            // The reference: the same picture unrounded, inside a view that
            // clips round.
            auto round = View::make<View>(c.frame);
            round->setClipsToBounds(true);
            round->setCornerRadius(c.frame.width() / 2);
            auto inside = View::make<ImageView>(Rect { { 0, 0 }, c.frame.size });
            inside->setContentMode(c.mode);
            inside->setImage(view->image());
            round->addSubview(inside);
            reference->addSubview(round);
            auto same = [&](const char* when) {
                auto shot = snapshotView(*page, scale, true);
                auto expected = snapshotView(*reference, scale, true);
                EXPECT_LE(largestChannelDifference(*shot, *expected), 1) << when;
            };
            auto follow = [&] {
                round->setFrame(view->frame());
                round->setCornerRadius(view->cornerRadius());
                inside->setFrame({ { 0, 0 }, view->frame().size });
                inside->setImage(view->image());
            };
            same("first drawn");
            const auto* kept = view->associatedValue("ImageView.roundedCopy");
            ASSERT_NE(kept, nullptr) << "the rounded copy is kept";
            same("drawn again");
            for (const Point by : { Point { 0, -7 }, Point { 3, 0.25 } }) {
                view->setOrigin({ view->frame().x() + by.x, view->frame().y() + by.y });
                follow();
                same("moved");
            }
            view->setSize({ view->width() - 8, view->height() + 4 });
            follow();
            same("resized");
            view->setCornerRadius(6);
            follow();
            same("other corners");
            view->setImage(quarters(50, 1));
            follow();
            same("another picture");
        }
    }
}

// The rounded copy is only a way of drawing: a rounded view that holds
// subviews, or an animation, is clipped round as before.
TEST_F(ImageViewTest, ARoundedViewWithSubviewsOrFramesIsClippedAsBefore)
{
    auto page = View::make<View>(Rect { 0, 0, 60, 60 });
    auto view = View::make<ImageView>(Rect { 5, 5, 50, 50 });
    view->setClipsToBounds(true);
    view->setCornerRadius(25);
    view->setImage(quarters(100, 2));
    auto badge = View::make<View>(Rect { 40, 40, 20, 20 });
    badge->setBackgroundColor(Color::red());
    view->addSubview(badge);
    page->addSubview(view);
    auto shot = snapshotView(*page, 2);
    EXPECT_EQ(view->associatedValue("ImageView.roundedCopy"), nullptr);
    EXPECT_EQ(shot->pixelAt(2 * 54, 2 * 54).a, 0) << "the badge's corner is clipped round";
    EXPECT_EQ(shot->pixelAt(2 * 47, 2 * 47), (Image::Pixel { 255, 0, 0, 255 }));

    badge->removeFromSuperview();
    view->setAnimationImages({ quarters(100, 2), quarters(80, 2) });
    view->startAnimating();
    shot = snapshotView(*page, 2);
    EXPECT_EQ(view->associatedValue("ImageView.roundedCopy"), nullptr);
    EXPECT_EQ(shot->pixelAt(2 * 6, 2 * 6).a, 0) << "the frame's corner is clipped round";
}

} // namespace
} // namespace ui
