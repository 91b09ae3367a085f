/*
 * Runs the download handler against a local test server and checks what ends up in its four
 * folders, a temporary and a permanent one for music and the same for video. A test starts
 * downloads through music(), video() or the handler itself, and the callbacks note the outcome in
 * a Download. It then waits for done() before it looks at files, recorded requests or rows. The
 * handler is one shared instance, so SetUp empties the folders and resets it before a test begins.
 * Replies held back on the server keep downloads in flight where the queue and the cancel calls
 * are tested.
 */
#include "service/media/ZAVODownloadHandler.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/net/TransferLimits.h"
#include "platform/store/Context.h"
#include "service/media/VideoCache.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "testsupport/RawHttpServer.h"

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using devservice::Reply;
using platform::Json;

// The outcome of the read is not reported: text starts out empty, and the caller's comparison with
// the expected bytes is the check.
std::string readFile(const fs::path& path)
{
    std::string text;
    platform::Folders::readFile(path, text);
    return text;
}

// What the callbacks of one download reported. These are counts instead of flags, so a callback
// that ran twice shows as 2 where a test expects 1. error stays empty until a failure fills it,
// and done() turns true with the first outcome of either kind.
struct Download {
    int successes = 0;
    int failures = 0;
    std::optional<platform::Error> error;
    std::vector<int64_t> totals;
    bool done() const { return successes + failures > 0; }
};

class ZAVODownloadHandlerTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // The folders go before the reset, so a handler started afterwards finds no partial file
        // to resume. This form of remove_all reports through ec instead of throwing, and a missing
        // folder is no error. It also deletes a plain file, which one test puts in the video
        // folder's place.
        for (auto folder : { ZAVODownloadHandler::getLocalFileDirectory(), ZAVODownloadHandler::getLocalVideoDirectory(),
                 ZAVODownloadHandler::getTempFileDirectory(), ZAVODownloadHandler::getTempVideoDirectory() }) {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
        ZAVODownloadHandler::resetForTests();
        // 120000 bytes. The progress totals and the range numbers further down are measured
        // against this length.
        song = std::string(120000, 's');
        server.route("GET", "/files/1001.mp3", Reply(200, "audio/mpeg", song));
        server.route("GET", "/files/v1.mp4", Reply(200, "video/mp4", "video-bytes"));
    }
    void TearDown() override
    {
        // The order matters: held replies are let go and running operations cancelled while their
        // handler still exists, the loop then works off what that posted, and the handler is reset
        // after that. The base fixture goes last because the server and the loop are used until
        // then.
        server.releaseAll();
        handler().downloadHttpClient().cancelAllOperations();
        loop().runUntilIdle();
        ZAVODownloadHandler::resetForTests();
        ZAVOServiceTestFixture::TearDown();
    }
    static ZAVODownloadHandler& handler() { return ZAVODownloadHandler::downloadHandler(); }
    // The callbacks hold d by reference, so the Download must live until they have run; tests wait
    // for done() before it leaves scope. Without a path the song from SetUp is asked for, whatever
    // name it is to be stored under.
    void music(Download& d, const std::string& name, const std::string& path = "files/1001.mp3")
    {
        handler().downloadFileWithUrlString(server.url(path), name,
            [&d](size_t, int64_t total, int64_t) { d.totals.push_back(total); }, [&d](auto&, auto&) { ++d.successes; },
            [&d](auto&, const platform::Error& e) {
                ++d.failures;
                d.error = e;
            });
    }
    // Passes no progress callback, so totals stays empty for a video. The rule for the lifetime of
    // d is the same as in music().
    void video(Download& d, const std::string& name, const std::string& path = "files/v1.mp4")
    {
        handler().downloadVideoWithUrlString(server.url(path), name, nullptr, [&d](auto&, auto&) { ++d.successes; },
            [&d](auto&, const platform::Error& e) {
                ++d.failures;
                d.error = e;
            });
    }
    std::string song;
};

