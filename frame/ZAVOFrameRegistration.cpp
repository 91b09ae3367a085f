#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOAdView.h"
#include "frame/ZAVOBaseViewController.h"
#include "frame/ZAVOLaunchGuideViewController.h"
#include "frame/ZAVOScreenRegistry.h"
#include "frame/ZAVOSendViewController.h"
#include "frame/ZAVOselectItemView.h"
#include "platform/foundation/Logger.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace {

// The page name of a statistics action: its "title" (the title bar's text).
std::string pageName(const ZAVOScreenArguments& arguments)
{
    return arguments.text("title").value_or("");
}

} // namespace

void ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // The base screen opens as the frame every screen shares, under the
    // title it is given.
    registry.registerScreen("ZAVOBaseViewController", [](const ZAVOScreenArguments& arguments) {
        auto screen = ui::ViewController::make<ZAVOBaseViewController>();
        screen->loadViewIfNeeded();
        if (auto title = arguments.text("title"))
            screen->titleView()->setTitle(*title);
        return screen;
    });
    // The router shows the selection sheet by this name.
    registry.registerView("ZAVOselectItemView",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> { return ZAVOselectItemView::makeWithArguments(arguments); });
    // Page statistics of every screen, reported by the base screen.
    registry.registerAction("pageBegin",
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::beginLogPageView(pageName(arguments)); });
    registry.registerAction("pageEnd",
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::endLogPageView(pageName(arguments)); });
    // The first screen of a first launch fills the window itself.
    registry.registerScreen("ZAVOLaunchGuideViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOLaunchGuideViewController>();
    }, { .wholeWindow = true });
    // The base composer on its own (its hooks do nothing), for --open.
    registry.registerScreen("ZAVOSendViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOSendViewController>();
    });
    // The launch advertisement, made by the router over the whole window
    // ("frame"); nothing without a stored picture to show.
    registry.registerView("ZAVOAdView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto ad = ui::View::make<ZAVOAdView>(arguments.any<ui::Rect>("frame").value_or(ui::Screen::main().bounds()));
        if (ad->hasPicture())
            return ad;
        ad->removeFromSuperview(); // stops its zoom
        platform::log::info("launch advertisement: no stored picture to show");
        return nullptr;
    });
}
