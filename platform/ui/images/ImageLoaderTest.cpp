/*
 * Drives an ImageLoader against a local HTTP server and checks where each answer comes from:
 * network, memory, disk or a refusal. The fixture gives each test its own server and loader, and
 * load() hands back a Result that the completion fills in. Since completions run on the main loop,
 * a test either checks the Result straight after load(), which proves a synchronous answer, or
 * runs the loop with wait() or held() first. Held routes freeze a download midway so that sharing,
 * priority and view reuse can be observed, and the server's request counts show what really
 * reached the network.
 */
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageDecoder.h"

#include "platform/foundation/Digest.h"
#include "platform/ui/images/ImageView.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/RawHttpServer.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/resource.h>

namespace ui {
namespace {

// What one completion delivered. The test and the completion share it by pointer, so a completion
// that runs after the test has stopped waiting still writes to live memory.
struct Result {
    bool done = false;
    std::shared_ptr<Image> image;
    std::optional<platform::Error> error;
    ImageCacheType type = ImageCacheType::None;
};

class ImageLoaderTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Opaque blue, 4 x 4 pixels, so a correct decode shows a blue value of 255.
        png = Image::imageWithColor(0, 0, 1, 1, { 4, 4 }, 1)->pngData();
        server.route("GET", "/a.png", devservice::Reply(200, "image/png", png));
        server.route("GET", "/b.png", devservice::Reply(200, "image/png", png));
        server.route("GET", "/missing.png", devservice::Reply(404, "text/plain", "no"));
        server.route("GET", "/text.png", devservice::Reply(200, "image/png", "this is not a picture"));
        loader = std::make_unique<ImageLoader>();
        // Disk entries outlive the loader that wrote them, so without this a test could be
        // answered from disk where it expects the network.
        loader->clearDisk();
    }
    void TearDown() override
    {
        // Replies still on hold are let go before the loader is destroyed, and the base fixture is
        // torn down last because the loader was built on top of its set-up.
        server.releaseAll();
        loader.reset();
        ManualClockTest::TearDown();
    }
    // Starts a request and returns without running the loop. The Result is already done only when
    // the loader answered inside loadImage().
    std::shared_ptr<Result> load(const std::string& url, unsigned options = 0)
    {
        auto r = std::make_shared<Result>();
        loader->loadImage(url, options, [r](std::shared_ptr<Image> image, std::optional<platform::Error> error, ImageCacheType type, const std::string&) {
            r->done = true;
            r->image = image;
            r->error = error;
            r->type = type;
        });
        return r;
    }
    // Runs the main loop (the disk look-up posts back to it before the
    // download starts) until `count` requests wait on held routes.
    bool held(size_t count)
    {
        // Gives false if the count is not reached within 10 seconds, so callers assert on it
        // instead of hanging.
        return loop().runUntil([&] { return server.heldCount() >= count; }, 10);
    }
    bool wait(const std::shared_ptr<Result>& r, double seconds = 10) { return loop().runUntil([&] { return r->done; }, seconds); }

    devservice::DevServer server;
    std::string png;
    std::unique_ptr<ImageLoader> loader;
};

TEST_F(ImageLoaderTest, NetworkThenMemoryThenDiskThenNetworkAgain)
{
    std::string url = server.url("a.png");
    auto first = load(url);
    ASSERT_TRUE(wait(first));
    ASSERT_TRUE(first->image);
    EXPECT_EQ(first->type, ImageCacheType::None);
    EXPECT_EQ(first->image->pixelAt(1, 1).b, 255);

    // The loop is not run between this load and the check, so only a synchronous answer can pass.
    auto second = load(url);
    EXPECT_TRUE(second->done) << "the memory cache answers at once";
    EXPECT_EQ(second->type, ImageCacheType::Memory);

    // The disk write runs on a worker; wait for the file.
    ASSERT_TRUE(loop().runUntil([&] { return loader->diskImageExists(url); }, 10));
    // With memory emptied, and the file known to exist, the next answer has to come from disk.
    loader->clearMemory();
    auto third = load(url);
    ASSERT_TRUE(wait(third));
    EXPECT_EQ(third->type, ImageCacheType::Disk);

    loader->clearMemory();
    loader->clearDisk();
    auto fourth = load(url);
    ASSERT_TRUE(wait(fourth));
    EXPECT_EQ(fourth->type, ImageCacheType::None);
    // Only the first and fourth loads reach the server; the second and third are served by the
    // caches.
    EXPECT_EQ(server.requestCount("/a.png"), 2u);
}

