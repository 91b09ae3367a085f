/*
 * Sends the requests for a user's bookings and keeps the returned orders in the store, sorted into
 * lists by payment state. Each import made here is followed by deriving that state from the
 * service's status, because the list queries filter on the derived value. Arguments of orders,
 * refunds and phone checks are tested before a request leaves. A refund that times out puts its
 * order id into a set shared by the refund methods; a later detail request brings the order's
 * current state, which settles the question and takes the id out again.
 */
#include "service/shop/ShopOrder.h"

#include "platform/store/Context.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVORequestType.h"

#include <memory>
#include <set>

STORE_DEFINE_ENTITY(ShopOrder, .primaryAttribute = "orderId");

using platform::Json;
using platform::store::Context;
using platform::store::key;
using List = ZAVOEntityListImport::List;

namespace {

// Used for the first page and the later ones, which differ only in the "curPage" parameter.
constexpr const char* kShopOrderListPath = "shopOrder/list.json";

// Describes one list to the import helpers. First and next pages both use it, so the rows a first
// page replaces are the same ones that later pages add to.
List listOf(int16_t paymentStatus)
{
    // The tag comes from each order's own status and not from the list asked for: an order with
    // status 1 in the reply for list 0 goes to list 1 and is not shown as unpaid.
    return List::of<ShopOrder>(key("paymentStatus") == int64_t(paymentStatus),
        [](ShopOrder& order) { order.setShopOrderPayMentStatus(); });
}

// Orders whose refund request timed out: the service may have taken it.
std::set<std::string>& unansweredRefunds()
{
    // Lives as long as the process and is not stored, so a restart forgets it. As a set it holds
    // an order once, however many of its refunds time out.
    static std::set<std::string> ids;
    return ids;
}

// Imports a single order outside a list. It gives null when the import yields no order, and the
// callers decide whether that is an error.
ShopOrder::Ptr importOrder(const Json& object)
{
    auto order = Context::defaultContext().importFromObject<ShopOrder>(object);
    if (order)
        order->setShopOrderPayMentStatus();
    return order;
}

} // namespace

ShopOrder::Ptr ShopOrder::findByOrderId(const std::string& orderId)
{
    return Context::defaultContext().findFirst<ShopOrder>(key("orderId") == orderId);
}

bool ShopOrder::isPaidOrUsed() const
{
    // Reads status and not paymentStatus, since an unknown status leaves paymentStatus at an older
    // value. The list constants fit because 1 and 2 mean the same in both.
    return status() == kPaid || status() == kUsed;
}

void ShopOrder::setShopOrderPayMentStatus()
{
    switch (status()) {
    case -2:
    case -1: setPaymentStatus(kAfterSale); break;
    case 0:
    case 1:
    case 2: setPaymentStatus(status()); break;
    default: break;
    }
}

void ShopOrder::createShopOrderWithCommodityId(const std::string& commodityId, int64_t commodityCount,
    const std::string& phoneNumber, OrderSuccess success, ZAVOFailure failure)
{
    if (commodityId.empty() || commodityCount < 1 || !ZAVOShopRequest::isPhoneNumber(phoneNumber)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    Json parameters { { "commodityId", commodityId }, { "commodityCount", commodityCount }, { "phoneNumber", phoneNumber } };
    // The reply handler takes a copy of failure because the same callback is also passed as the
    // last argument; moving it would leave one of the two empty.
    ZAVOShopRequest::sendAlone(
        ZAVOShopRequest::Method::Post, ZAVORequestType::kBasic, "shopOrder/create.json", parameters,
        [success = std::move(success), failure](const Json& result) {
            // The reply is the order itself, not wrapped in a member. A text or an array is not
            // imported at all and ends as a bad reply, as does an object that yields no order.
            Ptr order = result.is_object() ? importOrder(result) : nullptr;
            if (!order) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            if (success)
                success(order);
        },
        failure);
}

void ShopOrder::getPhoneNumberWithsuccess(TextSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "shopOrder/defaultPhoneNumber", Json::object(),
        [success = std::move(success)](const Json& result) {
            if (success)
                success(ZAVOShopRequest::resultText(result));
        },
        std::move(failure));
}

void ShopOrder::getValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success, ZAVOFailure failure)
{
    if (!ZAVOShopRequest::isPhoneNumber(phoneNumber)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "authcode/shopOrder/phone/sendcode.json", { { "phone", phoneNumber } }, std::move(success), std::move(failure));
}

void ShopOrder::bindOrderPhoneNumberWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
    ZAVOSuccess success, ZAVOFailure failure)
{
    if (!ZAVOShopRequest::isPhoneNumber(phoneNumber) || !ZAVOShopRequest::isValidateCode(validateCode)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "shopOrder/phone/valid.json", { { "phone", phoneNumber }, { "codeStr", validateCode } }, std::move(success),
        std::move(failure));
}

void ShopOrder::retrieveShopOrderWithPaymentStatus(int16_t paymentStatus, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    // More pages are judged by the rows in the reply, not by the rows now in the list: 20 rows
    // mean more, 19 mean none.
    ZAVOEntityListImport::retrieveFirstPageRows(entity(), ZAVORequestType::kBasic, kShopOrderListPath,
        Json { { "paymentStatus", paymentStatus } }, { .list = listOf(paymentStatus) },
        [success = std::move(success)](const Json& array, const auto&) {
            if (success)
                success(ZAVOEntityListImport::hasMore(array));
        },
        std::move(failure));
}

