/*
 * Drives the board page as the router would: built by the screen registry from named arguments,
 * pushed in a navigation controller and laid out in the test window. The tests then tap, post
 * notifications or go back, and read the outcome from the server's request counts, the HUD text
 * and the recorded screens. The community area's registrations are part of the setup because the
 * ask button gets its question information through one of them. Most tests choose a signed-in user
 * or a guest before opening the page.
 */
#include "questions/ZAVOBoardQuestionViewController.h"

#include "community/ZAVOCommunityRegistration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/navigation/NavigationController.h"
#include "questions/ZAVOBoardQuestionTableView.h"
#include "questions/ZAVOQuestionsTestFixture.h"
#include "questions/ZAVOputQuestionViewController.h"
#include "service/support/additions/NSDateISOString.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using BoardPage = ZAVOBoardQuestionViewController;
constexpr const char* kBoardListPath = "/rest/question/list/board.json";
constexpr const char* kAskGuide = "ZAVOAskGuideViewController";
constexpr const char* kDetail = "ZAVOQuestionDetailViewController";

class ZAVOBoardQuestionViewControllerTest : public ZAVOQuestionsTestFixture {
protected:
    void SetUp() override
    {
        ZAVOQuestionsTestFixture::SetUp();
        // The board's question information is community's, by name.
        ZAVOCommunityRegistration::registerAll(ZAVOScreenRegistry::shared());
        // Requests for these two screens are recorded, and the tests read them through performed
        // and performedNamed.
        recordScreens({ kAskGuide, kDetail });
    }
    void TearDown() override
    {
        // The page and its navigation controller are released, and the window's root cleared,
        // while the base fixture's services still exist; the page's destructor still uses the
        // notification center.
        page.reset();
        nav.reset();
        window->setRootViewController(nullptr);
        ZAVOQuestionsTestFixture::TearDown();
    }
    // The page as the router shows it: pushed with its arguments.
    void open(ZAVOScreenArguments arguments)
    {
        // Going through the registry also covers the reading of the arguments, which building the
        // page directly would skip. The cast gives null for a missing registration or another
        // type, and the assertion catches both.
        page = std::dynamic_pointer_cast<BoardPage>(ZAVOScreenRegistry::shared().makeScreen("ZAVOBoardQuestionViewController", arguments));
        ASSERT_NE(page, nullptr);
        nav = ui::ViewController::make<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        routeFrom(nav);
        window->layoutForDisplay();
        settle(0.1);
    }
    void waitForReplies()
    {
        ASSERT_TRUE(wait([&] { return server.requestCount(kBoardListPath) > 0 && delivered(); }));
        loop().runUntilIdle();
        settle();
    }
    int64_t rows() { return page->boardQuestionTableView()->tableview()->numberOfRowsInSection(0); }

    std::shared_ptr<BoardPage> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ZAVOBoardQuestionViewControllerTest, RefreshesOnceWhenFirstShown)
{
    signIn();
    // The reply is held back so that the loading HUD can be seen before the list is filled.
    server.hold("GET", kBoardListPath);
    // The id is given as text here and as an integer in other tests; both must reach the page as
    // board 3.
    open({ { "boardId", std::string("3") } });
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_EQ(page->titleView()->title(), "求助问答");
    EXPECT_EQ(page->boardQuestionTableView()->frame(), page->getFullFrameWithoutTitleView());
    // The 90-point button touches the right edge, at x 285, and its bottom lies at 97 percent of
    // the 667-point height, so y is about 557.
    EXPECT_EQ(page->askButton()->frame(), (ui::Rect { 375 - 90, 667 * 0.97 - 90, 90, 90 }));
    server.releaseAll();
    waitForReplies();
    // The sample board page holds three questions of board 3.
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(server.lastRequest(kBoardListPath)->param("boardId"), "3");
    expectScreenshot("questions-board-page");

    // Back from a question's detail: no new refresh.
    auto detail = ui::ViewController::make<ZAVOBaseViewController>();
    // Pushing and popping makes the page appear a second time, and the request count must stay at
    // 1.
    nav->pushViewController(detail, false);
    settle();
    nav->popViewController(false);
    settle();
    EXPECT_EQ(server.requestCount(kBoardListPath), 1u);
}

TEST_F(ZAVOBoardQuestionViewControllerTest, ASentQuestionRefreshesWithoutTheHUD)
{
    signIn();
    open({ { "boardId", int64_t(3) } });
    waitForReplies();
    // Opening made request 1, so the two notifications bring the count to 2 and then 3. A second
    // round shows that the observer stays in place after its first use.
    for (size_t sent = 1; sent <= 2; ++sent) {
        platform::NotificationCenter::defaultCenter().post(ZAVOputQuestionViewController::kFinishNotification);
        // Read straight after the post, before waiting for the reply, when a HUD for this refresh
        // would be showing.
        EXPECT_EQ(hudText(), "");
        ASSERT_TRUE(wait([&] { return server.requestCount(kBoardListPath) == 1 + sent && delivered(); }));
    }
    settle();
    EXPECT_EQ(server.requestCount(kBoardListPath), 3u);
}

