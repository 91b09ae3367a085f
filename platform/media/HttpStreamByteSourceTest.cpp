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
        std::error_code ec;
        int64_t spooled = 0;
        for (fs::directory_iterator it(spool(), ec), end; !ec && it != end; it.increment(ec))
            spooled += static_cast<int64_t>(it->file_size());
        EXPECT_LE(spooled, HttpStreamByteSource::kMaxSpoolBytes);
    }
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
