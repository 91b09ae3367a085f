/*
 * Drives the shared router through its routes and checks which screen was built, with which
 * arguments, how it was opened and whether a guest is stopped. Destinations are registered as
 * recording screens or views, so a route's request goes through the registry and the test then
 * reads what was made. The router's top controller is the state that ties the tests together: a
 * route opens from it, some routes replace it, and `initTopViewController` sets it back.
 * Transitions need the loop, so most checks come after `settle()`, and a tab bar must be shown
 * before a route can open a screen.
 */
#include "frame/router/ZAVOViewControllerTransManage.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/router/ZAVOJumpServeOrderViewProtocol.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "service/community/Subject.h"
#include "service/community/TopicReply.h"
#include "service/knowledge/Article.h"
#include "service/questions/Answer.h"

#include <gtest/gtest.h>

namespace {

using Opening = ZAVOViewControllerTransManage::Opening;

// Points both web addresses at local hosts for the length of a test, and can tell from the
// controllers on screen which of the three openings a route used.
class ZAVOViewControllerTransManageTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        // This root ends in a slash and the second host below does not, so the addresses expected
        // in the tests also cover both ways of joining.
        platform::Configuration::shared().setOverride(ZAVOViewControllerTransManage::kWebSiteRootKey, "http://127.0.0.1:8090/web/");
        platform::Configuration::shared().setOverride(ZAVOViewControllerTransManage::kSecondWebHostKey, "http://127.0.0.1:8090/web2");
    }
    void TearDown() override
    {
        // The overrides sit in a shared configuration and would otherwise reach the tests that run
        // after this one.
        platform::Configuration::shared().clearOverrides();
        ZAVORouterTestFixture::TearDown();
    }

    // A new main tab bar in the window, its home tab the top controller.
    std::shared_ptr<ZAVOUITabBarController> freshTabBar()
    {
        // Drops the old frame and both records together, so that a screen found afterwards was
        // made for the new tab bar and not for an earlier case.
        resetFrame();
        made.clear();
        registry().clearRecord();
        return showTabBar();
    }

    // Where `screen` was opened from the home tab: pushed on its stack,
    // presented in a navigation controller of its own, or presented bare.
    std::optional<Opening> howOpened(ZAVOUITabBarController& tab, const std::shared_ptr<ui::ViewController>& screen)
    {
        // The home tab's stack is asked first, then what the tab bar presents. A screen that fits
        // none of the three shapes gives an empty result, which no expected opening equals.
        auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
        // Exactly two controllers means the tab's root and `screen`; a route that pushed twice
        // would not pass as a push.
        if (home->topViewController() == screen && home->viewControllers().size() == 2)
            return Opening::Push;
        auto presented = tab.presentedViewController();
        if (presented == screen)
            return Opening::Present;
        // The navigation controller has to hold just this screen and hide its bar. One with a
        // visible bar falls through to the empty result.
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented);
            nav && nav->viewControllers().size() == 1 && nav->topViewController() == screen && nav->isNavigationBarHidden())
            return Opening::PresentNav;
        return std::nullopt;
    }
};

