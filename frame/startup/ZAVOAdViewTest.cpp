/*
 * Checks the launch advertisement from the stored record to the screen it opens. The fixture
 * serves a sample picture from the test server, makes the view through the screen registry as the
 * router does, and replaces the named routes with recorders that write into one list. Most tests
 * then move time on with settle() and compare the view's superview, its zoom and that list. Later
 * tests go through the router itself, and one of them puts the real routes back to see which
 * screen is pushed. The picture has to be stored before a view is made, because the view reads it
 * in its constructor.
 */
#include "frame/startup/ZAVOAdView.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Application.h"
#include "service/media/Attachment.h"
#include "service/system/WelcomePicture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::Json;

// The router's named routes are recorders unless a test puts the real ones
// back (ZAVOFrameRegistration::registerAll).
class ZAVOAdViewTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        for (const char* route : { ZAVOFrameActions::kGotoBoardWithBoardId, ZAVOFrameActions::kGotoAskViewController,
                 ZAVOFrameActions::kGoToKnowledgeViewController, ZAVOFrameActions::kGotoWebViewControllerWithUrl,
                 ZAVOFrameActions::kGoToQuestionDetailViewController, ZAVOFrameActions::kGoToTopicDetailViewController }) {
            // Copied into a string that the recorder captures by value, since the recorder is
            // called long after this loop has ended.
            std::string name = route;
            ZAVOScreenRegistry::shared().registerAction(name, [this, name](const ZAVOScreenArguments& arguments) {
                // An entry is the action's name, followed by a space and the arguments if there
                // are any, such as the board action with "boardId=12".
                routes.push_back(name + (arguments.keys().empty() ? "" : " " + arguments.description()));
            });
        }
    }
    // The sample advertisement fetched from the service with its picture.
    std::shared_ptr<WelcomePicture> storeSamplePicture()
    {
        std::ifstream file(sampleData() / "rest" / "admin" / "welcomePicture" / "get.json");
        Json reply = Json::parse(file);
        // The sample's own picture address is replaced, so the image download also goes to the
        // test server.
        reply["result"]["attachmentList"][0]["fileUrl"] = server.url("images/welcome.png");
        server.route("GET", std::string("/rest/") + WelcomePicture::kGetPath, devservice::Reply::json(reply.dump()));
        bool fetched = false;
        // The failure callback stays empty; a failed fetch shows as the wait below running out
        // with fetched still false.
        WelcomePicture::retrieveWelcomePictureSuccess([&] { fetched = true; }, [](const platform::Error&) {});
        EXPECT_TRUE(wait([&] { return fetched; }));
        auto picture = platform::store::Context::defaultContext().findFirst<WelcomePicture>();
        // The image bytes can arrive after the record does. Without this wait a view could be made
        // too early and would count as having no picture.
        EXPECT_TRUE(wait([&] { return picture && picture->attachments().front()->image().has_value(); }));
        return picture;
    }
    // Gives null when the registry refuses to make the view for want of a picture, and then adds
    // nothing to the window.
    std::shared_ptr<ZAVOAdView> show()
    {
        auto view = std::dynamic_pointer_cast<ZAVOAdView>(
            ZAVOScreenRegistry::shared().makeView("ZAVOAdView", ZAVOScreenArguments().setAny("frame", window->bounds())));
        if (view)
            window->addSubview(view);
        return view;
    }

    std::vector<std::string> routes;
};

TEST_F(ZAVOAdViewTest, ThePictureFillsTheWindowUnderTheSkipButton)
{
    storeSamplePicture();
    auto ad = show();
    ASSERT_TRUE(ad);
    window->layoutForDisplay();
    EXPECT_EQ(ad->backImgView()->frame(), window->bounds());
    EXPECT_EQ(ad->backImgView()->contentMode(), ui::ContentMode::ScaleToFill);
    ASSERT_TRUE(ad->backImgView()->image());
    // The width comes from the decoded image, so it shows that the served bytes went through the
    // store into the view.
    EXPECT_EQ(ad->backImgView()->image()->pixelWidth(), 750);
    auto& skip = ad->skipButton();
    EXPECT_EQ(skip->frame(), (ui::Rect { 375 - 30 - 60, 30, 60, 30 }));
    EXPECT_EQ(skip->titleForState(ui::ControlState::Normal), "跳过");
    EXPECT_EQ(skip->cornerRadius(), 15);
    EXPECT_EQ(skip->borderWidth(), 2);
    EXPECT_EQ(skip->titleLabel()->font().pointSize(), 12);
    EXPECT_TRUE(ui::Animator::hasAnimation(ad->backImgView().get(), ZAVOAdView::kZoomKey));
}

