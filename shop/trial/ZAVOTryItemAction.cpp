/*
 * Opens the trial and welfare screens, either by direct call or through the actions put in the
 * registry. List and welfare pages are pushed by class name, while the detail and gift pages go to
 * the router as web addresses that UrlAppendParameter has completed first.
 */
#include "shop/trial/ZAVOTryItemAction.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "shop/ZAVOShopPageSupport.h"

#include <vector>

using Router = ZAVOViewControllerTransManage;

namespace {

using ZAVOShopPageSupport::push;

// Decides whether an address may carry the sign-in items: it must be a web address and its host
// must be in the ownHosts list.
bool isOwnWebAddress(const platform::Url& url)
{
    return url.isWebAddress() && MLLinkLabel::hostInList(url.absoluteString(), ZAVOBaseWebViewController::ownHosts());
}

} // namespace

void ZAVOTryItemAction::gotoFreeUseList()
{
    push("ZAVOFreeUseViewController");
}

void ZAVOTryItemAction::gotoFreeUseDetail(const std::string& url, int64_t tryItemId)
{
    Router::sharedInstance().gotoWebViewControllerWithUrl(UrlAppendParameter(url, tryItemId), std::string("试用详情"));
}

void ZAVOTryItemAction::gotoGreenHandGiftDetail(const std::string& url)
{
    // The -1 stands for no trial, so no tryItemId is added to the gift page's address.
    Router::sharedInstance().gotoWebViewControllerWithUrl(UrlAppendParameter(url, -1), std::string("新手礼包"));
}

void ZAVOTryItemAction::goToMyWelfare()
{
    push("ZAVOMyWelfareViewController");
}

// Collects the query items and joins them to the address. Sign-in items come from the user
// defaults, skipping absent or empty ones, and go to own hosts only, so other sites never receive
// them. Any id from 0 up is added; a negative one is left out.
std::string ZAVOTryItemAction::UrlAppendParameter(const std::string& url, int64_t tryItemId)
{
    platform::Url parsed(url);
    std::vector<platform::QueryItem> items;
    if (isOwnWebAddress(parsed)) {
        auto& settings = platform::UserDefaults::standard();
        for (const char* key : ZAVOBaseWebViewController::kSignInQueryItems)
            if (settings.hasKey(key) && !settings.stringForKey(key).empty())
                items.push_back({ key, settings.stringForKey(key) });
    }
    if (tryItemId >= 0)
        items.push_back({ "tryItemId", std::to_string(tryItemId) });
    // With nothing to add the address returns unchanged, without a dangling separator.
    if (items.empty())
        return url;
    // With id 7 on another host, an address ending in "page?a=1" gains "&tryItemId=7", and one
    // ending in "page" gains "?tryItemId=7".
    char separator = parsed.isValid() && parsed.hasQuery() ? '&' : '?';
    return url + separator + platform::queryStringFromItems(items);
}

void ZAVOTryItemAction::registerActions(ZAVOScreenRegistry& registry)
{
    auto name = [](const char* operation) { return std::string(kPrefix) + operation; };
    registry.registerAction(name("gotoFreeUseList"), [](const ZAVOScreenArguments&) { gotoFreeUseList(); });
    registry.registerAction(name("gotoFreeUseDetail"), [](const ZAVOScreenArguments& arguments) {
        // A missing url becomes empty text and a missing id becomes -1, which UrlAppendParameter
        // leaves out.
        gotoFreeUseDetail(arguments.text(ZAVOArgumentKeys::kUrl).value_or(""), arguments.integer("tryItemId").value_or(-1));
    });
    registry.registerAction(name("gotoGreenHandGiftDetail"),
        [](const ZAVOScreenArguments& arguments) { gotoGreenHandGiftDetail(arguments.text(ZAVOArgumentKeys::kUrl).value_or("")); });
    registry.registerAction(ZAVOFeatureActions::kGoToMyWelfare, [](const ZAVOScreenArguments&) { goToMyWelfare(); });
}
