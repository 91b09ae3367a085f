/*
 * Checks two promises of the shop and coin calls: input that fails its check never reaches the
 * service, and log lines do not carry personal or payment data. The first test runs a table of bad
 * calls through run() and then looks at the server's request count. The second hooks the logger,
 * provokes failed requests, writes two sample lines and searches what was collected. The collected
 * lines live in a global, as the hook is a plain function without state of its own.
 */
#include "service/shop/ZAVOShopRequest.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "service/coins/Gift.h"
#include "service/coins/ReceiverAddress.h"
#include "service/coins/UserPayExt.h"
#include "service/coins/ZCoinsPay.h"
#include "service/shop/Commodity.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using entitytest::Outcome;

class ZAVOShopRequestTest : public ZAVOShopTestFixture {};

TEST_F(ZAVOShopRequestTest, InputThatFailsItsCheckSendsNothing)
{
    // Of the two addresses only this one gets an addrId, which is what makes it count as stored
    // for the gift calls.
    auto stored = entitytest::context().insert<ReceiverAddress>();
    stored->setAddrId(3021);
    auto unstored = entitytest::context().insert<ReceiverAddress>();
    // One unit over the 50 allowed for a holder's name and a refund reason; 50 units are shown to
    // pass at the end of the test.
    const std::string name51(51, 'a');
    const std::string text101(101, 'b');
    // The rows go through different entry points of the calls, so a check left out of one of them
    // shows up. Some inputs look nearly right: "12345!" has the six characters of a code but ends
    // in a sign, and "," is a list without a digit. The last row passes a good id list, "401,", so
    // the address without an id is the reason for its refusal.
    const struct {
        const char* name;
        std::function<void(Outcome&)> call;
    } cases[] = {
        { "ten digits", [](Outcome& o) { ShopOrder::getValidateCodeWithPhoneNumber("1381234567", o.success(), o.failure()); } },
        { "country code", [](Outcome& o) { UserPayExt::retrieveValidateCodeWithPhoneNumber("+8613812345678", o.success(), o.failure()); } },
        { "not beginning with 1", [](Outcome& o) { ShopOrder::createShopOrderWithCommodityId("C2005", 1, "23812345678", [&o](auto&) { ++o.successes; }, o.failure()); } },
        { "full-width digits", [](Outcome& o) { UserPayExt::retrieveBindPhoneWithPhoneNumber("１３８１２３４５６７８", "123456", o.success(), o.failure()); } },
        { "5-character code", [](Outcome& o) { ShopOrder::bindOrderPhoneNumberWithPhoneNumber("13812345678", "12345", o.success(), o.failure()); } },
        { "7-character code", [](Outcome& o) { UserPayExt::retrieveBindPhoneWithPhoneNumber("13812345678", "1234567", o.success(), o.failure()); } },
        { "code with a sign", [](Outcome& o) { ZCoinsPay::retrieveCashOrChangeWithCountNumber(1, -2, "12345!", o.success(), o.failure()); } },
        { "count 0", [](Outcome& o) { ShopOrder::createShopOrderWithCommodityId("C2005", 0, "13812345678", [&o](auto&) { ++o.successes; }, o.failure()); } },
        { "coin count 0", [](Outcome& o) { ZCoinsPay::retrieveCashOrChangeWithCountNumber(0, -1, "123456", o.success(), o.failure()); } },
        { "coin type 1", [](Outcome& o) { ZCoinsPay::retrieveCashOrChangeWithCountNumber(10, 1, "123456", o.success(), o.failure()); } },
        { "no commodity", [](Outcome& o) { ShopOrder::createShopOrderWithCommodityId("", 1, "13812345678", [&o](auto&) { ++o.successes; }, o.failure()); } },
        { "empty account", [](Outcome& o) { UserPayExt::retrieveBindAliPayWithValidateCode("123456", "", "李婷", o.success(), o.failure()); } },
        { "account of 101 units", [&](Outcome& o) { UserPayExt::retrieveBindAliPayWithValidateCode("123456", text101, "李婷", o.success(), o.failure()); } },
        { "holder of 51 units", [&](Outcome& o) { UserPayExt::retrieveBindAliPayWithValidateCode("123456", "13812345678", name51, o.success(), o.failure()); } },
        { "holder with a line break", [](Outcome& o) { UserPayExt::retrieveBindAliPayWithValidateCode("123456", "13812345678", "李\n婷", o.success(), o.failure()); } },
        { "no refund reason", [](Outcome& o) { ShopOrder::refundApplyForShopOrderWithOrderId("SO1", "", o.success(), o.failure()); } },
        { "refund reason of 51 units", [&](Outcome& o) { ShopOrder::refundApplyForShopOrderWithOrderId("SO1", name51, o.success(), o.failure()); } },
        { "refund without an order", [](Outcome& o) { ShopOrder::refundApplyForShopOrderWithOrderId("", "不想要了", o.success(), o.failure()); } },
        { "gift ids with a letter", [stored](Outcome& o) { Gift::syncAddWithGiftIdStr("401,a,", stored, o.success(), o.failure()); } },
        { "no gift ids", [stored](Outcome& o) { Gift::syncAddWithGiftIdStr(",", stored, o.success(), o.failure()); } },
        { "address not stored", [unstored](Outcome& o) { Gift::syncAddWithGiftIdStr("401,", unstored, o.success(), o.failure()); } },
    };
    for (const auto& c : cases) {
        // Puts the row's name into failure messages, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        Outcome o = run(c.call);
        EXPECT_EQ(o.successes, 0);
        // This one must be an ASSERT: the next lines read o.error, which is there only after a
        // failure.
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, -501);
        EXPECT_EQ(o.error->localizedDescription(), "参数错误");
    }
    // Counted once after the whole table: none of the refusals may have come from the service.
    EXPECT_EQ(server.requestCount(), 0u);

    // What passes: a 50-unit holder with an emoji counted twice, a refund
    // reason of 50 units.
    server.route("*", "/rest/user/pay/account/bind.json", entitytest::ok(nullptr));
    server.route("*", "/rest/shopOrder/refundApply.json", entitytest::ok(nullptr));
    // 48 letters and one emoji make 49 characters but 50 UTF-16 units, exactly at the limit. The
    // code mixes capitals, small letters and digits.
    EXPECT_EQ(run([](Outcome& o) { UserPayExt::retrieveBindAliPayWithValidateCode("AB12cd", "13812345678", std::string(48, 'x') + "😀", o.success(), o.failure()); }).successes, 1);
    EXPECT_EQ(run([](Outcome& o) { ShopOrder::refundApplyForShopOrderWithOrderId("SO1", std::string(50, 'y'), o.success(), o.failure()); }).successes, 1);
    // Counts the requests as well as the successes, so a call that reported success without
    // sending would be noticed.
    EXPECT_EQ(server.requestCount(), 2u);
}

