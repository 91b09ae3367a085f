// Coins: a check-in that grants its coins once; two gifts of 金币商城
// exchanged with an address, their coins taken once; and a new account's
// 禾币兑换, whose 兑换集分宝 binds her phone and her Alipay account and then
// names that account.
#include "journeys/JourneyTestFixture.h"

namespace {

constexpr int64_t kDemoUid = 100231;
constexpr const char* kNewPhone = "13912345678";

} // namespace

TEST_F(Journeys, Coins)
{
    launchAndLogIn();
    tapTab("我");
    ASSERT_TRUE(see("1260")) << "her coins";

    // The check-in on the welfare page: five coins, then the tile shows it
    // done and a second tap asks nothing.
    tapPicture("wekfare");
    ASSERT_TRUE(see("禾禾活动专区"));
    withTheAnswerHeld("/rest/coin/daily/checkin.json", [&] { tapPicture("welfrareSignin"); });
    EXPECT_TRUE(see("恭喜您获得5金币"));
    EXPECT_TRUE(see("1265"));
    quiet();
    EXPECT_EQ(countPictures("welfrareSignin"), 0u);
    ASSERT_EQ(countPictures("welfrareSigninSuccess"), 1u);
    size_t asked = server.requests().size();
    tapPicture("welfrareSigninSuccess");
    quiet();
    EXPECT_FALSE(shows("恭喜您获得5金币"));
    EXPECT_EQ(server.requests().size(), asked) << "checked in once";

    // 金币商城: two gifts ticked on their rows, 800 coins, exchanged.
    tap("金币商城");
    ASSERT_TRUE(see("我的金币: 1265"));
    for (const char* gift : { "婴儿纯棉口水巾 5条装", "宝宝硅胶软勺 2支装" })
        EXPECT_EQ(tapRowPicture(gift, { "勾-没选中" }), "勾-没选中") << gift;
    EXPECT_TRUE(see("2件商品，需要金币: "));
    EXPECT_TRUE(see("800"));
    tap("兑换");
    ASSERT_TRUE(see("金币兑换"));
    fill("请输入收货人姓名", "王小雨");
    fill("请输入手机号码", "13912340231");
    fill("请输入邮政编码", "310012");
    fill("请务必填写街道(或乡镇、区)和详细地址", "文三路 90 号 3 幢 502");
    closeKeyboard();
    tap("点击设置收货地址");
    // The picker's 确定, over the page's.
    ASSERT_TRUE(waitUntil([&] { return count("确定") == 2; }, "the region picker"));
    tap("确定", 1);
    tap("确定");
    ASSERT_TRUE(see("确认兑奖奖品?"));
    tap("确定");
    EXPECT_TRUE(see("兑换成功"));
    ASSERT_TRUE(see("我的金币: 465"));
    quiet();
    EXPECT_EQ(accounts->giftExchanges(kDemoUid).size(), 1u) << "exchanged once";
    backToTab();
    EXPECT_TRUE(see("465")) << "her coins on 我";

    // A new account: 禾币兑换 → 兑换集分宝 binds her phone, then her Alipay
    // account, which the cash-out page then names.
    logOut("小雨妈妈");
    tapTab("我");
    tap("点击登录");
    tap("马上登录");
    registerByPhone(kNewPhone, "secret1");
    tapTab("我");
    tap("禾币");
    ASSERT_TRUE(see("禾币兑换"));
    tap("兑换集分宝");
    fill("请输入手机号码", kNewPhone);
    closeKeyboard();
    tap("获取验证码");
    fill("请输入验证码", codeTextedTo(kNewPhone));
    closeKeyboard();
    tap("确定绑定");
    ASSERT_TRUE(see("请输入您的真实姓名"));
    fill("请输入您的真实姓名", "王小雨");
    fill("请输入支付宝帐号", "xiaoyu.new@example.com");
    closeKeyboard();
    tap("获取验证码");
    fill("请输入验证码", codeTextedTo(kNewPhone));
    closeKeyboard();
    tap("确定绑定");
    ASSERT_TRUE(see("兑换集分宝"));
    EXPECT_TRUE(seePart("您的收款支付宝账户为: xiaoyu.new@example.com"));
}