TEST_F(ZAVOAdViewTest, ZoomsInAndOutForFiveSecondsThenLeaves)
{
    storeSamplePicture();
    auto ad = show();
    ASSERT_TRUE(ad);
    auto scale = [&] { return ui::Animator::read(*ad->backImgView(), ui::AnimatedProperty::Scale)[0]; };
    // The zoom turns round at 2.5 seconds, where the scale is at its largest.
    settle(2.5);
    EXPECT_NEAR(scale(), 1.1, 0.002);
    // 2.5 + 2.4 = 4.9 seconds: the picture is almost back to 1.0 and the view has a tenth of a
    // second left.
    settle(2.4);
    EXPECT_EQ(ad->superview(), window.get()) << "still there just before five seconds";
    EXPECT_LT(scale(), 1.01);
    // Now 5.1 seconds, just past the end, so the completion has removed the view by itself without
    // opening a route.
    settle(0.2);
    EXPECT_EQ(ad->superview(), nullptr);
    EXPECT_TRUE(routes.empty());
}

TEST_F(ZAVOAdViewTest, SkipClosesAtOnceAndOnlyOnce)
{
    storeSamplePicture();
    auto ad = show();
    settle(1);
    // { 30, 15 } is the middle of the 60 x 30 button, converted to window coordinates for the tap.
    window->tap(ad->skipButton()->convertPointTo({ 30, 15 }, nullptr));
    EXPECT_EQ(ad->superview(), nullptr);
    EXPECT_FALSE(ui::Animator::hasAnimation(ad->backImgView().get(), ZAVOAdView::kZoomKey)) << "the zoom stops with it";
    EXPECT_TRUE(routes.empty()) << "skipping opens nothing";

    // A tap just before the zoom ends, which then ends too: one route, one removal.
    auto second = show();
    // Leaves 0.02 seconds of the zoom. The half second after the tap runs past its end, so a
    // completion that still acted on the view would show here.
    settle(4.98);
    ZAVOFrameTestFixture::tapView(*second, 0);
    settle(0.5);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(routes.size(), 1u);
}

TEST_F(ZAVOAdViewTest, ATapOpensTheJumpAndAlwaysCloses)
{
    auto picture = storeSamplePicture();
    // An empty route or openedUrl means that nothing of that kind may happen; cases with both
    // empty only close the view.
    struct Case {
        int16_t jumpType;
        std::string jumpValue;
        std::string route;
        std::string openedUrl;
    };
    for (const auto& c : std::vector<Case> {
             { 0, "12", "", "" },
             { 1, "12", std::string(ZAVOFrameActions::kGotoBoardWithBoardId) + " boardId=12", "" },
             { 1, "12; DROP", "", "" },
             { 1, "+-5", "", "" },
             { 2, "1", ZAVOFrameActions::kGotoAskViewController, "" },
             { 2, "2", ZAVOFrameActions::kGoToKnowledgeViewController, "" },
             { 2, "3", "", "" },
             { 2, "二", "", "" },
             { 3, "http://127.0.0.1:8090/web/activity/1",
                 std::string(ZAVOFrameActions::kGotoWebViewControllerWithUrl) + " url=http://127.0.0.1:8090/web/activity/1", "" },
             { 4, "https://activity.example/spring", "", "https://activity.example/spring" },
             { 4, "javascript:alert(1)", "", "" },
             { 4, "weixin://dl/moments", "", "" },
             { 5, "q-20150901", std::string(ZAVOFrameActions::kGoToQuestionDetailViewController) + " questionId=q-20150901", "" },
             { 5, "", "", "" },
             { 6, "t-77", std::string(ZAVOFrameActions::kGoToTopicDetailViewController) + " topicId=t-77&topicType=6", "" },
             { 6, "t\n77", "", "" },
             { 7, "12", "", "" },
         }) {
        SCOPED_TRACE(std::to_string(c.jumpType) + " " + c.jumpValue);
        // Both records are emptied for each case, because the checks below compare whole lists and
        // would trip over an earlier case's entry.
        routes.clear();
        ui::Application::shared().reset();
        // Changing the stored record is enough: each new view looks it up again, so no second
        // fetch is needed.
        picture->setJumpType(c.jumpType);
        picture->setJumpValue(c.jumpValue);
        auto ad = show();
        ASSERT_TRUE(ad);
        // Half a second is well inside the five of the zoom, so it is the tap that closes the
        // view.
        settle(0.5);
        ZAVOFrameTestFixture::tapView(*ad, 0);
        EXPECT_EQ(ad->superview(), nullptr) << "a tap always closes";
        EXPECT_EQ(routes, c.route.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.route });
        const auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(opened, c.openedUrl.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.openedUrl });
    }
}

