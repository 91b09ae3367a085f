/*
 * Drives the bar through a real photo browser in the fixture's window: sample photos are opened,
 * pages swiped, buttons tapped, and the pill, the album folder and the HUD text read back. Two
 * tests also use a bar without a browser to reach its methods directly. Writes to the album finish
 * later, so the tests wait for the HUD before looking at the result. The album folder is shared by
 * the tests and is emptied before and after each one.
 */
#include "frame/widgets/MJPhotoToolbar.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoAlbum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class MJPhotoToolbarTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        // Has to run before a browser makes its toolbar: this registration makes the browser use
        // MJPhotoToolbar, and bar() is null for a toolbar of another class.
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        fs::remove_all(ui::PhotoAlbum::folder());
        // An image left in memory by an earlier test could appear at once and spoil the test that
        // waits for loading.
        ui::ImageLoader::shared().clearMemory();
        browser = ui::View::make<ui::PhotoBrowser>();
    }
    void TearDown() override
    {
        // The browser goes before the fixture is torn down, and the toolbar factory is cleared so
        // that it does not reach later tests.
        browser.reset();
        fs::remove_all(ui::PhotoAlbum::folder());
        ui::PhotoBrowser::setToolbarFactory(nullptr);
        ZAVOFrameTestFixture::TearDown();
    }
    // The sample question photos p1 … pN, decoded.
    static std::vector<ui::PhotoBrowser::Photo> samplePhotos(int count)
    {
        std::vector<ui::PhotoBrowser::Photo> photos;
        for (int i = 1; i <= count; ++i) {
            ui::PhotoBrowser::Photo photo;
            photo.image = ui::Image::imageWithContentsOfFile((sampleData() / "legacy" / "q" / ("p" + std::to_string(i) + ".jpg")).string());
            EXPECT_TRUE(photo.image) << i;
            photos.push_back(photo);
        }
        return photos;
    }
    // Asks the browser each time, so it stays right after a test replaces the browser.
    std::shared_ptr<MJPhotoToolbar> bar() const { return std::dynamic_pointer_cast<MJPhotoToolbar>(browser->toolbar()); }
    void open(std::vector<ui::PhotoBrowser::Photo> photos, bool showDelete = false)
    {
        // Deletion is set before the photos here; the opposite order has a test of its own near
        // the end.
        browser->setShowDelete(showDelete);
        browser->setPhotos(std::move(photos));
        browser->show();
        settle();
        window->layoutForDisplay();
    }
    void swipeLeft()
    {
        // A drag of 260 points to the left, enough to turn to the next page.
        window->drag({ 300, 150 }, { 40, 150 });
        settle();
    }
    void swipeRight()
    {
        window->drag({ 40, 150 }, { 300, 150 });
        settle();
    }
    static std::vector<fs::path> album()
    {
        std::vector<fs::path> out;
        std::error_code ec;
        // With the error code, a missing folder gives an empty list instead of an exception.
        for (auto& entry : fs::directory_iterator(ui::PhotoAlbum::folder(), ec))
            out.push_back(entry.path());
        return out;
    }
    // Waits for the album's completion (written on the global queue).
    bool waitForHud() { return wait([] { return !hudText().empty(); }); }

    std::shared_ptr<ui::PhotoBrowser> browser;
};

TEST_F(MJPhotoToolbarTest, ThePillShowsThePageFromTwoPhotosOn)
{
    open(samplePhotos(1));
    ASSERT_TRUE(bar()) << "the frame's bar is the browser's";
    // 44 high along the bottom of a 375 x 667 screen.
    EXPECT_EQ(bar()->frame(), (ui::Rect { 0, 667 - 44, 375, 44 }));
    EXPECT_EQ(bar()->indexLabel(), nullptr) << "one photo, no pill";
    ASSERT_TRUE(bar()->saveImageBtn());
    EXPECT_EQ(bar()->saveImageBtn()->frame(), (ui::Rect { 20, 0, 44, 44 }));
    EXPECT_EQ(bar()->deleteImageBtn(), nullptr);

    // A new browser brings a new bar; the old one would keep the pieces it had already made.
    browser = ui::View::make<ui::PhotoBrowser>();
    open(samplePhotos(3));
    auto label = bar()->indexLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "1 / 3");
    EXPECT_EQ(label->font().pointSize(), 16);
    EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(label->backgroundColor(), ui::Color::rgb(17, 17, 17, 0.3));
    // A pill around the text, centred in the bar.
    EXPECT_NEAR(label->centerX(), 375 / 2.0, 0.01);
    EXPECT_NEAR(label->centerY(), 22, 0.01);
    // 12 is the padding the bar adds, so the text itself is over 20 wide. The upper bound shows
    // the label no longer has the full bar width it was made with.
    EXPECT_GT(label->width(), 12 + 20);
    EXPECT_LT(label->width(), 120);
    EXPECT_EQ(label->cornerRadius(), label->height() / 2);
    swipeLeft();
    swipeLeft();
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    EXPECT_EQ(label->text(), "3 / 3");
    EXPECT_EQ(bar()->currentPhotoIndex(), 2u);
}

