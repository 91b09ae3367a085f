#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOBaseViewController.h"
#include "frame/ZAVOBaseWebViewController.h"
#include "frame/ZAVOCityPickerView.h"
#include "frame/ZAVOEnterView.h"
#include "frame/ZAVOLocationManager.h"
#include "frame/ZAVOVerticalSelectView.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/Screen.h"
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
    // The in-app web page: "url", "titleString", "shareTitleType" and the
    // interception callback "shouldStartLoadWithRequestBlock".
    registry.registerScreen("ZAVOBaseWebViewController", [](const ZAVOScreenArguments& arguments) {
        auto page = ui::ViewController::make<ZAVOBaseWebViewController>(arguments.text("url").value_or(""),
            arguments.text("titleString"));
        if (auto type = arguments.integer("shareTitleType"))
            page->setShareTitleType(static_cast<int>(*type));
        if (auto block = arguments.any<ZAVOBaseWebViewController::ShouldStartLoadWithRequestBlock>("shouldStartLoadWithRequestBlock"))
            page->setShouldStartLoadWithRequestBlock(*block);
        return page;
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
        auto box = ui::View::make<ZAVOEnterView>(arguments.text("title"), arguments.text("placeHolder"),
            arguments.text("defaultString"), static_cast<int32_t>(arguments.integer("maxLength").value_or(6000)),
            static_cast<int32_t>(arguments.integer("minLength").value_or(0)),
            arguments.any<ZAVOEnterView::TextBlock>("callBackBlock")
                .value_or([](const std::string& text) { platform::log::info("entry box: {}", text); }));
        if (auto block = arguments.any<ZAVOEnterView::TextBlock>("textChangeBlock"))
            box->setTextChangeBlock(*block);
        return box;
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
            for (size_t start = 0; start < titles.size();) {
                size_t comma = titles.find(',', start);
                auto row = std::make_shared<ZAVOItemInfo>();
                row->setBigTitle(titles.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                rows->push_back(row);
                start = comma == std::string::npos ? titles.size() : comma + 1;
            }
        }
        selector->setItemInfoArray(*rows);
        return selector;
    });
    // Start-up and every return to the foreground start the location
    // manager (the first time makes it).
    registry.registerAction("startLocationManage", [](const ZAVOScreenArguments&) { ZAVOLocationManager::start(); });
    // The router shows the selection sheet by this name.
    registry.registerView("ZAVOselectItemView",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> { return ZAVOselectItemView::makeWithArguments(arguments); });
    // Page statistics of every screen, reported by the base screen.
    registry.registerAction("pageBegin",
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::beginLogPageView(pageName(arguments)); });
    registry.registerAction("pageEnd",
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::endLogPageView(pageName(arguments)); });
}
