/*
 * Drives a PhotoBrowser in a test window with taps, drags and a loop moved on by hand, and checks
 * its pages, bar, deletion, zooming and loading. The fixture lays out three image views, and
 * photos() pairs each with its image as the view the photo zooms from. Tests hand over the photos,
 * show the browser and call settle() before reading an end state. The toolbar maker is static and
 * so outlives a browser: a test with its own bar sets it before setPhotos(), and the fixture
 * clears it before and after each test.
 */
#include "platform/ui/images/PhotoBrowser.h"

#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "tools/devservice/DevServer.h"

namespace {

using namespace ui;

// A bar as the app's toolbar would be: records what it is fed and offers
// the delete callback.
class RecordingToolbar : public PhotoBrowser::Toolbar {
public:
    using Toolbar::Toolbar;
    // Calls are kept as text in one list, so a single comparison checks their order, their values
    // and that nothing extra was sent.
    void setShowDelete(bool show) override { events.push_back(show ? "delete shown" : "no delete"); }
    void setPhotos(const std::vector<PhotoBrowser::PhotoPtr>& photos) override
    {
        events.push_back("photos " + std::to_string(photos.size()));
    }
    void setDeleteBlock(std::function<void()> block) override
    {
        events.push_back("delete block");
        // Kept so that a test can press delete the way the bar's button would.
        deleteBlock = std::move(block);
    }
    void setCurrentPhotoIndex(size_t index) override { events.push_back("page " + std::to_string(index)); }
    std::vector<std::string> events;
    std::function<void()> deleteBlock;
};

class PhotoBrowserTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        PhotoBrowser::setToolbarFactory(nullptr);
        for (double r : { 1.0, 0.5, 0.0 }) {
            auto image = Image::imageWithColor(r, 0.3, 0.6, 1, { 80, 60 });
            auto source = View::make<ImageView>(image);
            // The count is read before this image is added, so the views start at x = 20, 110 and
            // 200: 80 wide with gaps of 10, which gives each photo a source frame of its own.
            source->setFrame({ 20 + 90 * double(images.size()), 100, 80, 60 });
            window->addSubview(source);
            sources.push_back(source);
            images.push_back(image);
        }
        browser = View::make<PhotoBrowser>();
    }
    void TearDown() override
    {
        // A maker set by a test may capture that test's locals by reference, so it must not stay
        // behind for the next browser.
        PhotoBrowser::setToolbarFactory(nullptr);
        browser.reset();
        WindowTestFixture::TearDown();
    }
    std::vector<PhotoBrowser::Photo> photos()
    {
        std::vector<PhotoBrowser::Photo> out;
        for (size_t i = 0; i < images.size(); ++i) {
            PhotoBrowser::Photo p;
            p.image = images[i];
            // The photo holds its source view weakly; `sources` keeps the views alive for the
            // whole test.
            p.sourceView = sources[i];
            out.push_back(p);
        }
        return out;
    }
    std::string barText()
    {
        for (auto& v : browser->toolbar()->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(v))
                return label->text();
        // "?" means the bar has no label at all, which keeps that case apart from a label whose
        // text is empty.
        return "?";
    }
    std::vector<std::shared_ptr<View>> sources;
    std::vector<std::shared_ptr<Image>> images;
    std::shared_ptr<PhotoBrowser> browser;
};

TEST_F(PhotoBrowserTest, OpensOnTheStartPageZoomingOutOfItsSourceView)
{
    browser->setPhotos(photos());
    browser->setCurrentPhotoIndex(1);
    browser->show();
    EXPECT_EQ(browser->window(), window.get());
    auto image = browser->imageViewAt(1);
    Rect inWindow = image->convertRectTo(image->bounds(), nullptr);
    // No time has passed since show(), so the photo must still cover its source view. That view
    // sits directly in the window, so its frame is already in window coordinates.
    EXPECT_EQ(inWindow, sources[1]->frame());
    settle();
    inWindow = image->convertRectTo(image->bounds(), nullptr);
    EXPECT_EQ(inWindow, window->bounds());
    EXPECT_EQ(image->image(), images[1]);
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    EXPECT_EQ(barText(), "2 / 3");
}

TEST_F(PhotoBrowserTest, DraggingTurnsPagesAndTheBarFollows)
{
    std::vector<size_t> reported;
    browser->setPhotos(photos());
    browser->setPageChangedBlock([&](size_t page) { reported.push_back(page); });
    browser->show();
    settle();
    window->drag({ 280, 240 }, { 40, 240 });
    settle();
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    window->drag({ 280, 240 }, { 40, 240 });
    settle();
    window->drag({ 280, 240 }, { 40, 240 }); // past the last page: stays
    settle();
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    // Opening on page 0 and the drag past the end add no entry: only real page changes are
    // reported.
    EXPECT_EQ(reported, (std::vector<size_t> { 1, 2 }));
    EXPECT_EQ(barText(), "3 / 3");
    window->drag({ 40, 240 }, { 280, 240 });
    settle();
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
}

