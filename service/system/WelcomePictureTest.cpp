/*
 * Checks which replies replace the cached advertisement, what happens to its picture and which
 * screen class is sent. Every reply goes through the test server, which also serves the images.
 * Success arrives before the picture does, so the tests wait separately: for the image to appear
 * in the row, or for a logged problem when no image can come. The log hook, its counter and the
 * screen height are shared by the whole process and are therefore set again around each test.
 */
#include "service/system/WelcomePicture.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/store/Context.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using devservice::Reply;
using platform::Json;
using platform::store::Context;

namespace {

const char* const kGetPath = "/rest/admin/welcomePicture/get.json";

// Counts the log lines that begin with "welcome picture:", the prefix of the messages for refused,
// failed and unusable downloads and for failed saves. If that prefix changes in the code under
// test, waits on this counter run out.
std::atomic<int> g_downloadProblems { 0 };
void countDownloadProblems(platform::log::Level, const std::string& line)
{
    if (line.rfind("welcome picture:", 0) == 0)
        ++g_downloadProblems;
}

class WelcomePictureTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        // The base class comes first because the route at the end needs its server.
        ZAVOServiceTestFixture::SetUp();
        g_downloadProblems = 0;
        platform::log::setHook(&countDownloadProblems);
        std::ifstream file(sampleData() / "images" / "welcome.png", std::ios::binary);
        // A real PNG file, since the downloaded bytes must start with a known picture signature to
        // be stored.
        png.assign(std::istreambuf_iterator<char>(file), {});
        ASSERT_FALSE(png.empty());
        server.route("GET", "/images/ad.png", Reply(200, "image/png", png));
    }
    void TearDown() override
    {
        // Tests change this process-wide height; 667 belongs to class 6.
        platform::DeviceProfile::current().screenHeight = 667;
        ZAVOServiceTestFixture::TearDown();
    }

    // Takes seqId as JSON so that null and text can be sent too. The attachment id is built from
    // its JSON form, so 5 gives "ad-5".
    Json advertisement(const Json& seqId, const std::string& imagePath = "images/ad.png")
    {
        return { { "seqId", seqId }, { "screenType", 6 }, { "channel", "AppStore" }, { "jumpType", 3 },
            { "jumpValue", "http://activity.example/1" }, { "endDate", 1'924'963'199'000 },
            { "attachmentList",
                Json::array({ { { "attId", "ad-" + seqId.dump() }, { "fileUrl", server.url(imagePath) } } }) } };
    }

    // One fetch answered with `reply` as the whole envelope; true when
    // success was called.
    bool fetch(const Json& envelope)
    {
        server.route("GET", kGetPath, Reply::json(envelope.dump()));
        int successes = 0, failures = 0;
        WelcomePicture::retrieveWelcomePictureSuccess([&] { ++successes; }, [&](const platform::Error&) { ++failures; });
        EXPECT_TRUE(wait([&] { return successes + failures > 0; }));
        return successes == 1 && failures == 0;
    }
    bool fetchResult(const Json& result) { return fetch({ { "code", 0 }, { "result", result } }); }

    std::vector<WelcomePicture::Ptr> rows() { return Context::defaultContext().fetch<WelcomePicture>(); }
    // No attachment and an attachment without an image both give nullopt.
    static std::optional<platform::store::Data> imageOf(const WelcomePicture::Ptr& row)
    {
        auto attachments = row->attachments();
        return attachments.empty() ? std::nullopt : attachments.front()->image();
    }
    // Asks for exactly one row as well, so a leftover second row makes the wait fail.
    bool waitForImage()
    {
        return wait([&] {
            auto all = rows();
            return all.size() == 1 && imageOf(all.front()).has_value();
        });
    }
    platform::store::Data pngData() const { return platform::store::Data(png.begin(), png.end()); }

    std::string png;
};

TEST_F(WelcomePictureTest, ScreenTypeFollowsTheDoubledScreenHeight)
{
    struct Case {
        double height;
        int16_t screenType;
    };
    // 568 doubles to 1136 and gives 4, 1104 doubles to 2208 and gives 2. 736 doubles to 1472,
    // which matches no class and gives 3, and 667.4 shows that the fraction is dropped.
    const Case cases[] = { { 568, 4 }, { 667, 6 }, { 736, 3 }, { 480, 3 }, { 1104, 2 }, { 812, 3 }, { 667.4, 6 } };
    for (const Case& c : cases) {
        platform::DeviceProfile::current().screenHeight = c.height;
        EXPECT_EQ(WelcomePicture::currentScreenType(), c.screenType) << c.height;
    }
    platform::DeviceProfile::current().screenHeight = 568;
    // A null result stores nothing but still counts as success; only the parameter that was sent
    // matters here.
    ASSERT_TRUE(fetchResult(nullptr));
    EXPECT_EQ(server.lastRequest(kGetPath)->param("screenType"), "4");
}