TEST_F(ZAVODownloadHandlerTest, ASongStreamsToItsTemporaryFileThenMovesToTheMusicFolder)
{
    Download d;
    music(d, "1001.mp3");
    ASSERT_TRUE(wait([&] { return d.done(); }));
    // The text after << is evaluated when the assertion fails. With no success counted, done()
    // means that the failure callback has set error, so it can be read there.
    ASSERT_EQ(d.successes, 1) << d.error->description();
    fs::path kept = ZAVODownloadHandler::getLocalFileDirectory() / "1001.mp3";
    EXPECT_EQ(readFile(kept), song);
    EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "1001.mp3"));
    EXPECT_EQ(ZAVODownloadHandler::existFileAtLocalWithFileName("1001.mp3"), kept.string());
    // The same name is not found as a video, since each kind is looked up in its own folder.
    EXPECT_EQ(ZAVODownloadHandler::existVideoAtLocalWithFileName("1001.mp3"), std::nullopt);
    ASSERT_FALSE(d.totals.empty());
    EXPECT_EQ(d.totals.back(), static_cast<int64_t>(song.size()));
    auto request = server.lastRequest("/files/1001.mp3");
    EXPECT_FALSE(request->hasHeader("uuToken"));
    EXPECT_FALSE(request->hasHeader("deviceId"));
    // The folder made by the download is excluded from backup (where the
    // file system keeps user attributes at all).
    char value = 0;
    ssize_t n = ::getxattr(ZAVODownloadHandler::getLocalFileDirectory().c_str(),
        ZAVODownloadHandler::kExcludeFromBackupAttribute, &value, 1);
    // getxattr returns the size of the value, here 1, or -1 with errno set. ENOTSUP means the file
    // system has no such attributes, and the check is skipped. A folder that merely lacks the
    // attribute also gives -1 but with another errno, so it still gets here and fails.
    if (n >= 0 || errno != ENOTSUP) {
        EXPECT_EQ(n, 1);
        EXPECT_EQ(value, 1);
    }
}

// The server of a song that answers ranges as servers do: 206 with the
// rest, or 416 naming the length when nothing is left from there.
devservice::DevServer::Handler rangedSong(std::string song)
{
    // song is captured by value because the handler is called long after rangedSong() has
    // returned.
    return [song](const devservice::RecordedRequest& request) {
        std::string range = request.header("Range");
        // rfind from position 0 is a prefix test. A request that carries no byte range gets the
        // whole song with 200.
        if (range.rfind("bytes=", 0) != 0)
            return Reply(200, "audio/mpeg", song);
        // substr(6) drops "bytes=" and stoul stops at the first character that is not a digit, so
        // "bytes=100-" gives 100.
        size_t from = std::stoul(range.substr(6));
        if (from >= song.size()) {
            Reply refused(416, "text/plain", "");
            refused.headers.push_back({ "Content-Range", "bytes */" + std::to_string(song.size()) });
            return refused;
        }
        // The last position in Content-Range is inclusive: from 100 the header reads "bytes
        // 100-119999/120000" and the body has 119900 bytes.
        Reply rest(206, "audio/mpeg", song.substr(from));
        rest.headers.push_back({ "Content-Range",
            "bytes " + std::to_string(from) + "-" + std::to_string(song.size() - 1) + "/" + std::to_string(song.size()) });
        return rest;
    };
}

// Leftovers at least as long as the song are the hard case for resuming, because no byte is left
// to ask for. The length named in the 416 has to tell a finished file from one that must be
// fetched anew.
TEST_F(ZAVODownloadHandlerTest, ALeftTemporaryFileOfAnyLengthEndsInTheWholeSong)
{
    server.route("GET", "/files/ranged.mp3", rangedSong(song));
    struct Case {
        const char* name;
        std::string left; // the temporary file a killed run left
        size_t requests;
    };
    // Asked for the rest after 120000 bytes, the server answers 416 with the length 120000, which
    // matches the file, so one request is enough. The other two leftovers have 120999 and 120001
    // bytes: the 416 names a different length, and a second request has to bring the whole song.
    const Case cases[] = {
        { "the whole song, not moved", song, 1 },
        { "longer than the song (the song was replaced)", song + std::string(999, 'x'), 2 },
        { "as long, other bytes", std::string(song.size(), 'z') + "+", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The case before left r.mp3 in the music folder, and a file already there is kept in
        // preference to a new one. Without this the later cases would compare the first case's
        // result.
        fs::remove_all(ZAVODownloadHandler::getLocalFileDirectory(), ec);
        fs::create_directories(ZAVODownloadHandler::getTempFileDirectory());
        // The unnamed stream is destroyed at the end of the statement, so the bytes are written
        // and the file closed before the download looks at its length.
        std::ofstream(ZAVODownloadHandler::getTempFileDirectory() / "r.mp3", std::ios::binary) << c.left;
        server.clearRequests();
        Download d;
        music(d, "r.mp3", "files/ranged.mp3");
        ASSERT_TRUE(wait([&] { return d.done(); }));
        ASSERT_EQ(d.successes, 1) << d.error->description();
        EXPECT_EQ(readFile(ZAVODownloadHandler::getLocalFileDirectory() / "r.mp3"), song);
        EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "r.mp3"));
        EXPECT_EQ(server.requestCount("/files/ranged.mp3"), c.requests);
    }
}

