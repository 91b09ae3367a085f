/*
 * Lists the current user's coin applications page by page and files new ones. Both list calls go
 * through ownApplyList, which ties the cached rows to the logged-in account and stops the call
 * when there is none. A new application is checked locally and sent alone; it adds no row to the
 * store, so the list must be fetched again to show it.
 */
#include "service/coins/ZCoinsPay.h"

#include "platform/foundation/Json.h"
#include "service/shop/ZAVOShopRequest.h"

STORE_DEFINE_ENTITY(ZCoinsPay, .primaryAttribute = "payId");

using platform::Json;
using platform::store::key;
using List = ZAVOEntityListImport::List;

namespace {

constexpr int kCoinsPayRequestType = 5;
constexpr const char* kApplyListPath = "zcoin/applyList.json?";

// The current user's applications; an imported one becomes theirs.
std::optional<List> ownApplyList(const ZAVOFailure& failure)
{
    // The uid is read once, when the list is requested, and captured by value. The row filter and
    // the owner given to imported rows therefore agree even if the account changes before the
    // reply.
    auto uid = ZAVOShopRequest::currentUid();
    if (!uid) {
        // The failure is reported here, so a caller that gets no list just returns and must not
        // report it again.
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::notLoggedInError());
        return std::nullopt;
    }
    return List::of<ZCoinsPay>(key("uid") == *uid, [uid = *uid](ZCoinsPay& pay) { pay.setUid(static_cast<int32_t>(uid)); });
}

} // namespace

void ZCoinsPay::retrieveZCoinsPayWithCurPage(int64_t curPage, ZAVOSuccess success, ZAVOFailure failure)
{
    if (auto list = ownApplyList(failure))
        ZAVOEntityListImport::retrieveFirstPage<ZCoinsPay>(kCoinsPayRequestType, kApplyListPath,
            Json { { "curPage", curPage } }, { .list = std::move(*list) }, std::move(success), std::move(failure));
}

void ZCoinsPay::retrieveMoreZCoinsPayWithCurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    if (auto list = ownApplyList(failure))
        ZAVOEntityListImport::retrieveNextPage<ZCoinsPay>(kCoinsPayRequestType, kApplyListPath,
            Json { { "curPage", curPage } }, std::move(*list), std::move(success), std::move(failure));
}

void ZCoinsPay::retrieveCashOrChangeWithCountNumber(int64_t count, int16_t payType, const std::string& validateCode,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // A count of 0 or below, or a type other than -1 and -2, is refused before any request.
    if (count < 1 || (payType != kCashOut && payType != kExchange) || !ZAVOShopRequest::isValidateCode(validateCode)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    // The code goes in the query: the service reads it there.
    ZAVOShopRequest::sendAlone(ZAVOShopRequest::Method::Get, kCoinsPayRequestType, "zcoin/apply.json?",
        Json { { "count", count }, { "type", payType }, { "codeStr", validateCode } },
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}