TEST_F(ZAVOViewControllerTransManageTest, EveryRouteOpensItsDestination)
{
    auto& context = platform::store::Context::defaultContext();
    // The routes that need an account capture this variable by reference, so the new account
    // assigned in each round below is the one they pass.
    auto account = signIn();
    auto answer = context.insert<Answer>();
    answer->setAnswerId("a9");
    auto reply = context.insert<TopicReply>();
    auto subject = context.insert<Subject>();
    auto article = context.insert<Article>();
    // The article route takes its page address from here, which is why the same address appears in
    // the expected `url` argument.
    article->setUrl("http://127.0.0.1:8090/web/article/3.html");
    platform::Json info { { "boardId", 16 } };

    // One row of the route table. `arguments` is the whole argument list as text, with the names
    // in alphabetical order, objects shown by type and flags as YES or NO. An omitted optional
    // leaves no trace: a question opened without a type gives just `questionId=q1`, while type 3
    // adds `&questionType=3`. An argument too many therefore fails a row just as a missing one
    // does.
    struct Case {
        // The call under test. Some calls choose their screen by value: board 11 opens the music
        // screen, board 1 the ask screen and board 7 the topic list.
        std::function<void(ZAVOViewControllerTransManage&)> go;
        std::string screen;
        std::string arguments;
        Opening opening;
        // What the screen itself says through `hidesBottomBarWhenPushed`. It can be true for a
        // presented screen as well, where it has no effect on the tab bar.
        bool barHidden;
        // Marks a route that needs an account; for a guest it shows the login prompt in place of
        // the screen.
        bool guarded;
    };
    using R = ZAVOViewControllerTransManage;
    // clang-format off
    std::vector<Case> cases {
        { [](R& r) { r.gotoAskViewController(); }, "ZAVOAskQuestionViewController", "", Opening::Push, true, false },
        { [](R& r) { r.goToQuestionDetailViewControllerWithQuestionId("q1", 3); }, "ZAVOQuestionDetailViewController", "questionId=q1&questionType=3", Opening::Push, true, false },
        { [](R& r) { r.goToQuestionDetailViewControllerWithQuestionId("q1"); }, "ZAVOQuestionDetailViewController", "questionId=q1", Opening::Push, true, false },
        { [](R& r) { r.gotoSearchQuestionController(); }, "ZAVOSearchQuestionController", "", Opening::PresentNav, false, false },
        { [](R& r) { r.gotoHomeSearchController(); }, "ZAVOHomeSearchViewController", "", Opening::PresentNav, false, false },
        { [](R& r) { r.gotoAskDoctorViewController(); }, "ZAVOAskDoctorViewController", "", Opening::Push, true, false },
        { [&](R& r) { r.gotoAnswerViewContrWithQuestionId("q1", answer); }, "ZAVOReplyViewController", "questionId=q1&referAnswer=<Answer>", Opening::Present, false, true },
        { [](R& r) { r.gotoAnswerViewContrWithQuestionId("q1", nullptr); }, "ZAVOReplyViewController", "questionId=q1", Opening::Present, false, true },
        { [&](R& r) { r.goToAccountQuestion(account); }, "ZAVOAccountQuestionViewController", "account=<Account>", Opening::Push, false, false },
        { [&](R& r) { r.goToAccountReplyQuestion(account); }, "ZAVOAccounQuestionReplyViewController", "account=<Account>", Opening::Push, false, false },
        { [&](R& r) { r.goToAskGuideViewControllerWithQuestionInfo(info); }, "ZAVOAskGuideViewController", "questionInfo=<value>", Opening::PresentNav, false, false },
        { [](R& r) { r.goToAskGuideViewControllerWithQuestionInfo(std::nullopt); }, "ZAVOAskGuideViewController", "", Opening::PresentNav, false, false },
        { [](R& r) { r.gotoMyboardViewController(); }, "ZAVOMyZAVOBoardViewController", "", Opening::Push, true, false },
        { [](R& r) { r.gotoBoardListViewController(); }, "ZAVOZAVOBoardsViewController", "", Opening::Push, true, false },
        { [](R& r) { r.gotoBoardWithBoardId(11); }, "ZAVOMusicViewController", "boardId=11", Opening::Push, true, false },
        { [](R& r) { r.gotoBoardWithBoardId(1); }, "ZAVOAskQuestionViewController", "", Opening::Push, true, false },
        { [](R& r) { r.gotoBoardWithBoardId(7); }, "ZAVOBoardTopicListViewController", "boardId=7", Opening::Push, true, false },
        { [](R& r) { r.goToTopicDetailViewControllerWithTopicId("t1", 6); }, "ZAVOTopicDetailViewController", "topicId=t1&topicType=6", Opening::Push, true, false },
        { [&](R& r) { r.goToTopicReplyViewControllerWithTopicId("t1", reply); }, "ZAVOTopicReplyViewController", "referTopicReply=<TopicReply>&topicId=t1", Opening::Present, true, true },
        { [](R& r) { r.goToTopicReplyViewControllerWithTopicId("t1", nullptr); }, "ZAVOTopicReplyViewController", "topicId=t1", Opening::Present, true, true },
        { [&](R& r) { r.goToAccountTopic(account); }, "ZAVOAccountTopicsViewController", "account=<Account>", Opening::Push, false, false },
        { [&](R& r) { r.goTOAccountReplyTopic(account); }, "ZAVOAccountTopicReplyViewController", "account=<Account>", Opening::Push, false, false },
        { [](R& r) { r.gotoSendTopiceViewControllerWithBoardId(16, "浙江省-杭州市", "2016年01月20日"); }, "ZAVOSendTopicViewController", "boardId=16&dateString=2016年01月20日&sameCityString=浙江省-杭州市", Opening::Present, false, true },
        { [](R& r) { r.gotoSendVideoTopiceViewControllerWithBoardId(3, std::nullopt, std::nullopt); }, "ZAVOSendVideoTopicViewController", "boardId=3", Opening::Present, false, true },
        { [&](R& r) { r.gotoSubjectDetailListViewControllerWithSubject(subject); }, "ZAVOSubjectDetailViewController", "subject=<Subject>", Opening::Push, true, false },
        { [](R& r) { r.gotoBoardQuestionViewControllerWithBoardId(16, "浙江省-杭州市", std::nullopt); }, "ZAVOBoardQuestionViewController", "boardId=16&cityString=浙江省-杭州市", Opening::Push, true, false },
        { [](R& r) { r.gotoMobileRegisterViewController(); }, "ZAVOMobieRegistViewController", "", Opening::Push, true, false },
        { [](R& r) { r.gotoModifyPasswordViewControllerWithMobile("13800138000"); }, "ZAVOModifyPasswordViewController", "phoneNumber=13800138000", Opening::Push, true, false },
        { [](R& r) { r.gotoShareViewController(); }, "ZAVOShareViewController", "", Opening::Push, true, false },
        { [](R& r) { r.gotoMotherStatusViewController(); }, "ZAVOMotherStatusViewController", "", Opening::PresentNav, true, false },
        { [](R& r) { r.goToProfileViewControllerWithAccountUid(57, true); }, "ZAVOAccountProfileViewController", "showShop=YES&uid=57", Opening::Push, true, false },
        { [](R& r) { r.goTOmedalViewController(57); }, "ZAVOMedalListViewController", "userUid=57", Opening::Push, false, false },
        { [](R& r) { r.goToAccountFollowViewController(57); }, "ZAVOFollowListViewController", "followType=0&uid=57", Opening::Push, true, false },
        { [](R& r) { r.goToAccountFansViewController(57); }, "ZAVOFollowListViewController", "followType=1&uid=57", Opening::Push, true, false },
        { [](R& r) { r.goToPersonalDataViewControllerShowFinishButton(true); }, "ZAVOPersonalDataViewController", "shouldShowFinishButton=YES", Opening::Push, true, false },
        { [](R& r) { r.goToSettingViewController(); }, "ZAVOSettingViewController", "", Opening::Push, true, false },
        { [&](R& r) { r.goToReportViewController(account); }, "ZAVOReportViewController", "account=<Account>", Opening::Present, true, false },
        { [](R& r) { r.goToBindAliPayForCoinsViewController(); }, "ZAVOBindAliPayForCoinsViewController", "", Opening::Push, true, false },
        { [](R& r) { r.goToChangeCoinsViewController(); }, "ZAVOChangeCoinsViewController", "", Opening::Push, true, false },
        { [](R& r) { r.goToCashCoinsViewController(); }, "ZAVOCashCoinsViewController", "", Opening::Push, true, false },
        { [](R& r) { r.gotoMyZavCoinsViewController(); }, "ZAVOMyZACoinsViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToMessageCenterViewController(ui::IndexPath { 0, 2 }); }, "ZAVOMessageCenterViewController", "selectIndexpath=<value>", Opening::Push, true, true },
        { [](R& r) { r.goToMainMessageViewController(); }, "ZAVOMainMessageViewController", "showBackButton=YES", Opening::Push, false, false },
        { [](R& r) { r.goToKnowledgeViewController(); }, "ZAVOKnowLedgeViewController", "", Opening::Push, true, false },
        { [&](R& r) { r.goToArticleDetailViewController(article); }, "ZAVOArticleDetailViewController", "article=<Article>&title=知识详情&url=http://127.0.0.1:8090/web/article/3.html", Opening::Push, true, false },
        { [](R& r) { r.goToKnowledgeCatalogViewController(); }, "ZAVOKnowLedgeCataLogViewController", "", Opening::Push, true, false },
        { [&](R& r) { r.gotoTipsListViewControllerWithTipsGroup(info); }, "ZAVOTipsListWithTipsGroupViewController", "tipsGroup=<value>", Opening::Push, true, false },
        { [](R& r) { r.goToToolsViewController(); }, "ZAVOToolsViewController", "title=小工具&url=http://127.0.0.1:8090/web/tools/57", Opening::Present, false, false },
        { [](R& r) { r.goToZAVOMusicViewControllerWithBoardId(11); }, "ZAVOMusicViewController", "boardId=11", Opening::Push, true, false },
        { [&](R& r) { r.gotoMusicListControllerWithTopic(answer, true); }, "ZAVOMusicListViewController", "beginPlay=YES&topicMusic=<Answer>", Opening::Push, false, false },
        { [](R& r) { r.gotoLocalMusicListControllerBeginPlay(false); }, "ZAVOLocalMusicViewController", "beginPlay=NO", Opening::Push, false, false },
        { [](R& r) { r.goToRankViewController(); }, "ZAVORankViewController", "", Opening::Push, true, false },
        { [](R& r) { r.goToGoldRankView(); }, "ZAVOSubRankViewController", "rankName=金币排行榜&rankTableArray=<value>", Opening::Push, false, false },
        { [](R& r) { r.goToAnswerRankView(); }, "ZAVOSubRankViewController", "rankName=回答排行榜&rankTableArray=<value>", Opening::Push, false, false },
        { [](R& r) { r.goToAcceptedRankView(); }, "ZAVOSubRankViewController", "rankName=被采纳排行榜&rankTableArray=<value>", Opening::Push, false, false },
        { [](R& r) { r.goToCollectViewController(); }, "ZAVOCollectViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToWelfareViewController(); }, "ZAVOWelfareViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToGoldMissionViewController(); }, "ZAVOGoldMissionViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToGoldCoinMarketViewController(); }, "ZAVOGoldMarketViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToReceiveAddressViewController(std::vector<std::string> { "奶瓶" }); }, "ZAVOReceiveAddressViewController", "giftArray=<value>", Opening::Push, true, false },
        { [](R& r) { r.goToOrderListViewController(); }, "ZAVOMineOrderListViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToServeOrderPayedList(); }, "ZAVOMineOrderListViewController", "", Opening::Push, true, true },
        { [](R& r) { r.goToShopOrderDetailViewControllerWithShopOrderId("o8"); }, "ZAVOShopOrderDetailViewController", "shopOrderId=o8", Opening::Push, true, false },
        { [](R& r) { r.goToHomeMarketViewController(); }, "ZAVOMarketHomeViewController", "", Opening::Push, true, false },
        { [](R& r) { r.goTOCateItemSearchViewControllerWithKeyWords("纸尿裤"); }, "ZAVOCateItemSearchViewController", "keyword=纸尿裤", Opening::Push, true, false },
        { [](R& r) { r.goToMapForLocationViewControllerWithInitAnnotation(std::string("西湖")); }, "ZAVOMapForLocationViewController", "firstAnnotation=<value>", Opening::Push, true, false },
        { [](R& r) { r.gotoWebWithUrl("http://127.0.0.1:8090/web/a.html", std::string("活动"), 2); }, "ZAVOBaseWebViewController", "shareTitleType=2&title=活动&url=http://127.0.0.1:8090/web/a.html", Opening::Push, true, false },
    };
    // clang-format on

    std::set<std::string> names;
    // A set, because several routes share a destination (the three rank lists all open
    // `ZAVOSubRankViewController`) and each name needs registering once.
    for (const Case& c : cases)
        names.insert(c.screen);
    recordScreens({ names.begin(), names.end() });
    // The login is registered apart from the table, since no row names it as a destination.
    recordScreens({ "ZAVOLoginViewController" });

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index is part of the trace because the screen's name alone does not tell rows with
        // the same destination apart.
        SCOPED_TRACE(c.screen + " (case " + std::to_string(i) + ")");
        // The previous round ended as a guest, so the account is renewed before the frame is built
        // again.
        account = signIn();
        auto tab = freshTabBar();
        c.go(router());
        // Pushes and presentations finish on the loop; before this, the stacks read by `howOpened`
        // could still be changing.
        settle();
        auto screen = lastMade(c.screen);
        // Fatal, since the checks below read through the pointer. The enclosing test ends here, so
        // later rows are not tried.
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->arguments().description(), c.arguments);
        EXPECT_EQ(howOpened(*tab, screen), c.opening);
        EXPECT_EQ(screen->hidesBottomBarWhenPushed(), c.barHidden);
        // The bar goes away for a pushed screen that asks for it. `ZAVOTopicReplyViewController`
        // asks too but is presented, so the expected value there is false.
        EXPECT_EQ(tab->tabBar().isHidden(), c.barHidden && c.opening == Opening::Push);
        EXPECT_FALSE(ZAVOPromptLoginView::isShowing());

        // A guest: guarded routes show the prompt and open nothing.
        beGuest();
        // The new frame also empties `made`; without that, the screen from the signed-in half
        // would still be found.
        tab = freshTabBar();
        c.go(router());
        settle();
        // Covers both directions: an unguarded route must open for a guest as well, and a guarded
        // one must not even build its screen.
        EXPECT_EQ(lastMade(c.screen) != nullptr, !c.guarded);
        EXPECT_EQ(ZAVOPromptLoginView::isShowing(), c.guarded);
    }
}

