#pragma once
// Bases of the coin pages' tests. ZAVOCoinsStackTestFixture: the router
// fixture (service stand-in with the sample replies, a 375 x 667 key window
// on the manual clock), the device in China Standard Time, the count poll
// kept quiet, the frame's and the coin pages registered, and a navigation
// stack in the window that the router pushes onto. ZAVOCoinsScreenTestFixture
// adds a signed-in user with 1260 gold coins.
#include "coins/ZAVOCoinsRegistration.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <memory>
#include <string>

class ZAVOCoinsStackTestFixture : public ZAVORouterTestFixture {
protected:
    // The service's path of a user's profile (the coin counts).
    static constexpr const char* kProfilePath = "/rest/user/profile/view.json";

    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        prepareScreenTest();
        ZAVOCoinsRegistration::registerAll(registry());
        nav = makeRootStack();
    }
    void TearDown() override
    {
        server.releaseAll();
        waitSettling([this] { return delivered(); }, 5);
        nav.reset();
        ZAVORouterTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    std::shared_ptr<ui::ViewController> topScreen() const { return nav->topViewController(); }
    template<class T>
    std::shared_ptr<T> top() const { return std::dynamic_pointer_cast<T>(topScreen()); }

    std::shared_ptr<ui::NavigationController> nav;
};

class ZAVOCoinsScreenTestFixture : public ZAVOCoinsStackTestFixture {
protected:
    static constexpr int32_t kMe = 103001;
    static constexpr int32_t kCoins = 1260;

    void SetUp() override
    {
        ZAVOCoinsStackTestFixture::SetUp();
        ZAVOSystemSettingRead::resetForTests();
        me = signIn(kMe);
        me->setCoins(kCoins);
        settle();
    }
    void TearDown() override
    {
        server.releaseAll();
        waitSettling([this] { return delivered(); }, 5);
        me.reset();
        ZAVOSystemSettingRead::resetForTests();
        ZAVOCoinsStackTestFixture::TearDown();
    }

    // Seconds from now to the next local midnight on the manual clock.
    static double secondsToMidnight()
    {
        auto calendar = platform::Calendar::current();
        auto now = platform::Date::now();
        auto midnight = calendar.dateByAddingDays(calendar.startOfDay(now), 1);
        return midnight.timeIntervalSince1970() - now.timeIntervalSince1970();
    }
    // Whether an image view shows the named picture.
    static bool shows(const ui::ImageView& view, const std::string& name)
    {
        return view.image() && view.image() == ui::Image::imageNamed(name);
    }

    Account::Ptr me;
};
