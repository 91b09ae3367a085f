#pragma once
// Base of the frame's tests that drive screens and lists as a user does:
// the service stand-in of ZAVOServiceTestFixture (serving the sample
// replies), a key window of the device's size on the manual clock, the
// animator, the HUD, the screen registry and the toggles' settling
// (ZAVOToggleGuard) reset around each test, the
// taps and typing of testsupport/WindowTouchTest.h (a tap lets a tenth of a
// second pass), and a headless screenshot that must not be blank.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/ZAVOToggleGuard.h"
#include "platform/foundation/Folders.h"
#include "platform/net/HttpOperation.h"
#include "platform/render/Renderer.h"
#include "platform/ui/controls/AlertTouchHold.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "testsupport/WindowTouchTest.h"

#include "platform/ui/controls/AlertController.h"
#include "platform/ui/text/TextField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

// A destination standing in for a screen of another part: a titled base
// screen under the class name it was registered for.
class ZAVORecordedScreen : public ZAVOBaseViewController {
public:
    ZAVORecordedScreen(std::string name, ZAVOScreenArguments arguments)
        : m_name(std::move(name))
        , m_arguments(std::move(arguments))
    {
    }
    const ZAVOScreenArguments& arguments() const { return m_arguments; }
    std::string className() const override { return m_name; }

protected:
    void viewDidLoad() override
    {
        ZAVOBaseViewController::viewDidLoad();
        titleView()->setTitle(m_arguments.text("title").value_or(m_name));
    }

private:
    std::string m_name;
    ZAVOScreenArguments m_arguments;
};

class ZAVOFrameTestFixture : public testsupport::WindowTouchTest<ZAVOServiceTestFixture> {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        ui::Animator::reset();
        ui::HUD::reset();
        ui::Window::resetKeyWindow();
        ZAVOScreenRegistry::reset();
        ZAVOToggleGuard::resetShared();
        server.serveFiles(sampleData());
        window = ui::View::make<ui::Window>(ui::Rect { 0, 0, 375, 667 });
        window->setBackgroundColor(ui::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ui::HUD::reset();
        ui::Animator::reset();
        window.reset();
        ui::Window::resetKeyWindow();
        ZAVOScreenRegistry::reset();
        ZAVOToggleGuard::resetShared();
        ZAVOServiceTestFixture::TearDown();
    }

    // Waits for replies while the manual clock moves on by `step` a turn,
    // so that the indicators' own animations can end too (a small step
    // keeps a count-down from running far past the reply it waits for).
    bool waitSettling(const std::function<bool()>& done, double seconds = 10, double step = 0.05)
    {
        for (double waited = 0; !done(); waited += 0.02) {
            if (waited > seconds)
                return false;
            loop().runUntil(done, 0.02);
            loop().advance(step);
        }
        return true;
    }