TEST_F(ZAVOViewControllerTransManageTest, NothingOpensWithoutTopControllerOrDestination)
{
    // Signed in, so that a login prompt cannot be the reason why nothing opens.
    signIn();
    recordScreens({ "ZAVOSettingViewController" });
    // Called before any tab bar exists. The destination is registered, so the missing top
    // controller alone has to stop the route, and it does so before the screen is built.
    router().goToSettingViewController();
    EXPECT_TRUE(made.empty()) << "no top controller yet";

    auto tab = showTabBar();
    // The opposite case: there is a top controller now, but nothing was registered under this
    // destination.
    router().goToRankViewController();
    settle();
    auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
    EXPECT_EQ(home->viewControllers().size(), 1u) << "an unregistered destination pushes nothing";
    // The request is still recorded, with `built` false. This shows that the route did ask for the
    // screen and that the empty stack is not due to a route that returned early.
    auto request = registry().lastRequest("ZAVORankViewController");
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->built);
    EXPECT_FALSE(tab->presentedViewController());
}

TEST_F(ZAVOViewControllerTransManageTest, TheTopControllerChangesOnlyWhereItShould)
{
    signIn();
    // Just the destinations used below are recorded; each stands for a way of opening that either
    // moves the top or leaves it.
    recordScreens({ "ZAVOSearchQuestionController", "ZAVOQuestionDetailViewController", "ZAVOAskGuideViewController",
        "ZAVOReportViewController", "ZAVOMainMessageViewController" });
    auto tab = showTabBar();
    auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
    // The starting point: with the tab bar shown, the top is the home tab's navigation controller.
    ASSERT_EQ(router().topViewController(), home);

    // The search's navigation controller becomes the top: a question opened
    // from its results is pushed inside it.
    router().gotoSearchQuestionController();
    settle();
    auto search = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController());
    ASSERT_TRUE(search);
    // Had the top stayed on the home tab, the next question would be pushed behind the search, out
    // of sight.
    EXPECT_EQ(router().topViewController(), search);
    router().goToQuestionDetailViewControllerWithQuestionId("q1");
    settle();
    EXPECT_EQ(search->topViewController(), lastMade("ZAVOQuestionDetailViewController"));
    // A count of 1 means the home tab still has just its root, so the question went into the
    // search alone.
    EXPECT_EQ(home->viewControllers().size(), 1u);

    // Closing the search hands the top back to the selected tab.
    tab->dismissViewController(false);
    // Called once the search is gone, so that the router settles on the selected tab and no longer
    // holds the dismissed controller.
    router().initTopViewController();
    EXPECT_EQ(router().topViewController(), home);
    router().goToQuestionDetailViewControllerWithQuestionId("q2");
    settle();
    EXPECT_EQ(home->topViewController(), lastMade("ZAVOQuestionDetailViewController"));
    // Pops from the router's current top, which takes the second question off the home tab and
    // leaves its root.
    router().currentNavigationPop();
    settle();
    EXPECT_EQ(home->viewControllers().size(), 1u);

    // Other modal routes leave the top as it was.
    router().goToAskGuideViewControllerWithQuestionInfo(std::nullopt);
    settle();
    // The guide also comes in a navigation controller of its own, like the search, yet it does not
    // take over the top.
    EXPECT_EQ(router().topViewController(), home);
    tab->dismissViewController(false);
    settle();

    // The top follows the tabs.
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(3);
    // Selecting a tab through the tab manager moves the router's top with no call to the router.
    EXPECT_EQ(router().topViewController(), ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(3));
    router().goToMainMessageViewController();
    settle();
    // The page lands on tab 3 and not on the home tab, so the route really used the new top.
    EXPECT_EQ(ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(3)->topViewController(),
        lastMade("ZAVOMainMessageViewController"));
    EXPECT_FALSE(tab->tabBar().isHidden()) << "the message page keeps the tab bar";
}

