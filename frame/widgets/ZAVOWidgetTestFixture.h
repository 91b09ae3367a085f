#pragma once
// Fixture of the widget tests: the service stand-in, settings, store and
// manual clock of ZAVOServiceTestFixture, a 320 x 568 device and key window
// (the screen size the widgets' own examples use; a subclass may ask for
// another with screenSize()), the device time zone
// pinned to Shanghai, and a fresh screen registry, animator, HUD, menu and
// pasteboard per test; taps and typing of testsupport/WindowTouchTest.h (a
// tap leaves the clock where it is).
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"
#include "service/account/Account.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "testsupport/WindowTouchTest.h"

#include <algorithm>

class ZAVOWidgetTestFixture : public testsupport::WindowTouchTest<ZAVOServiceTestFixture> {
public:
    // The darkest luma (0 black .. 255 white) in `area` of the window as
    // drawn: how far a text's strokes stand out from a white ground.
    static int darkestLumaIn(ui::Window& window, ui::Rect area)
    {
        window.layoutForDisplay();
        auto shot = ui::snapshotView(window, 1);
        int darkest = 255;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
                auto p = shot->pixelAt(x, y);
                darkest = std::min(darkest, (p.r * 299 + p.g * 587 + p.b * 114) / 1000);
            }
        return darkest;
    }

protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        tapSettleSeconds = 0;
        m_savedDevice = platform::DeviceProfile::current();
        auto& device = platform::DeviceProfile::current();
        ui::Size screen = screenSize();
        device.screenWidth = screen.width, device.screenHeight = screen.height, device.systemVersion = "9.0";
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        ZAVOScreenRegistry::reset();
        ZAVOSystemSettingRead::resetForTests();
        ui::Animator::reset();
        ui::HUD::reset();
        ui::MenuController::shared().reset();
        ui::Pasteboard::general().reset();
        ui::Application::shared().reset();
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearFailedURLs();
        ui::Window::resetKeyWindow();
        window = ui::View::make<ui::Window>(ui::Rect { 0, 0, screen.width, screen.height });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ui::MenuController::shared().reset();
        ui::HUD::reset();
        ui::Animator::reset();
        window.reset();
        ui::Window::resetKeyWindow();
        ZAVOScreenRegistry::reset();
        ZAVOSystemSettingRead::resetForTests();
        platform::TimeZone::resetDefault();
        platform::DeviceProfile::current() = m_savedDevice;
        ZAVOServiceTestFixture::TearDown();
    }

    virtual ui::Size screenSize() const { return { 320, 568 }; }
    // A stored account (not saved to disk).
    std::shared_ptr<Account> account(int32_t uid, const std::string& nickname = "小雨妈妈")
    {
        auto a = platform::store::Context::defaultContext().insert<Account>();
        a->setUid(uid);
        a->setNickname(nickname);
        return a;
    }
    // The view drawn alone on white: how many pixels are not white.
    static int inkedPixels(ui::View& view)
    {
        view.layoutIfNeeded();
        auto image = ui::snapshotView(view, 1, true);
        int n = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                auto p = image->pixelAt(x, y);
                n += p.r < 245 || p.g < 245 || p.b < 245;
            }
        return n;
    }

private:
    platform::DeviceProfile m_savedDevice;
};