    // The alert on top of the window, if one shows (alerts present from the
    // container at the root of their screen's stack).
    std::shared_ptr<ui::AlertController> topAlert()
    {
        settle(0.5);
        auto presented = window->rootViewController();
        while (presented && presented->presentedViewController())
            presented = presented->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(presented);
    }
    // A tap on a control of an alert just shown (the login prompt, say)
    // once it takes her taps: none begun within the alert hold of its
    // showing acts on it.
    void tapAlertControl(const ui::View& control)
    {
        settle(ui::AlertTouchHold::kSeconds);
        tapView(control);
    }
    // The button of the alert's action with that title (a failure if none).
    static ui::Button* alertButton(ui::AlertController& alert, const std::string& title)
    {
        for (const auto& action : alert.actions())
            if (action->title() == title) {
                auto* button = alert.buttonForAction(*action);
                EXPECT_NE(button, nullptr) << title;
                return button;
            }
        ADD_FAILURE() << "no action " << title;
        return nullptr;
    }
    // Lists, as a user pulls them.
    // Drags a list (or any scroller) down past the band's threshold and lets go.
    void pullDown(ui::ScrollView& table)
    {
        ui::Point start = centreOf(table);
        double y = start.y - 150;
        window->sendTouch(ui::TouchPhase::Began, { start.x, y });
        while (table.contentOffset().y > -70 && y < start.y + 250) {
            loop().advance(0.01);
            window->sendTouch(ui::TouchPhase::Moved, { start.x, y += 2 });
        }
        loop().advance(0.2);
        window->sendTouch(ui::TouchPhase::Ended, { start.x, y });
        settle(0.7);
    }
    // Scrolls a list to its end and drags it up past it: load-more.
    void pullUp(ui::TableView& table)
    {
        table.setContentOffset(table.maximumContentOffset());
        settle(0.1);
        ui::Point start = centreOf(table);
        double y = start.y + 100;
        window->sendTouch(ui::TouchPhase::Began, { start.x, y });
        for (int i = 0; i < 40; ++i) {
            loop().advance(0.01);
            window->sendTouch(ui::TouchPhase::Moved, { start.x, y -= 4 });
        }
        loop().advance(0.2);
        window->sendTouch(ui::TouchPhase::Ended, { start.x, y });
        settle(0.05);
    }
    static bool loadMoreShowing(ui::TableView& table)
    {
        auto* footer = ui::InfiniteScrollingView::of(table);
        return footer && footer->isShowing();
    }
    static bool loading(ui::TableView& table) { return ZAVOListSupport::isLoading(table); }


    // The HUD's status while it shows, "" otherwise.
    // A page's standard failure while it shows, else null.
    static ZAVOLoadFailureView* shownFailure(const ZAVOBaseViewController& page)
    {
        auto& failure = page.loadFailureView();
        return failure && !failure->isHidden() && failure->superview() ? failure.get() : nullptr;
    }
    // Whether a failure's "点击重试" lies whole inside the window and a tap
    // on its middle reaches it (nothing over it, not cut by an edge).
    bool retryWholeOnScreen(ZAVOLoadFailureView& failure)
    {
        window->layoutForDisplay();
        auto& retry = *failure.retryButton();
        ui::Rect shown = retry.convertRectTo(retry.bounds(), nullptr);
        ui::Rect screen = window->bounds();
        if (retry.isHidden() || shown.minY() < screen.minY() || shown.maxY() > screen.maxY() || shown.minX() < screen.minX()
            || shown.maxX() > screen.maxX())
            return false;
        for (ui::View* hit = window->hitTest({ shown.midX(), shown.midY() }); hit; hit = hit->superview())
            if (hit == &retry)
                return true;
        return false;
    }
    // The failure `page` tells, checked as a user reads it: "网络不给力" with
    // "点击重试" whole on screen while the passing message shows and after it
    // has had its time (the clock moves on by that time). Null when none shows.
    ZAVOLoadFailureView* expectFailureToldWithRetry(const ZAVOBaseViewController& page)
    {
        auto* failure = shownFailure(page);
        EXPECT_TRUE(failure) << "no failure is told";
        if (!failure)
            return nullptr;
        EXPECT_EQ(failure->message(), "网络不给力");
        EXPECT_TRUE(retryWholeOnScreen(*failure)) << "with the message showing";
        settle(ui::HUD::kMaximumDisplayTime);
        EXPECT_TRUE(retryWholeOnScreen(*failure)) << "once the message has been read";
        return failure;
    }
    // Whether a tap on the middle of `view` would reach it (it shows and
    // nothing lies over it there).
    bool tapReaches(const ui::View& view)
    {
        window->layoutForDisplay();
        ui::Rect shown = view.convertRectTo(view.bounds(), nullptr);
        for (ui::View* hit = window->hitTest({ shown.midX(), shown.midY() }); hit; hit = hit->superview())
            if (hit == &view)
                return true;
        return false;
    }
    // Pulls a page's failure down as its list would be pulled.
    void pullFailure(ZAVOLoadFailureView& failure)
    {
        ASSERT_TRUE(failure.pullArea()) << "the failure is not pulled";
        pullDown(*failure.pullArea());
    }
    static std::string hudText()
    {
        ui::HUD* hud = ui::HUD::current();
        return hud && ui::HUD::isVisible() ? hud->status() : std::string();
    }

