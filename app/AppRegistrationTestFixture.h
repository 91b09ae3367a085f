#pragma once
// Base of the tests that an area's screens are wired into the app: the
// widget fixture on a phone-sized window, every area registered as at
// start-up, and the router made afresh around each test.
#include "app/AppRegistration.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"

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
};
