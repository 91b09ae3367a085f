#pragma once
// ZAVOCommodityAction: how the shop's browsing pages open one another. Each
// operation makes its page through the screen registry and pushes it,
// bottom bar hidden and animated, on the router's top navigation
// controller. Other parts reach them as the named actions
// "ZAVOCommodityAction.<operation>".
//
// A Taobao commodity opens as a temporary CateItem that belongs to no
// cached list (all four list tags -1); it is deleted on either outcome of
// the Taobao page, and the temporaries left by earlier openings (a guest
// who picked the login from the prompt gets no callback) are deleted
// before a new one is made.
#include <cstdint>
#include <memory>
#include <string>

class Commodity;
class ZAVOScreenRegistry;

class ZAVOCommodityAction {
public:
    static constexpr const char* kPrefix = "ZAVOCommodityAction.";

    ZAVOCommodityAction() = delete;

    static void gotoCommodityDetailViewController(const std::string& commodityId);
    static void gotoRecommendShopListViewControllerWithrecommendShopType(int64_t recommendShopType);
    // Guests get the login instead.
    static void gotoMakeCommodityOrderWithCommodityId(const std::string& commodityId);
    static void gotoAllCommodityTypeViewController();
    static void gotoCommodityListViewControllerWithCommodityType(const std::string& commodityType);
    static void gotoCateItemFromCommodity(const std::shared_ptr<Commodity>& commodity);

    // The six named actions; arguments "commodityId" (text),
    // "recommendShopType" (integer), "commodityType" (text), "commodity"
    // (the stored commodity).
    static void registerActions(ZAVOScreenRegistry& registry);
};
