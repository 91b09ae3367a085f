// The router's banner jumps and in-app web pages.
#include "frame/router/ZAVOViewControllerTransManage.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/shop/CateItem.h"
#include "service/system/SysConfig.h"
#include "service/system/ViewPicture.h"

#include <charconv>

namespace {

using Router = ZAVOViewControllerTransManage;

// The goods-link handler handed to a web page: the goods id of a link.
using GoodsLinkHandler = std::function<void(const std::string& goodsId)>;

} // namespace

// Strict parse of a banner's value: the whole text must be one decimal number that fits in
// int64_t, otherwise the caller gets nullopt and jumps nowhere. "7" gives 7 and "-5" gives -5,
// while "7a", "57 " and "2.5" fail because characters remain after the digits.
std::optional<int64_t> ZAVOViewControllerTransManage::decimalJumpValue(const std::string& value)
{
    // 19 characters is the length of the largest int64_t, 9223372036854775807. A sign counts
    // towards the limit, so a signed value can have at most 18 digits.
    if (value.empty() || value.size() > 19)
        return std::nullopt;
    const char* first = value.data();
    const char* last = first + value.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (*first == '+')
        ++first;
    // One sign at most: "+-5" is no number.
    if (first != last && *first == '-' && first != value.data())
        return std::nullopt;
    int64_t number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    // 19 digits can still overflow: 9999999999999999999 passes the length check and is refused
    // here through the error code. A lone "+" leaves an empty range and is refused too.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return number;
}

// Ids are opaque text, so only emptiness and control characters are refused: "q5" passes, "q\n5"
// does not. Spaces and non-ASCII bytes pass.
bool ZAVOViewControllerTransManage::isJumpId(const std::string& value)
{
    if (value.empty())
        return false;
    // The unsigned type matters: with a signed char, UTF-8 bytes from 0x80 up would be negative
    // and count as below 0x20.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// The jump type picks the destination and also how the value is read: as a number (1, 2, 10), an
// address (3, 4) or an id (5, 6, 11). A value that doesn't fit its type opens nothing, without a
// message.
void ZAVOViewControllerTransManage::cycleImageClickWithViewPicture(const std::shared_ptr<ViewPicture>& picture)
{
    if (!picture)
        return;
    std::string value = picture->jumpValue();
    int32_t type = picture->jumpType();
    // Types 7, 8 and 9 pass this check but have no case, so they end in the default branch.
    if (value.empty() || type < 1 || type > 11)
        return;
    switch (type) {
    case 1:
        if (auto board = decimalJumpValue(value))
            gotoBoardWithBoardId(*board);
        break;
    case 2:
        if (auto page = decimalJumpValue(value)) {
            if (*page == 1)
                gotoAskViewController();
            else if (*page == 2)
                goToKnowledgeViewController();
            else if (*page == 3)
                goToAskGuideViewControllerWithQuestionInfo(std::nullopt);
        }
        break;
    case 3:
        // Opens at once with share type 0 and without the goods-link handler, unlike
        // gotoWebViewControllerWithUrl, which asks for the configuration first.
        gotoWebWithUrl(value, picture->title(), 0);
        break;
    case 4:
        // Only web addresses leave the app; nothing else may open another app.
        if (platform::Url(value).isWebAddress())
            ui::Application::shared().openURL(value);
        break;
    case 5:
        if (isJumpId(value))
            goToQuestionDetailViewControllerWithQuestionId(value);
        break;
    case 6:
        if (isJumpId(value))
            goToTopicDetailViewControllerWithTopicId(value, 6);
        break;
    case 10:
        if (auto uid = decimalJumpValue(value))
            goToProfileViewControllerWithAccountUid(*uid, true);
        break;
    case 11:
        if (isJumpId(value))
            ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kGotoCommodityDetail, { { ZAVOArgumentKeys::kCommodityId, value } });
        break;
    default:
        break;
    }
}

// The page opens only after the configuration request has ended. Success and failure both open it;
// only success adds the goods-link handler.
void ZAVOViewControllerTransManage::gotoWebViewControllerWithUrl(const std::string& url, const std::optional<std::string>& title)
{
    // Held weakly so that a pending request doesn't keep the router alive; if the router is gone
    // when the reply comes, no page opens.
    std::weak_ptr<Router> weak = weak_from_this();
    auto page = [weak, url, title](bool handlesGoods) {
        auto self = weak.lock();
        if (!self)
            return;
        ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kUrl, url } };
        if (title)
            arguments.set(ZAVOArgumentKeys::kTitle, *title);
        if (handlesGoods) {
            // The handler travels with the web page and may outlive the router, so it locks the
            // weak pointer anew for each link.
            GoodsLinkHandler handler = [weak](const std::string& goodsId) {
                if (auto router = weak.lock())
                    router->handleGoodsLink(goodsId);
            };
            arguments.setAny("shouldStartLoadWithRequestBlock", handler);
        }
        self->open("ZAVOBaseWebViewController", arguments, Opening::Push, true);
    };
    SysConfig::retrieveSysConfigSuccess([page] { page(true); }, [page](const platform::Error&) { page(false); });
}

// Fetches the item behind a tapped goods link and hands it to the login-checked detail opening;
// the item is deleted from its store context once that ends, in a trade result or an error.
void ZAVOViewControllerTransManage::handleGoodsLink(const std::string& goodsId)
{
    std::weak_ptr<Router> weak = weak_from_this();
    CateItem::retrieveCateItemWithnumIid(goodsId,
        [weak](const CateItem::Ptr& item) {
            auto self = weak.lock();
            if (!self)
                return;
            // The fetched item served only this opening.
            auto forget = [item] {
                if (auto* context = item->managedObjectContext())
                    context->deleteObject(item);
            };
            // Both outcomes run the same cleanup. Each callback holds its own copy of the item
            // pointer, which keeps the item reachable until then.
            self->checkAccountLoginForTaobaoTAEDetail(item, [forget](const platform::sdk::TaeSDK::TradeResult&) { forget(); },
                [forget](const platform::Error&) { forget(); });
        },
        nullptr);
}

void ZAVOViewControllerTransManage::gotoWebWithUrl(const std::string& url, const std::optional<std::string>& title,
    int64_t shareType)
{
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kUrl, url }, { "shareTitleType", shareType } };
    if (title)
        arguments.set(ZAVOArgumentKeys::kTitle, *title);
    open("ZAVOBaseWebViewController", arguments, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoEverydayRebate()
{
    // The page to open is asked for first: the tap shows that it loads.
    HUDZAVOAddition::showLoading();
    std::weak_ptr<Router> weak = weak_from_this();
    ViewPicture::retrieveViewPictureWithViewType(8,
        [weak](const std::vector<ViewPicture::Ptr>& pictures) {
            // Dismissed before the router is checked, so the loading form goes away even when the
            // router no longer exists.
            HUDZAVOAddition::dismiss();
            auto self = weak.lock();
            if (!self)
                return;
            for (const auto& picture : pictures) {
                // Both conditions must hold: the picture sorted first, and a web jump (type 3, as
                // in the banner switch). A first picture of another type opens nothing, and later
                // pictures don't take its place.
                if (picture->sortBy() == 1 && picture->jumpType() == 3)
                    self->gotoWebViewControllerWithUrl(picture->jumpValue(), std::nullopt);
            }
        },
        // The tap asked the service: a failure is said.
        [](const platform::Error& error) {
            if (auto text = ZAVOListSupport::loadFailureText(error))
                HUDZAVOAddition::showResult(ui::HUDStyle::Error, *text);
        });
}
