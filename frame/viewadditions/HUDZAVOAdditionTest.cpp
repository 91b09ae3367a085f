// A result is read whatever the page beneath does meanwhile: its loading
// form and the dismissals of its loads wait for the result's time, and a
// loading form still waiting is dropped by the next result.
#include "frame/viewadditions/HUDZAVOAddition.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/widgets/ZAVOShareOutcome.h"

#include <gtest/gtest.h>

namespace {

class HUDZAVOAdditionTest : public ZAVOFrameTestFixture {
protected:
    void TearDown() override
    {
        ui::HUD::reset();
        ZAVOFrameTestFixture::TearDown();
    }
};

TEST_F(HUDZAVOAdditionTest, AResultOutlastsThePageBeneathReloading)
{
    struct Case {
        const char* name;
        std::function<void()> result;
        std::string told;
    };
    const Case cases[] = {
        { "a cancelled share", [] {
             platform::sdk::WXApi::SendMessageToWXResp cancelled;
             cancelled.errCode = platform::sdk::WXApi::kErrCodeUserCancel;
             ZAVOShareOutcome::shared().onResp(cancelled);
         },
            "已取消分享" },
        { "a success", [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, "兑换成功!"); }, "兑换成功!" },
        { "an error", [] { HUDZAVOAddition::showResult(ui::HUDStyle::Error, "网络不给力"); }, "网络不给力" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::HUD::reset();
        c.result();
        ASSERT_EQ(hudText(), c.told);
        // The page that comes loads: its loading form and its dismissals
        // leave the result alone.
        HUDZAVOAddition::showLoading();
        EXPECT_EQ(hudText(), c.told);
        settle(0.3);
        HUDZAVOAddition::dismissAfterDelay(0.5);
        HUDZAVOAddition::dismiss();
        settle(0.9);
        EXPECT_EQ(hudText(), c.told) << "readable for its whole time";
        settle(ui::HUD::displayDuration(c.told));
        EXPECT_EQ(hudText(), "") << "and then gone, the load being over";

        // A load still running when the result has had its time shows its
        // loading form then.
        c.result();
        HUDZAVOAddition::showLoading();
        settle(ui::HUD::displayDuration(c.told) + 0.5);
        EXPECT_EQ(hudText(), "加载中");
        HUDZAVOAddition::dismiss();
        settle(0.5);
        EXPECT_EQ(hudText(), "");
    }

    // A newer result takes the place of one being read.
    HUDZAVOAddition::showResult(ui::HUDStyle::Info, "已取消分享");
    HUDZAVOAddition::showResult(ui::HUDStyle::Success, "分享成功");
    EXPECT_EQ(hudText(), "分享成功");
}

TEST_F(HUDZAVOAdditionTest, ASendingFormWaitsForTheResultReadAndItsOwnAnswerReplacesIt)
{
    // Sent again while a refusal is read: the sending form, with the mask
    // that takes touches, shows once the refusal has had its time.
    HUDZAVOAddition::showResult(ui::HUDStyle::Error, "字数必须大于1");
    HUDZAVOAddition::showLoading("发送中", ui::HUDMaskType::Clear);
    EXPECT_EQ(hudText(), "字数必须大于1");
    settle(ui::HUD::displayDuration("字数必须大于1") + 0.5);
    EXPECT_EQ(hudText(), "发送中");
    ASSERT_TRUE(ui::HUD::current());
    EXPECT_EQ(ui::HUD::current()->maskType(), ui::HUDMaskType::Clear);
    HUDZAVOAddition::dismiss();
    settle(0.5);

    // The answer comes while the refusal is still read: it takes the
    // refusal's place, and the sending form it answers never shows after it.
    HUDZAVOAddition::showResult(ui::HUDStyle::Error, "字数必须大于1");
    HUDZAVOAddition::showLoading("发送中", ui::HUDMaskType::Clear);
    settle(0.3);
    HUDZAVOAddition::showResult(ui::HUDStyle::Success, "回复成功");
    EXPECT_EQ(hudText(), "回复成功");
    settle(ui::HUD::displayDuration("字数必须大于1") + ui::HUD::displayDuration("回复成功") + 1);
    EXPECT_EQ(hudText(), "");
}

} // namespace
