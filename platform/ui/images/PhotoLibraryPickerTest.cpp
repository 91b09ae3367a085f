/*
 * Drives both photo pickers the way a user would: each test presents a picker over a host view
 * controller, taps its views and reads what the delegate was told. The fixture fills a folder with
 * five generated photos and points the library's configuration key at it, so a test must change
 * that key before it presents a picker. Presenting and closing need settle() before the result can
 * be read. The configuration, the device profile and the camera frame are shared beyond one test,
 * so TearDown puts them back.
 */
#include "platform/ui/images/PhotoLibraryPicker.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/PhotoLibrary.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "platform/ui/text/Label.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace ui;

// Serves as delegate to both kinds of picker. Tests compare the whole of events, so a callback
// that came twice or in the wrong order would fail them too. Only the image picker's callback
// dismisses its picker; PhotoLibraryPicker closes without help from here.
struct Recorder : PhotoLibraryPickerDelegate, ImagePickerControllerDelegate {
    void photoLibraryPickerDidFinishPicking(PhotoLibraryPicker&, const std::vector<std::shared_ptr<Image>>& p) override
    {
        events.push_back("finished " + std::to_string(p.size()));
        photos = p;
    }
    void photoLibraryPickerDidCancel(PhotoLibraryPicker&) override { events.push_back("cancelled"); }
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerMediaInfo& i) override
    {
        events.push_back("picked");
        info = i;
        // The camera and library-tap tests rely on this call to leave the host free for the next
        // picker they present.
        picker.dismissViewController(true);
    }
    std::vector<std::string> events;
    std::vector<std::shared_ptr<Image>> photos;
    ImagePickerMediaInfo info;
};

// A library of five photos of widths 10, 20, ... 50 points.
class PickerTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        dir = platform::Folders::root() / "picker-library";
        // Files left by a run that ended before its TearDown would change the photo counts the
        // tests expect.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The width tells the photos apart: p1.png to p5.png sort by name, so the photo at index k
        // is 10 * (k + 1) points wide. Each stream is a temporary that closes its file at the end
        // of the statement.
        for (int i = 1; i <= 5; ++i)
            std::ofstream(dir / ("p" + std::to_string(i) + ".png"), std::ios::binary)
                << Image::imageWithColor(0.1 * i, 0.5, 0.5, 1, { 10.0 * i, 40 })->pngData();
        platform::Configuration::shared().setOverride(PhotoLibrary::kFolderKey, dir.string());
        host = ViewController::make();
        window->setRootViewController(host);
        settle();
        recorder = std::make_shared<Recorder>();
    }
    void TearDown() override
    {
        platform::Configuration::shared().clearOverrides();
        // DeviceProfile::current() outlives the test, so a camera switched on here would still be
        // offered in the next one.
        platform::DeviceProfile::current().hasCamera = false;
        ImagePickerController::setCameraFrame(nullptr);
        host.reset();
        WindowTestFixture::TearDown();
        fs::remove_all(dir);
    }
    // Sets the maximum and the delegate before presenting, then settles so that the thumbnails can
    // be tapped on return. The returned pointer keeps the picker alive after it has closed, which
    // lets a test call it once more.
    std::shared_ptr<PhotoLibraryPicker> presentLibraryPicker(size_t maximum)
    {
        auto picker = ViewController::make<PhotoLibraryPicker>();
        picker->setMaximumNumberOfSelection(maximum);
        picker->setDelegate(recorder);
        host->presentViewController(picker, true);
        settle();
        return picker;
    }
    std::vector<double> widths(const std::vector<std::shared_ptr<Image>>& images)
    {
        std::vector<double> out;
        for (auto& i : images)
            out.push_back(i->size().width);
        return out;
    }
    fs::path dir;
    std::shared_ptr<ViewController> host;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(PickerTest, LibraryPickerHandsOverThePhotosInPickOrderUpToTheMaximum)
{
    auto picker = presentLibraryPicker(3);
    auto* view = picker->pickerView();
    ASSERT_EQ(picker->photos().size(), 5u);
    // With a maximum of 3, the taps on 4, 1 and 2 are taken and the one on 0 changes nothing.
    for (size_t i : { 4, 1, 2, 0 }) // the fourth pick is over the maximum
        tapView(*view->thumbnailAt(i));
    EXPECT_EQ(picker->pickedIndexes(), (std::vector<size_t> { 4, 1, 2 }));
    tapView(*view->thumbnailAt(1)); // unpicks; the later picks move up
    // Two picks are left, 4 and 2, so there is room again; the new pick goes to the end and gives
    // 4, 2, 3.
    tapView(*view->thumbnailAt(3));
    EXPECT_EQ(picker->pickedIndexes(), (std::vector<size_t> { 4, 2, 3 }));
    tapView(*view->doneButton());
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "finished 3" }));
    // Indexes 4, 2, 3 are the photos 50, 30 and 40 points wide, which shows that pick order and
    // not library order is handed over.
    EXPECT_EQ(widths(recorder->photos), (std::vector<double> { 50, 30, 40 }));
    EXPECT_EQ(host->presentedViewController(), nullptr); // it closed itself
}

