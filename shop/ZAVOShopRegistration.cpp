#include "shop/ZAVOShopRegistration.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/Vendor.h"
#include "shop/commodity/ZAVOCommodityDetailViewController.h"
#include "shop/market/ZAVOAllCommodityTypeViewController.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOCommodityListViewController.h"
#include "shop/market/ZAVOMarketHomeViewController.h"
#include "shop/merchant/ZAVOMapForLocationViewController.h"
#include "shop/merchant/ZAVORecommendShopCollcetionView.h"
#include "shop/merchant/ZAVORecommendShopListViewController.h"
#include "shop/merchant/ZAVOVenderShopTableView.h"
#include "shop/merchant/ZAVOVendorAbstractView.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"
#include "shop/orders/ZAVOMineOrderListViewController.h"
#include "shop/orders/ZAVOOrderListTableView.h"
#include "shop/orders/ZAVORefundCommodityOrderViewController.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderAction.h"
#include "shop/orders/ZAVOShopOrderDetailViewController.h"
#include "shop/pay/ZAVOPayForTheCommodityOrderViewController.h"
#include "shop/pay/ZAVOPaymentManage.h"
#include "shop/tab/ZAVORecommodShopView.h"
#include "shop/tab/ZAVOServiceViewController.h"
#include "shop/trial/ZAVOAccountWelfareTableView.h"
#include "shop/trial/ZAVOFreeUseViewController.h"
#include "shop/trial/ZAVOTryItemAction.h"

#include <limits>

namespace {

ui::Rect listFrame(const ZAVOScreenArguments& arguments)
{
    return arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame).value_or(ui::Screen::main().bounds());
}

// A list's kind from its argument; a value that is none of the kinds (or
// missing) gives one the list knows as none, so it sends nothing.
int16_t kindArgument(const ZAVOScreenArguments& arguments, const std::string& key, bool (*isKind)(int64_t))
{
    auto value = arguments.integer(key);
    return value && isKind(*value) ? int16_t(*value) : std::numeric_limits<int16_t>::min();
}

} // namespace

void ZAVOShopRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // "shopOrderId": the order to show (none: an empty page).
    registry.registerScreen("ZAVOShopOrderDetailViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVOShopOrderDetailViewController>();
            page->setShopOrderId(arguments.text(ZAVOArgumentKeys::kShopOrderId).value_or(""));
            return page;
        });
    // "commodityId": the commodity to order.
    registry.registerScreen("ZAVOMakeCommodityOrderViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto form = ui::ViewController::make<ZAVOMakeCommodityOrderViewController>();
            form->setCommodityId(arguments.text(ZAVOArgumentKeys::kCommodityId).value_or(""));
            return form;
        });
    // "shopOrder" (the stored order the page changes), or "orderId".
    registry.registerScreen("ZAVORefundCommodityOrderViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVORefundCommodityOrderViewController>();
            if (auto order = arguments.object<ShopOrder>("shopOrder"))
                page->setShopOrder(order);
            else
                page->setOrderId(arguments.text("orderId").value_or(""));
            return page;
        });
    // "paymentStatus": 0, 1, 2 or -1; the list loads at once.
    registry.registerView("ZAVOServeOrderTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto list = ui::View::make<ZAVOServeOrderTableView>(listFrame(arguments),
            kindArgument(arguments, "paymentStatus", &ZAVOServeOrderTableView::isPaymentStatus));
        list->refreshTableView();
        return list;
    });
    // "orderType": 1, 3 or 4; the list loads at once.
    registry.registerView("ZAVOOrderListTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto list = ui::View::make<ZAVOOrderListTableView>(listFrame(arguments),
            kindArgument(arguments, "orderType", &ZAVOOrderListTableView::isOrderType));
        list->refreshTableView();
        return list;
    });
    ZAVOShopOrderAction::registerActions(registry);
    ZAVOPaymentManage::registerActions(registry);

    // "commodityType": the category listed (none: an empty page).
    registry.registerScreen("ZAVOCommodityListViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVOCommodityListViewController>();
            page->setCommodityType(arguments.text("commodityType").value_or(""));
            return page;
        });
    // "vendor" (the stored vendor) or "vendorId"; the host sizes and loads it.
    // A vendor known only by its id is fetched for the summary.
    registry.registerView("ZAVOVenderShopTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto list = ui::View::make<ZAVOVenderShopTableView>(arguments.object<Vendor>(ZAVOArgumentKeys::kVendor),
            arguments.text("vendorId").value_or(""));
        if (auto frame = arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame))
            list->setFrame(*frame);
        list->checkNoContentView();
        // Known by its id alone (a link, a notification): nobody holds the
        // vendor, so the list fetches it for its summary, once its host has
        // had the turn to load the goods (as hosts do).
        if (!list->vendor() && !list->vendorId().empty()) {
            std::weak_ptr<ZAVOVenderShopTableView> weak = list;
            platform::RunLoop::main().post([weak] {
                if (auto shown = weak.lock())
                    shown->fetchVendor();
            });
        }
        return list;
    });
    registry.registerScreen("ZAVOMarketHomeViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOMarketHomeViewController>();
    });
    // "vendor": the stored vendor, or "vendorId" (none: an empty summary).
    registry.registerView("ZAVOVendorAbstractView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOVendorAbstractView>(arguments.object<Vendor>(ZAVOArgumentKeys::kVendor),
            arguments.text("vendorId").value_or(""));
    });
    // "firstAnnotation" (a ZAVOAnnotation), or "stringLocation" and "title"
    // (none: the map without a pin).
    registry.registerScreen("ZAVOMapForLocationViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVOMapForLocationViewController>();
            if (auto annotation = arguments.any<ZAVOAnnotation>(ZAVOArgumentKeys::kFirstAnnotation)) {
                page->setFirstAnnotation(*annotation);
            } else if (auto location = arguments.text("stringLocation")) {
                ZAVOAnnotation made;
                made.setStringLocation(*location);
                made.setTitle(arguments.text(ZAVOArgumentKeys::kTitle).value_or(""));
                page->setFirstAnnotation(made);
            }
            return page;
        });
    // "recommendShopType": 1, 2, 3 (another type: an untitled list of it).
    registry.registerScreen("ZAVORecommendShopListViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVORecommendShopListViewController>();
            page->setRecommendShopType(arguments.integer("recommendShopType").value_or(0));
            return page;
        });
    registry.registerScreen("ZAVOAllCommodityTypeViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
            return ui::ViewController::make<ZAVOAllCommodityTypeViewController>();
        });
    ZAVOCommodityAction::registerActions(registry);
    // "recommendShopType" (another type: a grid of it), "frame"; shows what
    // the store holds and loads page 1.
    registry.registerView("ZAVORecommendShopCollcetionView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto grid = ui::View::make<ZAVORecommendShopCollcetionView>(listFrame(arguments),
            arguments.integer("recommendShopType").value_or(0));
        grid->refreshWithShowLoading(true);
        return grid;
    });

    // The shop tab; the tab bar takes it as its second tab.
    registry.registerScreen("ZAVOServiceViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOServiceViewController>();
    });
    registry.registerScreen("ZAVOFreeUseViewController", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<ZAVOFreeUseViewController>();
    });
    // "frame"; the host (the welfare part's page) loads it.
    registry.registerView("ZAVOAccountWelfareTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOAccountWelfareTableView>(listFrame(arguments));
    });
    // The stack of the stored good shops (type 1); with none stored, the
    // first page is fetched and stacked, as the shop tab does.
    registry.registerView("ZAVORecommodShopView", [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::View> {
        auto stack = ui::View::make<ZAVORecommodShopView>(ZAVORecommodShopView::storedGoodShops());
        stack->loadIfEmpty();
        return stack;
    });
    ZAVOTryItemAction::registerActions(registry);

    // "commodityId": the commodity shown (none: an empty page).
    registry.registerScreen("ZAVOCommodityDetailViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVOCommodityDetailViewController>();
            page->setCommodityId(arguments.text(ZAVOArgumentKeys::kCommodityId).value_or(""));
            return page;
        });
    registry.registerScreen("ZAVOMineOrderListViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
            return ui::ViewController::make<ZAVOMineOrderListViewController>();
        });
    // "orderId": the stored order paid (none: an empty page).
    registry.registerScreen("ZAVOPayForTheCommodityOrderViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVOPayForTheCommodityOrderViewController>();
            page->setOrderId(arguments.text("orderId").value_or(""));
            return page;
        });
}