TEST_F(ZAVOViewControllerTransManageTest, TheComposerPushesOntoItsCallersNavigation)
{
    // The guide is needed as a caller that sits in a navigation controller other than the router's
    // top.
    recordScreens({ "ZAVOputQuestionViewController", "ZAVOAskGuideViewController" });
    auto tab = showTabBar();
    router().goToAskGuideViewControllerWithQuestionInfo(std::nullopt);
    settle();
    auto guide = lastMade("ZAVOAskGuideViewController");
    platform::Json info { { "boardId", 16 }, { "city", "浙江省-杭州市" } };
    // The caller is given as a plain pointer. The router asks it for its navigation controller and
    // pushes there, because its own top is still the home tab behind the guide.
    router().gotoPutQuestionViewControllerWithQuestionType(5, 20, guide.get(), info);
    settle();
    auto composer = lastMade("ZAVOputQuestionViewController");
    ASSERT_TRUE(composer);
    EXPECT_EQ(guide->navigationController()->topViewController(), composer);
    EXPECT_EQ(composer->arguments().integer("questionType"), 5);
    // The key is spelled exactly as the router sends it; a corrected spelling here would find no
    // argument.
    EXPECT_EQ(composer->arguments().integer("coinsNubmer"), 20);
    EXPECT_EQ(composer->arguments().any<platform::Json>("questionInfo"), info);
    // Pushing the composer into the guide's navigation controller does not make that controller
    // the top.
    EXPECT_EQ(router().topViewController(), ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0));

    // A caller outside any navigation controller: nowhere to push.
    made.clear();
    // Made outside any stack, so it has no navigation controller to offer.
    auto bare = ui::ViewController::make<ZAVORecordedScreen>("bare", ZAVOScreenArguments {});
    router().gotoPutQuestionViewControllerWithQuestionType(1, 0, bare.get(), std::nullopt);
    // A null caller must be dealt with like one without a navigation controller: the composer is
    // not even built, as the empty `made` shows.
    router().gotoPutQuestionViewControllerWithQuestionType(1, 0, nullptr, std::nullopt);
    EXPECT_TRUE(made.empty());
}