TEST_F(PickerTest, LibraryPickerFinishingWithoutPicksOrCancellingHandsOverNothing)
{
    auto picker = presentLibraryPicker(6);
    tapView(*picker->pickerView()->doneButton());
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "finished 0" }));

    // Cleared so that the second half is compared on its own, without the "finished 0" of the
    // first.
    recorder->events.clear();
    picker = presentLibraryPicker(6);
    // A photo is picked before cancelling, to show that cancelling reports no finish even when
    // there is something to hand over.
    tapView(*picker->pickerView()->thumbnailAt(0));
    tapView(*picker->pickerView()->cancelButton());
    settle();
    picker->finish(); // a late second ending does nothing
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "cancelled" }));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PickerTest, AnEmptyLibrarySaysSo)
{
    // Replaces the folder set in SetUp with one that was never created; a missing folder counts as
    // an empty library and not as an error.
    platform::Configuration::shared().setOverride(PhotoLibrary::kFolderKey, (dir / "none").string());
    auto picker = presentLibraryPicker(6);
    EXPECT_TRUE(picker->photos().empty());
    EXPECT_FALSE(picker->pickerView()->emptyLabel()->isHidden());
    EXPECT_EQ(picker->pickerView()->thumbnailAt(0), nullptr);
}

TEST_F(PickerTest, CameraIsOfferedOnlyWhenTheDeviceHasOne)
{
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    auto picker = ViewController::make<ImagePickerController>();
    // Without a camera this request does not take: the source type reads PhotoLibrary afterwards.
    // The same call works further down once the profile has a camera, so availability is looked up
    // anew and not remembered.
    picker->setSourceType(ImagePickerSourceType::Camera);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::PhotoLibrary);
    platform::DeviceProfile::current().hasCamera = true;
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    picker->setSourceType(ImagePickerSourceType::Camera);
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::Camera);
}

TEST_F(PickerTest, CameraTakesWhatItSeesWithTheSquareWhenEditing)
{
    platform::DeviceProfile::current().hasCamera = true;
    // The frame is deliberately not square, so an edited picture can be told from the original by
    // its size.
    ImagePickerController::setCameraFrame(Image::imageWithColor(0, 1, 0, 1, { 300, 200 }));
    // Each pass uses a new picker, and the Recorder replaces its info as a whole on a pick, so the
    // edited image of one pass does not mix with the other's.
    for (bool editing : { false, true }) {
        auto picker = ViewController::make<ImagePickerController>();
        picker->setSourceType(ImagePickerSourceType::Camera);
        picker->setAllowsEditing(editing);
        picker->setDelegate(recorder);
        host->presentViewController(picker, true);
        settle();
        tapView(*picker->shutterButton());
        settle();
        ASSERT_TRUE(recorder->info.originalImage);
        EXPECT_EQ(recorder->info.originalImage->size(), (Size { 300, 200 }));
        if (editing) {
            ASSERT_TRUE(recorder->info.editedImage);
            // The square's side is the shorter side of the frame: 300 x 200 gives 200 x 200.
            EXPECT_EQ(recorder->info.editedImage->size(), (Size { 200, 200 }));
        } else {
            EXPECT_FALSE(recorder->info.editedImage);
        }
        EXPECT_EQ(host->presentedViewController(), nullptr);
    }
}

