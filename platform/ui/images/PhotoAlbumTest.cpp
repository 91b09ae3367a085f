/*
 * Tests saving to the album against the real folder, which is removed before and after each test
 * so that file counts start from nothing. A helper starts a save, turns the main loop until the
 * completion has run, and hands back what it reported and on which thread. The tests then look at
 * the files on disk, the folder's mode and the errors.
 */
#include "platform/ui/images/PhotoAlbum.h"

#include "platform/foundation/Folders.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <thread>

namespace ui {
namespace {

namespace fs = std::filesystem;

class PhotoAlbumTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        fs::remove_all(PhotoAlbum::folder());
    }
    void TearDown() override
    {
        fs::remove_all(PhotoAlbum::folder());
        ManualClockTest::TearDown();
    }
    // Shared with the completion, so one that arrives after write() has given up waiting still has
    // somewhere to store its result.
    struct Outcome {
        bool done = false;
        std::optional<platform::Error> error;
        std::thread::id thread;
    };
    std::shared_ptr<Outcome> write(std::shared_ptr<const Image> image)
    {
        auto outcome = std::make_shared<Outcome>();
        PhotoAlbum::writeImage(std::move(image), [outcome](const std::optional<platform::Error>& error) {
            outcome->done = true;
            outcome->error = error;
            outcome->thread = std::this_thread::get_id();
        });
        // The completion is posted to the main queue, so it cannot run unless this thread turns
        // the loop. On a timeout the test fails but goes on, with `done` still false.
        EXPECT_TRUE(loop().runUntil([&] { return outcome->done; }, 10));
        return outcome;
    }
    static std::vector<fs::path> files()
    {
        std::vector<fs::path> out;
        // With an error code, a missing folder gives an empty list instead of an exception.
        std::error_code ec;
        for (auto& entry : fs::directory_iterator(PhotoAlbum::folder(), ec))
            out.push_back(entry.path());
        return out;
    }
};

TEST_F(PhotoAlbumTest, WritesADecodablePngUnderANewNameInAPrivateFolder)
{
    auto image = Image::imageWithColor(0.2, 0.6, 0.9, 1, { 4, 3 }, 2);
    auto first = write(image);
    EXPECT_FALSE(first->error);
    EXPECT_EQ(first->thread, std::this_thread::get_id()) << "the completion runs on the main loop";
    auto second = write(image);
    EXPECT_FALSE(second->error);

    auto saved = files();
    ASSERT_EQ(saved.size(), 2u) << "every save is a new picture";
    // Upper-case hex with a 4 opening the third group, the version digit of a random UUID.
    static const std::regex uuidPng("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}\\.png");
    for (const auto& file : saved) {
        EXPECT_TRUE(std::regex_match(file.filename().string(), uuidPng)) << file;
        auto back = Image::imageWithContentsOfFile(file.string());
        ASSERT_TRUE(back) << file;
        // 4 points at scale 2 make 8 pixels.
        EXPECT_EQ(back->pixelWidth(), 8);
        // PNG is lossless, so the match is exact: 0.2, 0.6 and 0.9 of 255 are 51, 153 and 229.5,
        // the last rounded up.
        EXPECT_EQ(back->pixelAt(3, 3), (Image::Pixel { 51, 153, 230, 255 }));
    }
    struct stat info {};
    ASSERT_EQ(::stat(PhotoAlbum::folder().c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions: the owner alone has access.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PhotoAlbumTest, AFailedWriteIsAnError)
{
    // A file where the album's folder should be: nothing can be written.
    fs::create_directories(PhotoAlbum::folder().parent_path());
    ASSERT_TRUE(platform::Folders::writeAtomically(PhotoAlbum::folder(), "not a folder"));
    auto blocked = write(Image::imageWithColor(1, 0, 0, 1, { 2, 2 }));
    ASSERT_TRUE(blocked->error);
    EXPECT_EQ(blocked->error->domain, PhotoAlbum::kErrorDomain);
    // Clears the way, so that the next save can fail only for its missing image.
    fs::remove(PhotoAlbum::folder());

    auto missing = write(nullptr);
    EXPECT_TRUE(missing->error) << "no picture, nothing saved";
    EXPECT_TRUE(files().empty());
}

} // namespace
} // namespace ui
