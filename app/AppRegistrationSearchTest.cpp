// The searches are wired into the app: `zavo --open` makes the two search
// pages by name (with a keyword and a segment as text), the lists open as
// views, and the home page's and the Q&A page's routes find them.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "home/search/ZAVOHomeSearchViewController.h"
#include "home/search/ZAVOSearchQuestionController.h"

#include <gtest/gtest.h>

namespace {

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
    auto home = AppLauncher::open("ZAVOHomeSearchViewController?keyword=%E8%BE%85%E9%A3%9F&segment=2", message);
    ASSERT_TRUE(home) << message;
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOHomeSearchViewController>(home->screen));
    auto questions = AppLauncher::open("ZAVOSearchQuestionController", message);
    ASSERT_TRUE(questions) << message;
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOSearchQuestionController>(questions->screen));
    for (const char* list : { "ZAVOSearchQuestionResultTableView", "ZAVOSearchTopicResultTableView", "ZAVOSearchUserResultTableView" }) {
        auto view = ZAVOScreenRegistry::shared().makeView(list);
        ASSERT_TRUE(view) << list;
        EXPECT_EQ(view->className(), list);
    }
    for (const char* screen : { "ZAVOHomeSearchViewController", "ZAVOSearchQuestionController" })
        EXPECT_TRUE(ZAVOScreenRegistry::shared().hasScreen(screen)) << screen;
}

} // namespace