TEST_F(PickerTest, ImagePickerLibraryTapPicksOneAndCancelDismissesByDefault)
{
    auto picker = ViewController::make<ImagePickerController>();
    picker->setDelegate(recorder);
    host->presentViewController(picker, true);
    settle();
    // No source type was set, so this also shows that a new picker starts with the library. Index
    // 2 is p3.png, 30 points wide.
    tapView(*picker->pickerView()->thumbnailAt(2));
    settle();
    ASSERT_TRUE(recorder->info.originalImage);
    EXPECT_EQ(recorder->info.originalImage->size().width, 30);

    // A delegate that only takes results: "取消" closes the picker itself.
    struct ResultsOnly : ImagePickerControllerDelegate {
        // Only the result callback is overridden; cancelling falls to the interface's default,
        // which is what this half tests.
        void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&, const ImagePickerMediaInfo&) override { }
    };
    auto resultsOnly = std::make_shared<ResultsOnly>();
    picker = ViewController::make<ImagePickerController>();
    picker->setDelegate(resultsOnly);
    host->presentViewController(picker, true);
    settle();
    tapView(*picker->pickerView()->cancelButton());
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

} // namespace

namespace {

// A JPEG of a few hundred bytes whose header claims `side` x `side` pixels.
std::string jpegClaiming(int side)
{
    std::string jpeg = Image::imageWithColor(0.2, 0.6, 0.2, 1, { 16, 16 })->jpegData(0.9);
    // Finds the baseline frame header. After the two marker bytes come two of length and one of
    // precision, then height at offsets 5 and 6 and width at 7 and 8, high byte first. For 8192,
    // which is 0x2000, the bytes are 0x20 and 0x00. The compressed data still describes the small
    // picture.
    size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = jpeg[sof + 7] = char(side >> 8);
    jpeg[sof + 6] = jpeg[sof + 8] = char(side & 0xFF);
    return jpeg;
}

TEST_F(PickerTest, TheGridDecodesSmallThumbnailsOffTheLoopWithinItsBudgetAndThePickIsFullSize)
{
    // These names sort after p1 to p5, so indexes 0 to 4 keep their photos and the total is 13.
    // Decoded whole at four bytes a pixel, each claimed picture would take 256 MiB.
    for (int i = 0; i < 8; ++i)
        std::ofstream(dir / ("q" + std::to_string(i) + ".jpg"), std::ios::binary) << jpegClaiming(8192);
    // Room for about six thumbnails of the grid's cells.
    platform::Configuration::shared().setOverride(ImageMemoryBudget::kBytesKey, std::to_string(6 * 180 * 180 * 4));
    // Presented only after the override is in place, because the grid makes its ImageMemoryBudget
    // when it is given photos. The limit comes to 777,600 bytes.
    auto picker = presentLibraryPicker(2);
    auto* view = picker->pickerView();
    ASSERT_EQ(picker->photos().size(), 13u);
    // Thumbnails are decoded on workers, so the test waits for the count of pending ones to reach
    // zero before it looks at the cells.
    ASSERT_TRUE(loop().runUntil([&] { return PhotoPickerView::pendingThumbnailCount() == 0; }, 20));
    int shown = 0;
    for (size_t i = 0; i < 13; ++i) {
        if (auto thumb = view->thumbnailImageAt(i)) {
            ++shown;
            EXPECT_LE(std::max(thumb->pixelWidth(), thumb->pixelHeight()), 200) << i;
        }
    }
    EXPECT_GE(shown, 5);
    EXPECT_LT(shown, 13) << "the oldest went back to their placeholders";
    EXPECT_LE(view->thumbnailBudget().used(), view->thumbnailBudget().limit());
    // The photo chosen comes at full size.
    tapView(*view->thumbnailAt(4));
    // Index 4 is p5.png, 50 x 40; its size and scale show that the picker hands over the photo and
    // not the cell's reduced thumbnail.
    tapView(*view->doneButton());
    settle();
    ASSERT_EQ(recorder->photos.size(), 1u);
    EXPECT_EQ(recorder->photos[0]->size(), (Size { 50, 40 }));
    EXPECT_EQ(recorder->photos[0]->scale(), 1);
}

} // namespace