TEST_F(ZAVODownloadHandlerTest, ARefusedDownloadLeavesNoBytesAndOldOnesGoAtStart)
{
    server.route("GET", "/files/gone.mp3", Reply(404, "text/plain", "gone"));
    fs::create_directories(ZAVODownloadHandler::getTempFileDirectory());
    // 100 bytes from before, so the test sees that a 404 also removes what was already there and
    // not just what the refused request brought.
    std::ofstream(ZAVODownloadHandler::getTempFileDirectory() / "gone.mp3", std::ios::binary) << std::string(100, 'g');
    Download d;
    music(d, "gone.mp3", "files/gone.mp3");
    ASSERT_TRUE(wait([&] { return d.done(); }));
    EXPECT_EQ(d.failures, 1);
    EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "gone.mp3"));

    // Left by an earlier run: a day old goes when the handler starts, a
    // fresh one stays to be resumed.
    fs::create_directories(ZAVODownloadHandler::getTempVideoDirectory());
    fs::path old = ZAVODownloadHandler::getTempVideoDirectory() / "old.mp4";
    fs::path fresh = ZAVODownloadHandler::getTempFileDirectory() / "fresh.mp3";
    std::ofstream(old) << "old";
    std::ofstream(fresh) << "fresh";
    // Set back 25 hours, just past the one-day limit. The write above gave the file the present
    // time, so this has to come after it.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(25));
    // A handler is already running from the download above. The reset makes the next handler()
    // call start a new one, and its start is when old partial files are looked for.
    ZAVODownloadHandler::resetForTests();
    (void)handler();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
}

TEST_F(ZAVODownloadHandlerTest, ASongPastTheSizeLimitLeavesNoBytesTryAfterTry)
{
    platform::Configuration::shared().setOverride(platform::net::TransferLimits::kDownloadBytesKey, std::to_string(100 * 1024));
    // Streamed in chunks without a length, so the limit is only found once
    // bytes past it arrive and some were written to the temporary file.
    std::mutex mutex;
    // Filled by the server's connection handler and read by the test, so both sides take the
    // mutex.
    std::vector<std::string> heads;
    testsupport::RawHttpServer streaming([&](testsupport::RawHttpServer::Connection& c) {
        {
            std::lock_guard lock(mutex);
            heads.push_back(c.requestHead());
        }
        // A write that fails means the client has closed the connection, which is expected once
        // the limit is passed; the handler then just stops.
        if (!c.write(testsupport::RawHttpServer::head("audio/mpeg", { "Transfer-Encoding: chunked" })))
            return;
        // The limit is 102400 bytes. Six chunks make 98304 and still fit, the seventh makes 114688
        // and goes past it. The "4000" in front of each chunk is its size in hexadecimal and must
        // change together with 0x4000.
        const std::string chunk(0x4000, 'h'); // 16 KiB, twenty of them
        for (int i = 0; i < 20; ++i)
            if (!c.write("4000\r\n" + chunk + "\r\n"))
                return;
        c.write("0\r\n\r\n");
    });
    const fs::path temp = ZAVODownloadHandler::getTempFileDirectory() / "huge.mp3";
    // The second attempt shows that the first left nothing behind: a partial file would turn it
    // into a request for a range.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Download d;
        handler().downloadFileWithUrlString(streaming.url("files/huge.mp3"), "huge.mp3", nullptr,
            [&d](auto&, auto&) { ++d.successes; },
            [&d](auto&, const platform::Error& e) {
                ++d.failures;
                d.error = e;
            });
        ASSERT_TRUE(wait([&] { return d.done(); }));
        EXPECT_EQ(d.failures, 1);
        ASSERT_TRUE(d.error);
        EXPECT_EQ(d.error->code, platform::Error::kBadServerResponse);
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getLocalFileDirectory() / "huge.mp3"));
        // Asked from the start each time, never for a rest.
        std::lock_guard lock(mutex);
        // One request for each attempt. A hidden retry inside the handler would make the number
        // larger.
        ASSERT_EQ(heads.size(), size_t(attempt));
        EXPECT_EQ(heads.back().find("Range:"), std::string::npos) << heads.back();
    }
    // The configuration is shared beyond this test, so the override is taken back or later
    // downloads would be held to 102400 bytes.
    platform::Configuration::shared().setOverride(platform::net::TransferLimits::kDownloadBytesKey, std::nullopt);
}