TEST_F(ZAVOAdViewTest, TheRouterShowsItOverTheTabBarWithACrossDissolve)
{
    storeSamplePicture();
    showTabBar();
    router().showAdvertisement();
    // The last subview is the topmost one, which is how the advertisement comes to cover the tab
    // bar.
    auto ad = std::dynamic_pointer_cast<ZAVOAdView>(window->subviews().back());
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->frame(), window->bounds());
    // The picture is still growing at this moment, so the screenshot depends on this exact delay.
    settle(0.8);
    expectScreenshot("advertisement");
    // 0.8 + 4.5 = 5.3 seconds, past the end of the zoom.
    settle(4.5);
    EXPECT_EQ(ad->superview(), nullptr) << "gone once the zoom has run";
    EXPECT_EQ(window->rootViewController(), ZAVOTabBarManage::sharedInstance().mainViewController());
}

TEST_F(ZAVOAdViewTest, TheRouterPrefersTheAppDelegatesWindowToTheKeyWindow)
{
    storeSamplePicture();
    // A second window beside the fixture's own, so that the two possible hosts can be told apart.
    auto appWindow = ui::View::make<ui::Window>(window->bounds());
    AppDelegate::shared().setWindow(appWindow);
    router().showAdvertisement();
    ASSERT_FALSE(appWindow->subviews().empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOAdView>(appWindow->subviews().back()));
    EXPECT_EQ(window->viewWithIdentifier("ZAVOAdView"), nullptr);
    // Removing the view also stops its zoom, which would otherwise still be running when the test
    // ends.
    appWindow->subviews().back()->removeFromSuperview();
}

TEST_F(ZAVOAdViewTest, ATapOpensItsScreenThroughTheRouter)
{
    auto picture = storeSamplePicture();
    // Puts the real routes in place of the recorders from SetUp, so a tap now reaches the router's
    // own methods.
    ZAVOFrameRegistration::registerAll(registry());
    struct Case {
        int16_t jumpType;
        std::string jumpValue;
        std::string screen;
        std::string arguments;
    };
    // Only jumps that end in a screen on the home tab's stack; the web page and outside addresses
    // are checked with the recorders above.
    const std::vector<Case> cases {
        { 1, "12", "ZAVOBoardTopicListViewController", "boardId=12" },
        { 2, "1", "ZAVOAskQuestionViewController", "" },
        { 2, "2", "ZAVOKnowLedgeViewController", "" },
        { 5, "q-20150901", "ZAVOQuestionDetailViewController", "questionId=q-20150901" },
        { 6, "t-77", "ZAVOTopicDetailViewController", "topicId=t-77&topicType=6" },
    };
    for (const auto& c : cases)
        recordScreens({ c.screen });
    signIn();
    showTabBar();
    auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        picture->setJumpType(c.jumpType);
        picture->setJumpValue(c.jumpValue);
        router().showAdvertisement();
        settle(0.8);
        auto ad = std::dynamic_pointer_cast<ZAVOAdView>(window->subviews().back());
        ASSERT_TRUE(ad);
        ZAVOFrameTestFixture::tapView(*ad, 0);
        settle();
        EXPECT_EQ(ad->superview(), nullptr);
        auto screen = lastMade(c.screen);
        ASSERT_TRUE(screen);
        // The arguments have passed from the jump through the registry and the router, and must
        // reach the screen unchanged.
        EXPECT_EQ(screen->arguments().description(), c.arguments);
        EXPECT_EQ(home->topViewController(), screen) << "pushed on the home tab";
        // Back to the root, so the next case starts from the same stack and its top screen can
        // only be its own.
        home->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOAdViewTest, NothingToShowWithoutAStoredPicture)
{
    EXPECT_EQ(show(), nullptr);
    auto picture = storeSamplePicture();
    // Three bytes that are no image: the attachment has data, but decoding gives nothing, so this
    // takes another path than the empty store above.
    picture->attachments().front()->setImage(platform::store::Data { 'n', 'o', 't' });
    EXPECT_EQ(show(), nullptr) << "an image that does not decode";
    // Both refused views had started their zoom in the constructor; a count of zero shows that the
    // registry's factory stopped them before dropping them.
    EXPECT_EQ(ui::Animator::runningCount(), 0u);
}

} // namespace