// Guards g_lines, which the hook fills and the test reads.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;
void keepLine(platform::log::Level, const std::string& line)
{
    std::lock_guard lock(g_linesMutex);
    g_lines.push_back(line);
}

TEST_F(ZAVOShopRequestTest, TheLogNeverHoldsAWholePhoneAccountCodeOrPaymentText)
{
    // Set before the server stops, so the lines about the failed requests below are collected.
    platform::log::setHook(&keepLine);
    // Transport failures log the request with its query.
    server.stop();
    // A code goes along here, so the line logged for this failure has something to hide.
    run([](Outcome& o) { ZCoinsPay::retrieveCashOrChangeWithCountNumber(500, -1, "Q7W8E9", o.success(), o.failure()); });
    run([](Outcome& o) { ShopOrder::retrieveShopOrderDetailWithOrderId("SO1612150001", o.success(), o.failure()); });
    // Where the user stands goes with the request; the log keeps it out.
    platform::UserDefaults::standard().setString("location_x", "120.1552");
    // These coordinates differ from the fixture's, and the search at the end looks for exactly
    // these two values.
    platform::UserDefaults::standard().setString("location_y", "30.2741");
    run([](Outcome& o) {
        Commodity::retrieveCommodityDetailWithCommodityId("C9", [&o](const Commodity::Ptr&) { ++o.successes; }, o.failure());
    });
    // A reply or request body written out whole, as one debugging would.
    platform::log::info("reply: {}", R"({"shopOrder":{"phoneNumber":"13812345678","authCode":"A7K2M9Q4X8B3","alipayInfo":"partner=\"2088101568358171\"&out_trade_no=\"SO1612150001\""},"payExt":{"cashPhone":"13812345678","account":"13812345678","accountName":"李婷"},"address":{"mobile":"13812345678"}})");
    // The same kind of data in form encoding, where the name appears as percent escapes instead of
    // plain characters.
    platform::log::info("body: account=li.ting%40example.com&accountName=%E6%9D%8E&codeStr=Q7W8E9&phone=13812345678");
    // Unhooked before the lock is taken and the lines are read, so later log output no longer
    // lands in g_lines.
    platform::log::setHook(nullptr);
    std::lock_guard lock(g_linesMutex);
    // Without this the loop would pass on an empty list. The two lines written above are not
    // enough to reach four, so the failed requests must have been logged too.
    ASSERT_GE(g_lines.size(), 4u);
    for (const std::string& line : g_lines) {
        // The name is searched for both as characters and as escapes, as either form gives it
        // away. The order number is not in the list and may appear in the log.
        for (const char* secret : { "120.1552", "30.2741", "13812345678", "Q7W8E9", "A7K2M9Q4X8B3", "2088101568358171", "li.ting", "李婷", "%E6%9D%8E" })
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
    }
}

} // namespace