TEST_F(ImageLoaderTest, RequestsForOneUrlShareOneDownload)
{
    server.hold("GET", "/b.png");
    std::string url = server.url("b.png");
    // Both requests are made before the loop runs, so the second finds the first still pending and
    // has to join it.
    auto a = load(url), b = load(url);
    ASSERT_TRUE(held(1));
    server.releaseAll();
    ASSERT_TRUE(loop().runUntil([&] { return a->done && b->done; }, 10));
    EXPECT_TRUE(a->image && b->image);
    EXPECT_EQ(server.requestCount("/b.png"), 1u);
}

TEST_F(ImageLoaderTest, AFailedUrlIsNotAskedAgainUnlessRetryIsAsked)
{
    std::string url = server.url("missing.png");
    auto first = load(url);
    ASSERT_TRUE(wait(first));
    EXPECT_FALSE(first->image);
    ASSERT_TRUE(first->error.has_value());

    // The failure is remembered, so this one completes inside loadImage() with an error and the
    // server count stays at 1.
    auto again = load(url);
    EXPECT_TRUE(again->done);
    EXPECT_TRUE(again->error.has_value());
    EXPECT_EQ(server.requestCount("/missing.png"), 1u);

    auto retry = load(url, ImageLoaderOption::RetryFailed);
    ASSERT_TRUE(wait(retry));
    EXPECT_EQ(server.requestCount("/missing.png"), 2u);
}

TEST_F(ImageLoaderTest, ABodyThatIsNotAnImageIsAnError)
{
    auto r = load(server.url("text.png"));
    ASSERT_TRUE(wait(r));
    EXPECT_FALSE(r->image);
    ASSERT_TRUE(r->error.has_value());
    EXPECT_EQ(r->error->code, platform::Error::kCannotDecode);
    // The server answered 200 with an image type, so it is the failed decode that must keep these
    // bytes out of the disk cache.
    EXPECT_FALSE(loader->diskImageExists(server.url("text.png")));
}

TEST_F(ImageLoaderTest, OnlyHttpUrlsAreFetchedAndDiskNamesAreDigests)
{
    // Covers other schemes, a bare path and an http URL without a host. Each must fail before
    // load() returns, as the loop is never run here.
    for (std::string url : { "file:///etc/passwd", "../../secret.png", "", "ftp://host/a.png", "http://" }) {
        auto r = load(url);
        EXPECT_TRUE(r->done) << url;
        EXPECT_TRUE(r->error.has_value()) << url;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    std::string url = "http://example.com/../../x.png?name=/etc/passwd";
    auto path = loader->diskPathForURL(url);
    // The URL contains slashes and dot-dot parts; a parent equal to the cache folder shows that
    // none of them became path components.
    EXPECT_EQ(path.parent_path(), loader->diskCacheFolder());
    EXPECT_EQ(path.filename().string(), platform::md5Hex(url));
}

TEST_F(ImageLoaderTest, LowPriorityWaitsUntilOtherDownloadsAreDone)
{
    server.hold("GET", "/a.png");
    auto normal = load(server.url("a.png"));
    ASSERT_TRUE(held(1));
    auto low = load(server.url("b.png"), ImageLoaderOption::LowPriority);
    // The condition is never true, so this simply runs the loop for 0.2 seconds. Without it the
    // zero count below could just mean that the look-up had not finished.
    loop().runUntil([] { return false; }, 0.2); // let the disk look-up finish
    EXPECT_EQ(server.requestCount("/b.png"), 0u);
    server.releaseAll();
    ASSERT_TRUE(loop().runUntil([&] { return normal->done && low->done; }, 10));
    EXPECT_TRUE(low->image);
}

TEST_F(ImageLoaderTest, AWaitingLowPriorityRequestKeepsItsOtherOptions)
{
    server.hold("GET", "/a.png");
    auto normal = load(server.url("a.png"));
    ASSERT_TRUE(held(1));
    std::string url = server.url("b.png");
    // Both flags are given together because the request is parked while a.png is held, and the
    // memory-only flag has to survive until it is started later.
    auto low = load(url, ImageLoaderOption::LowPriority | ImageLoaderOption::CacheMemoryOnly);
    server.releaseAll();
    ASSERT_TRUE(loop().runUntil([&] { return normal->done && low->done; }, 10));
    ASSERT_TRUE(low->image);
    // Give a disk write on a worker the time it would need.
    ASSERT_TRUE(loop().runUntil([&] { return loader->diskImageExists(server.url("a.png")); }, 10));
    // Absence can't be waited for, so a.png's finished disk write serves as the yardstick and 0.3
    // seconds are added for a slower one.
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(loader->diskImageExists(url)) << "memory only, also when it had to wait";
}

TEST_F(ImageLoaderTest, ACompressedPictureStopsAtItsLimitAndTheNextOneLoads)
{
    // 256 MiB of zeros in about 250 KB of gzip.
    const std::string bomb = testsupport::RawHttpServer::gzipOfZeros(size_t(256) << 20);
    testsupport::RawHttpServer hostile([&](testsupport::RawHttpServer::Connection& c) {
        c.write(testsupport::RawHttpServer::head("image/jpeg", { "Content-Encoding: gzip",
            "Content-Length: " + std::to_string(bomb.size()) }) + bomb);
    });
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a high-water mark, counted in KiB on Linux. It never falls, so the difference
    // shows only how far this load raised the peak.
    long before = usage.ru_maxrss;
    auto r = load(hostile.url("bomb.jpg"));
    ASSERT_TRUE(wait(r, kHeavyWorkSeconds));
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->code, platform::Error::kBadServerResponse);
    EXPECT_FALSE(r->image);
    getrusage(RUSAGE_SELF, &usage);
    // 160 * 1024 KiB is 160 MiB, well below the 256 MiB that holding the whole inflated body would
    // take.
    EXPECT_LT(usage.ru_maxrss - before, 160 * 1024) << "KiB: a picture is taken in up to 32 MiB only";
    // An ordinary picture afterwards shows that the aborted transfer left the loader usable.
    auto next = load(server.url("a.png"));
    ASSERT_TRUE(wait(next, kHeavyWorkSeconds));
    EXPECT_TRUE(next->image);
}