TEST_F(MJPhotoToolbarTest, ASavedPhotoIsInTheAlbumAndCannotBeSavedAgain)
{
    open(samplePhotos(2));
    auto save = bar()->saveImageBtn();
    EXPECT_TRUE(save->isEnabled());
    tapView(*save, 0);
    // Looked at before waiting for the HUD, while the bar still holds the photo as being written.
    EXPECT_FALSE(save->isEnabled()) << "waits for the write";
    ASSERT_TRUE(waitForHud());
    EXPECT_EQ(hudText(), "成功保存到相册");
    EXPECT_EQ(ui::HUD::current()->style(), ui::HUDStyle::Success);
    EXPECT_TRUE(browser->photos()[0]->save);
    EXPECT_FALSE(save->isEnabled());
    auto saved = album();
    ASSERT_EQ(saved.size(), 1u);
    auto back = ui::Image::imageWithContentsOfFile(saved[0].string());
    ASSERT_TRUE(back) << "a picture that decodes";
    // The same pixel width shows the picture was stored at full size, not as scaled for the
    // screen.
    EXPECT_EQ(back->pixelWidth(), browser->photos()[0]->image->pixelWidth());

    settle();
    EXPECT_EQ(browser->window(), window.get()) << "a tap on the bar does not close the browser";
    // Turning the page makes the bar judge the button again for the new photo.
    swipeLeft();
    ASSERT_EQ(browser->currentPhotoIndex(), 1u);
    EXPECT_TRUE(save->isEnabled()) << "the second photo was not saved";
    swipeRight();
    EXPECT_FALSE(save->isEnabled()) << "back on the saved one";
    // The button is disabled, so this tap must not add a second file.
    tapView(*save, 0);
    settle();
    EXPECT_EQ(album().size(), 1u);
}

TEST_F(MJPhotoToolbarTest, AFailedSaveSaysSoAndCanBeTriedAgain)
{
    // A file where the album's folder should be.
    fs::create_directories(ui::PhotoAlbum::folder().parent_path());
    // With a plain file at that path no picture can be created beneath it, so the write reports a
    // genuine error.
    ASSERT_TRUE(platform::Folders::writeAtomically(ui::PhotoAlbum::folder(), "not a folder"));
    open(samplePhotos(1));
    tapView(*bar()->saveImageBtn(), 0);
    ASSERT_TRUE(waitForHud());
    EXPECT_EQ(hudText(), "保存失败");
    EXPECT_EQ(ui::HUD::current()->style(), ui::HUDStyle::Error);
    EXPECT_FALSE(browser->photos()[0]->save);
    // The failure cleared the pending photo and left `save` false, which makes the button usable
    // again.
    EXPECT_TRUE(bar()->saveImageBtn()->isEnabled());

    fs::remove(ui::PhotoAlbum::folder());
    // waitForHud is content with any text, so the old failure message would end the next wait at
    // once.
    ui::HUD::reset();
    tapView(*bar()->saveImageBtn(), 0);
    ASSERT_TRUE(waitForHud());
    EXPECT_EQ(hudText(), "成功保存到相册");
    EXPECT_EQ(album().size(), 1u);
}

TEST_F(MJPhotoToolbarTest, SavingWaitsForThePhotoToLoad)
{
    std::ifstream file(sampleData() / "legacy" / "q" / "p3.jpg", std::ios::binary);
    std::stringstream jpeg;
    jpeg << file.rdbuf();
    server.route("GET", "/photos/loading.jpg", devservice::Reply(200, "image/jpeg", jpeg.str(), 0.3));
    // Only an address is given, so the page has no image until the server's reply has been
    // decoded.
    ui::PhotoBrowser::Photo byAddress;
    byAddress.url = server.url("photos/loading.jpg");
    browser->setPhotos({ byAddress });
    browser->show();
    EXPECT_FALSE(bar()->saveImageBtn()->isEnabled()) << "no image yet";
    tapView(*bar()->saveImageBtn(), 0);
    // The tap on the disabled button must not have started a write.
    EXPECT_TRUE(album().empty());
    ASSERT_TRUE(wait([&] { return browser->photos()[0]->image != nullptr; }));
    EXPECT_TRUE(bar()->saveImageBtn()->isEnabled()) << "the browser tells the bar when the page has loaded";

    // A photo whose image never came cannot be saved.
    auto alone = ui::View::make<MJPhotoToolbar>(ui::Rect { 0, 0, 375, 44 });
    auto empty = std::make_shared<ui::PhotoBrowser::Photo>();
    alone->setPhotos({ empty });
    alone->setCurrentPhotoIndex(0);
    // Called directly, past the disabled button, to reach the check inside saveImage itself. No
    // HUD text may appear, since no write is started.
    alone->saveImage();
    settle();
    EXPECT_TRUE(album().empty());
    EXPECT_EQ(hudText(), "");
}

