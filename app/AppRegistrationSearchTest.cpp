// The searches are wired into the app: `zavo --open` makes the two search
// pages by name (with a keyword and a segment as text), the lists open as
// views, and the home page's and the Q&A page's routes find them.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/text/Pasteboard.h"
#include "service/client/ZAVONetWorkManage.h"
#include "home/search/ZAVOHomeSearchViewController.h"
#include "home/search/ZAVOSearchQuestionController.h"

#include <gtest/gtest.h>

namespace {

// Makes the search pages through the launcher and the result lists through the screen registry,
// then follows the requests of a goods search opened with no arguments. Registration runs in
// SetUp, before any name is looked up. The goods search test depends on its order: clear the
// pasteboard, show the page, announce the network, wait for the replies, and only then count
// requests at the test server.
class AppRegistrationSearchTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        AppRegistration::registerAll();
    }
    ui::Size screenSize() const override { return { 375, 667 }; }
};

TEST_F(AppRegistrationSearchTest, TheSearchPagesAndListsOpenByName)
{
    std::string message;
    // The keyword is percent-encoded UTF-8 for 辅食. What is checked is that a target with arguments
    // yields a page of the right type.
    auto home = AppLauncher::open("ZAVOHomeSearchViewController?keyword=%E8%BE%85%E9%A3%9F&segment=2", message);
    ASSERT_TRUE(home) << message;
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOHomeSearchViewController>(home->screen));
    auto questions = AppLauncher::open("ZAVOSearchQuestionController", message);
    ASSERT_TRUE(questions) << message;
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOSearchQuestionController>(questions->screen));
    // The lists are views and not screens, so they are asked of the registry with makeView and
    // recognised by the class name they report.
    for (const char* list : { "ZAVOSearchQuestionResultTableView", "ZAVOSearchTopicResultTableView", "ZAVOSearchUserResultTableView" }) {
        auto view = ZAVOScreenRegistry::shared().makeView(list);
        ASSERT_TRUE(view) << list;
        EXPECT_EQ(view->className(), list);
    }
    for (const char* screen : { "ZAVOHomeSearchViewController", "ZAVOSearchQuestionController" })
        EXPECT_TRUE(ZAVOScreenRegistry::shared().hasScreen(screen)) << screen;
}

TEST_F(AppRegistrationSearchTest, TheGoodsSearchOpenedWithNothingToLookUpSendsNoSearch)
{
    // With the pasteboard empty and no keyword in the target, the page starts with no text to look
    // up. Text left by an earlier test could otherwise change which requests are sent.
    ui::Pasteboard::general().reset();
    std::string message;
    auto opened = AppLauncher::open("ZAVOCateItemSearchViewController", message);
    ASSERT_TRUE(opened) << message;
    // The page is shown and settled first, so it is already up when the network notification below
    // is posted.
    window->setRootViewController(opened->root);
    loop().runUntilIdle();
    // The launch's reachability check finds the network.
    platform::NotificationCenter::defaultCenter().post(ZAVONetWorkManage::kNetWorkChangeNotification, nullptr,
        platform::Json { { ZAVONetWorkManage::kNetWorkStatueKey, "WIFI" } });
    // Counting has to wait until no operation is undelivered; before that, a count of 0 might only
    // mean that a request was still on its way.
    ASSERT_TRUE(wait([] { return platform::net::HttpOperation::undeliveredCount() == 0; }));
    EXPECT_EQ(server.requestCount("/market/item/search.json"), 0u);
    EXPECT_EQ(server.requestCount("/tburl/extract.json"), 0u);
    // Exactly one: showing the page and then announcing the network must not fetch the hot words
    // twice.
    EXPECT_EQ(server.requestCount("/rest/hotWords/list.json"), 1u) << "the hot words instead";
    window->setRootViewController(nullptr);
}

} // namespace