TEST_F(WelcomePictureTest, OnlyAHigherSeqIdReplacesTheAdvertisementAndItsPicture)
{
    ASSERT_TRUE(fetchResult(advertisement(5)));
    ASSERT_TRUE(waitForImage());
    EXPECT_EQ(rows().front()->seqId(), 5);
    EXPECT_EQ(imageOf(rows().front()), pngData());
    EXPECT_EQ(rows().front()->jumpValue(), "http://activity.example/1");
    // Saved with its picture: a restart finds both.
    Context::resetDefaultContext();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(imageOf(rows().front()), pngData());

    struct Case {
        const char* name;
        Json envelope;
    };
    // Each reply is a success for the transport but not a newer advertisement. Those with an
    // attachment point to another picture, so a wrong download would show in the request count at
    // the end.
    const Case kept[] = {
        { "lower seqId", { { "code", 0 }, { "result", advertisement(4, "images/other.png") } } },
        { "equal seqId", { { "code", 0 }, { "result", advertisement(5, "images/other.png") } } },
        { "null seqId", { { "code", 0 }, { "result", advertisement(nullptr, "images/other.png") } } },
        { "no seqId", { { "code", 0 }, { "result", { { "jumpType", 1 } } } } },
        { "seqId no number", { { "code", 0 }, { "result", advertisement("new", "images/other.png") } } },
        { "result an array", { { "code", 0 }, { "result", Json::array({ advertisement(9) }) } } },
        { "no result", { { "code", 0 } } },
    };
    for (const Case& c : kept) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(fetch(c.envelope)) << "success in every case";
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(rows().front()->seqId(), 5);
        EXPECT_EQ(imageOf(rows().front()), pngData());
    }

    // A newer one, its seqId as text, with another picture.
    std::string other = png + "second";
    // The added text leaves the PNG signature in front intact, so the bytes pass as a picture yet
    // differ from the first one.
    server.route("GET", "/images/other.png", Reply(200, "image/png", other));
    ASSERT_TRUE(fetchResult(advertisement("6", "images/other.png")));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front()->seqId(), 6);
    // The new row is there at once, its picture only after the download.
    ASSERT_TRUE(wait([&] { return imageOf(rows().front()).has_value(); }));
    EXPECT_EQ(imageOf(rows().front()), platform::store::Data(other.begin(), other.end()));
    EXPECT_EQ(server.requestCount("/images/other.png"), 1u) << "kept replies download nothing";
}

TEST_F(WelcomePictureTest, WithoutADownloadedPictureTheNewRowHasNoImage)
{
    struct Case {
        const char* name;
        Reply image;
    };
    // The 404 ends in the download's failure callback. The HTML page arrives with status 200 and
    // is turned down by its first bytes. Each path logs one line.
    const Case cases[] = {
        { "not found", Reply(404, "text/plain", "missing") },
        { "not a picture", Reply(200, "text/html", "<html>busy</html>") },
    };
    // Raised before each use, giving 11, 12 and then 13, because a number that doesn't grow would
    // leave the old row in place.
    int seqId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_downloadProblems = 0;
        server.route("GET", "/images/broken.png", c.image);
        ASSERT_TRUE(fetchResult(advertisement(++seqId, "images/broken.png")));
        ASSERT_TRUE(wait([&] { return g_downloadProblems == 1; }));
        // Lets remaining work finish, so an image stored late would still be caught below.
        loop().runUntilIdle();
        ASSERT_EQ(rows().size(), 1u);
        EXPECT_EQ(rows().front()->seqId(), seqId);
        EXPECT_FALSE(imageOf(rows().front()));
    }

    // An address from the service that is no web address is never fetched.
    g_downloadProblems = 0;
    Json local = advertisement(++seqId);
    local["attachmentList"][0]["fileUrl"] = "file:///etc/passwd";
    ASSERT_TRUE(fetchResult(local));
    // Needs no wait: the address is refused while the reply is being handled, before success is
    // called.
    EXPECT_EQ(g_downloadProblems, 1);
    EXPECT_EQ(rows().front()->seqId(), seqId);
    EXPECT_FALSE(imageOf(rows().front()));
}

TEST_F(WelcomePictureTest, AFailedFetchKeepsTheCachedAdvertisement)
{
    ASSERT_TRUE(fetchResult(advertisement(5)));
    ASSERT_TRUE(waitForImage());
    EXPECT_FALSE(fetch({ { "code", -500 } }));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows().front()->seqId(), 5);
}

TEST_F(WelcomePictureTest, TheStandInsSampleAdvertisement)
{
    server.serveFiles(sampleData());
    int successes = 0;
    WelcomePicture::retrieveWelcomePictureSuccess([&] { ++successes; }, [](const platform::Error&) {});
    ASSERT_TRUE(wait([&] { return successes == 1; }));
    ASSERT_EQ(rows().size(), 1u);
    auto row = rows().front();
    EXPECT_EQ(row->seqId(), 3);
    EXPECT_EQ(row->screenType(), 6);
    EXPECT_EQ(row->jumpType(), 3);
    ASSERT_TRUE(row->endDate());
    // Depends on the sample's endDate lying ahead of the clock, which is also the home page's
    // condition for showing the row.
    EXPECT_GT(*row->endDate(), platform::Date::now());
    ASSERT_EQ(row->attachments().size(), 1u);
    EXPECT_EQ(row->attachments().front()->fileUrl(), server.url("images/welcome.png"));
}

} // namespace
