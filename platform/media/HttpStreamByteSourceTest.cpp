#include "platform/media/HttpStreamByteSource.h"

#include "platform/foundation/Folders.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/RawHttpServer.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using devservice::Reply;
using platform::media::HttpStreamByteSource;

// Reads the whole stream: the bytes, or nothing when the source failed.
std::optional<std::string> readAll(HttpStreamByteSource& source)
{
    std::string out;
    std::vector<uint8_t> buffer(1 << 16);
    for (;;) {
        int n = source.read(buffer.data(), static_cast<int>(buffer.size()));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return out;
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
    }
}

class HttpStreamByteSourceTest : public testsupport::ManualClockTest {
protected:
    devservice::DevServer server;
    fs::path spool() const { return platform::Folders::caches() / "kzrp" / "musicStream"; }
    // Bytes in every spool file now.
    int64_t spooledBytes() const
    {
        std::error_code ec;
        int64_t spooled = 0;
        for (fs::directory_iterator it(spool(), ec), end; !ec && it != end; it.increment(ec))
            spooled += static_cast<int64_t>(it->file_size());
        return spooled;
    }
};

TEST_F(HttpStreamByteSourceTest, ASongComesAsItIsAndAnythingElseFails)
{
    using testsupport::RawHttpServer;
    const std::string song(300000, 's');
    server.route("GET", "/stream/song.mp3", Reply(200, "audio/mpeg", song));
    {
        HttpStreamByteSource plain(server.url("stream/song.mp3"), spool());
        EXPECT_EQ(readAll(plain), song);
        EXPECT_EQ(server.lastRequest("/stream/song.mp3")->header("Accept-Encoding"), "") << "no compression asked for";
    }

    // 256 MiB of zeros in a quarter of a megabyte of gzip, sent although
    // not asked for; and a stream that never ends.
    const std::string bomb = RawHttpServer::gzipOfZeros(256 * 1024 * 1024);
    RawHttpServer compressed([&](RawHttpServer::Connection& c) {
        c.write(RawHttpServer::head("audio/mpeg", { "Content-Encoding: gzip", "Content-Length: " + std::to_string(bomb.size()) })
            + bomb);
    });
    RawHttpServer endless([](RawHttpServer::Connection& c) {
        if (!c.write(RawHttpServer::head("audio/mpeg")))
            return;
        const std::string chunk(1 << 20, 'e');
        while (c.write(chunk)) {
        }
    });
    for (auto* source : { &compressed, &endless }) {
        HttpStreamByteSource stream(source->url("song.mp3"), spool());
        EXPECT_FALSE(readAll(stream)) << "fails";
        EXPECT_LE(spooledBytes(), HttpStreamByteSource::kMaxSpoolBytes);
    }
}

TEST_F(HttpStreamByteSourceTest, TheSpoolStaysAFixedAmountAheadOfTheReader)
{
    using testsupport::RawHttpServer;
    RawHttpServer endless([](RawHttpServer::Connection& c) {
        if (!c.write(RawHttpServer::head("audio/mpeg")))
            return;
        const std::string chunk(1 << 16, 'e');
        while (c.write(chunk)) {
        }
    });
    constexpr int64_t kAhead = HttpStreamByteSource::kReadAheadBytes;
    constexpr int64_t kPiece = 1 << 20; // slack: what one delivery may bring
    HttpStreamByteSource stream(endless.url("song.mp3"), spool());

    // Nothing reads: the transfer stops with the read-ahead spooled.
    // The pause is told before the last bytes reach the file: wait for both.
    // A bound, not a wait: on a loaded machine spooling 8 MiB and more
    // (written and flushed) can take longer than the default 10 s.
    constexpr double kBound = 60;
    ASSERT_TRUE(loop().runUntil([&] { return stream.waitsForReader() && spooledBytes() >= kAhead - kPiece; }, kBound));
    int64_t held = spooledBytes();
    EXPECT_GE(held, kAhead - kPiece);
    EXPECT_LE(held, kAhead + kPiece);

    // The reader takes 4 MiB: the transfer goes on, and stops again as far
    // ahead of the new position.
    std::vector<uint8_t> buffer(1 << 16);
    int64_t taken = 0;
    while (taken < 4 * 1024 * 1024) {
        int n = stream.read(buffer.data(), static_cast<int>(buffer.size()));
        ASSERT_GT(n, 0);
        taken += n;
    }
    ASSERT_TRUE(loop().runUntil([&] { return stream.waitsForReader() && spooledBytes() >= taken + kAhead - kPiece; }, kBound));
    EXPECT_GE(spooledBytes(), taken + kAhead - kPiece);
    EXPECT_LE(spooledBytes(), taken + kAhead + kPiece);
}

TEST_F(HttpStreamByteSourceTest, SpoolsOfAnEarlierRunAreSwept)
{
    fs::create_directories(spool());
    std::ofstream(spool() / "left.part") << "old";
    std::ofstream(spool() / "other.txt") << "keep";
    HttpStreamByteSource::sweepSpoolFolder(spool());
    EXPECT_FALSE(fs::exists(spool() / "left.part"));
    EXPECT_TRUE(fs::exists(spool() / "other.txt"));
}

} // namespace