    // A sample reply with the addresses of the sample service
    // (127.0.0.1:8090) turned into this test's, so its pictures load whether
    // or not a stand-in runs on that port.
    std::string sampleHere(const std::string& sampleFile) const
    {
        std::ifstream in(sampleData() / sampleFile, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), {});
        const std::string sampleBase = "http://127.0.0.1:8090/";
        for (size_t at; (at = body.find(sampleBase)) != std::string::npos;)
            body.replace(at, sampleBase.size(), server.url(""));
        return body;
    }
    // That reply served at `path`.
    void serveSampleHere(const std::string& path, const std::string& sampleFile)
    {
        server.route("*", path, devservice::Reply::json(sampleHere(sampleFile)));
    }

    // Draws the window headless into <test home>/screenshots/NAME.png and
    // checks that the picture holds something: several colours, and more
    // than a sliver of pixels unlike the top-left one.
    void expectScreenshot(const std::string& name)
    {
        auto image = render::Renderer::renderWindow(*window, 2);
        ASSERT_NE(image, nullptr);
        std::filesystem::path folder = platform::Folders::root() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(render::Renderer::writePNG(*image, folder / (name + ".png")));
        auto corner = image->pixelAt(0, image->pixelHeight() - 1);
        std::set<int> colours;
        long differing = 0, total = 0;
        for (int y = 0; y < image->pixelHeight(); y += 3)
            for (int x = 0; x < image->pixelWidth(); x += 3) {
                auto p = image->pixelAt(x, y);
                colours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | (p.b / 16));
                differing += !(p == corner);
                ++total;
            }
        EXPECT_GE(colours.size(), 4u) << name << " looks blank";
        EXPECT_GT(double(differing) / double(total), 0.02) << name << " looks blank";
    }

    // Requests: those sent from now on count for delivered(); a fixture
    // notes the count once its own set-up is done. delivered(): every
    // request since has been answered and its callbacks have run (requests
    // an earlier test left in flight are not waited for).
    void noteUndelivered() { m_undeliveredBefore = platform::net::HttpOperation::undeliveredCount(); }
    bool delivered() const { return platform::net::HttpOperation::undeliveredCount() <= m_undeliveredBefore; }
    bool waitDelivered() { return waitSettling([this] { return delivered(); }); }

    // Destinations of other parts, registered as recorders: each made screen
    // is a ZAVORecordedScreen, kept in `made`, its name and arguments in
    // `performed` beside the recorded actions.
    struct Performed {
        std::string name;
        ZAVOScreenArguments arguments;
    };
    void recordScreens(const std::vector<std::string>& names)
    {
        for (const auto& name : names)
            ZAVOScreenRegistry::shared().registerScreen(name, [this, name](const ZAVOScreenArguments& arguments) {
                performed.push_back({ name, arguments });
                auto screen = ui::ViewController::make<ZAVORecordedScreen>(name, arguments);
                made.push_back(screen);
                return screen;
            });
    }
    // The last recorded screen of that name, if one was made.
    std::shared_ptr<ZAVORecordedScreen> lastMade(const std::string& name) const
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if ((*it)->className() == name)
                return *it;
        return nullptr;
    }
    // Named actions of other parts, registered as recorders.
    void recordActions(const std::vector<std::string>& names)
    {
        for (const auto& name : names)
            ZAVOScreenRegistry::shared().registerAction(name,
                [this, name](const ZAVOScreenArguments& arguments) { performed.push_back({ name, arguments }); });
    }
    std::vector<Performed> performedNamed(const std::string& name) const
    {
        std::vector<Performed> out;
        for (const auto& p : performed)
            if (p.name == name)
                out.push_back(p);
        return out;
    }

    std::vector<Performed> performed;
    std::vector<std::shared_ptr<ZAVORecordedScreen>> made;

private:
    size_t m_undeliveredBefore = 0;
};
