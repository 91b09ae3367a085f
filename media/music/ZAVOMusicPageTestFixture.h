/*
 * Gives every test the same starting point by resetting the shared managers, registering the
 * screens and building a window with home at the bottom of a navigation stack. TearDown lets
 * outstanding replies finish before it resets those managers again. In between, tests reach the
 * page through topAs(), the network question through alert() and answer(), and the sound through
 * the player pointer.
 */
#pragma once
// Base of the music pages' tests: the frame fixture (service stand-in with
// the sample replies, a key window on the manual clock, screenshots), a
// navigation stack in the window that the router pushes onto, the sound
// manager on a scripted player, background play and the bar made afresh,
// Wi-Fi by default, and the touches a user makes.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "media/ZAVOMediaRegistration.h"
#include "media/music/InfoStatusBar.h"
#include "media/music/ZAVOBackgroundPlayManager.h"
#include "media/music/ZAVOMusicTestFixture.h"
#include "media/music/ZAVOSoundManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/media/ZAVODownloadHandler.h"

class ZAVOMusicPageTestFixture : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        noteUndelivered();
        auto scripted = std::make_unique<musictest::ScriptedPlayer>();
        // The pointer is taken before the move because the sound manager owns the player from then
        // on. It may be used until TearDown resets the manager.
        player = scripted.get();
        ZAVOSoundManager::resetForTests(std::move(scripted));
        ZAVOBackgroundPlayManager::resetForTests();
        InfoStatusBar::resetForTests();
        platform::sdk::resetStandInsForTests();
        platform::net::Reachability::sharedManager().setStatus(platform::net::Reachability::Status::ReachableViaWiFi);
        ZAVOViewControllerTransManage::resetForTests();
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOMediaRegistration::registerAll(ZAVOScreenRegistry::shared());
        // home is the root of the stack, so popToRootViewController() is how a test leaves a music
        // page.
        home = ui::ViewController::make<ZAVOBaseViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
        settle();
    }
    void TearDown() override
    {
        // Held replies are let go and handled first, while the managers set up for this test are
        // still in place. If the resets came earlier, a late callback would run against fresh
        // managers.
        server.releaseAll();
        loop().runUntilIdle();
        waitSettling([this] { return delivered(); }, 5);
        ZAVODownloadHandler::resetForTests();
        InfoStatusBar::resetForTests();
        ZAVOBackgroundPlayManager::resetForTests();
        ZAVOSoundManager::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        platform::sdk::resetStandInsForTests();
        // The base was set up first and so goes last, since the steps above still use its server
        // and loop.
        ZAVOFrameTestFixture::TearDown();
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static void onMobileNetwork()
    {
        platform::net::Reachability::sharedManager().setStatus(platform::net::Reachability::Status::ReachableViaWWAN);
    }

    std::shared_ptr<ui::ViewController> topScreen() const
    {
        // Follows presented controllers to the last one, then looks inside it if it is a
        // navigation stack. With an alert over a music page the answer is the alert, so topAs()
        // for the page gives null until the alert has gone.
        std::shared_ptr<ui::ViewController> top = nav;
        while (auto presented = top->presentedViewController())
            top = presented;
        if (auto* stack = dynamic_cast<ui::NavigationController*>(top.get()))
            return stack->topViewController();
        return top;
    }
    template<typename T>
    std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(topScreen()); }
    std::shared_ptr<ui::AlertController> alert() const
    {
        // Null when nothing is presented or when the topmost controller is not an alert, so tests
        // can use it directly to check that no question was asked.
        std::shared_ptr<ui::ViewController> top = nav->presentedViewController();
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(top);
    }
    // Taps the alert's button of that title.
    void answer(const std::string& title)
    {
        settle(0.5); // the alert has come in
        // The ASSERT and the FAIL below leave only this helper. The calling test runs on after a
        // missing alert or button, with the failure recorded.
        auto shown = alert();
        ASSERT_TRUE(shown);
        for (auto& action : shown->actions())
            if (action->title() == title) {
                tapView(*shown->buttonForAction(*action));
                settle(0.5);
                return;
            }
        FAIL() << "no button " << title;
    }

    // The song under way ends (the scripted player reaches its end).
    void songEnds()
    {
        // Length and position are set before finish() so that whoever handles the end already
        // finds no time left: 100 - 100 = 0, shown as "00:00" where the page stops.
        player->length = 100;
        player->position = 100;
        player->finish();
        settle(0.1);
    }

    musictest::ScriptedPlayer* player = nullptr;
    std::shared_ptr<ZAVOBaseViewController> home;
    std::shared_ptr<ui::NavigationController> nav;

};
