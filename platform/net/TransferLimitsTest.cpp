/*
 * Runs transfers through HttpClient against servers that misbehave in a chosen way, and checks
 * where the limits of each kind end them. fetch() makes an operation, gives it its kind, queues it
 * and runs the main loop until a callback has filled an Ended. Most limits are lowered through
 * Configuration overrides to keep the bodies small and the waits short. After a forced end, an
 * ordinary request shows that transfers still work.
 */
#include "platform/net/TransferLimits.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/net/HttpClient.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/RawHttpServer.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <optional>

using namespace platform;
using namespace platform::net;
using testsupport::RawHttpServer;

namespace {

// The thread sanitizer keeps shadow memory beside every byte the program
// touches: a bound on resident size grows with it.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZAVO_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(ZAVO_TSAN)
// Scales the memory growth allowed below: 96 MiB becomes 192 MiB under the thread sanitizer.
constexpr long kShadowFactor = 2;
#else
constexpr long kShadowFactor = 1;
#endif

// On Linux ru_maxrss is in KiB and is the process's high-water mark, which never falls, so the
// difference of two readings is the growth past the earlier peak.
long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the callbacks left behind. The body is filled on failure too, so that a test can measure
// how much a stopped transfer had kept; done stays false if neither callback ran.
struct Ended {
    bool done = false;
    std::optional<Error> error;
    std::string body;
};

class TransferLimitsTest : public testsupport::ManualClockTest {
protected:
    void TearDown() override
    {
        // The configuration is shared by the whole process, so a limit lowered in one test would
        // otherwise still hold in the next.
        Configuration::shared().clearOverrides();
        ManualClockTest::TearDown();
    }
    // GET of `url` as a transfer of `kind` (into `file` when given).
    Ended fetch(const std::string& url, TransferKind kind, const std::filesystem::path& file = {})
    {
        HttpClient client("");
        client.setResponseSerializer(HttpResponseSerializer(HttpResponseSerializer::Kind::Data));
        Ended ended;
        auto op = client.operationWithRequest(
            HttpRequest::get(url), [&](const auto& o, const Json&) { ended.done = true, ended.body = o->responseString(); },
            [&](const auto& o, const Error& e) { ended.done = true, ended.error = e, ended.body = o->responseString(); });
        if (!file.empty())
            op->setOutputFile(file);
        // Has to precede enqueue(): the kind is taken when the transfer starts, and an operation
        // without an entry runs as a ServiceReply, under another bound.
        TransferLimits::assign(op, kind);
        client.enqueue(op);
        // A transfer that no limit ends fails this expectation instead of hanging the test.
        EXPECT_TRUE(loop().runUntil([&] { return ended.done; }, 60));
        return ended;
    }
    // The next request to a well-behaved server still works.
    void expectNextRequestWorks()
    {
        // The overrides of the calling test still hold here; the 8 bytes of this reply fit even a
        // service-reply bound lowered to 64 KiB.
        devservice::DevServer server;
        server.route("GET", "/ok", devservice::Reply::json(R"({"ok":1})"));
        auto ended = fetch(server.url("ok"), TransferKind::ServiceReply);
        EXPECT_FALSE(ended.error);
        EXPECT_EQ(ended.body, R"({"ok":1})");
    }
};

TEST(TransferLimitsDefaults, KindsHaveTheirOwnLimitsAndTheConfigurationChangesThem)
{
    EXPECT_EQ(TransferLimits::forKind(TransferKind::ServiceReply).maxBodyBytes, 16 * TransferLimits::kMiB);
    EXPECT_EQ(TransferLimits::forKind(TransferKind::WebPage).maxBodyBytes, 4 * TransferLimits::kMiB);
    EXPECT_EQ(TransferLimits::forKind(TransferKind::Picture).maxBodyBytes, 32 * TransferLimits::kMiB);
    EXPECT_EQ(TransferLimits::forKind(TransferKind::Picture).lowSpeedBytesPerSecond, 1024);
    EXPECT_EQ(TransferLimits::forKind(TransferKind::Picture).lowSpeedSeconds, 30);
    Configuration::shared().setOverride(TransferLimits::kWebPageBytesKey, "1000");
    Configuration::shared().setOverride(TransferLimits::kLowSpeedSecondsKey, "-3"); // not a limit: the default holds
    EXPECT_EQ(TransferLimits::forKind(TransferKind::WebPage).maxBodyBytes, 1000);
    EXPECT_EQ(TransferLimits::forKind(TransferKind::WebPage).lowSpeedSeconds, 30);
    // This test has no fixture whose TearDown would clear the overrides, so it does so itself.
    Configuration::shared().clearOverrides();
}

TEST_F(TransferLimitsTest, ACompressedReplyStopsAtItsDecodedLimitWithoutTakingTheMemory)
{
    // 256 MiB of zeros in about 250 KB of gzip.
    const std::string bomb = RawHttpServer::gzipOfZeros(256 * TransferLimits::kMiB);
    RawHttpServer server([&](RawHttpServer::Connection& c) {
        // The announced length counts the compressed bytes, about 250 KB and far below the 16 MiB
        // bound, so only a count of the decoded bytes can stop this reply.
        c.write(RawHttpServer::head("application/json", { "Content-Encoding: gzip",
            "Content-Length: " + std::to_string(bomb.size()) }) + bomb);
    });
    // Read after the compressed body was built, so the memory used to make it is already in the
    // starting peak.
    long before = peakResidentKiB();
    auto ended = fetch(server.url("reply.json"), TransferKind::ServiceReply);
    ASSERT_TRUE(ended.error);
    EXPECT_EQ(ended.error->code, Error::kBadServerResponse);
    EXPECT_LE(ended.body.size(), size_t(16 * TransferLimits::kMiB));
    // What is kept stays near the limit, far below what the reply inflates to.
    EXPECT_LT(peakResidentKiB() - before, 96 * 1024 * kShadowFactor);
    expectNextRequestWorks();
}

// An endless body stops at the bound of its kind. A web page keeps what
// came up to its bound and is shown from its beginning; a picture or a
// service reply cut short is of no use and fails.
TEST_F(TransferLimitsTest, AnEndlessBodyStopsAtTheLimitOfItsKind)
{
    // 262149 bytes are sixteen chunks of 16 KiB and 5 bytes more, so the bound falls inside a
    // chunk; the exact comparison below then shows that the page is cut to the byte and not at the
    // end of a chunk.
    Configuration::shared().setOverride(TransferLimits::kWebPageBytesKey, std::to_string(256 * 1024 + 5));
    RawHttpServer server([](RawHttpServer::Connection& c) {
        std::string chunk(16 * 1024, 'a');
        if (!c.write(RawHttpServer::head("text/html")))
            return;
        // Ends only when a write fails, so it is up to the client to end the transfer.
        while (c.write(chunk)) {
        }
    });
    auto page = fetch(server.url("page.html"), TransferKind::WebPage);
    EXPECT_FALSE(page.error);
    EXPECT_EQ(page.body, std::string(256 * 1024 + 5, 'a'));
    // The same endless body is cut at another size for another kind.
    Configuration::shared().setOverride(TransferLimits::kPictureBytesKey, std::to_string(64 * 1024));
    // The web page override is still 256 KiB and 5 bytes, so a picture held to 64 KiB by the same
    // server shows that each kind reads its own key.
    auto picture = fetch(server.url("picture.jpg"), TransferKind::Picture);
    ASSERT_TRUE(picture.error);
    EXPECT_EQ(picture.error->code, Error::kBadServerResponse);
    EXPECT_LE(picture.body.size(), size_t(64 * 1024));
    Configuration::shared().setOverride(TransferLimits::kServiceReplyBytesKey, std::to_string(64 * 1024));
    auto reply = fetch(server.url("reply.json"), TransferKind::ServiceReply);
    ASSERT_TRUE(reply.error);
    EXPECT_EQ(reply.error->code, Error::kBadServerResponse);
    expectNextRequestWorks();
}

TEST_F(TransferLimitsTest, ATrickleBelowTheFloorStops)
{
    // The floor is raised to 4096 bytes a second and the time cut to 1 second, so the trickle is
    // stopped soon instead of after the default 30 seconds.
    Configuration::shared().setOverride(TransferLimits::kLowSpeedBytesKey, "4096");
    Configuration::shared().setOverride(TransferLimits::kLowSpeedSecondsKey, "1");
    RawHttpServer server([](RawHttpServer::Connection& c) {
        if (!c.write(RawHttpServer::head("text/html")))
            return;
        // 40 bytes a second, without end.
        while (c.write("<p>four</p>") && c.pause(0.25)) {
        }
    });
    auto page = fetch(server.url("slow.html"), TransferKind::WebPage);
    ASSERT_TRUE(page.error);
    // Too slow ends as kTimedOut, where too large ends as kBadServerResponse. Being a web page
    // does not help here: keepsBeginning concerns only the size bound.
    EXPECT_EQ(page.error->code, Error::kTimedOut);
    expectNextRequestWorks();
}

TEST_F(TransferLimitsTest, ADownloadToAFileHasALimitToo)
{
    Folders::ensure(Folders::caches());
    auto file = Folders::caches() / "limited.bin";
    Configuration::shared().setOverride(TransferLimits::kDownloadBytesKey, std::to_string(100 * 1024));
    // Once announced, once streamed without a length.
    for (bool announced : { true, false }) {
        SCOPED_TRACE(announced);
        RawHttpServer server([&](RawHttpServer::Connection& c) {
            std::vector<std::string> headers;
            // With the length given, the headers already tell that 300 KiB exceed the 100 KiB
            // bound; without it, only counting the bytes as they arrive can.
            if (announced)
                headers.push_back("Content-Length: " + std::to_string(300 * 1024));
            c.write(RawHttpServer::head("application/octet-stream", headers) + std::string(300 * 1024, 'x'));
        });
        // Asked for as a ServiceReply, whose 16 MiB would let 300 KiB through, so the failure
        // shows that an output file puts the transfer under the download bound.
        auto ended = fetch(server.url("big.bin"), TransferKind::ServiceReply, file);
        ASSERT_TRUE(ended.error);
        EXPECT_EQ(ended.error->code, Error::kBadServerResponse);
        std::error_code ec;
        // A missing file counts as 0 bytes, so the check holds whether the cut file was removed or
        // left with at most 102400 bytes.
        auto size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
        EXPECT_LE(size, uintmax_t(100 * 1024));
    }
    expectNextRequestWorks();
}

} // namespace
