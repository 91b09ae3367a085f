#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOBaseViewController.h"
#include "frame/ZAVOScreenRegistry.h"
#include "frame/ZAVOselectItemView.h"
#include "platform/sdk/MobClick.h"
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
}
