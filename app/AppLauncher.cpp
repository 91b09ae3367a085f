#include "app/AppLauncher.h"

#include "frame/base/ZAVOBaseViewWithCollcetionView.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/ui/web/WebView.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A plain screen that shows one registered view, below the status bar, and
// loads it as the screen that hosts it would when making it loaded nothing.
class ViewHostController : public ui::ViewController {
public:
    ViewHostController(std::shared_ptr<ui::View> hosted, std::string name, bool load)
        : m_hosted(std::move(hosted))
        , m_name(std::move(name))
        , m_load(load)
    {
    }
    std::string className() const override { return m_name; }

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::rgb(244, 244, 244));
        if (m_hosted->frame().isEmpty())
            m_hosted->setFrame(ui::Screen::main().bounds());
        // Nothing of the view under the clock: it moves down, and one as
        // high as the screen gives up the status bar's height.
        if (m_hosted->top() < kStatusBarHeight) {
            double screen = ui::Screen::main().bounds().height();
            m_hosted->setTop(kStatusBarHeight);
            if (m_hosted->bottom() > screen)
                m_hosted->setHeight(std::max(screen - kStatusBarHeight, 0.0));
        }
        view()->addSubview(m_hosted);
        // Only a list that can load itself; without the loading HUD, which
        // nothing would take away from a list without that hook.
        if (!m_load || !dynamic_cast<ZAVOViewControllerProtocol*>(m_hosted.get()))
            return;
        if (auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(m_hosted))
            list->refreshWithShowLoading(false);
        else if (auto grid = std::dynamic_pointer_cast<ZAVOBaseViewWithCollcetionView>(m_hosted))
            grid->refreshWithShowLoading(false);
    }

private:
    static constexpr double kStatusBarHeight = 20;
    std::shared_ptr<ui::View> m_hosted;
    std::string m_name;
    bool m_load;
};

bool inFlight()
{
    return platform::net::HttpOperation::undeliveredCount() > 0 || ui::ImageLoader::shared().pendingCount() > 0
        || ui::WebView::pendingPictureCount() > 0 || ui::WebContentProcess::pendingAnswerCount() > 0
        || UIImageGrayImage::pendingBlurCount() > 0
        || ZAVOPlayerView::pendingStillCount() > 0;
}

} // namespace

const char* AppLauncher::usage() { return "usage: zavo [--open NAME[?key=value&...]] [--screenshot FILE] [--zoom Z]"; }

std::optional<AppLauncher::Options> AppLauncher::parse(int argc, const char* const* argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (arg == "--open" && i + 1 < argc) {
            o.open = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc) {
            char* end = nullptr;
            o.zoom = std::strtod(argv[++i], &end);
            if (!end || *end || !(o.zoom >= 0.25 && o.zoom <= 4))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

bool AppLauncher::canOpen(const std::string& target, std::string& message)
{
    std::string name = target.substr(0, target.find('?'));
    auto& registry = ZAVOScreenRegistry::shared();
    if (!ZAVOScreenRegistry::isValidName(name) || !(registry.hasScreen(name) || registry.hasView(name))) {
        message = "zavo: no screen named " + name;
        return false;
    }
    return true;
}

std::optional<AppLauncher::Opened> AppLauncher::open(const std::string& target, std::string& message)
{
    if (!canOpen(target, message))
        return std::nullopt;
    size_t q = target.find('?');
    std::string name = target.substr(0, q);
    auto arguments = q == std::string::npos ? ZAVOScreenArguments() : ZAVOScreenArguments::fromQuery(std::string_view(target).substr(q + 1));
    auto& registry = ZAVOScreenRegistry::shared();
    Opened opened;
    opened.name = name;
    if (registry.hasScreen(name)) {
        opened.screen = registry.makeScreen(name, arguments);
    } else {
        // A view that sent no request of its own as it was made is loaded by
        // its page; one that did is left to it.
        size_t sentBefore = platform::net::HttpOperation::undeliveredCount();
        if (auto view = registry.makeView(name, arguments)) {
            bool sentNothing = platform::net::HttpOperation::undeliveredCount() == sentBefore;
            opened.screen = std::make_shared<ViewHostController>(view, name, sentNothing);
        }
    }
    if (!opened.screen) {
        message = "zavo: " + name + " made nothing";
        return std::nullopt;
    }
    // The screen asked for is what shows: no launch advertisement over it
    // (main withholds it before the launch; this covers a later open).
    ZAVOViewControllerTransManage::sharedInstance().setAdvertisementWithheld(true);
    if (registry.isWholeWindow(name)) {
        opened.root = opened.screen;
        return opened;
    }
    auto& tabs = ZAVOTabBarManage::sharedInstance();
    opened.root = tabs.mainViewController();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs.mainViewController()->selectedViewController());
    if (!navigation) {
        message = "zavo: no tab to open " + name + " on";
        return std::nullopt;
    }
    opened.screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(opened.screen, false);
    return opened;
}

bool AppLauncher::waitUntilQuiet(double timeoutSeconds)
{
    auto& loop = platform::RunLoop::main();
    auto settle = [&] {
        loop.runUntilIdle();
        bool done = loop.runUntil([] { return !inFlight(); }, timeoutSeconds);
        // Completions may have started animations (and delayed work). A
        // transition is waited for; an animation longer than any transition
        // is the screen's own show (the launch advertisement's zoom, whose
        // end takes it away) and is drawn where it stands.
        loop.runUntilIdle();
        loop.runUntil([] { return ui::Animator::runningCount(kLongestTransition) == 0; }, timeoutSeconds);
        ui::Animator::finishAll(kLongestTransition);
        loop.runUntilIdle();
        return done;
    };
    bool done = settle();
    // What a reply shows may load more as it is laid out (rows ask for their
    // pictures), and a page may end its loading state a moment later (a
    // HUD dismissed after a short delay): lay out, and let timers due soon
    // run, until nothing new starts. Repeating timers (a caret, a carousel)
    // keep firing, so this has a bound of its own.
    constexpr double kSoon = 1.0, kSoonBound = 2.0;
    const double until = loop.now() + kSoonBound;
    while (done) {
        if (auto window = ui::Window::keyWindow())
            window->layoutForDisplay();
        double next = loop.secondsUntilNextTimer();
        if (!inFlight() && (next > kSoon || loop.now() >= until))
            break;
        if (!inFlight())
            loop.runFor(std::max(next, 0.01));
        done = settle();
    }
    return done;
}
