#pragma once
// The user's booking of a local vendor's commodity: a count, a contact
// phone, the amount in fen, the payment text handed to the payment library,
// and the reservation code shown to the vendor. One row per order id.
//
// Orders are cached in four lists by `paymentStatus`, derived from the
// service's `status` on every import (setShopOrderPayMentStatus): 0 unpaid,
// 1 paid, 2 used, -1 after-sale (refund asked, -1, or refunded, -2). An
// order is paid only when the service says so.
//
// Order create and refund send one request at a time; phones, codes, counts
// and texts are checked before anything is sent (ZAVOShopRequest).
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ShopOrder final : public platform::store::ManagedObject {
    STORE_ENTITY(ShopOrder);
    STORE_TEXT(orderId, setOrderId);
    STORE_INT64(uid, setUid);
    STORE_TEXT(vendorId, setVendorId);
    STORE_TEXT(commodityId, setCommodityId);
    STORE_INT64(commodityCount, setCommodityCount);
    STORE_DATE(createTime, setCreateTime);
    STORE_INT64(amount, setAmount);
    STORE_INT16(paymentStatus, setPaymentStatus);
    STORE_INT16(status, setStatus);
    STORE_INT64(taobaoId, setTaobaoId);
    STORE_TEXT(commodityTitle, setCommodityTitle);
    STORE_TEXT(commodityPic, setCommodityPic);
    STORE_TEXT(skuStr, setSkuStr);
    STORE_TEXT(shopName, setShopName);
    STORE_TEXT(phoneNumber, setPhoneNumber);
    STORE_TEXT(authCode, setAuthCode);
    STORE_TEXT(alipayInfo, setAlipayInfo);

public:
    using Ptr = std::shared_ptr<ShopOrder>;
    using OrderSuccess = std::function<void(const Ptr& order)>;
    using TextSuccess = std::function<void(const std::string& text)>;

    // The lists (`paymentStatus`).
    static constexpr int16_t kUnpaid = 0;
    static constexpr int16_t kPaid = 1;
    static constexpr int16_t kUsed = 2;
    static constexpr int16_t kAfterSale = -1;
    // The longest refund reason, in UTF-16 units.
    static constexpr size_t kRefundMessageUnits = 50;

    static Ptr findByOrderId(const std::string& orderId);

    // POST "shopOrder/create.json" {commodityId, commodityCount (a number),
    // phoneNumber}: the new order, already in the list of its state.
    static void createShopOrderWithCommodityId(const std::string& commodityId, int64_t commodityCount,
        const std::string& phoneNumber, OrderSuccess success, ZAVOFailure failure);
    // POST "shopOrder/defaultPhoneNumber": the user's default order phone
    // ("" when the reply holds no text).
    static void getPhoneNumberWithsuccess(TextSuccess success, ZAVOFailure failure);
    // POST "authcode/shopOrder/phone/sendcode.json" with "phone": a code by
    // text message for the order phone.
    static void getValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success, ZAVOFailure failure);
    // POST "shopOrder/phone/valid.json" with "phone" and the code "codeStr".
    static void bindOrderPhoneNumberWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
        ZAVOSuccess success, ZAVOFailure failure);
    // GET "shopOrder/list.json" {paymentStatus}: the list's first page
    // replaces it (an empty page empties it).
    static void retrieveShopOrderWithPaymentStatus(int16_t paymentStatus, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // The list's page `curPage` ("curPage"), added.
    static void retrieveMoreShopOrderWithPaymentStatus(int16_t paymentStatus, int64_t curPage,
        ZAVOMoreSuccess success, ZAVOFailure failure);
    // POST "shopOrder/refundApply.json" {orderId, refundMsg}: the refund
    // screen then marks its cached order itself.
    static void refundApplyForShopOrderWithOrderId(const std::string& orderId, const std::string& refundMsg,
        ZAVOSuccess success, ZAVOFailure failure);
    // A refund whose answer timed out may have gone through: it is remembered
    // (for this run) until the service describes the order again.
    // refundFoundApplied: `order` as the service just described it settles
    // its refund; true when the service had taken it (false for an order with
    // no such refund). recheckUnansweredRefunds: asks for each such order's
    // detail; `applied` gets those whose refund went through (a failed ask
    // keeps the question for the next time). hasUnansweredRefund: whether
    // `orderId`'s refund is such a one (no second refund is offered for it).
    static bool refundFoundApplied(const ShopOrder& order);
    static bool hasUnansweredRefunds();
    static bool hasUnansweredRefund(const std::string& orderId);
    static void recheckUnansweredRefunds(std::function<void(const std::string& orderId)> applied);
    // GET "shopOrder/detail.json" {orderId, position}: imports the reply's
    // "vendor", "shopOrder" and "commodity", in this order.
    static void retrieveShopOrderDetailWithOrderId(const std::string& orderId, ZAVOSuccess success,
        ZAVOFailure failure);
    // retrieveShopOrderDetailWithOrderId, then `success` gets the order as
    // the store holds it after the import (null when neither the reply nor
    // the store has it).
    static void retrieveShopOrder(const std::string& orderId, OrderSuccess success, ZAVOFailure failure);
    // GET "shopOrder/payToken.json": the reply's token ("" when it holds no
    // text). No screen calls it.
    static void getPayTokenWithSuccess(TextSuccess success, ZAVOFailure failure);
    // POST "shopOrder/pay.json" {orderId}. Changes nothing here: an order is
    // paid when its list says so. No screen calls it.
    static void checkShopOrderIfPaidWithOrderId(const std::string& orderId, ZAVOSuccess success, ZAVOFailure failure);

    // `paymentStatus` from `status`: -2 and -1 give -1, 0, 1 and 2 give
    // themselves; any other status keeps the imported value.
    void setShopOrderPayMentStatus();
    // Whether the service has the order paid (`status` paid or used).
    bool isPaidOrUsed() const;
};
