// Sign-up with a baby: a first launch, 立即登录 → 手机注册, and on the first
// setup 已有宝宝 with a birthday three months back, then 开始使用. Home's
// card reads her baby's day at once (no pull), as the page it opens does.
#include "journeys/JourneyTestFixture.h"

#include "home/ZAVOHomeViewController.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/controls/DatePicker.h"

TEST_F(Journeys, HomesCardAfterASignUp)
{
    const std::string pregnancyArticle = "孕期每日提醒：按时产检，好好休息";
    const std::string babyArticle = "宝宝每日成长：多陪伴，多交流";
    freshInstall();
    tap("立即登录");
    ASSERT_TRUE(see("忘记密码？"));
    tap("手机注册");
    fill("输入手机号码", "13912340001");
    closeKeyboard();
    tap("获取验证码");
    fill("请输入收到的验证码", codeTextedTo("13912340001"));
    fill("登录密码", "secret1");
    closeKeyboard();
    tap("注册");
    const std::string talents = ZAVOHomeViewController::kTalentTitle;
    // The talents wait for her return home: none over the first setup.
    ASSERT_TRUE(see("开始使用"));
    quiet();
    EXPECT_FALSE(shows(talents)) << "not over the first setup";

    // 状态 → 已有宝宝; 宝宝生日 three months back.
    tap("状态");
    tap("已有宝宝");
    ASSERT_TRUE(see("宝宝生日"));
    tap("宝宝生日");
    ASSERT_TRUE(see("完成"));
    const auto months = [] {
        platform::Calendar calendar(platform::TimeZone::defaultZone());
        auto month = calendar.components(calendar.dateByAddingMonths(platform::Date::now(), -3));
        return std::to_string(month.month.value_or(0)) + "月";
    }();
    ASSERT_TRUE(turnWheel(ui::DatePicker::kMonthComponent, months));
    tap("完成");
    tap("开始使用");
    ASSERT_FALSE(isGuest());

    // Home, the talents offered over it once; its card of her baby's day
    // without a pull; it opens her baby's days.
    ASSERT_TRUE(see(talents));
    tap("取消");
    ASSERT_TRUE(see("禾禾育儿"));
    EXPECT_TRUE(see(babyArticle)) << "home's card follows the stage she set";
    EXPECT_FALSE(shows(pregnancyArticle));
    tap("每日知识必读");
    ASSERT_TRUE(see("知识锦囊"));
    EXPECT_TRUE(seePart("宝宝"));
}