TEST_F(ZAVODownloadHandlerTest, NamesNeverBecomePaths)
{
    struct Case {
        std::string name;
        bool accepted;
    };
    // Refused are names with a separator, a leading dot, a space or a letter outside ASCII, and
    // the empty name. Hyphen and underscore are accepted, as the last case shows.
    const Case cases[] = { { "1001.mp3", true }, { "../x.mp3", false }, { "a/b", false }, { ".x", false }, { "", false },
        { "..", false }, { "a b.mp3", false }, { "歌.mp3", false }, { "v-1_2.mp4", true } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZAVODownloadHandler::isSafeFileName(c.name), c.accepted);
        if (c.accepted)
            continue;
        server.clearRequests();
        Download d;
        // The address is the good one from SetUp, so the failure can come from the name alone. It
        // has to arrive through the failure callback, before a request is made.
        music(d, c.name);
        ASSERT_TRUE(wait([&] { return d.done(); }));
        EXPECT_EQ(d.failures, 1);
        EXPECT_EQ(server.requestCount(), 0u);
        EXPECT_EQ(ZAVODownloadHandler::existFileAtLocalWithFileName(c.name), std::nullopt);
    }
    // A bad name deletes nothing, not even its folder's neighbours.
    fs::create_directories(ZAVODownloadHandler::getLocalFileDirectory());
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getLocalFileDirectory() / "keep.mp3", "k"));
    for (const char* bad : { "..", "../Music", "" }) {
        handler().deleteLocalFileWithFileName(bad);
        handler().deleteLocalVideoWithFileName(bad);
        handler().deleteCacheFileWidthFileName(bad);
    }
    EXPECT_TRUE(fs::exists(ZAVODownloadHandler::getLocalFileDirectory() / "keep.mp3"));
    // Addresses: http and https only.
    Download local;
    // The name is acceptable here, so this time the address alone causes the refusal.
    handler().downloadFileWithUrlString("file:///etc/passwd", "p.mp3", nullptr, [&](auto&, auto&) { ++local.successes; },
        [&](auto&, const platform::Error&) { ++local.failures; });
    ASSERT_TRUE(wait([&] { return local.done(); }));
    EXPECT_EQ(local.failures, 1);
    EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "p.mp3"));
}

// Five downloads may run at once. The server holds their replies, so the slots stay taken until
// the test frees one.
TEST_F(ZAVODownloadHandlerTest, TheSixthDownloadWaitsForAFreeSlot)
{
    server.route("GET", "/files/slow.mp3", Reply(200, "audio/mpeg", "x"));
    server.hold("GET", "/files/slow.mp3");
    Download d[6];
    // Each download gets a name of its own, s0.mp3 to s5.mp3, so that all six can be moved to the
    // music folder without meeting an existing file.
    for (int i = 0; i < 6; ++i)
        music(d[i], "s" + std::to_string(i) + ".mp3", "files/slow.mp3");
    ASSERT_TRUE(server.waitForHeld(5));
    EXPECT_EQ(handler().downloadHttpClient().operationQueue().executingCount(), 5u);
    EXPECT_EQ(server.requestCount("/files/slow.mp3"), 5u);
    server.release(1); // whichever of the five the server lets go first
    ASSERT_TRUE(wait([&] { return std::any_of(std::begin(d), std::end(d), [](const Download& x) { return x.done(); }); }));
    // Four replies are still held after the release; the count comes back to five when the sixth
    // download has taken the free slot and its request has arrived.
    ASSERT_TRUE(server.waitForHeld(5));
    EXPECT_EQ(server.requestCount("/files/slow.mp3"), 6u);
    server.releaseAll();
    ASSERT_TRUE(wait([&] {
        for (auto& x : d)
            if (!x.done())
                return false;
        return true;
    }));
    for (auto& x : d)
        EXPECT_EQ(x.successes, 1);
}

