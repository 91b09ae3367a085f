#pragma once
// Base of the account area's tests: the frame fixture (service stand-in with
// the sample replies, a 375 x 667 key window on the manual clock, the HUD,
// screenshots), the app delegate owning that window, a fresh router, tab
// bar, login prompt and outside-library stand-ins, the frame's and the
// area's screens registered, a home stack the router pushes onto, and the
// touches and typing of a user.
#include "account/ZAVOAccountRegistration.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Uuid.h"
#include "platform/net/HttpOperation.h"
#include "platform/sdk/MobClick.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "service/account/Account.h"
#include "service/media/ZAVODownloadHandler.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class ZAVOAccountTestFixture : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        noteUndelivered();
        resetShared();
        // The count poll of a new user would only add requests to the record.
        server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOAccountRegistration::registerAll(ZAVOScreenRegistry::shared());
        AppDelegate::shared().setWindow(window);
        home = ui::ViewController::make<ZAVOBaseViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        router().setTopViewController(nav);
        settle();
    }
    void TearDown() override
    {
        server.releaseAll();
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        loop().runUntilIdle();
        waitSettling([this] { return delivered(); }, 5);
        // Count-downs still running end before the next test.
        loop().advance(31);
        loop().runUntil([] { return false; }, 0.05);
        resetShared();
        ZAVOFrameTestFixture::TearDown();
    }

    static void resetShared()
    {
        ZAVOPromptLoginView::resetForTests();
        ZAVOTabBarManage::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        AppDelegate::resetForTests();
        ZAVODownloadHandler::resetForTests();
        platform::sdk::resetStandInsForTests();
        ui::Application::shared().reset();
        ui::Keyboard::shared().reset();
    }

    // The service's paths that several of the area's tests stand in for.
    static constexpr const char* kCodePath = "/rest/authcode/send.json";
    static constexpr const char* kFollowCountPath = "/rest/follow/count.json";
    static constexpr const char* kProfileViewPath = "/rest/user/profile/view.json";

    // Requests to the service's interfaces ("/rest/..."), leaving out the
    // pictures the rows load from the same stand-in.
    size_t serviceRequestCount() const
    {
        size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path.rfind("/rest/", 0) == 0;
        return count;
    }

    static ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }

    // --- who uses the app --------------------------------------------------
    Account::Ptr signIn(int32_t uid = 57)
    {
        auto me = context().insert<Account>();
        me->setUid(uid);
        me->setNickname("小雨妈妈");
        Account::initUserDefaultWithUid(uid, "0123456789abcdef0123456789abcdef");
        return me;
    }

    // --- screens -----------------------------------------------------------
    // Pushes a registered screen onto the home stack, as the router does.
    template<typename T>
    std::shared_ptr<T> open(const std::string& name, const ZAVOScreenArguments& arguments = {})
    {
        auto screen = ZAVOScreenRegistry::shared().makeScreen(name, arguments);
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, true);
        settle();
        return std::dynamic_pointer_cast<T>(screen);
    }
    // Destinations of other parts: recordScreens and performedNamed of the
    // frame fixture.
    static size_t events(const std::string& eventId)
    {
        size_t n = 0;
        for (const auto& call : platform::sdk::MobClick::log().calls())
            n += call.name == "event" && call.arguments.value("eventId", "") == eventId;
        return n;
    }

    // --- touches and typing -----------------------------------------------
    // Typing as the keyboard does: a tap on the field, then the text.
    void type(ui::TextField& field, const std::string& text)
    {
        if (!field.isFirstResponder())
            tapView(field);
        field.insertText(text);
        settle(0.1);
    }
    std::shared_ptr<ui::AlertController> alertOf(ui::ViewController&) { return topAlert(); }
    void tapAlertAction(ui::AlertController& alert, const std::string& title)
    {
        if (auto* button = alertButton(alert, title)) {
            tapView(*button);
            settle();
        }
    }

    // --- waiting -----------------------------------------------------------
    // Waits for replies as the frame fixture does, the clock moving on
    // 0.01 s a turn, so a wait ends within a hundredth of a second of what
    // it waits for: the area's tests read count-down titles and passing
    // messages at that moment.
    bool waitSettling(const std::function<bool()>& done, double seconds = 10)
    {
        return ZAVOFrameTestFixture::waitSettling(done, seconds, 0.01);
    }
    // Waits until the button shows `title` (count-down values come from a
    // background tick through the main loop).
    bool waitTitle(const ui::Button& button, const std::string& title)
    {
        return waitSettling([&] { return button.currentTitle() == title; }, 5);
    }
    static bool isUuid(const std::string& text)
    {
        if (text.size() != 36)
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        }
        return true;
    }

    std::shared_ptr<ZAVOBaseViewController> home;
    std::shared_ptr<ui::NavigationController> nav;

};
