#include "frame/startup/ZAVOFrameRegistration.h"

#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOSendViewController.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOAdView.h"
#include "frame/startup/ZAVOLaunchGuideViewController.h"
#include "frame/startup/ZAVOLocationManager.h"
#include "frame/startup/ZAVOSystemHandle.h"
#include "frame/widgets/MJPhotoToolbar.h"
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "frame/widgets/ZAVOCityPickerView.h"
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "frame/widgets/ZAVOFullTextViewController.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "frame/widgets/ZAVOVerticalSelectView.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/SplitList.h"
#include "platform/sdk/MobClick.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "service/questions/Answer.h"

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
    return arguments.text(ZAVOArgumentKeys::kTitle).value_or("");
}

} // namespace

void ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // Every photo browser of the app has the app's bottom bar.
    ui::PhotoBrowser::setToolbarFactory([](ui::Rect frame) -> std::shared_ptr<ui::PhotoBrowser::Toolbar> {
        return ui::View::make<MJPhotoToolbar>(frame);
    });
    // The base screen opens as the frame every screen shares, under the
    // title it is given.
    registry.registerScreen("ZAVOBaseViewController", [](const ZAVOScreenArguments& arguments) {
        auto screen = ui::ViewController::make<ZAVOBaseViewController>();
        screen->loadViewIfNeeded();
        if (auto title = arguments.text(ZAVOArgumentKeys::kTitle))
            screen->titleView()->setTitle(*title);
        return screen;
    });
    // The whole of a text a row shows cut: "text", "titleString" and
    // "allLinksActive" (a system user's text).
    registry.registerScreen("ZAVOFullTextViewController", [](const ZAVOScreenArguments& arguments) {
        return ui::ViewController::make<ZAVOFullTextViewController>(arguments.text(ZAVOArgumentKeys::kText).value_or(""),
            arguments.text(ZAVOArgumentKeys::kTitleString).value_or(""), arguments.flag(ZAVOArgumentKeys::kAllLinksActive).value_or(false));
    });
    // The in-app web page: "url", "titleString" (the router's "title"),
    // "shareTitleType" and the interception callback
    // "shouldStartLoadWithRequestBlock".
    registry.registerScreen("ZAVOBaseWebViewController", [](const ZAVOScreenArguments& arguments) {
        auto title = arguments.text(ZAVOArgumentKeys::kTitleString);
        if (!title)
            title = arguments.text(ZAVOArgumentKeys::kTitle);
        auto page = ui::ViewController::make<ZAVOBaseWebViewController>(arguments.text(ZAVOArgumentKeys::kUrl).value_or(""), title);
        if (auto type = arguments.integer("shareTitleType"))
            page->setShareTitleType(static_cast<int>(*type));
        if (auto block = arguments.any<ZAVOBaseWebViewController::ShouldStartLoadWithRequestBlock>("shouldStartLoadWithRequestBlock"))
            page->setShouldStartLoadWithRequestBlock(*block);
        return page;
    });
    // The inline video player: "videoUrl", "coverUrl" (none: it plays at
    // once and loops), "isLocalPath".
    registry.registerView("ZAVOPlayerView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        double width = ui::Screen::main().bounds().width();
        return ui::View::make<ZAVOPlayerView>(ui::Rect { 0, 64, width, width * 0.75 },
            arguments.text("videoUrl").value_or(""), arguments.text("coverUrl").value_or(""),
            arguments.flag("isLocalPath").value_or(false));
    });
    // The pickers and the entry box, made as their callers make them; from
    // the command line their callbacks only log.
    registry.registerView("ZAVOCityPickerView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto picker = ui::View::make<ZAVOCityPickerView>(ui::Screen::main().bounds());
        picker->setDismissBlock(arguments.any<ZAVOCityPickerView::DismissBlock>("dismissBlock")
                                    .value_or([] { platform::log::info("city picker: dismissed"); }));
        auto selected = arguments.any<ZAVOCityPickerView::CitySelectedBlock>("citySelectedBlock")
                            .value_or([](const std::string& city) { platform::log::info("city picker: {}", city); });
        // Shown once it is in a window (the slide-up is an animation).
        picker->setCitySelectedBlock(selected);
        return picker;
    });
    registry.registerView("ZAVOEnterView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto box = ui::View::make<ZAVOEnterView>(arguments.text(ZAVOArgumentKeys::kTitle), arguments.text("placeHolder"),
            arguments.text("defaultString"), static_cast<int32_t>(arguments.integer("maxLength").value_or(6000)),
            static_cast<int32_t>(arguments.integer("minLength").value_or(0)),
            arguments.any<ZAVOEnterView::TextBlock>("callBackBlock")
                .value_or([](const std::string& text) { platform::log::info("entry box: {}", text); }));
        if (auto block = arguments.any<ZAVOEnterView::TextBlock>("textChangeBlock"))
            box->setTextChangeBlock(*block);
        return box;
    });
    // The reply bar of the detail pages; its tap only logs here.
    registry.registerView("ZAVOEnterToReplyView", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::View> {
        auto bar = ui::View::make<ZAVOEnterToReplyView>();
        bar->setViewTapBlock([] { platform::log::info("reply bar: tapped"); });
        return bar;
    });
    // The column of rows: "itemInfoArray", or from the command line the
    // row titles in "titles", separated by ",".
    registry.registerView("ZAVOVerticalSelectView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto block = arguments.any<ZAVOVerticalSelectView::SelectBlock>("selectBlock").value_or([](const ZAVOItemInfo::Ptr& info) {
            platform::log::info("vertical selector: {}", info ? info->bigTitle().value_or("") : "");
        });
        auto selector = ui::View::make<ZAVOVerticalSelectView>(
            ui::Rect { 0, 0, ZAVOVerticalSelectView::kColumnWidth, ui::Screen::main().bounds().height() - 64 }, block);
        auto rows = arguments.any<ZAVOItemInfo::Rows>("itemInfoArray");
        if (!rows) {
            rows.emplace();
            std::string titles = arguments.text("titles").value_or("");
            // A trailing "," (or no titles at all) adds no row.
            auto pieces = platform::splitList(titles, ',');
            if (pieces.back().empty())
                pieces.pop_back();
            for (std::string_view title : pieces) {
                auto row = std::make_shared<ZAVOItemInfo>();
                row->setBigTitle(std::string(title));
                rows->push_back(row);
            }
        }
        selector->setItemInfoArray(*rows);
        return selector;
    });
    // Start-up and every return to the foreground start the location
    // manager (the first time makes it).
    registry.registerAction("ZAVOLocationManager.startLocationManage",
        [](const ZAVOScreenArguments&) { ZAVOLocationManager::start(); });

    // The main tab bar: one for the whole run, filling the window.
    registry.registerScreen("ZAVOUITabBarController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ZAVOTabBarManage::sharedInstance().mainViewController();
    }, { .wholeWindow = true });

    registerRoute(registry, ZAVOFrameActions::kGotoLogin, [](const ZAVOScreenArguments&) { router().gotoLogin(); });
    registerRoute(registry, ZAVOFrameActions::kGoToShopCarViewController, [](const ZAVOScreenArguments&) { router().goToShopCarViewController(); });
    registerRoute(registry, ZAVOFrameActions::kGoToServeOrderPayedList, [](const ZAVOScreenArguments&) { router().goToServeOrderPayedList(); });
    registerRoute(registry, ZAVOFrameActions::kGoToProfileViewController, [](const ZAVOScreenArguments& arguments) {
        if (auto uid = arguments.integer(ZAVOArgumentKeys::kUid))
            router().goToProfileViewControllerWithAccountUid(*uid, arguments.flag(ZAVOArgumentKeys::kShowShop).value_or(false));
    });
    // Asking a question: the guide's presented stack, the ask-a-doctor page,
    // the composer on the calling screen's stack ("vc", held weakly).
    registerRoute(registry, ZAVOFrameActions::kGoToAskGuideViewController, [](const ZAVOScreenArguments& arguments) {
        router().goToAskGuideViewControllerWithQuestionInfo(arguments.any<platform::Json>(ZAVOArgumentKeys::kQuestionInfo));
    });
    registerRoute(registry, ZAVOFrameActions::kGotoAskDoctorViewController, [](const ZAVOScreenArguments&) { router().gotoAskDoctorViewController(); });
    registerRoute(registry, ZAVOFrameActions::kGotoPutQuestionViewController,
        [](const ZAVOScreenArguments& arguments) {
            auto vc = arguments.any<std::weak_ptr<ui::ViewController>>(ZAVOArgumentKeys::kVc).value_or(std::weak_ptr<ui::ViewController>()).lock();
            router().gotoPutQuestionViewControllerWithQuestionType(int16_t(arguments.integer(ZAVOArgumentKeys::kQuestionType).value_or(1)),
                arguments.integer(ZAVOArgumentKeys::kCoinsNubmer).value_or(0), vc.get(), arguments.any<platform::Json>(ZAVOArgumentKeys::kQuestionInfo));
        });
    // Answering: "questionId" and the answer replied to ("answer", none for
    // a plain answer).
    registerRoute(registry, ZAVOFrameActions::kGotoAnswerViewController, [](const ZAVOScreenArguments& arguments) {
        if (auto questionId = arguments.text(ZAVOArgumentKeys::kQuestionId))
            router().gotoAnswerViewContrWithQuestionId(*questionId, arguments.object<Answer>("answer"));
    });
    registerRoute(registry, ZAVOFrameActions::kGoToGoldMissionViewController, [](const ZAVOScreenArguments&) { router().goToGoldMissionViewController(); });
    registerRoute(registry, ZAVOFrameActions::kGotoWebViewControllerWithUrl, [](const ZAVOScreenArguments& arguments) {
        if (auto url = arguments.text(ZAVOArgumentKeys::kUrl))
            router().gotoWebViewControllerWithUrl(*url, arguments.text(ZAVOArgumentKeys::kTitle));
    });
    // Replying to a topic, quoting "topicReply" when given.
    registerRoute(registry, ZAVOFrameActions::kGoToTopicReplyViewController, [](const ZAVOScreenArguments& arguments) {
        if (auto topicId = arguments.text(ZAVOArgumentKeys::kTopicId))
            router().goToTopicReplyViewControllerWithTopicId(*topicId,
                arguments.object<platform::store::ManagedObject>(ZAVOArgumentKeys::kTopicReply));
    });
    registerRoute(registry, ZAVOFrameActions::kGoToFullTextViewController, [](const ZAVOScreenArguments& arguments) {
        if (auto text = arguments.text(ZAVOArgumentKeys::kText))
            router().open("ZAVOFullTextViewController", { { ZAVOArgumentKeys::kText, *text } },
                ZAVOViewControllerTransManage::Opening::Push, true);
    });
    // An address of the app's own scheme from a web page; the page is told
    // whether it was taken.
    registry.registerAction(ZAVOFrameActions::kURLSchemeHandle, [](const ZAVOScreenArguments& arguments) {
        auto url = arguments.text(ZAVOArgumentKeys::kUrl);
        auto handled = arguments.any<std::function<void(bool)>>(ZAVOFrameActions::kURLSchemeHandledBlock);
        bool taken = url && ZAVOSystemHandle::zavoURLSchemeHandle(*url);
        if (handled && *handled)
            (*handled)(taken);
    });
    // The routes of the launch advertisement's jumps.
    registerRoute(registry, ZAVOFrameActions::kGotoBoardWithBoardId, [](const ZAVOScreenArguments& arguments) {
        if (auto boardId = arguments.integer(ZAVOArgumentKeys::kBoardId))
            router().gotoBoardWithBoardId(*boardId);
    });
    registerRoute(registry, ZAVOFrameActions::kGotoAskViewController, [](const ZAVOScreenArguments&) { router().gotoAskViewController(); });
    registerRoute(registry, ZAVOFrameActions::kGoToKnowledgeViewController, [](const ZAVOScreenArguments&) { router().goToKnowledgeViewController(); });
    registerRoute(registry, ZAVOFrameActions::kGoToQuestionDetailViewController, [](const ZAVOScreenArguments& arguments) {
        if (auto questionId = arguments.text(ZAVOArgumentKeys::kQuestionId))
            router().goToQuestionDetailViewControllerWithQuestionId(*questionId);
    });
    registerRoute(registry, ZAVOFrameActions::kGoToTopicDetailViewController, [](const ZAVOScreenArguments& arguments) {
        auto topicId = arguments.text(ZAVOArgumentKeys::kTopicId);
        auto topicType = arguments.integer(ZAVOArgumentKeys::kTopicType);
        if (topicId && topicType)
            router().goToTopicDetailViewControllerWithTopicId(*topicId, *topicType);
    });

    // The router shows the selection sheet by this name.
    registry.registerView("ZAVOselectItemView",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> { return ZAVOselectItemView::makeWithArguments(arguments); });
    // Page statistics of every screen, reported by the base screen.
    registry.registerAction(ZAVOFrameActions::kPageBegin,
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::beginLogPageView(pageName(arguments)); });
    registry.registerAction(ZAVOFrameActions::kPageEnd,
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
        auto ad = ui::View::make<ZAVOAdView>(arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame).value_or(ui::Screen::main().bounds()));
        if (ad->hasPicture())
            return ad;
        ad->removeFromSuperview(); // stops its zoom
        platform::log::info("launch advertisement: no stored picture to show");
        return nullptr;
    });
}
