/*
 * Checks which files PhotoLibrary lists, how it decodes a photo or a thumbnail, and where it looks
 * for its folder. Each test writes its own files, good and broken, into a folder named after the
 * test, then either passes that folder to load() or sets it in the configuration. No window is
 * needed, since the library's functions are called directly. TearDown clears the overrides and
 * removes the folder.
 */
#include "platform/ui/images/PhotoLibrary.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using ui::Image;
using ui::PhotoLibrary;

class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the running test keeps one test's files out of another's
        // listing.
        dir = platform::Folders::root() / ("library-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        platform::Configuration::shared().clearOverrides();
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the image bytes unchanged, and the temporary stream closes the file
        // before the call returns, so it can be loaded at once.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    static std::string png(double w, double h)
    {
        return Image::imageWithColor(0.2, 0.4, 0.6, 1, { w, h })->pngData();
    }
    std::vector<std::string> names(const std::vector<PhotoLibrary::Asset>& assets)
    {
        std::vector<std::string> out;
        for (auto& a : assets)
            out.push_back(a.path.filename().string());
        return out;
    }
    fs::path dir;
};

TEST_F(PhotoLibraryTest, OnlyRegularFilesTheDecoderReadsInNameOrder)
{
    write("b.png", png(40, 30));
    write("a.jpg", Image::imageWithColor(1, 0, 0, 1, { 20, 10 })->jpegData(0.9));
    write("c.txt", "not a picture");
    write("d.png", "");                          // empty
    // Twenty bytes hold the PNG signature, the header chunk's length and type, and the width, but
    // stop before the height.
    write("e.png", png(8, 8).substr(0, 20));     // cut short
    fs::create_directories(dir / "f.png");       // a folder with an image's name
    // The link points to a readable picture, so it can be left out only for being a link.
    fs::create_symlink(dir / "b.png", dir / "g.png"); // a link is not followed
    auto assets = PhotoLibrary::load(dir);
    // b.png was written before a.jpg, so this order comes from the names and not from the time of
    // writing.
    EXPECT_EQ(names(assets), (std::vector<std::string> { "a.jpg", "b.png" }));
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[1].pixelWidth, 40);
    EXPECT_EQ(assets[1].pixelHeight, 30);
    // The photo chosen is read at full size, a point per pixel.
    auto photo = PhotoLibrary::readPhoto(assets[1].path);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size().width, 40);
    EXPECT_EQ(photo->scale(), 1);
}

TEST_F(PhotoLibraryTest, RefusesPicturesWithAZeroSideOrTooManyPixels)
{
    // A PNG header claiming 9000 x 9000 pixels (81 M) with no data behind it.
    std::string header = png(1, 1);
    // Writes a 32-bit number high byte first, as PNG stores it: 9000 is 0x2328 and becomes 00 00
    // 23 28.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    // In a PNG the width starts at byte 16 and the height at byte 20.
    put32(16, 9000);
    put32(20, 9000);
    write("huge.png", header);
    // Only the width is set to zero; the height keeps its 9000.
    put32(16, 0);
    write("zero.png", header);
    EXPECT_TRUE(PhotoLibrary::load(dir).empty());
    EXPECT_EQ(PhotoLibrary::readPhoto(dir / "huge.png"), nullptr);
}

TEST_F(PhotoLibraryTest, AChosenPhotoIsDecodedNoLargerThanTheScreen)
{
    // Asked of the decoder rather than written as a number, so the test follows whatever screen it
    // runs with.
    const int side = ui::ImageDecoder::screenPixelSide();
    // The JPEG is twice the allowed side and the PNG only 400 pixels over it, so both a large and
    // a modest reduction are covered.
    write("big.jpg", Image::imageWithColor(0, 1, 0, 1, { double(side * 2), double(side) })->jpegData(0.8));
    write("big.png", png(side + 400, 200));
    for (const char* name : { "big.jpg", "big.png" }) {
        SCOPED_TRACE(name);
        auto photo = PhotoLibrary::readPhoto(dir / name);
        ASSERT_TRUE(photo);
        EXPECT_LE(std::max(photo->pixelWidth(), photo->pixelHeight()), side);
        // Fewer pixels must not change the size in points. The JPEG stays 2 * side points wide
        // with at most side pixels, so it has no more than half a pixel to a point.
        EXPECT_GT(photo->size().width, double(side)) << "its size in points is the photo's";
    }
}

TEST_F(PhotoLibraryTest, FolderComesFromTheConfigurationElseTheBundlesSamples)
{
    // An override of nullopt leaves the key without a value, which brings out the fallback to the
    // bundle.
    platform::Configuration::shared().setOverride(PhotoLibrary::kFolderKey, std::nullopt);
    EXPECT_EQ(PhotoLibrary::folder(), platform::Bundle::main().resourcePath() / "photos");
    // The shipped samples are photos the library reads.
    EXPECT_GE(PhotoLibrary::load().size(), 6u);

    write("only.png", png(10, 10));
    platform::Configuration::shared().setOverride(PhotoLibrary::kFolderKey, dir.string());
    EXPECT_EQ(names(PhotoLibrary::load()), (std::vector<std::string> { "only.png" }));
    // A folder that is not there is an empty library.
    platform::Configuration::shared().setOverride(PhotoLibrary::kFolderKey, (dir / "missing").string());
    EXPECT_TRUE(PhotoLibrary::load().empty());
}

TEST_F(PhotoLibraryTest, ThumbnailsAreDecodedAtTheCellsSizeKeepingTheirShape)
{
    write("wide.jpg", Image::imageWithColor(1, 0, 0, 1, { 2000, 1000 })->jpegData(0.8));
    write("tall.png", png(300, 1200));
    write("small.png", png(40, 30));
    // Name, shorter side of the photo in pixels.
    for (auto [name, shorter] : std::vector<std::pair<std::string, int>> { { "wide.jpg", 1000 }, { "tall.png", 300 }, { "small.png", 30 } }) {
        auto thumb = PhotoLibrary::readThumbnail(dir / name, 180);
        ASSERT_TRUE(thumb) << name;
        auto photo = PhotoLibrary::readPhoto(dir / name);
        // The reduction shows in the pixel counts alone, so a caller laying out by points sees no
        // difference between thumbnail and photo.
        EXPECT_EQ(thumb->size(), photo->size()) << name << ": the same size in points";
        int thumbShorter = std::min(thumb->pixelWidth(), thumb->pixelHeight());
        // The shorter side has to cover the cell, give or take a pixel of rounding: wide.jpg needs
        // at least 179, while small.png, only 30 pixels on its shorter side, needs 29 and so is
        // not required to be enlarged.
        EXPECT_GE(thumbShorter, std::min(shorter, 180) - 1) << name << ": fills the cell";
        EXPECT_LE(thumbShorter, std::max(180, std::min(shorter, 180)) + 1) << name << ": no larger than the cell";
    }
    EXPECT_EQ(PhotoLibrary::readThumbnail(dir / "missing.png", 180), nullptr);
}

} // namespace
