// Orders and payment: an order of two from a commodity's page, paid by a
// double tap on the pay page (once), listed once among her paid orders;
// back from there to the commodity with no order form left; a refund
// applied from the order's page and the order under 售后.
#include "journeys/JourneyTestFixture.h"

#include "platform/foundation/Configuration.h"
#include "platform/sdk/AlipaySDK.h"

namespace {

// The payment library scripted to pay (as its configuration says), paying
// at the stand-in's payment side, which tells the service with a notice it
// signed; both back as configured when the journey ends.
class PaymentsGoThrough {
public:
    explicit PaymentsGoThrough(const std::string& paymentService)
    {
        auto& configuration = platform::Configuration::shared();
        configuration.setOverride("sdk_alipay_status", "9000");
        configuration.setOverride(platform::sdk::AlipaySDK::kPayUrlKey, paymentService);
        platform::sdk::AlipaySDK::resetForTests();
    }
    ~PaymentsGoThrough()
    {
        auto& configuration = platform::Configuration::shared();
        configuration.setOverride("sdk_alipay_status", std::nullopt);
        configuration.setOverride(platform::sdk::AlipaySDK::kPayUrlKey, std::nullopt);
        platform::sdk::AlipaySDK::resetForTests();
    }
};

} // namespace

TEST_F(Journeys, Orders)
{
    const std::string commodity = "孕妇写真 · 简约棚拍";
    PaymentsGoThrough payments(server.url("alipay/pay"));
    launchAndLogIn();
    tapTab("值得买");
    tap("全部分类");
    tap("孕妇写真");
    tap(commodity);
    tap("立即预约");

    // The form: two of them, twice the deposit.
    ASSERT_TRUE(see("提交订单"));
    ASSERT_TRUE(see("￥100.00"));
    tapPicture("add");
    EXPECT_TRUE(see("￥200.00")) << "the subtotal of two";
    tap("确认下单");

    // The pay page, paid by a double tap: one payment, one notice.
    ASSERT_TRUE(see("支付订单"));
    EXPECT_TRUE(see("￥200.00"));
    doubleTap("确认支付");
    ASSERT_TRUE(see("我的订单"));
    ASSERT_TRUE(see(commodity));
    quiet();
    EXPECT_EQ(platform::sdk::AlipaySDK::log().count("payOrder"), 1u) << "paid once";
    EXPECT_EQ(server.requestCount("/rest/shopOrder/notify"), 1u);
    EXPECT_EQ(count(commodity), 1u) << "her paid order listed once\n" << screenTexts();
    EXPECT_TRUE(shows("数量: 2"));
    EXPECT_FALSE(shows("订单正在处理中!"));

    // Back: the commodity, never the filled form nor the pay page.
    back();
    ASSERT_TRUE(see("立即预约"));
    EXPECT_FALSE(shows("提交订单"));
    EXPECT_FALSE(shows("支付订单"));
    backToTab();

    // A refund from 我 → 我的订单 → the order's page.
    tapTab("我");
    tap("我的订单");
    tap("服务订单");
    tap("已付款");
    tap(commodity);
    ASSERT_TRUE(see("订单详情"));
    ASSERT_TRUE(see("订单信息"));
    scrollToTheEnd();
    tap("申请退款");
    ASSERT_TRUE(see("订单退款"));
    tap("退款理由：");
    // The entry box, its keyboard open.
    ASSERT_TRUE(see("退款理由"));
    type("时间冲突去不了");
    tap("确定");
    ASSERT_TRUE(see("时间冲突去不了"));
    withTheAnswerHeld("/rest/shopOrder/refundApply.json", [&] { tap("申请退款"); });
    EXPECT_TRUE(see("退款已申请"));
    ASSERT_TRUE(see("订单详情"));
    quiet();
    EXPECT_FALSE(shows("申请退款")) << "asked once, not offered again";
    back();

    // 售后 lists it under review; 已付款 no longer does.
    ASSERT_TRUE(see("我的订单"));
    tap("售后");
    ASSERT_TRUE(see(commodity));
    EXPECT_TRUE(see("退款审核中"));
    tap("已付款");
    quiet();
    EXPECT_EQ(count(commodity), 0u) << "left the paid orders\n" << screenTexts();
}
