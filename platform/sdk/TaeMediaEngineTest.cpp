/*
 * Exercises the media upload over real HTTP against a local development server, which records what
 * arrives and gives canned replies. The fixture points the upload address at that server, each
 * test starts an upload and turns the main loop until a result comes in, then compares the result
 * with the server's recorded requests. The reply parser is tested on its own, without a server.
 */
#include "platform/sdk/TaeMediaEngine.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/sdk/StandInTestSupport.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::sdk::TaeMediaEngine;
using devservice::Reply;

class TaeMediaEngineTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        platform::sdk::resetStandInsForTests();
        // Replaces the default fixed address with that of this fixture's own server.
        platform::Configuration::shared().setOverride(TaeMediaEngine::kMediaUploadUrlKey, server.url("media/upload"));
        server.route("POST", "/media/upload", Reply::json(R"({"url":"http://files.example/a/b.jpg"})"));
        server.route("POST", "/rest/attachment/tae/callback2.json", Reply::envelope("null"));
    }
    void TearDown() override
    {
        // Also drops a global notification left by a test; its lambdas refer to an Outcome on that
        // test's stack.
        platform::sdk::resetStandInsForTests();
        platform::Configuration::shared().clearOverrides();
        ManualClockTest::TearDown();
    }

    // Collects what one notification reports. Progress alone does not finish it; an address or an
    // error does.
    struct Outcome {
        std::vector<unsigned long> progress;
        std::optional<std::string> url;
        std::optional<platform::Error> error;
        bool done() const { return url || error; }
    };
    TaeMediaEngine::Notification notify(Outcome& o)
    {
        // The lambdas hold the Outcome by reference, so it must outlive the upload. Their order
        // follows the members of Notification: progress, success, failed.
        return { [&o](unsigned long p) { o.progress.push_back(p); },
            [&o](const TaeMediaEngine::UploadSession&, const std::string& url) { o.url = url; },
            [&o](const platform::Error& e) { o.error = e; } };
    }
    TaeMediaEngine::UploadParameters image(std::string bytes)
    {
        auto p = TaeMediaEngine::UploadParameters::withData(std::move(bytes), "zavoupload", "f.jpg", "00/00/10/00/20231115");
        // The call-back goes to the same server as the upload, which lets a test compare the
        // arrival of the two requests.
        p.policy.callbackUrls = { server.url("rest/attachment/tae/callback2.json") };
        p.policy.callbackBody = "uid=1000&dir=00%2F00&filename=f.jpg&type=image";
        p.policy.callbackBodyType = "application/x-www-form-urlencoded";
        return p;
    }
    // Results arrive through the main loop, so it has to be turned here. False means the limit ran
    // out first.
    bool wait(const Outcome& o) { return loop().runUntil([&] { return o.done(); }, 10); }

    devservice::DevServer server;
};

TEST_F(TaeMediaEngineTest, SendsTheBytesThenTheCallBackThenReportsTheAddress)
{
    Outcome o;
    // The byte 0xff never occurs in valid UTF-8, so the content check below would notice a body
    // handled as text.
    std::string bytes(200000, '\xff');
    TaeMediaEngine::shared().upload(image(bytes), notify(o));
    ASSERT_TRUE(wait(o));
    // The streamed message is evaluated only when the assertion fails, that is, when an error is
    // there to describe.
    ASSERT_FALSE(o.error) << o.error->description();
    EXPECT_EQ(*o.url, "http://files.example/a/b.jpg");
    auto upload = server.lastRequest("/media/upload");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->param("space"), "zavoupload");
    EXPECT_EQ(upload->param("dir"), "00/00/10/00/20231115");
    EXPECT_EQ(upload->param("name"), "f.jpg");
    ASSERT_TRUE(upload->part("file"));
    EXPECT_EQ(upload->part("file")->content, bytes);
    auto callback = server.lastRequest("/rest/attachment/tae/callback2.json");
    ASSERT_TRUE(callback);
    // The body must arrive byte for byte: "00%2F00" stays escaped and is not encoded a second
    // time.
    EXPECT_EQ(callback->body, "uid=1000&dir=00%2F00&filename=f.jpg&type=image");
    EXPECT_EQ(callback->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_LT(upload->arrivalOrder, callback->arrivalOrder);
    ASSERT_FALSE(o.progress.empty());
    // Checks only that the values do not fall; how many reports come depends on how the bytes are
    // sent.
    EXPECT_TRUE(std::is_sorted(o.progress.begin(), o.progress.end()));
    EXPECT_EQ(o.progress.back(), 100u);
}

