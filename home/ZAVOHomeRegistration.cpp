#include "home/ZAVOHomeRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "home/ZAVOHomeViewController.h"
#include "home/goods/ZAVOCateItemSearchViewController.h"
#include "home/goods/ZAVOCompConditionView.h"
#include "home/goods/ZAVOSearchCategoryView.h"
#include "platform/ui/core/Screen.h"

void ZAVOHomeRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOHomeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOHomeViewController>();
    });
    // The goods search, pushed by the router with the keyword it was given.
    registry.registerScreen("ZAVOCateItemSearchViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOCateItemSearchViewController>();
        page->initKeyword(arguments.text("keyword").value_or(""));
        return page;
    });
    registry.registerView("ZAVOSearchCategoryView", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOSearchCategoryView>(
            ui::Rect { 0, 0, ui::Screen::main().bounds().width(), ZAVOSearchCategoryView::kHeight });
    });
    registry.registerView("ZAVOCompConditionView", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::View> {
        auto bounds = ui::Screen::main().bounds();
        return ui::View::make<ZAVOCompConditionView>(ui::Rect { 0, 0, bounds.width(), bounds.height() - 104 });
    });
}
