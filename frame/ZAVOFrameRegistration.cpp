#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOAdView.h"
#include "frame/ZAVOBaseViewController.h"
#include "frame/ZAVOLaunchGuideViewController.h"
#include "frame/ZAVOScreenRegistry.h"
#include "frame/ZAVOSendViewController.h"
#include "frame/ZAVOTabBarManage.h"
#include "frame/ZAVOViewControllerTransManage.h"
#include "frame/ZAVOselectItemView.h"
#include "platform/foundation/Logger.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace {

ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }

// A router operation other parts call by name, under its selector and
// under its member's name.
void registerRoute(ZAVOScreenRegistry& registry, const std::string& selector, const ZAVOScreenRegistry::Action& action)
{
    registry.registerAction(selector, action);
    if (auto colon = selector.find(':'); colon != std::string::npos) {
        std::string member = selector.substr(0, colon);
        // "…WithAccountUid:showShop:" and its member share the first keyword.
        registry.registerAction(member, action);
    }
}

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

    // The main tab bar: one for the whole run, filling the window.
    registry.registerScreen("ZAVOUITabBarController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ZAVOTabBarManage::sharedInstance().mainViewController();
    }, { .wholeWindow = true });

    registerRoute(registry, "gotoLogin", [](const ZAVOScreenArguments&) { router().gotoLogin(); });
    registerRoute(registry, "goToShopCarViewController", [](const ZAVOScreenArguments&) { router().goToShopCarViewController(); });
    registerRoute(registry, "goToServeOrderPayedList", [](const ZAVOScreenArguments&) { router().goToServeOrderPayedList(); });
    registerRoute(registry, "goToProfileViewControllerWithAccountUid:showShop:", [](const ZAVOScreenArguments& arguments) {
        if (auto uid = arguments.integer("uid"))
            router().goToProfileViewControllerWithAccountUid(*uid, arguments.flag("showShop").value_or(false));
    });
    // Asking a question: the guide's presented stack, the ask-a-doctor page,
    // the composer on the calling screen's stack ("vc", held weakly).
    registerRoute(registry, "goToAskGuideViewControllerWithQuestionInfo:", [](const ZAVOScreenArguments& arguments) {
        router().goToAskGuideViewControllerWithQuestionInfo(arguments.any<platform::Json>("questionInfo"));
    });
    registerRoute(registry, "gotoAskDoctorViewController", [](const ZAVOScreenArguments&) { router().gotoAskDoctorViewController(); });
    registerRoute(registry, "gotoPutQuestionViewControllerWithQuestionType:coinsNubmer:vc:questionInfo:",
        [](const ZAVOScreenArguments& arguments) {
            auto vc = arguments.any<std::weak_ptr<ui::ViewController>>("vc").value_or(std::weak_ptr<ui::ViewController>()).lock();
            router().gotoPutQuestionViewControllerWithQuestionType(int16_t(arguments.integer("questionType").value_or(1)),
                arguments.integer("coinsNubmer").value_or(0), vc.get(), arguments.any<platform::Json>("questionInfo"));
        });
    registerRoute(registry, "goToGoldMissionViewController", [](const ZAVOScreenArguments&) { router().goToGoldMissionViewController(); });
    registerRoute(registry, "gotoWebViewControllerWithUrl:title:", [](const ZAVOScreenArguments& arguments) {
        if (auto url = arguments.text("url"))
            router().gotoWebViewControllerWithUrl(*url, arguments.text("title"));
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
