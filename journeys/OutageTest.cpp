// An outage: the service stops while a question's page is open; a
// question, a post, a profile and her orders each tell the failure with
// 点击重试; the service comes back and 点击重试 brings the page back.
#include "journeys/JourneyTestFixture.h"

#include "frame/widgets/ZAVOAvatarView.h"

#include <memory>

TEST_F(Journeys, Outage)
{
    launchAndLogIn();
    // A question's page open when the service stops: what it showed stays.
    tap("暖暖妈咪");
    ASSERT_TRUE(see("问题详情"));
    ASSERT_TRUE(seePart("收到回答"));
    server.stop();
    pull();
    EXPECT_TRUE(seePart("收到回答"));
    back();

    struct Page {
        const char* name;
        std::function<void()> open;
        const char* title;
    };
    const Page pages[] = {
        { "a question", [&] { tap("暖暖妈咪"); }, "问题详情" },
        { "a post", [&] { tap("糖糖麻麻"); }, "帖子详情" },
        { "a profile", [&] { tapFirstShown<ZAVOAvatarView>("an avatar on home"); }, nullptr },
        { "her orders", [&] { tapTab("我"); tap("我的订单"); }, "我的订单" },
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        page.open();
        if (page.title) {
            EXPECT_TRUE(see(page.title));
        }
        EXPECT_TRUE(see("网络不给力"));
        EXPECT_TRUE(see("点击重试"));
        if (&page != &pages[std::size(pages) - 1]) {
            back();
        }
    }

    // The service back on the same address: 点击重试 brings her orders.
    devservice::DevServer again(server.port());
    again.serveFiles(sampleData());
    devservice::ServiceMemory::install(again, sampleData());
    tap("点击重试");
    quiet();
    EXPECT_FALSE(shows("点击重试"));
    EXPECT_FALSE(shows("网络不给力"));
    EXPECT_TRUE(see("宝宝辅食机 蒸煮搅拌一体"));
    window->setRootViewController(nullptr);
    waitDelivered();
}
