/*
 * Checks coin applications and payment data against a local test server with canned replies. The
 * first test covers whose applications a list replaces and what an exchange or cash-out sends. The
 * second runs one fetch per shape of payment data and compares the callback, the cached row and
 * the row count. The last holds a binding open to show that a second one is cancelled, then checks
 * the two requests for codes.
 */
#include "service/coins/ZCoinsPay.h"

#include "platform/store/Context.h"
#include "service/coins/UserPayExt.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::key;

constexpr const char* kPayDataPath = "/rest/user/pay/get.json";

class ZCoinsPayTest : public ZAVOShopTestFixture {};

TEST_F(ZCoinsPayTest, ApplicationsAreTheCurrentUsersAndExchangeAndCashOutSendTheirTypes)
{
    // A row of another user, uid 999, is in the store before the fetch. It must survive, which
    // shows that a first page replaces only the rows of the user who asked.
    auto others = context().insert<ZCoinsPay>();
    others->setPayId(1);
    others->setUid(999);
    server.serveFiles(sampleData());
    run([](Outcome& o) { ZCoinsPay::retrieveZCoinsPayWithCurPage(1, o.success(), o.failure()); });
    EXPECT_FALSE(others->isDeleted());
    // The count is limited to the current user, so the row of 999 is not in it; the three come
    // from the sample data.
    EXPECT_EQ(context().count<ZCoinsPay>(key("uid") == kMe), 3u);

    for (int16_t type : { ZCoinsPay::kExchange, ZCoinsPay::kCashOut }) {
        // The code mixes digits with upper and lower case letters, so it passes the local check
        // and must arrive with its case unchanged.
        Outcome o = run([&](Outcome& o) { ZCoinsPay::retrieveCashOrChangeWithCountNumber(500, type, "a1B2c3", o.success(), o.failure()); });
        EXPECT_EQ(o.successes, 1);
        auto request = server.lastRequest("/ask/rest/zcoin/apply.json");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        EXPECT_EQ(request->query.count("codeStr"), 1u) << "the code travels in the query";
        EXPECT_EQ(entitytest::paramsOf(*request), asTexts({ { "count", 500 }, { "type", type }, { "codeStr", "a1B2c3" } }));
    }
}

TEST_F(ZCoinsPayTest, PaymentDataIsStoredOnlyWithAUsablePaymentPhone)
{
    // Three outcomes are told apart: stored, success with null (stored and fails both false), and
    // failure. A case that leaves out its last value expects no failure.
    const struct {
        const char* name;
        Json result;
        bool stored;
        bool fails = false;
    } cases[] = {
        { "bound phone and account", { { "uid", kMe }, { "cashPhone", "13812345678" }, { "account", "li@example.com" } }, true },
        { "uid as text", { { "uid", "103001" }, { "cashPhone", "13812345678" } }, true },
        { "empty payment phone", { { "uid", kMe }, { "cashPhone", "" } }, false },
        { "null payment phone", { { "uid", kMe }, { "cashPhone", nullptr } }, false },
        { "no payment phone", { { "uid", kMe } }, false },
        { "payment phone as a number", { { "uid", kMe }, { "cashPhone", 13812345678 } }, false },
        { "no uid", { { "cashPhone", "13812345678" } }, false },
        { "empty uid", { { "uid", "" }, { "cashPhone", "13812345678" } }, false },
        { "no result", nullptr, false },
        { "a text", Json("13812345678"), false, true },
        { "an array", Json::array(), false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a cached row whose phone differs from the ones in the replies, so
        // a row that wrongly stays or wrongly goes is noticed.
        auto cached = context().insert<UserPayExt>();
        cached->setUid(kMe);
        cached->setCashPhone("13900000000");
        server.route("GET", kPayDataPath, ok(c.result));
        UserPayExt::Ptr answered;
        Outcome o = run([&](Outcome& o) { UserPayExt::retrieveUserPayExtWithUid(int32_t(kMe), o.into(answered), o.failure()); });
        if (c.fails) {
            EXPECT_EQ(o.failures, 1);
            EXPECT_FALSE(cached->isDeleted()) << "a reply that is no payment data keeps the row";
            // The kept row has to be removed by hand, or it would add to the row count of a later
            // case.
            context().deleteObject(cached);
            continue;
        }
        EXPECT_EQ(o.successes, 1);
        EXPECT_EQ(bool(answered), c.stored);
        // This compares pointers: the lookup must return the very object handed to success, or
        // null when nothing was stored.
        EXPECT_EQ(UserPayExt::curUserPayExt(), answered);
        // The count covers all users. One row means the old one was replaced and not joined by a
        // second; zero means it was dropped without a successor.
        EXPECT_EQ(context().count<UserPayExt>(), c.stored ? 1u : 0u);
        if (answered)
            context().deleteObject(answered);
    }
}

TEST_F(ZCoinsPayTest, BindingTheAlipayAccountSendsItsTypeAndRunsOneAtATime)
{
    const char* path = "/rest/user/pay/account/bind.json";
    server.route("POST", path, ok(Json()));
    // Holding the reply keeps the first binding in flight while the second is made. Without the
    // hold the first could finish early and the second would rightly be sent.
    server.hold("POST", path);
    Outcome first;
    UserPayExt::retrieveBindAliPayWithValidateCode("123456", "li.ting@example.com", "李婷", first.success(), first.failure());
    ASSERT_TRUE(server.waitForHeld(1));
    Outcome second = run([](Outcome& o) {
        UserPayExt::retrieveBindAliPayWithValidateCode("123456", "li.ting@example.com", "李婷", o.success(), o.failure());
    });
    // The second call ends while the first is still held, so its cancellation does not wait for
    // the service.
    EXPECT_TRUE(second.error && second.error->isCancelled());
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return first.done(); }));
    EXPECT_EQ(first.successes, 1);
    // Only the first binding reached the server; the cancelled one was stopped before sending.
    EXPECT_EQ(server.requestCount(path), 1u);
    EXPECT_EQ(sent(path),
        asTexts({ { "accountType", 1 }, { "account", "li.ting@example.com" }, { "accountName", "李婷" }, { "codeStr", "123456" } }));

    server.serveFiles(sampleData());
    for (const char* codePath : { "/rest/authcode/pay/account/sendcode.json", "/rest/authcode/zcoin/pay/apply.json" }) {
        Outcome o = run([&](Outcome& o) {
            // Only the path of the exchange code contains "zcoin", so the path itself picks the
            // method to call.
            if (std::string(codePath).find("zcoin") != std::string::npos)
                UserPayExt::retrieveCashOrChangeValidateCodeSuccess(o.success(), o.failure());
            else
                UserPayExt::retrieveAliPayValidateCodeSuccess(o.success(), o.failure());
        });
        EXPECT_EQ(o.successes, 1) << codePath;
        EXPECT_EQ(server.lastRequest(codePath)->method, "POST");
    }
}

} // namespace