TEST_F(ZAVOViewControllerTransManageTest, AGuestsLoginPresentsTheLoginScreenAsTheNewTop)
{
    // Follows a guest from a guarded route through the prompt to the login, and then tries the
    // same button with no login screen registered.
    beGuest();
    recordScreens({ "ZAVOCollectViewController", "ZAVOLoginViewController", "ZAVOMobieRegistViewController" });
    auto tab = showTabBar();
    router().goToCollectViewController();
    settle();
    ASSERT_TRUE(ZAVOPromptLoginView::isShowing());
    // The collection was registered, so its absence comes from the guard and not from a missing
    // destination.
    EXPECT_FALSE(lastMade("ZAVOCollectViewController"));
    expectScreenshot("router-guest-prompt");

    // The prompt closes and the login is built within this tap; the checks that follow run without
    // settling the loop.
    tapAlertControl(*ZAVOPromptLoginView::sharedView()->loginButton());
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
    auto login = lastMade("ZAVOLoginViewController");
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->hidesBottomBarWhenPushed());
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->topViewController(), login);
    // The top has to move here. Otherwise the registration screen opened next would be pushed onto
    // the tab behind the login.
    EXPECT_EQ(router().topViewController(), nav);
    // The login flow's screens push inside it.
    router().gotoMobileRegisterViewController();
    settle();
    EXPECT_EQ(nav->topViewController(), lastMade("ZAVOMobieRegistViewController"));

    // Without a login screen the prompt only closes.
    tab->dismissViewController(false);
    // The dismissal is finished before the top is set back, so the tab is free to present again.
    settle();
    router().initTopViewController();
    registry().unregister("ZAVOLoginViewController");
    // Shows the prompt directly, with no guarded route in front of it.
    router().gotoLogin();
    tapAlertControl(*ZAVOPromptLoginView::sharedView()->loginButton());
    // The tap asked the registry for the login, which could not build it, so nothing is presented
    // and the request below is marked as not built.
    EXPECT_FALSE(tab->presentedViewController());
    EXPECT_FALSE(registry().lastRequest("ZAVOLoginViewController")->built);
}