TEST_F(MJPhotoToolbarTest, TheDeleteButtonAsksTheBrowserToDeleteThePage)
{
    std::vector<size_t> deleted;
    browser->setDeleteBlock([&](size_t page) { deleted.push_back(page); });
    open(samplePhotos(3), true);
    auto remove = bar()->deleteImageBtn();
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->frame(), (ui::Rect { bar()->width() - 20 - 44, 0, 44, 44 }));
    EXPECT_EQ(remove->imageForState(ui::ControlState::Normal), ui::Image::imageNamed("删除图标"));
    EXPECT_EQ(remove->cornerRadius(), 5);
    // Moves to the second page, so the index handed to the block shows that the current page is
    // used rather than the first.
    swipeLeft();
    tapView(*remove, 0);
    EXPECT_EQ(deleted, (std::vector<size_t> { 1 }));
    EXPECT_EQ(browser->photos().size(), 2u);
    // With page 1 of three gone, index 1 is still valid and now means the last of two photos,
    // hence "2 / 2".
    EXPECT_EQ(bar()->indexLabel()->text(), "2 / 2");
    EXPECT_EQ(bar(), std::dynamic_pointer_cast<MJPhotoToolbar>(browser->toolbar())) << "the same bar, fed again";
}

TEST_F(MJPhotoToolbarTest, TheDeleteButtonFollowsShowDeleteAndStaysAtItsPlace)
{
    // Two widths tell a place counted from the right edge from a fixed one: the 44 wide button
    // starts at 256 on the narrow bar and at 311 on the wide one.
    for (double width : { 320.0, 375.0 }) {
        SCOPED_TRACE(width);
        auto toolbar = ui::View::make<MJPhotoToolbar>(ui::Rect { 0, 0, width, 44 });
        // The browser only turns the plain photos into the shared pointers the bar takes; this bar
        // is not its own.
        browser->setPhotos(samplePhotos(2));
        toolbar->setPhotos(browser->photos());
        EXPECT_EQ(toolbar->deleteImageBtn(), nullptr);
        // Turned on after the photos were given, as the question composer does.
        toolbar->setShowDelete(true);
        ASSERT_TRUE(toolbar->deleteImageBtn());
        EXPECT_FALSE(toolbar->deleteImageBtn()->isHidden());
        toolbar->setShowDelete(false);
        EXPECT_TRUE(toolbar->deleteImageBtn()->isHidden());
        // setPhotos goes through updateDeleteButton again, which must keep the existing button
        // hidden.
        toolbar->setPhotos(browser->photos());
        EXPECT_TRUE(toolbar->deleteImageBtn()->isHidden()) << "new photos keep the setting";
        toolbar->setShowDelete(true);
        EXPECT_FALSE(toolbar->deleteImageBtn()->isHidden());
        EXPECT_EQ(toolbar->deleteImageBtn()->right(), width - 20) << "at the right edge, as the save button at the left";
        int calls = 0;
        toolbar->deleteImage(); // no block yet: nothing
        toolbar->setDeleteBlock([&] { ++calls; });
        toolbar->deleteImage();
        EXPECT_EQ(calls, 1);
    }
}

// The browser's deletion turned on after its photos were given (the
// question composer's order) still shows a working delete button.
TEST_F(MJPhotoToolbarTest, DeletionTurnedOnAfterThePhotosShowsTheButton)
{
    std::vector<size_t> deleted;
    browser->setPhotos(samplePhotos(2));
    browser->setShowDelete(true);
    browser->setDeleteBlock([&](size_t page) { deleted.push_back(page); });
    // Shown only after all the settings are in, so the button has to come from the deletion
    // setting made after setPhotos.
    browser->show();
    settle();
    window->layoutForDisplay();
    auto remove = bar()->deleteImageBtn();
    ASSERT_TRUE(remove);
    ASSERT_FALSE(remove->isHidden());
    tapView(*remove, 0);
    // No swipe took place, so the page reported is the first, counted from 0.
    EXPECT_EQ(deleted, (std::vector<size_t> { 0 }));
    EXPECT_EQ(browser->photos().size(), 1u);
}

TEST_F(MJPhotoToolbarTest, DrawsOverTheSamplePhotos)
{
    open(samplePhotos(3), true);
    // The middle of three pages, drawn with the pill, the save button and the delete button all
    // present.
    swipeLeft();
    expectScreenshot("photo-browser");
}

} // namespace
