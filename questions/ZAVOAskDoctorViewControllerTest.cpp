/*
 * Drives the ask button of the doctor page by touch, once for each way it can end: the coins
 * alert, the composer and the login prompt, and checks that the list has rows. Each test sets up
 * the account first, opens the page through the screen registry and then looks at the top screen,
 * the presented alert, the recorded actions or the request sent to the server. Settling after each
 * step matters, because screens and replies arrive asynchronously.
 */
#include "questions/ZAVOAskDoctorViewController.h"

#include "frame/core/ZAVOFrameActions.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "questions/ZAVOAskDoctorTableView.h"
#include "questions/ZAVOAskTestFixture.h"
#include "service/questions/Question.h"

#include <gtest/gtest.h>

namespace {

class ZAVOAskDoctorViewControllerTest : public ZAVOAskTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAskTestFixture::SetUp();
        // These two actions are recorded by name, so a test can count them in place of looking for
        // the screen they lead to.
        recordActions({ ZAVOFrameActions::kGotoLogin, "goToGoldMissionViewController" });
    }
    std::shared_ptr<ZAVOAskDoctorViewController> openPage()
    {
        // The page is opened by its action name, so the registration of the screen is tested along
        // with it.
        ZAVOScreenRegistry::shared().perform("gotoAskDoctorViewController");
        waitSettling([this] { return delivered(); });
        settle();
        return topAs<ZAVOAskDoctorViewController>();
    }
    std::shared_ptr<ui::AlertController> alertOf(ui::ViewController& page)
    {
        (void)page;
        return presentedAs<ui::AlertController>();
    }
};

TEST_F(ZAVOAskDoctorViewControllerTest, NinetyNineCoinsGetTheAlertAndItsChoices)
{
    auto me = signIn();
    // One coin below the price of 100, the highest balance that is still refused.
    me->setCoins(99);
    auto page = openPage();
    ASSERT_TRUE(page);
    tapView(*page->putQuestionButton());
    settle();
    auto alert = alertOf(*page);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "禾禾育儿");
    EXPECT_EQ(alert->message(), "金币不足100, 是否去做金币任务, 获取更多金币?");
    ASSERT_EQ(alert->actions().size(), 2u);
    tapView(*alert->buttonForAction(*alert->actions()[0])); // 取消
    settle();
    EXPECT_EQ(lastPresented(), nullptr);
    EXPECT_EQ(topScreen(), page);
    // Cancel must close the alert without starting any of the recorded actions.
    EXPECT_TRUE(performed.empty());

    // A second touch has to bring the alert again, which shows that cancelling left the button
    // working.
    tapView(*page->putQuestionButton());
    settle();
    alert = alertOf(*page);
    ASSERT_TRUE(alert);
    tapView(*alert->buttonForAction(*alert->actions()[1])); // 确定
    settle();
    EXPECT_EQ(performedNamed("goToGoldMissionViewController").size(), 1u);
    // Being refused must leave no unsent question behind in the data store.
    EXPECT_EQ(context().count<Question>([](const Question& q) { return q.seqId() == 0; }), 0u) << "nothing made here";
}

TEST_F(ZAVOAskDoctorViewControllerTest, AHundredCoinsOpenTheClinicComposerAndClosingPopsBack)
{
    auto me = signIn();
    // Exactly the price, the lowest balance that opens the composer.
    me->setCoins(100);
    me->setCity("广东省-深圳市-南山区");
    auto page = openPage();
    tapView(*page->putQuestionButton());
    settle();
    auto composer = topAs<ZAVOputQuestionViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->questionType(), 9);
    EXPECT_EQ(composer->coinsNubmer(), 100);
    // The city is cut to its first two parts, so the district is dropped.
    EXPECT_EQ((*composer->questionInfo())["city"], "广东省-深圳市");
    EXPECT_EQ((*composer->questionInfo())["boardId"], 1);
    // The composer is pushed on the stack the page is already on, and therefore closing it returns
    // to the page.
    EXPECT_EQ(composer->navigationController(), nav.get());

    tapView(*composer->titleView()->leftButton()); // cancel
    settle();
    EXPECT_EQ(topScreen(), page);

    // The composer is opened afresh after the cancel, this time to send a question and follow it
    // to the server.
    tapView(*page->putQuestionButton());
    settle();
    composer = topAs<ZAVOputQuestionViewController>();
    type(*composer->inputView(), "宝宝咳嗽一周了还没好，需要吃药吗？");
    tapView(*composer->submitButton());
    ASSERT_TRUE(waitSettling([&] { return createSent() && delivered(); }));
    settle();
    EXPECT_EQ(topScreen(), page);
    EXPECT_EQ(hudText(), "提问成功");
    // The type and price chosen by the page must reach the request unchanged: 9 and 100.
    EXPECT_EQ(lastCreateContent()["type"], 9);
    EXPECT_EQ(lastCreateContent()["reward"], 100);
}

TEST_F(ZAVOAskDoctorViewControllerTest, AGuestIsSentToLoginBeforeAnyCoinsCheck)
{
    beGuest();
    auto page = openPage();
    tapView(*page->putQuestionButton());
    settle();
    EXPECT_EQ(performedNamed(ZAVOFrameActions::kGotoLogin).size(), 1u);
    // No alert either: the login prompt replaces the coins check and does not follow it.
    EXPECT_EQ(lastPresented(), nullptr);
    EXPECT_EQ(topScreen(), page);
}

TEST_F(ZAVOAskDoctorViewControllerTest, ShowsTheDoctorsQuestions)
{
    signIn();
    auto page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "问医生");
    EXPECT_GT(page->zavoAskDoctorTableView()->tableview()->numberOfRowsInSection(0), 0);
    window->layoutForDisplay();
    expectScreenshot("ZAVOAskDoctorViewController");
}

} // namespace
