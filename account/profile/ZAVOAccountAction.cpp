/*
 * Opens two pages by name through the router, after checking or narrowing what the caller passed.
 * The named actions only unpack their arguments, fill in what is absent and call the same static
 * methods, so both ways in keep the same rules.
 */
#include "account/profile/ZAVOAccountAction.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/Logger.h"

#include <algorithm>
#include <cstdint>

namespace {

using Router = ZAVOViewControllerTransManage;

// A uid as the service numbers users: ASCII digits without a leading zero,
// 1 to the largest 32-bit number.
bool isUid(const std::string& text)
{
    // Ten characters at most keep the sum below well inside 64 bits; the final comparison then
    // refuses 2147483648, which also has ten digits.
    if (text.empty() || text.size() > 10 || text.front() == '0')
        return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= INT32_MAX;
}

} // namespace

void ZAVOAccountAction::gotoBindPhoneViewControllerWithBindType(int16_t bindType, CallBackPhone callBackPhone)
{
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kBindType, int64_t(bindType) } };
    // Without a callback the key is left out, and the page's block stays empty.
    if (callBackPhone)
        arguments.setAny("returnNewPhoneNumberBlock", std::function<void(const std::string&)>(std::move(callBackPhone)));
    Router::sharedInstance().open("ZAVOBindPhoneViewController", arguments, Router::Opening::Push, true);
}

void ZAVOAccountAction::goToMailDetailViewControllerWithFansId(const std::string& fansId)
{
    if (!isUid(fansId)) {
        platform::log::info("account: no conversation for a user id that is none ({} characters)", fansId.size());
        return;
    }
    Router::sharedInstance().open("ZAVOMailDetailViewController", { { ZAVOArgumentKeys::kFansId, fansId } }, Router::Opening::Push, true);
}

void ZAVOAccountAction::registerActions(ZAVOScreenRegistry& registry)
{
    registry.registerAction(kBindPhoneAction, [](const ZAVOScreenArguments& arguments) {
        auto type = arguments.integer(ZAVOArgumentKeys::kBindType).value_or(0);
        CallBackPhone callback;
        if (auto block = arguments.any<CallBackPhone>(ZAVOArgumentKeys::kCallBackPhone))
            callback = *block;
        // Clamped before the cast, since a bare cast could turn a wrong number into a valid type:
        // 65537 would become 1, but here becomes 32767.
        gotoBindPhoneViewControllerWithBindType(static_cast<int16_t>(std::clamp<int64_t>(type, INT16_MIN, INT16_MAX)), callback);
    });
    registry.registerAction(kMailDetailAction, [](const ZAVOScreenArguments& arguments) {
        // A missing id becomes an empty text, which isUid refuses, so nothing opens.
        goToMailDetailViewControllerWithFansId(arguments.text(ZAVOArgumentKeys::kFansId).value_or(""));
    });
}