TEST_F(ImageLoaderTest, AHugePictureIsDecodedNoLargerThanTheScreen)
{
    // A JPEG of a few hundred bytes whose header claims 8192 x 8192.
    std::string jpeg = Image::imageWithColor(0.2, 0.6, 0.2, 1, { 16, 16 }, 1)->jpegData(0.9);
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // After the two marker bytes come a two-byte length and one precision byte, so the height is
    // at offsets 5 and 6 and the width at 7 and 8, high byte first. 0x20 then 0x00 gives 0x2000,
    // which is 8192.
    jpeg[sof + 5] = jpeg[sof + 7] = char(0x20);
    jpeg[sof + 6] = jpeg[sof + 8] = char(0);
    server.route("GET", "/huge.jpg", devservice::Reply(200, "image/jpeg", jpeg));
    auto r = load(server.url("huge.jpg"));
    ASSERT_TRUE(wait(r));
    ASSERT_TRUE(r->image);
    // The size in points still reports what the header claims, while the pixels actually held are
    // bounded by the decoder's screen limit.
    EXPECT_EQ(r->image->size(), (Size { 8192, 8192 }));
    EXPECT_EQ(r->image->pixelWidth(), ImageDecoder::screenPixelSide());
}

TEST_F(ImageLoaderTest, AnImageViewShowsThePlaceholderThenOnlyItsLatestUrl)
{
    // The static setters take no loader, so it is the shared one, which outlives each test, that
    // has to start empty here rather than the fixture's.
    ImageLoader::shared().clearMemory();
    ImageLoader::shared().clearDisk();
    server.hold("GET", "/a.png");
    auto placeholder = Image::imageWithColor(1, 1, 1, 1, { 1, 1 }, 1);
    auto view = View::make<ImageView>(Rect { 0, 0, 10, 10 });
    bool firstDone = false, secondDone = false;
    ImageLoader::setImage(view, server.url("a.png"), placeholder, 0,
        [&](std::shared_ptr<Image>, std::optional<platform::Error>, ImageCacheType, const std::string&) { firstDone = true; });
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(held(1));
    // The view is reused for another picture before the first arrives.
    ImageLoader::setImage(view, server.url("b.png"), placeholder, 0,
        [&](std::shared_ptr<Image>, std::optional<platform::Error>, ImageCacheType, const std::string&) { secondDone = true; });
    ASSERT_TRUE(loop().runUntil([&] { return secondDone; }, 10));
    auto shown = view->image();
    EXPECT_NE(shown, placeholder);
    server.releaseAll();
    // Gives the late a.png reply time to arrive, so that a wrongly kept completion or a replaced
    // picture would show up in the checks below.
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(firstDone) << "the cancelled request's completion does not run";
    EXPECT_EQ(view->image(), shown);
}

} // namespace
} // namespace ui
