// The questions area's screens are wired into the app: `zavo --open` makes
// them by name from text arguments.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/ZAVOWidgetTestFixture.h"
#include "questions/ZAVOBoardQuestionViewController.h"

#include <gtest/gtest.h>

namespace {

class AppRegistrationQuestionsTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        AppRegistration::registerAll();
    }
    ui::Size screenSize() const override { return { 375, 667 }; }
};

TEST_F(AppRegistrationQuestionsTest, TheQAPagesOpenByName)
{
    std::string message;
    auto qa = AppLauncher::open("ZAVOAskQuestionViewController", message);
    ASSERT_TRUE(qa) << message;
    EXPECT_EQ(qa->screen->className(), "ZAVOAskQuestionViewController");

    struct Case {
        const char* spec;
        int64_t boardId;
        std::string city, date;
    };
    const Case cases[] = {
        { "ZAVOBoardQuestionViewController?boardId=16&cityString=%E6%B5%99%E6%B1%9F%E7%9C%81-%E6%9D%AD%E5%B7%9E%E5%B8%82",
            16, "浙江省-杭州市", "" },
        { "ZAVOBoardQuestionViewController?boardId=17&dateString=2015-08-12", 17, "", "2015-08-12" },
        { "ZAVOBoardQuestionViewController?boardId=seventeen", 0, "", "" },
        { "ZAVOBoardQuestionViewController", 0, "", "" },
    };
    for (const auto& c : cases) {
        auto opened = AppLauncher::open(c.spec, message);
        ASSERT_TRUE(opened) << c.spec;
        auto board = std::dynamic_pointer_cast<ZAVOBoardQuestionViewController>(opened->screen);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->boardId(), c.boardId) << c.spec;
        EXPECT_EQ(board->cityString(), c.city);
        EXPECT_EQ(board->dateString(), c.date);
        window->setRootViewController(opened->root);
        loop().runUntilIdle();
        EXPECT_EQ(board->titleView()->title(), "求助问答");
    }
    window->setRootViewController(nullptr);
}

} // namespace