// A screen presented over the tabs (a composer whose author's session ended
// behind it) asks for the login: the login screen comes over it, and
// leaving the login goes back to it.
TEST_F(ZAVOViewControllerTransManageTest, TheLoginComesOverWhatIsPresented)
{
    // The report route takes an account and serves here to put a bare modal screen over the tabs.
    auto account = signIn();
    recordScreens({ "ZAVOReportViewController", "ZAVOLoginViewController" });
    auto tab = showTabBar();
    router().goToReportViewController(account);
    settle();
    auto presented = lastMade("ZAVOReportViewController");
    ASSERT_TRUE(presented);
    // The screen is presented directly, without a navigation controller, so the login cannot be
    // pushed onto it.
    ASSERT_EQ(tab->presentedViewController(), presented);

    // The session ends while the screen stays up, which is the state the login has to cope with.
    beGuest();
    router().gotoLogin();
    ASSERT_TRUE(ZAVOPromptLoginView::isShowing());
    tapAlertControl(*ZAVOPromptLoginView::sharedView()->loginButton());
    settle();
    auto login = lastMade("ZAVOLoginViewController");
    ASSERT_TRUE(login);
    // Looked up on the presented screen, not on the tab bar: the tab bar is already presenting, so
    // the login has to come from the controller in front.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented->presentedViewController());
    ASSERT_TRUE(nav) << "the login over the presented screen";
    EXPECT_EQ(nav->topViewController(), login);
    EXPECT_EQ(router().topViewController(), nav);
    // Being in a window shows that the login is really on screen and not just recorded as
    // presented.
    EXPECT_TRUE(login->view()->window()) << "the login shows";

    // The router lets go of the login's navigation controller before that is dismissed, so its top
    // does not stay on a closed screen.
    router().initTopViewController();
    login->dismissViewController(false);
    settle();
    // Only the login's layer goes; the dismissal must not take the screen under it along.
    EXPECT_FALSE(presented->presentedViewController());
    EXPECT_EQ(tab->presentedViewController(), presented) << "back on what was presented";
}

TEST_F(ZAVOViewControllerTransManageTest, TheRouterMakesThreeBaseScreensOfLists)
{
    // Covers three routes that build no screen by name but put a registered list into a common
    // base screen, with a title of the router's choosing.
    signIn();
    std::vector<std::pair<std::string, ZAVOScreenArguments>> lists;
    for (const char* name : { "ZAVOMasterTableView", "ZAVOBaseRankTableView", "ZAVOOtherRankTableView" }) {
        // `lists` is captured by reference and must outlive the registrations' use here; `name` is
        // copied in, since the loop variable changes with each registration.
        registry().registerView(name, [&lists, name](const ZAVOScreenArguments& arguments) {
            lists.emplace_back(name, arguments);
            auto list = ui::View::make<ui::View>();
            list->setBackgroundColor(ui::Color::rgb(255, 240, 245));
            // The identifier lets the test find the list inside the screen's view later on.
            list->setAccessibilityIdentifier(name);
            return list;
        });
    }
    recordScreens({ "ZAVOBaseWebViewController" });
    server.route("GET", "/rest/admin/sys/config.json", devservice::Reply::envelope(R"({"seqId":1})"));

    struct Case {
        std::function<void()> go;
        std::string list;
        std::string title;
        // Empty when the route passes no such argument: the master list has none, while the other
        // two get 9 and 6.
        std::optional<int64_t> accountType;
    };
    std::vector<Case> cases {
        { [] { router().goToMasterView(); }, "ZAVOMasterTableView", "禾禾达人", std::nullopt },
        { [] { router().goToConsultantRankView(); }, "ZAVOBaseRankTableView", "宝妈顾问团", 9 },
        { [] { router().goToTodayReplyTopicRankView(); }, "ZAVOOtherRankTableView", "今日回帖榜", 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto tab = freshTabBar();
        // `freshTabBar()` clears the recorded screens but not this local record, and the check for
        // exactly one list below counts on it being empty.
        lists.clear();
        c.go();
        settle();
        auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
        // The cast shows that the router used the base screen itself; the list is a view inside
        // it.
        auto screen = std::dynamic_pointer_cast<ZAVOBaseViewController>(home->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_EQ(home->viewControllers().size(), 2u);
        EXPECT_EQ(screen->className(), "ZAVOBaseViewController");
        EXPECT_EQ(screen->titleView()->title(), c.title);
        EXPECT_FALSE(screen->hidesBottomBarWhenPushed());
        // These screens are pushed without asking for the bar to hide, so the tabs stay reachable,
        // unlike most pushed screens in the route table.
        EXPECT_FALSE(tab->tabBar().isHidden());
        auto* list = screen->view()->viewWithIdentifier(c.list);
        ASSERT_TRUE(list);
        // The list starts at 64, below the title view, and its height of 603 brings its lower edge
        // to 64 + 603 = 667.
        EXPECT_EQ(list->frame(), (ui::Rect { 0, 64, 375, 603 }));
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].second.integer("accountType"), c.accountType);
        // The same frame is handed to the factory as an argument, so a list can lay itself out
        // while it is being made.
        EXPECT_EQ(lists[0].second.any<ui::Rect>("frame"), (ui::Rect { 0, 64, 375, 603 }));
        // Just the consultant list has a button on the right of its title, so the rest of the
        // block applies to that case alone.
        if (c.list == "ZAVOBaseRankTableView") {
            expectScreenshot("router-consultant-rank");
            auto& rules = screen->titleView()->rightButton();
            EXPECT_EQ(rules->currentTitle(), "顾问团规则");
            tapView(*rules);
            // The page is waited for instead of being read straight after the tap, as it need not
            // be built at once.
            ASSERT_TRUE(wait([&] { return lastMade("ZAVOBaseWebViewController") != nullptr; }));
            settle();
            auto page = lastMade("ZAVOBaseWebViewController");
            // The second host was set without a closing slash, and the joined address has exactly
            // one between `web2` and `index.php`.
            EXPECT_EQ(page->arguments().text("url"), "http://127.0.0.1:8090/web2/index.php?m=Mobile&a=counsellor");
            EXPECT_EQ(page->arguments().text("title"), "顾问团规则");
            EXPECT_EQ(home->topViewController(), page);
        }
    }
}