TEST_F(PhotoBrowserTest, TheAppsBarIsFedInOrderAndDeletesReportTheirPage)
{
    std::shared_ptr<RecordingToolbar> bar;
    PhotoBrowser::setToolbarFactory([&](Rect frame) {
        bar = View::make<RecordingToolbar>(frame);
        return bar;
    });
    std::vector<size_t> deleted;
    // Set before the photos, so the permission has to be remembered and reach the bar as its first
    // event.
    browser->setShowDelete(true);
    browser->setDeleteBlock([&](size_t page) { deleted.push_back(page); });
    browser->setPhotos(photos());
    ASSERT_TRUE(bar);
    // Four events exactly: feeding the photos also sends the starting page, 0, without a call to
    // setCurrentPhotoIndex().
    EXPECT_EQ(bar->events, (std::vector<std::string> { "delete shown", "photos 3", "delete block", "page 0" }));
    EXPECT_EQ(bar->frame(), (Rect { 0, browser->bounds().size.height - 44, browser->bounds().size.width, 44 }));
    browser->setCurrentPhotoIndex(2);
    browser->show();
    settle();
    bar->deleteBlock(); // page 2 goes; the browser shows the new last page
    EXPECT_EQ(browser->photos().size(), 2u);
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    bar->deleteBlock();
    bar->deleteBlock();
    // Each report is the page as it was before the removal: page 2 of three photos, page 1 of two,
    // then page 0 of the last one.
    EXPECT_EQ(deleted, (std::vector<size_t> { 2, 1, 0 }));
    settle();
    EXPECT_EQ(browser->window(), nullptr); // nothing left to show
}

TEST_F(PhotoBrowserTest, DeletingNeedsPermission)
{
    std::vector<size_t> deleted;
    browser->setDeleteBlock([&](size_t page) { deleted.push_back(page); });
    browser->setPhotos(photos());
    // setShowDelete() was not called, so m_showDelete is still false and the call must neither
    // report a page nor remove a photo, even with a delete block set.
    browser->deleteCurrentPhoto();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(browser->photos().size(), 3u);
}

TEST_F(PhotoBrowserTest, DoubleTapZoomsSingleTapClosesIntoTheSourceView)
{
    int dismissed = 0;
    browser->setPhotos(photos());
    browser->setDismissBlock([&] { ++dismissed; });
    browser->show();
    settle();
    // Two taps with no loop time between them count as one double tap, and the zoom state changes
    // at once, before settle().
    window->tap({ 160, 240 });
    window->tap({ 160, 240 });
    EXPECT_TRUE(browser->isZoomed());
    settle();
    EXPECT_EQ(browser->window(), window.get()); // a double tap does not close
    window->tap({ 160, 240 });
    window->tap({ 160, 240 });
    EXPECT_FALSE(browser->isZoomed());
    settle();
    window->tap({ 160, 240 });
    loop().advance(0.4); // the single tap waits for a second one
    // Held here so that its frame can still be read after the browser has left the window.
    auto image = browser->imageViewAt(0);
    // Another 0.15 s, half of the 0.3 s animation, must still find the browser in the window: it
    // leaves at the end of the zoom, not at its start.
    loop().advance(PhotoBrowser::kAnimationDuration / 2);
    EXPECT_EQ(browser->window(), window.get());
    settle();
    EXPECT_EQ(browser->window(), nullptr);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(image->frame(), sources[0]->frame()); // back where it came from
}

TEST_F(PhotoBrowserTest, APhotoByAddressIsLoaded)
{
    devservice::DevServer server;
    std::string png = Image::imageWithColor(0.2, 0.8, 0.4, 1, { 40, 30 })->pngData();
    server.route("GET", "/p/1.png", devservice::Reply(200, "image/png", png));
    // The loader is shared between tests; with its memory emptied, a picture left by an earlier
    // one cannot stand in for the download.
    ImageLoader::shared().clearMemory();
    PhotoBrowser::Photo byAddress;
    byAddress.url = server.url("p/1.png");
    browser->setPhotos({ byAddress });
    browser->show();
    // The reply arrives at no fixed step, so the loop runs until the image is set, with a limit so
    // that a failure ends the wait. It is an ASSERT because the lines below dereference that
    // image.
    ASSERT_TRUE(loop().runUntil([&] { return browser->photos()[0]->image != nullptr; }, 10));
    EXPECT_EQ(browser->imageViewAt(0)->image(), browser->photos()[0]->image);
    EXPECT_EQ(browser->photos()[0]->image->size(), (Size { 40, 30 }));
    EXPECT_EQ(barText(), ""); // one photo: no page count
}

} // namespace
