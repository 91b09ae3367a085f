// The questions area's screens are wired into the app: `zavo --open` makes
// them by name from text arguments, and the router's routes open them.
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/ui/navigation/NavigationController.h"
#include "questions/ZAVOBoardQuestionViewController.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes the ask page and the board question page through both ways in: a text target handed to the
// launcher, and a call on the shared router. The launcher test puts each board page on the window,
// because the title is read from a page that is shown. The router test uses the fixture's
// pushedBy, which lays down a new one-page stack for each route and hands back the page pushed on
// it. Both tests empty the window at the end, before the fixture's own teardown.
class AppRegistrationQuestionsTest : public AppRegistrationTestFixture {
};

TEST_F(AppRegistrationQuestionsTest, TheQAPagesOpenByName)
{
    std::string message;
    auto qa = AppLauncher::open("ZAVOAskQuestionViewController", message);
    // The launcher's message is streamed into the assertion, so a failed open explains itself in
    // the test log.
    ASSERT_TRUE(qa) << message;
    EXPECT_EQ(qa->screen->className(), "ZAVOAskQuestionViewController");

    struct Case {
        const char* target;
        int64_t boardId;
        std::string city, date;
    };
    // The percent-encoded city has to come back as plain UTF-8. A board id that is not a number
    // reads as 0, just like a missing one, and absent texts read as empty strings.
    const Case cases[] = {
        { "ZAVOBoardQuestionViewController?boardId=16&cityString=%E6%B5%99%E6%B1%9F%E7%9C%81-%E6%9D%AD%E5%B7%9E%E5%B8%82",
            16, "浙江省-杭州市", "" },
        { "ZAVOBoardQuestionViewController?boardId=17&dateString=2015-08-12", 17, "", "2015-08-12" },
        { "ZAVOBoardQuestionViewController?boardId=seventeen", 0, "", "" },
        { "ZAVOBoardQuestionViewController", 0, "", "" },
    };
    for (const auto& c : cases) {
        auto opened = AppLauncher::open(c.target, message);
        ASSERT_TRUE(opened) << c.target;
        auto board = std::dynamic_pointer_cast<ZAVOBoardQuestionViewController>(opened->screen);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->boardId(), c.boardId) << c.target;
        EXPECT_EQ(board->cityString(), c.city);
        EXPECT_EQ(board->dateString(), c.date);
        // The page goes on the window and the loop is drained before the title is checked; the
        // getters above need neither.
        window->setRootViewController(opened->root);
        loop().runUntilIdle();
        EXPECT_EQ(board->titleView()->title(), "求助问答");
    }
    window->setRootViewController(nullptr);
}

TEST_F(AppRegistrationQuestionsTest, TheRoutersQuestionRoutesOpenTheRealPages)
{
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    struct Case {
        const char* what;
        std::function<void()> go;
        const char* screen;
        int64_t boardId;
    };
    // Board 1 is the special case: its route leads to the ask page, while board 16 leads to a
    // board page carrying its id and city.
    const Case cases[] = {
        { "the ask route", [&] { router.gotoAskViewController(); }, "ZAVOAskQuestionViewController", 0 },
        { "board 1", [&] { router.gotoBoardWithBoardId(1); }, "ZAVOAskQuestionViewController", 0 },
        { "a board's questions",
            [&] { router.gotoBoardQuestionViewControllerWithBoardId(16, std::string("浙江省-杭州市"), std::nullopt); },
            "ZAVOBoardQuestionViewController", 16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shown = pushedBy(c.go);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->className(), c.screen);
        // The cast gives null for the two ask rows, so their boardId of 0 is a filler that is not
        // compared.
        if (auto board = std::dynamic_pointer_cast<ZAVOBoardQuestionViewController>(shown)) {
            EXPECT_EQ(board->boardId(), c.boardId);
            EXPECT_EQ(board->cityString(), "浙江省-杭州市");
        }
    }
    window->setRootViewController(nullptr);
}

} // namespace
