// Shop: 值得买 → 全部分类 → a category's list → 商品详情, whose 立即预约
// is offered only once the commodity has come.
#include "journeys/JourneyTestFixture.h"

TEST_F(Journeys, Shop)
{
    const std::string commodity = "孕妇写真 · 简约棚拍";
    launchAndLogIn();
    tapTab("值得买");
    for (const char* tile : { "全部分类", "每日折扣", "热门店铺", "新店开张" })
        EXPECT_TRUE(see(tile)) << tile;
    tap("全部分类");
    ASSERT_TRUE(see("孕妇摄影"));
    tap("孕妇写真");
    ASSERT_TRUE(see("商品列表"));
    ASSERT_TRUE(see(commodity));
    EXPECT_TRUE(shows("孕妇写真 · 外景旅拍套餐"));
    EXPECT_TRUE(see("￥499.00"));

    // The detail, with the service slow to answer: nothing to book on the
    // page while it waits, then the commodity and 立即预约.
    server.hold("*", "/rest/commodity/detail.json");
    tap(commodity);
    ASSERT_TRUE(server.waitForHeld(1));
    settle(1);
    EXPECT_FALSE(shows("立即预约")) << "offered before the commodity came";
    server.releaseAll();
    ASSERT_TRUE(see("预约定金:"));
    EXPECT_TRUE(see("￥100.00"));
    EXPECT_TRUE(see("立即预约"));
    EXPECT_TRUE(shows("小橙子孕婴摄影工作室"));
    tap("立即预约");
    EXPECT_TRUE(see("提交订单"));
}