// Uses no fixture, as storedFileUrl() is static and works on its argument alone.
TEST(TaeMediaEngineReply, OnlyAWebAddressWithAHostIsAStoredFile)
{
    struct Case {
        const char* reply;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        { R"({"url":"http://files.example/a/b.jpg"})", "http://files.example/a/b.jpg" },
        { R"({"url":"HTTPS://files.example/b.jpg","size":-5})", "HTTPS://files.example/b.jpg" },
        { R"({"url":"file:///etc/passwd"})", std::nullopt },
        { R"({"url":"javascript:void"})", std::nullopt },
        { R"({"url":"/files/b.jpg"})", std::nullopt },
        { R"({"url":"http:///b.jpg"})", std::nullopt },
        { R"({"url":""})", std::nullopt },
        { R"({"url":7})", std::nullopt },
        { R"({})", std::nullopt },
        { R"(["http://files.example/b.jpg"])", std::nullopt },
        { "not json", std::nullopt },
    };
    for (auto& c : cases)
        EXPECT_EQ(TaeMediaEngine::storedFileUrl(c.reply), c.url) << c.reply;
}

// Runs one upload per way of failing. Only the last case gets as far as the call-back, so the
// request count shows at which step the chain stopped.
TEST_F(TaeMediaEngineTest, FailuresReachTheFailureCallback)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool reachesCallback;
    };
    const Case cases[] = {
        { "scripted", [] { TaeMediaEngine::script().failure = platform::Error("TFEErrorDomain", 7, "上传失败"); }, false },
        { "no address in the reply", [this] { server.route("POST", "/media/upload", Reply::json("{}")); }, false },
        { "not a web address",
            [this] { server.route("POST", "/media/upload", Reply::json(R"({"url":"file:///etc/passwd"})")); }, false },
        { "storage refuses", [this] { server.route("POST", "/media/upload", Reply(500, "text/plain", "no")); }, false },
        { "call-back refused",
            [this] { server.route("POST", "/rest/attachment/tae/callback2.json", Reply(404, "text/plain", "")); }, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset clears a scripted failure from the previous case, the
        // routes return to their good replies, the request record is emptied, and only then does
        // arrange() break one thing.
        platform::sdk::resetStandInsForTests();
        server.route("POST", "/media/upload", Reply::json(R"({"url":"http://files.example/a/b.jpg"})"));
        server.route("POST", "/rest/attachment/tae/callback2.json", Reply::envelope("null"));
        server.clearRequests();
        c.arrange();
        Outcome o;
        TaeMediaEngine::shared().upload(image("abc"), notify(o));
        ASSERT_TRUE(wait(o));
        EXPECT_TRUE(o.error);
        EXPECT_FALSE(o.url);
        // A refused call-back is counted exactly once, so this also shows that it is not sent
        // again.
        EXPECT_EQ(server.requestCount("/rest/attachment/tae/callback2.json"), c.reachesCallback ? 1u : 0u);
    }
}

TEST_F(TaeMediaEngineTest, UploadsAVideoFileAndTellsTheGlobalNotificationToo)
{
    auto file = platform::Folders::tmp() / "clip.mp4";
    ASSERT_TRUE(platform::Folders::writeAtomically(file, std::string(5000, 'v')));
    Outcome global, own;
    TaeMediaEngine::shared().setGlobalNotification(notify(global));
    auto p = TaeMediaEngine::UploadParameters::withFilePath(file, "zavoupload", "c.mp4", "d");
    TaeMediaEngine::shared().upload(std::move(p), notify(own));
    // Waiting for the upload's own result is enough: succeed() calls the global notification right
    // after it, in the same call.
    ASSERT_TRUE(wait(own));
    EXPECT_TRUE(own.url);
    EXPECT_TRUE(global.url);
    EXPECT_EQ(server.lastRequest("/media/upload")->part("file")->content, std::string(5000, 'v'));
    // The engine picks this type because the upload came from a path.
    EXPECT_EQ(server.lastRequest("/media/upload")->part("file")->contentType, "video/mp4");

    // A path that does not exist must end in the failure callback, not in an exception out of
    // upload().
    Outcome missing;
    TaeMediaEngine::shared().upload(
        TaeMediaEngine::UploadParameters::withFilePath(file.string() + ".gone", "zavoupload", "x.mp4", "d"),
        notify(missing));
    ASSERT_TRUE(wait(missing));
    EXPECT_TRUE(missing.error);
}

} // namespace