TEST_F(ZAVOBoardQuestionViewControllerTest, ATappedQuestionOpensItsDetail)
{
    signIn();
    open({ { "boardId", int64_t(3) } });
    waitForReplies();
    auto cell = page->boardQuestionTableView()->tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(cell, nullptr);
    tapView(*cell);
    auto opened = performedNamed(kDetail);
    ASSERT_EQ(opened.size(), 1u);
    // Only the presence of the two arguments is checked, since the first row depends on the sample
    // data.
    EXPECT_TRUE(opened[0].arguments.text("questionId"));
    EXPECT_TRUE(opened[0].arguments.integer("questionType"));
}

TEST_F(ZAVOBoardQuestionViewControllerTest, AGuestIsSentToLogin)
{
    beGuest();
    open({ { "boardId", int64_t(16) }, { "cityString", std::string("浙江省-杭州市") } });
    waitForReplies();
    tapView(*page->askButton());
    // The login prompt stands in place of the ask guide, and the second check makes sure the guide
    // was not opened as well.
    EXPECT_TRUE(loginPrompted());
    EXPECT_TRUE(performed.empty());
}

TEST_F(ZAVOBoardQuestionViewControllerTest, TheAskGuideGetsTheBoardsQuestionInformation)
{
    struct Case {
        const char* what;
        int64_t boardId;
        std::optional<std::string> cityString;
        bool hasBirthday;
        Json info;
    };
    // On board 16 the page's city wins over the user's, a city of one part is doubled ("X" becomes
    // "X-X"), and without one the user's own city is used. Board 5 ignores the page's city. Board
    // 17 adds no city, and no birthday either when the account has none.
    const Case cases[] = {
        { "city board: the page's city", 16, "浙江省-宁波市", true,
            { { "boardId", 16 }, { "city", "浙江省-宁波市" }, { "babyBirthday", "2025-03-18" } } },
        { "city board: a one-part city", 16, "X", false, { { "boardId", 16 }, { "city", "X-X" } } },
        { "city board without a city", 16, std::nullopt, false, { { "boardId", 16 }, { "city", "浙江省-杭州市" } } },
        { "other board: the user's own city", 5, "广东省-深圳市", false, { { "boardId", 5 }, { "city", "浙江省-杭州市" } } },
        { "same age, no birthday: the board only", 17, std::nullopt, false, { { "boardId", 17 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case signs in afresh; the birthday set in the first case must not remain for the
        // later ones.
        context().truncate<Account>();
        auto me = signIn();
        if (c.hasBirthday)
            me->setBabyBirthday(NSDateISOString::dateFromISOString("2025-03-18 00:00:00"));
        // The page's date is passed in every case and expected in none: the birthday sent on is
        // the account's 2025-03-18, not 2015-08-12.
        ZAVOScreenArguments arguments { { "boardId", c.boardId }, { "dateString", std::string("2015-08-12") } };
        if (c.cityString)
            arguments.set("cityString", *c.cityString);
        open(arguments);
        // Drops what earlier cases recorded, so that exactly one ask guide can be expected after
        // the tap.
        performed.clear();
        tapView(*page->askButton());
        auto asked = performedNamed(kAskGuide);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].arguments.any<Json>("questionInfo"), c.info);
    }
}

TEST_F(ZAVOBoardQuestionViewControllerTest, WithoutTheBoardsActionTheAskButtonOpensNothing)
{
    signIn();
    open({ { "boardId", int64_t(5) } });
    // Removed after the page is open, so just the tap meets the missing action.
    ZAVOScreenRegistry::shared().unregister(BoardPage::kQuestionInfoAction);
    performed.clear();
    tapView(*page->askButton());
    EXPECT_TRUE(performedNamed(kAskGuide).empty());
    // The registry remembers the request although nothing answered it, which shows that the button
    // did ask, with its board id, and stopped there.
    auto asked = ZAVOScreenRegistry::shared().lastRequest(BoardPage::kQuestionInfoAction);
    ASSERT_NE(asked, nullptr);
    EXPECT_FALSE(asked->built);
    EXPECT_EQ(asked->arguments.integer("boardId"), 5);
}

TEST_F(ZAVOBoardQuestionViewControllerTest, AMissingOrMalformedBoardIsNoBoard)
{
    // An absent id and the text "3x" must end the same way, at board 0; the digits at the front of
    // "3x" are not taken as 3.
    for (const ZAVOScreenArguments& arguments : { ZAVOScreenArguments {}, ZAVOScreenArguments { { "boardId", std::string("3x") } } }) {
        server.clearRequests();
        open(arguments);
        EXPECT_EQ(page->boardId(), 0);
        // Gives a wrongly sent request time to show up before the zero counts are checked.
        settle();
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(server.requestCount(kBoardListPath), 0u) << "no board to ask for";
        EXPECT_EQ(hudText(), "");
        EXPECT_NE(page->boardQuestionTableView()->tableview()->tableFooterView(), nullptr) << "the empty-list picture";
    }
}

} // namespace
