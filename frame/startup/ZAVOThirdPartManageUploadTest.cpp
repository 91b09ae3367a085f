#include "frame/startup/ZAVOThirdPartManage.h"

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
        ZAVOWidgetTestFixture::SetUp();
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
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
        auto r = server.lastRequest("/rest/attachment/tae/callback2.json");
        // The body is form text, so it is put behind the "?" of a made-up address and the query
        // parser decodes it. Without a call-back the list is empty, which fails a comparison
        // instead of crashing.
        return r ? platform::Url("http://h/?" + r->body).queryItems() : std::vector<platform::QueryItem> {};
    }
    // Looks only at the direct subviews of the root view; null means that no alert is showing.
    std::shared_ptr<ui::StyledAlertView> alert()
    {
        for (auto& v : root->view()->subviews())
            if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(v))
                return a;
        return nullptr;
    }
    // An instance of its own and not the shared one, so each test begins without a payment. It is
    // built with the fixture, so its library set-up has already run when SetUp starts.
    ZAVOThirdPartManage manage;
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ZAVOThirdPartManageUploadTest, AlipayResultsGoToTheConfirmationOrShowTheirMessage)
{
    struct Case {
        Json result;
        bool confirms;
        const char* message;
    };
    // The confirming cases differ in how the status is written, text or number, and in where the
    // flag stands. The case with "false" before "true" shows that the first item decides; "abc"
    // and the null value both read as status 0 and give an empty message.
    const Case cases[] = {
        { { { "resultStatus", "9000" }, { "result", "partner=1&success=\"true\"&sign=x" } }, true, nullptr },
        { { { "resultStatus", 9000 }, { "result", "success=\"true\"" } }, true, nullptr },
        { { { "resultStatus", "9000" }, { "result", "success=true" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "success=\"false\"" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "success=\"false\"&success=\"true\"" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "\"true\"" } }, true, nullptr }, // no item: the whole text
        { { { "resultStatus", "6001" }, { "result", "" } }, false, "您已取消支付!" },
        { { { "resultStatus", 8000 } }, false, "订单正在处理中!" },
        { { { "resultStatus", "4000" } }, false, "订单支付失败!" },
        { { { "resultStatus", "6002" } }, false, "网络连接出错!" },
        { { { "resultStatus", "abc" } }, false, "" },
        { Json(), false, "" },
    };
    // The payment keeps only a weak pointer, so this must live through the whole loop or each
    // payment would end before its result.
    auto owner = std::make_shared<int>(0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        // Otherwise the confirmation asked for by an earlier case would be found again in a case
        // that must not confirm.
        ZAVOScreenRegistry::shared().clearRecord();
        auto attempt = manage.beginPayment("SO77", owner);
        ASSERT_TRUE(attempt);
        manage.alipayCallBack(c.result);
        EXPECT_FALSE(manage.paymentInFlight()) << "the result ends the payment";
        EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest("goToServeOrderPayedList"), nullptr)
            << "a claimed success is never taken as paid";
        auto confirmation = ZAVOScreenRegistry::shared().lastRequest(ZAVOThirdPartManage::kConfirmPaymentAction);
        EXPECT_EQ(confirmation != nullptr, c.confirms);
        if (confirmation) {
            EXPECT_EQ(confirmation->arguments.text("orderId"), "SO77");
        }
        EXPECT_EQ(manage.hasUnconfirmedSuccess("SO77"), c.confirms);
        // Every case uses the same order, so a mark left by a confirming case would make the check
        // above fail in the next case that does not confirm.
        manage.confirmedPayment("SO77");
        auto shown = alert();
        if (c.confirms) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->subtitleLabel()->text(), c.message);
        EXPECT_EQ(shown->titleLabel()->text(), "");
        ASSERT_EQ(shown->buttons().size(), 1u);
        EXPECT_EQ(shown->buttons()[0]->currentTitle(), "确定");
        EXPECT_EQ(shown->showAnimationType(), ui::StyledAlertView::ShowAnimation::SlideInFromTop);
        // The alert has to be gone before the next round, or alert() would return the old one.
        shown->hideView();
        settle(1);
    }
}

