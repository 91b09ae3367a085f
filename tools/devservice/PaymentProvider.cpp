/*
 * Pays an order on behalf of the app by checking the posted order string, sending a signed notice
 * to the merchant's route on the same server, and turning the merchant's answer into the payer's
 * status. One key made at install is copied into the handler and returned to the caller, so both
 * sides sign and verify alike. The handler keeps a reference to the server, which must outlive the
 * route.
 */
#include "tools/devservice/PaymentProvider.h"

#include "platform/sdk/AlipayOrderString.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/PaymentNotice.h"

#include <httplib.h>

#include <random>

namespace devservice {

namespace {

// Gives 64 hex digits: 16 draws, each giving its low 16 bits, lowest digit first, so 0x1a2b adds
// "b2a1".
std::string newKey()
{
    static const char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string key;
    for (int i = 0; i < 16; ++i) {
        uint32_t bits = random();
        for (int j = 0; j < 4; ++j, bits >>= 4)
            key += hex[bits & 0xf];
    }
    return key;
}

} // namespace

std::string PaymentProvider::install(DevServer& server)
{
    const std::string key = newKey();
    server.route("POST", kPayPath, [&server, key](const RecordedRequest& r) {
        const std::string orderString = r.param("orderString");
        auto field = [&orderString](const char* name) { return platform::sdk::AlipayOrderString::value(orderString, name).value_or(""); };
        const std::string orderId = field("out_trade_no");
        const std::string amount = field("total_fee");
        const std::string address = field("notify_url");
        if (orderId.empty() || amount.empty() || address != server.ownAddress() + kNoticePath)
            return Reply { 400, "text/plain", "fail" };
        if (!PaymentNotice::verifyOrderText(orderString, key))
            return Reply { 403, "text/plain", "fail" };
        PaymentNotice::Fields notice = PaymentNotice::sign(
            { { "out_trade_no", orderId }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", amount } }, key);
        // This call blocks inside a handler of the same server, which must therefore take the
        // notice request while this one is still open.
        httplib::Client merchant("127.0.0.1", server.port());
        merchant.set_read_timeout(10);
        auto told = merchant.Post(kNoticePath, httplib::Params(notice.begin(), notice.end()));
        if (!told)
            return Reply { 502, "text/plain", "fail" };
        // Paid only when the merchant took the notice: an order it does not
        // know, or has paid, is refused there and so here.
        if (told->status != 200 || told->body != "success")
            return Reply { 409, "text/plain", "fail" };
        return Reply { 200, "text/plain", "success" };
    });
    return key;
}

} // namespace devservice
