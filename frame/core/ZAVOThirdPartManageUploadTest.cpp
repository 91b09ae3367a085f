/*
 * Runs uploads end to end against a test server and checks the hand-over of an Alipay result. An
 * upload first posts the file to the media address; the call-back with the stored file's details
 * then arrives at the service's address, and the tests compare both requests. Replies come back
 * through the loop, so each test waits for a block to run before it looks at the server.
 */
#include "frame/core/ZAVOThirdPartManage.h"

#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/images/Image.h"
#include "service/shop/ZAVOTAEManager.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::sdk::TaeMediaEngine;

class ZAVOThirdPartManageUploadTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the server it provides is needed for the address and routes
        // below.
        ZAVOWidgetTestFixture::SetUp();
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        // Sends the engine's uploads to the test server instead of the configured storage.
        platform::Configuration::shared().setOverride(TaeMediaEngine::kMediaUploadUrlKey, server.url("media/upload"));
        server.route("POST", "/media/upload", devservice::Reply::json(R"({"url":"http://files.example/x.jpg"})"));
        server.route("POST", "/rest/attachment/tae/callback2.json", devservice::Reply::envelope("null"));
        root = ui::ViewController::make();
        window->setRootViewController(root);
    }
    void TearDown() override
    {
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        ZAVOWidgetTestFixture::TearDown();
    }
    // The form fields of the last call-back, in order.
    std::vector<platform::QueryItem> callbackFields()
    {
        // A form body has the format of a query string, so placing it behind a dummy address lets
        // Url split and decode it. Before any call-back the list is empty.
        auto r = server.lastRequest("/rest/attachment/tae/callback2.json");
        return r ? platform::Url("http://h/?" + r->body).queryItems() : std::vector<platform::QueryItem> {};
    }
    // Looks only at the direct subviews of the root view and returns the first alert, or null.
    std::shared_ptr<ui::StyledAlertView> alert()
    {
        for (auto& v : root->view()->subviews())
            if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(v))
                return a;
        return nullptr;
    }
    ZAVOThirdPartManage manage;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ZAVOThirdPartManageUploadTest, AnAlipayResultIsHandedToThePaymentInFlightByName)
{
    std::vector<Json> handed;
    // A missing or differently typed "result" would be recorded as an empty Json and fail the
    // comparison below.
    ZAVOScreenRegistry::shared().registerAction(ZAVOThirdPartManage::kAlipayCallBackAction,
        [&](const ZAVOScreenArguments& arguments) { handed.push_back(arguments.any<Json>("result").value_or(Json())); });
    const Json paid { { "resultStatus", "9000" }, { "result", "success=\"true\"" } };
    manage.alipayCallBack(paid);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], paid);
    EXPECT_EQ(alert(), nullptr) << "start-up shows nothing of its own";

    // Without the shop nothing happens.
    ZAVOScreenRegistry::shared().unregister(ZAVOThirdPartManage::kAlipayCallBackAction);
    manage.alipayCallBack(paid);
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(ZAVOThirdPartManageUploadTest, AnImageUploadSendsItsBytesThenTheCallBack)
{
    // Uid 1000 is padded to 00001000, which gives the folder 00/00/10/00.
    Account::makeTempAccount(); // uid 1000
    // The date in the upload folder is read from this clock, so it is fixed before the upload
    // starts.
    clock->set(1'700'000'000); // 2023-11-15 in Shanghai
    // 1922 x 1441 pixels at scale 3: 640.67 x 480.33 points.
    auto image = ui::Image::imageWithColor(0.9, 0.5, 0.6, 1, { 1922, 1441 })->withScale(3);
    std::vector<unsigned long> progress;
    std::optional<std::string> url;
    std::optional<platform::Error> error;
    manage.uploadImage(*image, "3F2A-11.jpg", [&](unsigned long p) { progress.push_back(p); },
        [&](const TaeMediaEngine::UploadSession& session, const std::string& u) {
            url = u;
            EXPECT_EQ(session.fileName, "3F2A-11.jpg");
        },
        [&](const platform::Error& e) { error = e; });
    // Waits for either outcome, so a failure ends the wait at once. The next line's message is
    // built only when there is no url, and error is set in that case.
    ASSERT_TRUE(wait([&] { return url || error; }));
    ASSERT_TRUE(url) << error->description();
    EXPECT_EQ(*url, "http://files.example/x.jpg");
    auto upload = server.lastRequest("/media/upload");
    EXPECT_EQ(upload->param("space"), "zavoupload");
    EXPECT_EQ(upload->param("dir"), "00/00/10/00/20231115");
    EXPECT_EQ(upload->param("name"), "3F2A-11.jpg");
    std::string jpeg = upload->part("file")->content;
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    auto fields = callbackFields();
    // 1922 / 3 and 1441 / 3 lose their fractions and become 640 and 480. The size is worked out
    // from the bytes the server received, which ties the reported figure to the file sent.
    std::vector<platform::QueryItem> expected { { "uid", "1000" }, { "dir", "00/00/10/00/20231115" },
        { "filename", "3F2A-11.jpg" }, { "type", "image" }, { "width", "640" }, { "height", "480" },
        { "filesize", std::to_string(jpeg.size() / 1024) } };
    EXPECT_EQ(fields, expected);
    // The values are percent-encoded: the folder's slashes are not raw.
    EXPECT_NE(server.lastRequest("/rest/attachment/tae/callback2.json")->body.find("dir=00%2F00%2F10%2F00%2F20231115"),
        std::string::npos);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100u);

    // A file name that tries to add a field stays one value.
    manage.uploadVideo(platform::Folders::tmp() / "missing.mp4", "a&uid=1.mp4", nullptr, nullptr, nullptr);
    // The "&" and "=" become %26 and %3D, so the name cannot end its own field and start a second
    // uid.
    EXPECT_EQ(ZAVOThirdPartManage::callbackBody(7, "d", "a&uid=1.mp4", "video", std::nullopt),
        "uid=7&dir=d&filename=a%26uid%3D1.mp4&type=video");
}

TEST_F(ZAVOThirdPartManageUploadTest, VideoUploadsAndFailures)
{
    auto file = platform::Folders::tmp() / "clip.mp4";
    ASSERT_TRUE(platform::Folders::writeAtomically(file, std::string(3000, 'v')));
    std::optional<std::string> url;
    // Progress and error are null here; upload() skips blocks that are not set.
    manage.uploadVideo(file, "C1.mp4", nullptr, [&](auto&, const std::string& u) { url = u; }, nullptr);
    ASSERT_TRUE(wait([&] { return url.has_value(); }));
    auto fields = callbackFields();
    // Uid, dir, filename and type: a video has no width, height or filesize.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].value, "0"); // no account: uid 0
    EXPECT_EQ(fields[3], (platform::QueryItem { "type", "video" }));
    EXPECT_EQ(server.lastRequest("/media/upload")->part("file")->content, std::string(3000, 'v'));

    // A scripted failure reaches the error callback unchanged.
    TaeMediaEngine::script().failure = platform::Error("TFEErrorDomain", 41, "空间已满");
    std::optional<platform::Error> error;
    // The image is a temporary that is gone after this statement. That is enough, because
    // uploadImage() encodes it to JPEG before it returns.
    manage.uploadImage(*ui::Image::imageWithColor(1, 1, 1, 1, { 4, 4 }), "x.jpg", nullptr, nullptr,
        [&](const platform::Error& e) { error = e; });
    ASSERT_TRUE(wait([&] { return error.has_value(); }));
    EXPECT_EQ(error->domain, "TFEErrorDomain");
    EXPECT_EQ(error->code, 41);
}

} // namespace
