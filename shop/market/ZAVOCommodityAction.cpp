/*
 * Opens the commodity screens by pushing a screen name with its arguments, and registers the same
 * functions as named actions that unpack those arguments first. Ordering is the one path that
 * checks for a guest account. Opening an item from a commodity goes through a temporary CateItem
 * in the store, marked by four fields set to -1; it is deleted by the router's callbacks or,
 * failing that, swept at the start of the next such call.
 */
#include "shop/market/ZAVOCommodityAction.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "platform/store/FetchRequest.h"
#include "service/account/Account.h"
#include "service/shop/CateItem.h"
#include "service/shop/Commodity.h"
#include "shop/ZAVOShopPageSupport.h"

using Router = ZAVOViewControllerTransManage;
using namespace platform::store;

namespace {

using ZAVOShopPageSupport::push;

// All four fields must be -1, matching what gotoCateItemFromCommodity sets. An item with viewType
// -1 but clickType 0 is kept, so a change to the marks has to be made in both places.
bool isTemporary(const CateItem& item)
{
    return item.viewType() == -1 && item.xType() == -1 && item.clickType() == -1 && item.parentCateId() == -1;
}

// The fetch narrows by viewType alone; isTemporary then checks the other three marks before
// anything is deleted.
void deleteTemporaries()
{
    auto& context = Context::defaultContext();
    for (auto& item : context.fetch<CateItem>(key("viewType") == int64_t(-1)))
        if (isTemporary(*item))
            context.deleteObject(item);
}

// Does nothing if the item is gone or already deleted, so it can run more than once for the same
// item.
void deleteItem(const std::weak_ptr<CateItem>& weak)
{
    if (auto item = weak.lock(); item && !item->isDeleted())
        Context::defaultContext().deleteObject(item);
}

} // namespace

void ZAVOCommodityAction::gotoCommodityDetailViewController(const std::string& commodityId)
{
    push("ZAVOCommodityDetailViewController", { { ZAVOArgumentKeys::kCommodityId, commodityId } });
}

void ZAVOCommodityAction::gotoRecommendShopListViewControllerWithrecommendShopType(int64_t recommendShopType)
{
    push("ZAVORecommendShopListViewController", { { "recommendShopType", recommendShopType } });
}

void ZAVOCommodityAction::gotoMakeCommodityOrderWithCommodityId(const std::string& commodityId)
{
    // A guest is sent to login and the call ends there; the commodity id is not passed along, so
    // this call does not go on to the order page.
    if (Account::isGuestAccount()) {
        Router::sharedInstance().gotoLogin();
        return;
    }
    push("ZAVOMakeCommodityOrderViewController", { { ZAVOArgumentKeys::kCommodityId, commodityId } });
}

void ZAVOCommodityAction::gotoAllCommodityTypeViewController()
{
    push("ZAVOAllCommodityTypeViewController");
}

// The type travels as text, so a category id such as "102" reaches the list unchanged.
void ZAVOCommodityAction::gotoCommodityListViewControllerWithCommodityType(const std::string& commodityType)
{
    push("ZAVOCommodityListViewController", { { "commodityType", commodityType } });
}

void ZAVOCommodityAction::gotoCateItemFromCommodity(const std::shared_ptr<Commodity>& commodity)
{
    if (!commodity)
        return;
    // Must come before the new item is marked: run afterwards, the sweep would match that item too
    // and delete it before the router could use it.
    deleteTemporaries();
    auto item = Context::defaultContext().insert<CateItem>();
    item->setTbItemId(commodity->tbItemId());
    item->setItemType(commodity->tbItemType());
    item->setIsTk(commodity->isTk() ? 1 : 0);
    item->setTaobaoPid(commodity->taobaoPid());
    item->setViewType(-1);
    item->setXType(-1);
    item->setClickType(-1);
    item->setParentCateId(-1);
    // The callbacks hold the item weakly, so they do not prolong its life and can tell when it has
    // already gone.
    std::weak_ptr<CateItem> weak = item;
    Router::sharedInstance().checkAccountLoginForTaobaoTAEDetail(
        item, [weak](const auto&) { deleteItem(weak); }, [weak](const auto&) { deleteItem(weak); });
}

// Action names are the prefix plus the function name written as a string, so renaming a function
// does not rename its action. Missing text arguments become "" and a missing number becomes 0, and
// the screen is still opened.
void ZAVOCommodityAction::registerActions(ZAVOScreenRegistry& registry)
{
    auto name = [](const char* operation) { return std::string(kPrefix) + operation; };
    registry.registerAction(ZAVOFeatureActions::kGotoCommodityDetail, [](const ZAVOScreenArguments& arguments) {
        gotoCommodityDetailViewController(arguments.text(ZAVOArgumentKeys::kCommodityId).value_or(""));
    });
    registry.registerAction(name("gotoRecommendShopListViewControllerWithrecommendShopType"),
        [](const ZAVOScreenArguments& arguments) {
            gotoRecommendShopListViewControllerWithrecommendShopType(arguments.integer("recommendShopType").value_or(0));
        });
    registry.registerAction(name("gotoMakeCommodityOrderWithCommodityId"), [](const ZAVOScreenArguments& arguments) {
        gotoMakeCommodityOrderWithCommodityId(arguments.text(ZAVOArgumentKeys::kCommodityId).value_or(""));
    });
    registry.registerAction(name("gotoAllCommodityTypeViewController"),
        [](const ZAVOScreenArguments&) { gotoAllCommodityTypeViewController(); });
    registry.registerAction(name("gotoCommodityListViewControllerWithCommodityType"),
        [](const ZAVOScreenArguments& arguments) {
            gotoCommodityListViewControllerWithCommodityType(arguments.text("commodityType").value_or(""));
        });
    registry.registerAction(name("gotoCateItemFromCommodity"), [](const ZAVOScreenArguments& arguments) {
        gotoCateItemFromCommodity(arguments.object<Commodity>("commodity"));
    });
}
