/*
 * Fills the registry with factories for the home area, each filed under a class name given as
 * text. registerAll builds no page or view itself; a factory makes a new one on each call, from
 * the arguments passed then. The lambdas capture nothing, so they may outlive registerAll. Pages
 * get their keyword in a separate call after make, while views take their frame in make.
 */
#include "home/ZAVOHomeRegistration.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "home/ZAVOHomeViewController.h"
#include "home/goods/ZAVOCateItemSearchViewController.h"
#include "home/goods/ZAVOCompConditionView.h"
#include "home/goods/ZAVOSearchCategoryView.h"
#include "home/search/ZAVOHomeSearchViewController.h"
#include "home/search/ZAVOSearchQuestionController.h"
#include "home/search/ZAVOSearchQuestionResultTableView.h"
#include "home/search/ZAVOSearchTopicResultTableView.h"
#include "home/search/ZAVOSearchUserResultTableView.h"
#include "platform/ui/core/Screen.h"

namespace {

// A search list on a plain page: "frame", else the screen below the title bar.
ui::Rect searchListFrame(const ZAVOScreenArguments& arguments)
{
    auto bounds = ui::Screen::main().bounds();
    // Without a frame, a 375 by 667 screen gives { 0, 64, 375, 603 }, which ends exactly at the
    // screen's bottom edge.
    return arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame).value_or(ui::Rect { 0, 64, bounds.width(), bounds.height() - 64 });
}

} // namespace

void ZAVOHomeRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOHomeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOHomeViewController>();
    });
    // The goods search, pushed by the router with the keyword it was given.
    registry.registerScreen("ZAVOCateItemSearchViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOCateItemSearchViewController>();
        // A missing keyword becomes an empty text, so initKeyword runs either way, and before the
        // page is handed back.
        page->initKeyword(arguments.text(ZAVOArgumentKeys::kKeyword).value_or(""));
        return page;
    });
    registry.registerView("ZAVOSearchCategoryView", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOSearchCategoryView>(
            ui::Rect { 0, 0, ui::Screen::main().bounds().width(), ZAVOSearchCategoryView::kHeight });
    });
    registry.registerView("ZAVOCompConditionView", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::View> {
        auto bounds = ui::Screen::main().bounds();
        // The bounds are read when the view is made, not at registration; a screen 667 high gives
        // a view 563 high.
        return ui::View::make<ZAVOCompConditionView>(ui::Rect { 0, 0, bounds.width(), bounds.height() - 104 });
    });
    // The searches; "keyword" searches at once as if typed (the home search
    // in "segment" 1..3, else as its keyboard's search button does).
    registry.registerScreen("ZAVOHomeSearchViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOHomeSearchViewController>();
        std::optional<int> segment;
        // A segment of 0 or 4 counts as none given and leaves the optional empty. The range is
        // checked before the cast to int, so a number too large for int cannot turn into a valid
        // segment.
        if (auto value = arguments.integer("segment"); value && *value >= 1 && *value <= 3)
            segment = int(*value);
        page->setInitialSearch(arguments.text(ZAVOArgumentKeys::kKeyword).value_or(""), segment);
        return page;
    });
    registry.registerScreen("ZAVOSearchQuestionController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOSearchQuestionController>();
        page->setInitialKeyword(arguments.text(ZAVOArgumentKeys::kKeyword).value_or(""));
        return page;
    });
    registry.registerView("ZAVOSearchQuestionResultTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        // This list and the two below share searchListFrame, so a change to its default moves all
        // three.
        return ui::View::make<ZAVOSearchQuestionResultTableView>(searchListFrame(arguments));
    });
    registry.registerView("ZAVOSearchTopicResultTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOSearchTopicResultTableView>(searchListFrame(arguments));
    });
    registry.registerView("ZAVOSearchUserResultTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOSearchUserResultTableView>(searchListFrame(arguments));
    });
}