void ShopOrder::retrieveMoreShopOrderWithPaymentStatus(int16_t paymentStatus, int64_t curPage,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // Only adds rows, so page 1 belongs to the method above, which also clears out the old ones.
    ZAVOEntityListImport::retrieveNextPage<ShopOrder>(ZAVORequestType::kBasic, kShopOrderListPath,
        Json { { "paymentStatus", paymentStatus }, { "curPage", curPage } }, listOf(paymentStatus), std::move(success),
        std::move(failure));
}

void ShopOrder::refundApplyForShopOrderWithOrderId(const std::string& orderId, const std::string& refundMsg,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // Both ends count: an empty reason is refused, 50 units pass and 51 do not.
    if (orderId.empty() || !ZAVOShopRequest::isText(refundMsg, 1, kRefundMessageUnits)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    Json parameters { { "orderId", orderId }, { "refundMsg", refundMsg } };
    ZAVOShopRequest::sendAlone(
        ZAVOShopRequest::Method::Post, ZAVORequestType::kBasic, "shopOrder/refundApply.json", parameters,
        [orderId, success = std::move(success)](const Json&) {
            // Any answered success settles an earlier timeout of the same order. The id goes
            // before the callback, so a screen that asks from inside it no longer finds the refund
            // open.
            unansweredRefunds().erase(orderId);
            if (success)
                success();
        },
        [orderId, failure = std::move(failure)](const platform::Error& error) {
            // Only a timeout leaves the outcome open; other errors add nothing, but they do not
            // remove an id from an earlier timeout either. The id is added before failure is
            // called, so the caller can already see it.
            if (error.code == platform::Error::kTimedOut)
                unansweredRefunds().insert(orderId);
            if (failure)
                failure(error);
        });
}

bool ShopOrder::refundFoundApplied(const ShopOrder& order)
{
    // Erasing returns 0 for an order that is not in the set. Otherwise the id is gone whatever the
    // result, so a second call for the same order gives false.
    if (!unansweredRefunds().erase(order.orderId()))
        return false;
    return order.paymentStatus() == kAfterSale;
}

bool ShopOrder::hasUnansweredRefunds() { return !unansweredRefunds().empty(); }

bool ShopOrder::hasUnansweredRefund(const std::string& orderId) { return unansweredRefunds().count(orderId) > 0; }

void ShopOrder::recheckUnansweredRefunds(std::function<void(const std::string& orderId)> applied)
{
    // One question per order at a time (two lists showing at once ask once).
    static std::set<std::string> asking;
    // One callback serves the replies of several orders, so they share it instead of each holding
    // a copy. It may be empty, which is tested before it is called.
    auto told = std::make_shared<std::function<void(const std::string&)>>(std::move(applied));
    // Works on a copy, because a reply takes its id out of the real set and would break a loop
    // running over it.
    const std::set<std::string> ids = unansweredRefunds();
    for (const std::string& id : ids) {
        // The insert fails when an earlier call is still waiting for this order. That call's
        // callback then gets the answer, and this one's does not.
        if (!asking.insert(id).second)
            continue;
        retrieveShopOrder(
            id,
            [id, told](const Ptr& order) {
                // Both outcomes release the id, or the order could not be asked about again in
                // this run.
                asking.erase(id);
                // The order is settled before the callback is tested, so its id leaves the set
                // even when nobody wants to be told.
                if (order && refundFoundApplied(*order) && *told)
                    (*told)(id);
            },
            [id](const platform::Error&) { asking.erase(id); });
    }
}

void ShopOrder::retrieveShopOrderDetailWithOrderId(const std::string& orderId, ZAVOSuccess success,
    ZAVOFailure failure)
{
    Json parameters { { "orderId", orderId } };
    ZAVOShopRequest::addPosition(parameters);
    // Another order's reply is not written over this one.
    ZAVOEntityListImport::jsonGetDetail(ZAVORequestType::kBasic, "shopOrder/detail.json", parameters,
        { .idKey = "orderId", .askedId = orderId, .inside = "shopOrder" },
        [success = std::move(success)](const Json& result) {
            // Returns a reference, so a missing member needs a null that outlives the call; a
            // temporary would dangle. Absent parts thus reach the imports as null.
            auto member = [&result](const char* name) -> const Json& {
                static const Json null;
                auto it = result.find(name);
                return it == result.end() ? null : *it;
            };
            Vendor::importVendor(member("vendor"));
            // Goes through importOrder so that a status changed since the last list moves the
            // order to its new list.
            importOrder(member("shopOrder"));
            Context::defaultContext().importFromObject<Commodity>(member("commodity"));
            if (success)
                success();
        },
        failure);
}

void ShopOrder::retrieveShopOrder(const std::string& orderId, OrderSuccess success, ZAVOFailure failure)
{
    retrieveShopOrderDetailWithOrderId(
        orderId,
        [orderId, success = std::move(success)] {
            if (success)
                success(findByOrderId(orderId));
        },
        std::move(failure));
}

void ShopOrder::getPayTokenWithSuccess(TextSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "shopOrder/payToken.json", Json::object(),
        [success = std::move(success)](const Json& result) {
            if (success)
                success(ZAVOShopRequest::resultText(result));
        },
        std::move(failure));
}

void ShopOrder::checkShopOrderIfPaidWithOrderId(const std::string& orderId, ZAVOSuccess success, ZAVOFailure failure)
{
    if (orderId.empty()) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    // Only success or failure comes back and no order is imported, so the cached row stays as it
    // is until a list or detail request updates it.
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "shopOrder/pay.json", Json { { "orderId", orderId } },
        std::move(success), std::move(failure));
}
