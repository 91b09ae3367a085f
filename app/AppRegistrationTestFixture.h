#pragma once
// Base of the tests that an area's screens are wired into the app: the
// widget fixture on a phone-sized window, every area registered as at
// start-up, and the router made afresh around each test.
#include "app/AppRegistration.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/ui/navigation/NavigationController.h"

#include <functional>

class AppRegistrationTestFixture : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        AppRegistration::registerAll();
        ZAVOViewControllerTransManage::resetForTests();
    }
    void TearDown() override
    {
        ZAVOViewControllerTransManage::resetForTests();
        ZAVOWidgetTestFixture::TearDown();
    }
    ui::Size screenSize() const override { return { 375, 667 }; }

    // Waits for `done`, letting the manual clock run a second at a time,
    // so that replies and what they start in turn arrive.
    bool settleUntil(const std::function<bool()>& done, int rounds = 10)
    {
        for (int round = 0; round < rounds; ++round) {
            if (wait(done, 1))
                return true;
            settle(1);
            loop().runUntilIdle();
        }
        return done();
    }

    // Runs a route over a fresh stack of one page and answers the one page
    // it pushed (none, with a failure, when it pushed none or several).
    std::shared_ptr<ui::ViewController> pushedBy(const std::function<void()>& go)
    {
        auto nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        window->setRootViewController(nav);
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
        go();
        loop().runUntilIdle();
        EXPECT_EQ(nav->viewControllers().size(), 2u);
        return nav->viewControllers().size() == 2 ? nav->viewControllers().back() : nullptr;
    }
};