TEST_F(ZAVODownloadHandlerTest, CancelOneCancelsTheFirstOfItsNameOnTheMainLoop)
{
    server.route("GET", "/files/slow.mp3", Reply(200, "audio/mpeg", "x"));
    server.hold("GET", "/files/slow.mp3");
    Download first, second, other;
    // first and second have the same name and address, so the queue order is what decides between
    // them. other shows that a different name is left alone.
    music(first, "a.mp3", "files/slow.mp3");
    music(second, "a.mp3", "files/slow.mp3");
    music(other, "b.mp3", "files/slow.mp3");
    ASSERT_TRUE(server.waitForHeld(3));
    fs::create_directories(ZAVODownloadHandler::getTempFileDirectory());
    // Written after the three requests have reached the server, so none of them was sent as a
    // resume of this file.
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getTempFileDirectory() / "a.mp3", "partial"));

    int completed = 0;
    // The address given matches none of the downloads and the cancel still works: the name is what
    // selects.
    handler().cancelDownloadFileWithUrlString("ignored", "a.mp3", [&] { ++completed; });
    EXPECT_EQ(completed, 0); // after the call returned
    ASSERT_TRUE(wait([&] { return first.done(); }));
    EXPECT_EQ(completed, 1);
    ASSERT_TRUE(first.error);
    EXPECT_TRUE(first.error->isCancelled());
    EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "a.mp3"));

    // A name that is not queued: nothing cancelled, complete() all the same.
    handler().cancelDownloadFileWithUrlString("", "zzz.mp3", [&] { ++completed; });
    // With nothing to cancel, complete() is still put on the loop and not called directly, so the
    // loop must run before the count is read.
    loop().runUntilIdle();
    EXPECT_EQ(completed, 2);

    server.releaseAll();
    ASSERT_TRUE(wait([&] { return second.done() && other.done(); }));
    // The cancel also deleted the temporary a.mp3, the name this download uses too, and it must
    // succeed all the same.
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(other.successes, 1);
}

// Music and video share one queue, so cancelling all from the music side reaches the video as
// well. complete() runs once for the whole call, not once for each download.
TEST_F(ZAVODownloadHandlerTest, CancelAllOfMusicAlsoCancelsAVideo)
{
    server.route("GET", "/files/slow.mp3", Reply(200, "audio/mpeg", "x"));
    server.route("GET", "/files/slow.mp4", Reply(200, "video/mp4", "x"));
    server.hold("GET", "/files/slow.mp3");
    server.hold("GET", "/files/slow.mp4");
    Download a, v;
    music(a, "a.mp3", "files/slow.mp3");
    video(v, "clip.mp4", "files/slow.mp4");
    ASSERT_TRUE(server.waitForHeld(2));
    fs::create_directories(ZAVODownloadHandler::getTempFileDirectory());
    fs::create_directories(ZAVODownloadHandler::getTempVideoDirectory());
    // A file with the video's name in the music folder for temporary files. A cancel that cleaned
    // up by name, in either folder, would be noticed below.
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getTempFileDirectory() / "clip.mp4", "stray"));
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getTempVideoDirectory() / "clip.mp4", "part"));
    int completed = 0;
    handler().cancelAllDownloadFileCompleteBlock([&] { ++completed; });
    ASSERT_TRUE(wait([&] { return a.done() && v.done(); }));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(a.error && a.error->isCancelled());
    EXPECT_TRUE(v.error && v.error->isCancelled());
    // Partial files stay for a later start to resume.
    EXPECT_TRUE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "clip.mp4"));
    EXPECT_TRUE(fs::exists(ZAVODownloadHandler::getTempVideoDirectory() / "clip.mp4"));
}