TEST_F(ZAVOViewControllerTransManageTest, TheChooserCoversTheTabBarOrTheCurrentScreen)
{
    // The last number but one in the call decides where the chooser goes: 1 puts it on the current
    // screen, 0 over the whole tab bar.
    signIn();
    recordScreens({ "ZAVOQuestionDetailViewController" });
    // Records the arguments of each chooser, so index 0 belongs to the first call and index 1 to
    // the second.
    std::vector<ZAVOScreenArguments> chooserArguments;
    registry().registerView("ZAVOSendView", [&](const ZAVOScreenArguments& arguments) {
        chooserArguments.push_back(arguments);
        return ui::View::make<ui::View>();
    });
    auto tab = showTabBar();
    // Pushes a screen, so that the current screen's view and the tab bar's view are two different
    // places to look in.
    router().goToQuestionDetailViewControllerWithQuestionId("q1");
    settle();
    auto detail = lastMade("ZAVOQuestionDetailViewController");

    int removed = 0;
    router().PopSendViewWithBoardId(16, "浙江省-杭州市", "2016年01月20日", 1, [&] { ++removed; });
    // Checked without settling: the chooser is a view added directly, not a screen with a
    // transition.
    ASSERT_EQ(chooserArguments.size(), 1u);
    EXPECT_EQ(chooserArguments[0].description(),
        "boardId=16&cityString=浙江省-杭州市&dateString=2016年01月20日&fromType=1&removeBlock=<value>");
    (*chooserArguments[0].any<std::function<void()>>("removeBlock"))();
    // Calling the block found in the arguments raises the caller's counter, so it is the caller's
    // own block that was passed on.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(detail->view()->subviews().back()->className(), "View") << "on the current screen only";

    router().PopSendViewWithBoardId(-1, std::nullopt, std::nullopt, 0, nullptr);
    ASSERT_EQ(chooserArguments.size(), 2u);
    // The empty texts and the null block leave no entry at all, while a board id of -1 is passed
    // on as it is.
    EXPECT_EQ(chooserArguments[1].description(), "boardId=-1&fromType=0");
    EXPECT_EQ(tab->view()->subviews().back()->className(), "View") << "over the whole tab bar";
}

TEST_F(ZAVOViewControllerTransManageTest, SheetAndAdvertisementGoOnTheWindow)
{
    // Both factories write into this one record, so the order matters: the sheet is entry 0 and
    // the advertisement entry 1.
    std::vector<ZAVOScreenArguments> requests;
    for (const char* name : { "ZAVOselectItemView", "ZAVOAdView" }) {
        registry().registerView(name, [&requests, name](const ZAVOScreenArguments& arguments) {
            requests.push_back(arguments);
            // Made at 10 by 10 on purpose; the advertisement's later match with the window's
            // bounds can then come only from the router setting its frame.
            auto view = ui::View::make<ui::View>(ui::Rect { 0, 0, 10, 10 });
            view->setAccessibilityIdentifier(name);
            return view;
        });
    }
    showTabBar();
    // A message showing when the sheet comes stays above it.
    ui::HUD::showErrorWithStatus("登录已失效，请重新登录");
    // Filled through the sheet's own callback, which shows that the caller's block reaches the
    // sheet intact.
    std::vector<int64_t> chosen;
    std::vector<ZAVOItemInfo::Ptr> items { std::make_shared<ZAVOItemInfo>(), std::make_shared<ZAVOItemInfo>() };
    router().showSelectItemViewWithItemInfoArray(items, selectInfoSettingInfor { .singleSelect = true }, "选择圈子",
        [&](const std::vector<int64_t>& picked) { chosen = picked; });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].description(), "itemArray=<value>&selectTitle=选择圈子&settingInfo=<value>&sureBlock=<value>");
    // Compares the pointers, so the sheet must get the very same items and not copies of them.
    EXPECT_EQ(requests[0].any<std::vector<ZAVOItemInfo::Ptr>>("itemArray"), items);
    EXPECT_TRUE(requests[0].any<selectInfoSettingInfor>("settingInfo")->singleSelect);
    (*requests[0].any<ZAVOselectItemView::SureBlock>("sureBlock"))({ 1 });
    EXPECT_EQ(chosen, std::vector<int64_t> { 1 });
    // A direct child of the window, so the sheet lies over the tab bar and anything presented from
    // it.
    EXPECT_EQ(window->viewWithIdentifier("ZAVOselectItemView")->superview(), window.get());
    ASSERT_TRUE(ui::HUD::current());
    // The last subview is drawn on top; the message has to keep that place although the sheet was
    // added after it.
    EXPECT_EQ(window->subviews().back().get(), ui::HUD::current()) << "the message is covered";
    // Takes the message down before the advertisement part, which looks at the same window.
    ui::HUD::reset();

    router().showAdvertisement();
    auto* ad = window->viewWithIdentifier("ZAVOAdView");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->superview(), window.get());
    EXPECT_EQ(ad->frame(), window->bounds());
    // The window's bounds are also given to the factory, so the view is told its size before the
    // router places it.
    EXPECT_EQ(requests[1].any<ui::Rect>("frame"), window->bounds());

    // Withheld (a launch on a named screen), nothing covers the window.
    ad->removeFromSuperview();
    // Kept in the router until it is set again, so the end of the test turns it off; later tests
    // would otherwise see no advertisement.
    router().setAdvertisementWithheld(true);
    router().showAdvertisement();
    EXPECT_FALSE(window->viewWithIdentifier("ZAVOAdView"));
    // Still 2, so a withheld advertisement is not even asked for from the registry, let alone
    // added and hidden.
    EXPECT_EQ(requests.size(), 2u);
    router().setAdvertisementWithheld(false);
}