TEST_F(ZAVOThirdPartManageUploadTest, OnePaymentIsInFlightAndAResultWithoutOneIsDropped)
{
    // The flag keeps its quotes; a bare true would end in an alert and not test the confirmation.
    const Json paid { { "resultStatus", "9000" }, { "result", "success=\"true\"" } };
    // Nothing in flight: nothing opens, nothing shows.
    manage.alipayCallBack(paid);
    manage.alipayCallBack({ { "resultStatus", "6001" } });
    EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest(ZAVOThirdPartManage::kConfirmPaymentAction), nullptr);
    EXPECT_EQ(alert(), nullptr);

    auto owner = std::make_shared<int>(0);
    auto first = manage.beginPayment("SO1", owner);
    ASSERT_TRUE(first);
    EXPECT_FALSE(manage.beginPayment("SO2", owner)) << "a second payment waits for the first";
    // One above the number given out belongs to no attempt, so the payment must stay.
    manage.endPayment(*first + 1);
    EXPECT_TRUE(manage.paymentInFlight()) << "only its own attempt ends it";
    manage.endPayment(*first);
    auto second = manage.beginPayment("SO2", owner);
    ASSERT_TRUE(second);
    // Later attempts carry higher numbers, which is what keeps a late endPayment from hitting the
    // wrong one.
    EXPECT_GT(*second, *first);
    // The page that started it goes: the payment goes with it.
    owner.reset();
    // No endPayment was called: the expired owner alone makes the payment count as ended, and the
    // result that follows is dropped.
    EXPECT_FALSE(manage.paymentInFlight());
    manage.alipayCallBack(paid);
    EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest(ZAVOThirdPartManage::kConfirmPaymentAction), nullptr);
}

TEST_F(ZAVOThirdPartManageUploadTest, AnImageUploadSendsItsBytesThenTheCallBack)
{
    Account::makeTempAccount(); // uid 1000
    // The upload folder ends in the day, so the clock is fixed. This moment is 22:13 UTC on the
    // 14th and already 06:13 on the 15th in Shanghai.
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
    // Waits for either outcome, so a failed upload ends the wait at once and the next line can
    // print its error.
    ASSERT_TRUE(wait([&] { return url || error; }));
    ASSERT_TRUE(url) << error->description();
    EXPECT_EQ(*url, "http://files.example/x.jpg");
    auto upload = server.lastRequest("/media/upload");
    EXPECT_EQ(upload->param("space"), "zavoupload");
    // The folder is uid 1000 written with eight digits and cut into pairs, then the day.
    EXPECT_EQ(upload->param("dir"), "00/00/10/00/20231115");
    EXPECT_EQ(upload->param("name"), "3F2A-11.jpg");
    std::string jpeg = upload->part("file")->content;
    // FF D8 are the two bytes that open a JPEG.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    auto fields = callbackFields();
    std::vector<platform::QueryItem> expected { { "uid", "1000" }, { "dir", "00/00/10/00/20231115" },
        { "filename", "3F2A-11.jpg" }, { "type", "image" }, { "width", "640" }, { "height", "480" },
        { "filesize", std::to_string(jpeg.size() / 1024) } };
    // Compares the whole list, so the order of the fields is checked as well as their values.
    EXPECT_EQ(fields, expected);
    // The values are percent-encoded: the folder's slashes are not raw.
    EXPECT_NE(server.lastRequest("/rest/attachment/tae/callback2.json")->body.find("dir=00%2F00%2F10%2F00%2F20231115"),
        std::string::npos);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100u);

    // A file name that tries to add a field stays one value.
    manage.uploadVideo(platform::Folders::tmp() / "missing.mp4", "a&uid=1.mp4", nullptr, nullptr, nullptr);
    // "&" becomes %26 and "=" becomes %3D, so the body still holds one uid field.
    EXPECT_EQ(ZAVOThirdPartManage::callbackBody(7, "d", "a&uid=1.mp4", "video", std::nullopt),
        "uid=7&dir=d&filename=a%26uid%3D1.mp4&type=video");
}

TEST_F(ZAVOThirdPartManageUploadTest, VideoUploadsAndFailures)
{
    auto file = platform::Folders::tmp() / "clip.mp4";
    ASSERT_TRUE(platform::Folders::writeAtomically(file, std::string(3000, 'v')));
    std::optional<std::string> url;
    manage.uploadVideo(file, "C1.mp4", nullptr, [&](auto&, const std::string& u) { url = u; }, nullptr);
    ASSERT_TRUE(wait([&] { return url.has_value(); }));
    auto fields = callbackFields();
    // A video sends no width, height or filesize, which leaves uid, dir, filename and type.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].value, "0"); // no account: uid 0
    EXPECT_EQ(fields[3], (platform::QueryItem { "type", "video" }));
    EXPECT_EQ(server.lastRequest("/media/upload")->part("file")->content, std::string(3000, 'v'));

    // A scripted failure reaches the error callback unchanged.
    TaeMediaEngine::script().failure = platform::Error("TFEErrorDomain", 41, "空间已满");
    std::optional<platform::Error> error;
    // Progress and success are left empty here, so only the error callback can end the wait.
    manage.uploadImage(*ui::Image::imageWithColor(1, 1, 1, 1, { 4, 4 }), "x.jpg", nullptr, nullptr,
        [&](const platform::Error& e) { error = e; });
    ASSERT_TRUE(wait([&] { return error.has_value(); }));
    EXPECT_EQ(error->domain, "TFEErrorDomain");
    EXPECT_EQ(error->code, 41);
}

} // namespace