TEST_F(ZAVODownloadHandlerTest, SuccessOnlyWithTheFileInThePermanentFolder)
{
    // A file of that name is there already: it stays, the new one stays
    // in the temporary folder, and the download counts.
    fs::create_directories(ZAVODownloadHandler::getLocalFileDirectory());
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getLocalFileDirectory() / "1001.mp3", "old"));
    Download existing;
    music(existing, "1001.mp3");
    ASSERT_TRUE(wait([&] { return existing.done(); }));
    EXPECT_EQ(existing.successes, 1);
    // The success callback therefore promises that a file of that name is in the music folder, not
    // that it holds the bytes just fetched.
    EXPECT_EQ(readFile(ZAVODownloadHandler::getLocalFileDirectory() / "1001.mp3"), "old");
    EXPECT_EQ(readFile(ZAVODownloadHandler::getTempFileDirectory() / "1001.mp3"), song);

    // The video folder cannot be made (a file stands in its place): the move
    // fails and so does the download.
    fs::create_directories(ZAVODownloadHandler::getLocalVideoDirectory().parent_path());
    // A plain file at the folder's own path makes creating the folder fail, while the download
    // into the temporary folder can still go through.
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getLocalVideoDirectory(), "not a folder"));
    Download blocked;
    video(blocked, "v1.mp4");
    ASSERT_TRUE(wait([&] { return blocked.done(); }));
    EXPECT_EQ(blocked.failures, 1);
    EXPECT_EQ(ZAVODownloadHandler::existVideoAtLocalWithFileName("v1.mp4"), std::nullopt);

    // An error page is a failure; its body is not kept as the file.
    Download missing;
    music(missing, "404.mp3", "files/none.mp3");
    ASSERT_TRUE(wait([&] { return missing.done(); }));
    EXPECT_EQ(missing.failures, 1);
    EXPECT_EQ(ZAVODownloadHandler::existFileAtLocalWithFileName("404.mp3"), std::nullopt);
}

// Checks the move of a recorded video into the video folder, then that deleting videos also
// deletes the VideoCache rows whose localpath points to them.
TEST_F(ZAVODownloadHandlerTest, MovingRecordedVideosAndDeletingWithTheirRows)
{
    auto& context = platform::store::Context::defaultContext();
    fs::create_directories(ZAVODownloadHandler::getLocalVideoDirectory());
    fs::path recorded = platform::Folders::tmp() / "rec.mp4";
    ASSERT_TRUE(platform::Folders::writeAtomically(recorded, "r"));
    // The second argument selects the kind of move: 2 gives no path and leaves the file where it
    // is, 1 moves it and returns the new path.
    EXPECT_EQ(ZAVODownloadHandler::MoveTempFileToCache(recorded, 2), std::nullopt);
    EXPECT_TRUE(fs::exists(recorded));
    auto moved = ZAVODownloadHandler::MoveTempFileToCache(recorded, 1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, (ZAVODownloadHandler::getLocalVideoDirectory() / "rec.mp4").string());
    EXPECT_EQ(ZAVODownloadHandler::MoveTempFileToCache(recorded, 1), std::nullopt); // gone: the move fails

    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getLocalVideoDirectory() / "b.mp4", "b"));
    // Three rows for two files: b.mp4 was stored under two web addresses, so deleting that one
    // file has to remove two rows.
    for (auto [web, file] : { std::pair { "http://v/rec.mp4", "rec.mp4" }, std::pair { "http://v/b.mp4", "b.mp4" },
             std::pair { "http://v/b2.mp4", "b.mp4" } }) {
        auto row = context.insert<VideoCache>();
        row->setWeburl(web);
        row->setLocalpath((ZAVODownloadHandler::getLocalVideoDirectory() / file).string());
    }
    // Ends in the same file name as a row above but lies in another folder. It must survive the
    // deletions, so rows cannot be matched by the file name alone.
    auto elsewhere = context.insert<VideoCache>();
    elsewhere->setLocalpath("/elsewhere/rec.mp4");
    handler().deleteLocalVideoWithFileName("b.mp4");
    // Of four rows the two for b.mp4 are gone; rec.mp4 and the one elsewhere remain.
    EXPECT_EQ(context.count<VideoCache>(), 2u);
    EXPECT_FALSE(fs::exists(ZAVODownloadHandler::getLocalVideoDirectory() / "b.mp4"));
    handler().deleteLocalAllVideoCache();
    // The folder itself has to be there afterwards, empty, along with the loss of the row for
    // rec.mp4.
    EXPECT_TRUE(fs::is_directory(ZAVODownloadHandler::getLocalVideoDirectory()));
    EXPECT_TRUE(fs::is_empty(ZAVODownloadHandler::getLocalVideoDirectory()));
    auto left = context.fetch<VideoCache>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front()->localpath(), "/elsewhere/rec.mp4");
    VideoCache::deleteCache();
    // deleteCache() spares the row that lies elsewhere, too.
    EXPECT_EQ(context.count<VideoCache>(), 1u);
}

} // namespace