// A recorded order list that also takes the jump to the service orders and counts how often it is
// told to. The screens recorded for the route table lack this interface, and the same route opens
// there all the same.
class ServeOrders : public ZAVORecordedScreen, public virtual ZAVOJumpServeOrderViewProtocol {
public:
    ServeOrders() : ZAVORecordedScreen("ZAVOMineOrderListViewController", {}) {}
    void jumpServeOrderView() override { ++jumps; }
    int jumps = 0;
};

// Checks that the jump happens as part of the opening: once, and before the loop has drawn a frame
// with the wrong list on it.
TEST_F(ZAVOViewControllerTransManageTest, PaidServiceOrdersShowFromTheFirstFrame)
{
    signIn();
    std::shared_ptr<ServeOrders> orders;
    // Registered by hand because `recordScreens` would make a screen without the jump; the factory
    // also keeps the pointer for the checks.
    registry().registerScreen("ZAVOMineOrderListViewController", [&](const ZAVOScreenArguments&) {
        orders = ui::ViewController::make<ServeOrders>();
        return orders;
    });
    showTabBar();
    // Goes by the route's registered name, not by a call on the router, so this covers the
    // registration as well.
    registry().perform("goToServeOrderPayedList");
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->jumps, 1) << "before anything is drawn";
    // Runs the loop on for a while, so that a second jump put off until the screen appears would
    // be counted.
    loop().advance(1);
    EXPECT_EQ(orders->jumps, 1) << "once";
}

// Whatever slashes the host and the path bring along, the joined address must have exactly one
// between them.
TEST_F(ZAVOViewControllerTransManageTest, WebAddressesJoinTheConfiguredHosts)
{
    EXPECT_EQ(ZAVOViewControllerTransManage::webSiteAddress("index.php?m=Mobile&a=level"),
        "http://127.0.0.1:8090/web/index.php?m=Mobile&a=level");
    // Takes the closing slash off the root; the path has none in front either, so the join has to
    // supply it.
    platform::Configuration::shared().setOverride(ZAVOViewControllerTransManage::kWebSiteRootKey, "http://127.0.0.1:8090/web");
    EXPECT_EQ(ZAVOViewControllerTransManage::webSiteAddress("tools/1000"), "http://127.0.0.1:8090/web/tools/1000");
    // Here the path brings the slash and the host has none, and it must not be doubled.
    EXPECT_EQ(ZAVOViewControllerTransManage::secondWebHostAddress("/index.php?m=Mobile&a=counsellor"),
        "http://127.0.0.1:8090/web2/index.php?m=Mobile&a=counsellor");
}

// Screens in other parts of the program ask for routes by name with a set of arguments; this
// checks that the names lead to the router and the values arrive.
TEST_F(ZAVOViewControllerTransManageTest, NamedRoutesReachTheRouter)
{
    signIn();
    recordScreens({ "ZAVOAccountProfileViewController", "ZAVOBaseWebViewController" });
    showTabBar();
    auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
    // Asked under its selector and under its member's name (the selector's first keyword).
    const std::string profile = ZAVOFrameActions::kGoToProfileViewController;
    // The second name is the part before the first colon. With no colon in the selector, `find`
    // gives `npos`, `substr` returns the whole text, and both rounds test the same name.
    for (const std::string& name : { profile, profile.substr(0, profile.find(':')) }) {
        // Without this, the screen from the first name would still satisfy the check for the
        // second.
        made.clear();
        // The id is written as `int64_t` because the arguments keep the type they are given. The
        // result says whether an action was found under the name.
        EXPECT_TRUE(registry().perform(name, { { "uid", int64_t(9) }, { "showShop", false } }));
        settle();
        ASSERT_TRUE(lastMade("ZAVOAccountProfileViewController")) << name;
        EXPECT_EQ(lastMade("ZAVOAccountProfileViewController")->arguments().description(), "showShop=NO&uid=9");
    }
    registry().perform(ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { "url", std::string("http://127.0.0.1:8090/web/x.html") } });
    // The web page is waited for, while the profile above is there after one `settle()`.
    ASSERT_TRUE(wait([&] { return lastMade("ZAVOBaseWebViewController") != nullptr; }));
    EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("url"), "http://127.0.0.1:8090/web/x.html");
    // No title was given, so the argument has to be absent and not present with an empty text.
    EXPECT_FALSE(lastMade("ZAVOBaseWebViewController")->arguments().has("title"));
    // These two are checked for their registration alone; performing them would bring up the
    // prompt or the cart, which other tests cover.
    EXPECT_TRUE(registry().hasAction(ZAVOFrameActions::kGotoLogin));
    EXPECT_TRUE(registry().hasAction(ZAVOFrameActions::kGoToShopCarViewController));
}

} // namespace
