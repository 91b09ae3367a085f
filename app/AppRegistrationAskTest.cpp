// The screens of asking a question are wired into the app: `zavo --open`
// makes them by name from text arguments, and the router's routes reach
// them by name.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/ui/text/Label.h"
#include "questions/ZAVOAskGuideViewController.h"
#include "questions/ZAVOputQuestionViewController.h"

#include <gtest/gtest.h>

namespace {

// Builds on the plain widget fixture, so it has to fill the screen registry itself before a screen
// can be opened by name.
class AppRegistrationAskTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        AppRegistration::registerAll();
    }
    ui::Size screenSize() const override { return { 375, 667 }; }
};

TEST_F(AppRegistrationAskTest, TheAskingScreensOpenByNameWithTheirTextArguments)
{
    std::string message;
    auto doctor = AppLauncher::open("ZAVOAskDoctorViewController", message);
    ASSERT_TRUE(doctor) << message;
    EXPECT_EQ(doctor->screen->className(), "ZAVOAskDoctorViewController");

    // The city is percent-encoded UTF-8 with a plain hyphen between its two halves; it must arrive
    // decoded, as 北京-北京.
    auto guide = AppLauncher::open("ZAVOAskGuideViewController?boardId=3&city=%E5%8C%97%E4%BA%AC-%E5%8C%97%E4%BA%AC&babyBirthday=1", message);
    ASSERT_TRUE(guide) << message;
    auto guideScreen = std::dynamic_pointer_cast<ZAVOAskGuideViewController>(guide->screen);
    ASSERT_TRUE(guideScreen);
    // Each query value stays a string, so boardId is "3" and not the number 3. Without a query, as
    // checked next, questionInfo() is unset and not an empty object.
    EXPECT_EQ(*guideScreen->questionInfo(), (platform::Json { { "boardId", "3" }, { "city", "北京-北京" }, { "babyBirthday", "1" } }));
    auto plainGuide = std::dynamic_pointer_cast<ZAVOAskGuideViewController>(AppLauncher::open("ZAVOAskGuideViewController", message)->screen);
    EXPECT_FALSE(plainGuide->questionInfo());

    // The boardId is deliberately not a number: the composer must still open and take its other
    // two values, 5 and 20, as integers.
    auto composer = AppLauncher::open("ZAVOputQuestionViewController?questionType=5&coinsNubmer=20&boardId=abc", message);
    ASSERT_TRUE(composer) << message;
    auto put = std::dynamic_pointer_cast<ZAVOputQuestionViewController>(composer->screen);
    ASSERT_TRUE(put);
    EXPECT_EQ(put->questionType(), 5);
    EXPECT_EQ(put->coinsNubmer(), 20);
    window->setRootViewController(composer->root);
    loop().runUntilIdle();
    // Read only after the page is in the window and the loop has run, when the label shows the 20
    // from the query followed by its unit.
    EXPECT_EQ(put->coinsLabel()->text(), "20金币");
    window->setRootViewController(nullptr);

    // Checks only that the names are registered as actions; none of them is performed.
    for (const char* route : { "goToAskGuideViewControllerWithQuestionInfo", "gotoAskDoctorViewController",
             "gotoPutQuestionViewControllerWithQuestionType", "goToGoldMissionViewController" })
        EXPECT_TRUE(ZAVOScreenRegistry::shared().hasAction(route)) << route;
}

} // namespace
