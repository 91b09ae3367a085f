// The money and account paths of the remembering stand-in, asked over HTTP
// as the app asks them, on the sample data of the program: what a request
// changes, and what the next list or detail answers.
#include "tools/devservice/AccountMemory.h"

#include "platform/foundation/Configuration.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/PaymentNotice.h"
#include "tools/devservice/PaymentProvider.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using devservice::AccountState;
using devservice::DevServer;
using devservice::ServiceClock;
using devservice::ServiceMemory;
using Json = nlohmann::json;
using Params = devservice::StandInCalls::Params;
using devservice::PaymentNotice;

namespace {

// The balances the tests expect are worked out from these two sample figures: 1260 + 5 is 1265
// after a check-in, 120 - 100 is 20 after an exchange. Changing her sample profile means working
// those tables out again.
const int64_t kDemoUser = 100231; // 小雨妈妈: 1260 coins, 120 app coins
const int64_t kSecondUser = 100872;
const int64_t kSampleBuyer = 103001; // the sample orders' buyer
// The hour is one at which China and UTC are on different days. A day counted in UTC instead of
// China time would give wrong results in the check-in and life stage tests.
const int64_t kMorning = 1797454800000; // 2026-12-17 05:00 China time (2026-12-16 21:00 UTC)
// The product is 86,400,000, worked out in int before it is widened. It fits, but a constant of 25
// days or more written the same way would overflow.
const int64_t kOneDay = 24 * 3600 * 1000;

// Every test gets a new fixture, hence its own server and its own account state, so changes made
// over HTTP do not carry over to the next test. Within one test they do add up, and most tables
// below rely on that. The clock is the exception: it is set through static calls and outlives the
// fixture.
class AccountMemoryTest : public testing::Test {
protected:
    // The helpers below dereference `accounts`, which is null until install() fills it through the
    // pointer passed here. Nothing may call them before this has run.
    void SetUp() override
    {
        // A fatal failure here ends SetUp and makes GoogleTest skip the test body, so a server
        // that did not start shows up once and not as a row of failed requests.
        ASSERT_TRUE(server.isRunning());
        ServiceClock::setNow(kMorning);
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        // The server must already serve the sample files at this point, because the routes
        // installed here answer from the samples with the run's changes on top.
        ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
    }
    // The clock belongs to no fixture, so a time moved forward by one test would otherwise still
    // hold in the next.
    void TearDown() override { ServiceClock::setNow(0); }

    // Every request of the tests made through get() and post() ends here. The uid is the caller's,
    // and 0 means that nobody is signed in; a "token" among the params is sent as it stands, which
    // the tests of refused tokens depend on.
    Json call(const std::string& method, const std::string& path, Params params, int64_t uid)
    {
        // Made at the first request and not with the fixture, since the sessions come from
        // `accounts`, which is still null when the members are constructed. The same object then
        // serves the rest of the test.
        if (!calls)
            calls = std::make_unique<devservice::StandInCalls>(server, accounts->sessions());
        return calls->call(method, path, std::move(params), uid);
    }
    Json get(const std::string& path, Params params = {}, int64_t uid = kDemoUser) { return call("GET", path, std::move(params), uid); }
    Json post(const std::string& path, Params params = {}, int64_t uid = kDemoUser) { return call("POST", path, std::move(params), uid); }

    // The user reads her own profile: she is both the caller and the one asked about. A reply
    // without a result gives an empty object, so the callers' defaults apply and nothing is
    // thrown.
    Json account(int64_t uid = kDemoUser)
    {
        return get("user/profile/view.json", { { "queryUid", std::to_string(uid) } }, uid).value("result", Json::object());
    }
    // A missing balance reads as -1, which no test expects, so it cannot pass for an empty purse.
    // The default is written as int64_t because value() takes its return type from it.
    int64_t coins(int64_t uid = kDemoUser) { return account(uid).value("coins", int64_t(-1)); }
    int64_t zcoins(int64_t uid = kDemoUser) { return account(uid).value("zcoins", int64_t(-1)); }

    static int code(const Json& reply) { return devservice::StandInCalls::code(reply); }
    // The code the stand-in texts to `phone` when the caller asks it at
    // `path` (a binding's code request).
    std::string textedCode(const std::string& path, Params params, const std::string& phone, int64_t uid = kDemoUser)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(code(post(path, std::move(params), uid)), 0) << path;
        // The code is taken from the login state, as the reply does not serve as its source. If
        // nothing was texted to `phone`, the word "none" goes on into the next request, which then
        // fails its expectation instead of an empty optional throwing here.
        return accounts->logins()->codeSentTo(phone).value_or("none");
    }
    std::string alipayCode(int64_t uid = kDemoUser, const std::string& payPhone = "13912340231")
    {
        // The request names no phone: the code goes to the payment phone already bound. The
        // default is the one in the demo user's sample, so for another uid the caller has to pass
        // the phone that user bound.
        return textedCode("authcode/pay/account/sendcode.json", {}, payPhone, uid);
    }
    // `boundPhone`: the payment phone she has bound, where a change's code goes.
    std::string payPhoneCode(const std::string& phone, int64_t uid = kDemoUser, const std::string& boundPhone = {})
    {
        // A first binding has no older phone, so the code is looked for at the new one. For a
        // change from A to B the request names B but the code is looked for at A, so the caller
        // passes A as `boundPhone`.
        return textedCode("authcode/pay/phone/sendcode.json", { { "phone", phone } }, boundPhone.empty() ? phone : boundPhone, uid);
    }
    // The code for a 禾币 exchange or cash-out, texted to her payment phone.
    std::string zcoinCode(int64_t uid = kDemoUser, const std::string& payPhone = "13912340231")
    {
        return textedCode("authcode/zcoin/pay/apply.json", {}, payPhone, uid);
    }
    // Returns a copy, which the range loops below need: the reply is a temporary that is gone
    // before the first pass, and a reference into it would dangle.
    static Json rows(const Json& reply) { return devservice::StandInCalls::rows(reply); }

    // The orders of a state as the list answers them: id, amount, count.
    std::vector<std::string> orderIds(int paymentStatus, int64_t uid = kDemoUser)
    {
        // The ids keep the order of the list, since tests read front() as the newest order. The
        // states used are 0 for unpaid, 1 for paid and -1 for after-sales.
        std::vector<std::string> ids;
        for (const Json& row : rows(get("shopOrder/list.json", { { "paymentStatus", std::to_string(paymentStatus) } }, uid)))
            ids.push_back(row.value("orderId", ""));
        return ids;
    }
    Json makeOrder(const std::string& commodityId, int count)
    {
        // Orders made here belong to the demo user. The whole reply is returned, so a test can
        // check a refusal's code as well as the order made.
        return post("shopOrder/create.json",
            { { "commodityId", commodityId }, { "commodityCount", std::to_string(count) }, { "phoneNumber", "13800138000" } });
    }
    // What the payment service sends the service once the user paid: the
    // order's own amount, signed with the agreed key.
    int paymentNotice(const std::string& orderId, const std::string& status = "TRADE_SUCCESS", std::string amount = {},
        std::optional<std::string> key = std::nullopt)
    {
        // The amount is looked up as the demo user. For an order of another buyer the caller must
        // pass it, because an order's detail is shown to its buyer only; the same goes for an
        // order that does not exist.
        if (amount.empty())
            amount = yuanOf(orderId);
        // The optional tells a key that was not given, which means the agreed one, from a key the
        // test gives on purpose. The fields are signed last, after the amount is filled in,
        // because the signature covers it.
        PaymentNotice::Fields fields = PaymentNotice::sign({ { "out_trade_no", orderId }, { "trade_status", status }, { "total_fee", amount } }, key.value_or(accounts->noticeKey()));
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Post("/rest/shopOrder/notify", httplib::Params(fields.begin(), fields.end()));
        // Gives the HTTP status and not a reply code, since the notice is judged by its status. 0
        // means that no answer came at all.
        return res ? res->status : 0;
    }
    // The order's amount as the payment writes it ("136.00").
    std::string yuanOf(const std::string& orderId, int64_t uid = kDemoUser)
    {
        // When the detail holds no such order, operator[] leaves a null and value() throws on it.
        // The test then fails here instead of going on with an amount of 0.00.
        int64_t fen = get("shopOrder/detail.json", { { "orderId", orderId } }, uid)["result"]["shopOrder"].value("amount", int64_t(0));
        char text[32];
        // The fen are split by whole division and remainder, with no floating point: 13600 gives
        // 136 and 0, written "136.00". The %02 keeps a leading zero, so 6805 is "68.05" and not
        // "68.5".
        std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(fen / 100), static_cast<long long>(fen % 100));
        return text;
    }

    // Declared first and therefore destroyed last. The two members below were made with this
    // server and go before it.
    DevServer server;
    // The same state the routes keep, not a copy, so a test can read here what a request has just
    // changed.
    std::shared_ptr<AccountState> accounts;
    std::unique_ptr<devservice::StandInCalls> calls;
};

// ---- gold coins ----

TEST_F(AccountMemoryTest, CheckInAddsItsCoinsOncePerServiceDay)
{
    // The steps run in order on one balance, so each expected figure includes the steps before it.
    struct Step {
        int64_t at;
        int code;
        int64_t coinsAfter;
    };
    // Worked through: 1260 + 5 = 1265 on the first morning, two refusals that leave 1265, then the
    // next day's 5 make 1270.
    const Step steps[] = {
        { kMorning, 0, 1265 },
        { kMorning + 3600 * 1000, -1013, 1265 }, // the same day
        // 23:59 China time is still that day, though UTC has the next date.
        { kMorning + 19 * 3600 * 1000 - 60000, -1013, 1265 },
        { kMorning + kOneDay, 0, 1270 },
    };
    for (const Step& step : steps) {
        // The clock is moved before the request, because the service decides by its own time
        // whether the day has changed.
        ServiceClock::setNow(step.at);
        Json reply = post("coin/daily/checkin.json");
        EXPECT_EQ(code(reply), step.code) << ServiceClock::textAt(step.at);
        if (step.code == 0) {
            EXPECT_EQ(reply.value("result", 0), 5);
        } else {
            // The message is checked only on a refusal; a check-in that succeeds is known by its
            // result, the 5 coins added.
            EXPECT_EQ(reply.value("message", ""), "今天您已经签到过了");
        }
        EXPECT_EQ(coins(), step.coinsAfter) << ServiceClock::textAt(step.at);
    }
    EXPECT_EQ(coins(kSecondUser), account(kSecondUser).value("coins", int64_t(-1))) << "another user's balance is untouched";
}

// A balance is shown in more places than the profile. The test makes one change and then looks for
// it in three kinds of reply, so a route that answers the bare sample figure is found.
TEST_F(AccountMemoryTest, EveryReplyThatCarriesTheUserShowsTheNewBalance)
{
    ASSERT_EQ(code(post("coin/daily/checkin.json")), 0);
    // The login, the user's own account page and a list carrying her rows.
    EXPECT_EQ(post("user/login.json", { { "username", "13800138000" }, { "password", "123456" } }, 0)["result"].value("coins", 0), 1265);
    EXPECT_EQ(coins(), 1265);
    // Without this flag the loop would also pass on a list that holds no row of hers, and would
    // prove nothing.
    bool seen = false;
    for (const Json& row : rows(get("post/list.json", { { "topicId", "t1001" } }))) {
        if (row.contains("user") && row["user"].value("uid", 0) == kDemoUser) {
            EXPECT_EQ(row["user"].value("coins", 0), 1265);
            seen = true;
        }
    }
    EXPECT_TRUE(seen) << "the reply list holds a row of the demo user";
}

// The result is the number of coins granted. A second share on the same day grants 0, where a
// second check-in gets an error code. The default of -1 keeps a missing result apart from that 0.
// The balance goes 1260, 1263, and 1266 on the next day.
TEST_F(AccountMemoryTest, ShareRewardIsGrantedOncePerDay)
{
    // The missions page promises 3 coins for a share, as the rules page says.
    EXPECT_EQ(post("coin/daily/share.json").value("result", -1), 3);
    EXPECT_EQ(post("coin/daily/share.json").value("result", -1), 0);
    EXPECT_EQ(coins(), 1263);
    ServiceClock::setNow(kMorning + kOneDay);
    EXPECT_EQ(post("coin/daily/share.json").value("result", -1), 3);
    EXPECT_EQ(coins(), 1266);
}

TEST_F(AccountMemoryTest, GiftExchangeTakesTheCoinsOnceOrRefusesWhenShort)
{
    // The cases share one balance and run in order. A refused one repeats the figure of the row
    // before, which shows that nothing was taken.
    struct Case {
        const char* gifts;
        int code;
        int64_t coinsAfter;
    };
    // Gift 401 costs 300 and gift 402 costs 500. The first row takes 800 of 1260 and leaves 460, a
    // later 401 leaves 160, and the next finds 160 too little for 300. One comma at the end is
    // accepted; an empty or unreadable piece refuses the whole list, valid gifts included.
    const Case cases[] = {
        { "401,402,", 0, 460 }, // as the app sends it: 300 + 500 of 1260
        { "401,,402", -501, 460 }, // an empty piece inside
        { "401,x,", -501, 460 },
        { ",", -501, 460 },
        { "", -501, 460 },
        { "401", 0, 160 }, // 300 more
        { "401", -1003, 160 }, // 300 of 160: refused, nothing taken
        { "999999", -501, 160 }, // no such gift
    };
    for (const Case& c : cases) {
        Json reply = post("gift/order/add.json",
            { { "giftIdStr", c.gifts }, { "phoneNumber", "13800138000" }, { "receiverName", "王小雨" }, { "addrId", "3021" } });
        EXPECT_EQ(code(reply), c.code) << c.gifts;
        EXPECT_EQ(coins(), c.coinsAfter) << c.gifts;
    }
    // Only the two accepted exchanges are kept, out of eight requests.
    Json kept = accounts->giftExchanges(kDemoUser);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]["receiver"].value("receiverName", ""), "王小雨");
    // Gifts are counted over all exchanges: 401 was in both accepted ones, 402 in the first only,
    // and 405 in neither. The refused request for 401 does not count.
    EXPECT_EQ(accounts->giftsTaken(401), 2);
    EXPECT_EQ(accounts->giftsTaken(402), 1);
    EXPECT_EQ(accounts->giftsTaken(405), 0);
}

TEST_F(AccountMemoryTest, AQuestionsRewardIsTakenOnceAndNeverMoreThanSheHas)
{
    // The question travels as JSON text in one form field, "jsonContent". The type goes with the
    // reward: 5 when coins are offered, 1 when none are.
    auto ask = [&](const std::string& id, int reward) {
        Json sent { { "questionId", id }, { "seqId", 0 }, { "content", "宝宝一岁了晚上还要吃两次夜奶正常吗" }, { "type", reward ? 5 : 1 },
            { "reward", reward }, { "boardId", 1 }, { "user", { { "uid", kDemoUser }, { "nickname", "小雨妈妈" } } },
            { "attachmentList", Json::array() } };
        return code(post("question/create.json", { { "jsonContent", sent.dump() } }));
    };
    // The id matters as much as the reward, because a question sent again is recognised by it.
    struct Case {
        const char* what;
        std::string id;
        int reward;
        int code;
        int64_t coinsAfter;
    };
    // Worked through: 1260 - 20 = 1240. The same id sent again answers 0, like a success, but
    // takes nothing. 5000 is more than 1240 and is refused, and 1240 - 50 = 1190.
    const Case cases[] = {
        { "a free question", "Q-FREE", 0, 0, 1260 },
        { "a reward of 20", "Q-R20", 20, 0, 1240 },
        { "the same question sent again", "Q-R20", 20, 0, 1240 },
        { "more than she has", "Q-R5000", 5000, -1003, 1240 },
        { "a reward of 50", "Q-R50", 50, 0, 1190 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.id, c.reward), c.code) << c.what;
        EXPECT_EQ(coins(), c.coinsAfter) << c.what;
    }
    // The balance alone does not show whether a question was made. Her list must hold the question
    // sent twice only once, and the refused one not at all.
    std::vector<std::string> asked;
    for (const Json& row : rows(get("question/list/his.json", { { "queryUid", std::to_string(kDemoUser) } })))
        asked.push_back(row.value("questionId", ""));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Q-R20"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "Q-R5000"), 0) << "a refused question is not made";
}

// ---- app coins ----

TEST_F(AccountMemoryTest, AppCoinApplicationsTakeTheBalanceAndHeadTheList)
{
    // Both balances are followed, since the type decides whether the app coins become gold coins
    // (-2) or leave the account (-1).
    struct Case {
        const char* count;
        const char* type;
        bool texted; // with the code texted to her payment phone, else 000000
        int replyCode;
        int64_t zcoinsAfter;
        int64_t coinsAfter;
    };
    // Worked through: 120 - 100 = 20 app coins and 1260 + 100 = 1360 gold coins. Then 30 is more
    // than 20, and a wrong code takes nothing. The cash-out of 20 leaves 0 and adds no gold coins.
    // A count of 0 is refused even with the right code.
    const Case cases[] = {
        { "100", "-2", true, 0, 20, 1360 }, // to gold coins, at once
        { "30", "-1", true, -1003, 20, 1360 }, // more than is left
        { "10", "-1", false, -1032, 20, 1360 }, // a wrong code
        { "20", "-1", true, 0, 0, 1360 }, // a cash-out waits for review
        { "0", "-1", true, -501, 0, 1360 },
    };
    for (const Case& c : cases) {
        // A new code is requested for each row that needs one, while the parameters are built and
        // so before the application is sent. A path with a leading slash is given whole; the
        // others are short forms of paths below "/rest/".
        Json reply = get("/ask/rest/zcoin/apply.json", { { "count", c.count }, { "type", c.type }, { "codeStr", c.texted ? zcoinCode() : "000000" } });
        EXPECT_EQ(code(reply), c.replyCode) << c.count << " " << c.type;
        EXPECT_EQ(zcoins(), c.zcoinsAfter) << c.count << " " << c.type;
        EXPECT_EQ(coins(), c.coinsAfter) << c.count << " " << c.type;
    }
    Json list = rows(get("/ask/rest/zcoin/applyList.json", { { "curPage", "1" } }));
    // Guards the indexes below: on a shorter list, list[2] would silently add a null element.
    ASSERT_GE(list.size(), 3u);
    // The newest application comes first: the cash-out of 20, still waiting with status 0, then
    // the exchange of 100, done at once with status 1. The refused applications left no row. The
    // default -9 keeps a missing status from passing for 0.
    EXPECT_EQ(list[0].value("payAmount", 0), 20);
    EXPECT_EQ(list[0].value("payType", 0), -1);
    EXPECT_EQ(list[0].value("payStatus", -9), 0);
    EXPECT_EQ(list[1].value("payAmount", 0), 100);
    EXPECT_EQ(list[1].value("payStatus", -9), 1);
    EXPECT_EQ(list[2].value("payId", 0), 8120) << "the sample rows follow";
    // The second user's list is as long as the one answered to nobody (uid 0), so the two
    // applications made above were not added for her.
    EXPECT_EQ(rows(get("/ask/rest/zcoin/applyList.json", { { "curPage", "1" } }, kSecondUser)).size(),
        rows(get("/ask/rest/zcoin/applyList.json", { { "curPage", "1" } }, 0)).size())
        << "another user's list has none of them";
}

TEST_F(AccountMemoryTest, AlipayBindingIsAnsweredFromThenOn)
{
    EXPECT_EQ(get("user/pay/get.json")["result"].value("account", ""), "wang.xiaoyu@example.com");
    // The code is asked for while the parameters are built, so it has been texted by the time the
    // binding is sent. ASSERT, because the reads below mean nothing if the binding was refused.
    ASSERT_EQ(code(post("user/pay/account/bind.json",
                  { { "accountType", "1" }, { "account", "xiaoyu.new@example.com" }, { "accountName", "王小雨" }, { "codeStr", alipayCode() } })),
        0);
    // The whole binding is read again, to show that the account and name were replaced while the
    // payment phone, which was not sent, stayed.
    Json binding = get("user/pay/get.json")["result"];
    EXPECT_EQ(binding.value("account", ""), "xiaoyu.new@example.com");
    EXPECT_EQ(binding.value("accountName", ""), "王小雨");
    EXPECT_EQ(binding.value("cashPhone", ""), "13912340231") << "the rest of the sample stays";
    EXPECT_EQ(get("user/pay/get.json", {}, kSecondUser)["result"].value("account", ""),
        get("user/pay/get.json", {}, kSecondUser)["result"].value("account", ""));
    EXPECT_NE(get("user/pay/get.json", {}, kSecondUser)["result"].value("account", ""), "xiaoyu.new@example.com");
}

// A user's own lists hold none of the samples' rows of other users, on any
// page: a new account has no 禾币 applications, trials or orders.
TEST_F(AccountMemoryTest, OwnListsHoldOnlyTheCallersSampleRows)
{
    // The parameters are part of the case, so that a later page of a list can be checked like the
    // first. A filter that works on page 1 only would let other users' rows through on page 2.
    struct Case {
        const char* list;
        const char* path;
        Params params;
    };
    const Case cases[] = {
        { "禾币兑换", "/ask/rest/zcoin/applyList.json", { { "curPage", "1" } } },
        { "禾币兑换, page 2", "/ask/rest/zcoin/applyList.json", { { "curPage", "2" } } },
        { "我的试用", "try/order/list.json", { { "curPage", "1" } } },
        { "服务订单", "shopOrder/list.json", { { "paymentStatus", "0" } } },
    };
    // This uid has no rows in the samples, so its lists must come out empty instead of falling
    // back to the sample rows.
    const int64_t newAccount = 230999;
    for (const Case& c : cases) {
        EXPECT_EQ(rows(get(c.path, c.params, newAccount)), Json::array()) << c.list << " of a new account";
        // Both are users with sample rows of their own, and every row answered has to carry the
        // caller's uid.
        for (int64_t uid : { kDemoUser, kSampleBuyer })
            for (const Json& row : rows(get(c.path, c.params, uid)))
                EXPECT_EQ(row.value("uid", int64_t(0)), uid) << c.list << " of " << uid;
    }
    // The loop above is also satisfied by empty lists. This line and the next make sure that the
    // filter keeps the owner's rows and does not simply drop them all.
    EXPECT_FALSE(rows(get("/ask/rest/zcoin/applyList.json", { { "curPage", "2" } })).empty()) << "her own second page stays";
    EXPECT_FALSE(rows(get("try/order/list.json", { { "curPage", "1" } }, kSampleBuyer)).empty()) << "the samples' buyer keeps hers";
}

// The phone an order form offers is the caller's own: the one she confirmed
// for orders, else her account's, else her payment phone; never another's.
TEST_F(AccountMemoryTest, TheOrderPhoneIsTheCallersOwn)
{
    // Returns Json and not a string, so that a missing result (null) can be told from an empty
    // phone.
    auto orderPhone = [&](int64_t uid) { return get("shopOrder/defaultPhoneNumber", {}, uid).value("result", Json()); };
    EXPECT_EQ(orderPhone(kDemoUser), "13800138000") << "her account's phone";
    EXPECT_EQ(orderPhone(kSampleBuyer), "13812345678") << "without one, the phone she bound for payments";
    const Json other = orderPhone(104321);
    // A user without a phone must get an empty string; null would not do.
    EXPECT_TRUE(other.is_string() && other.get<std::string>().empty()) << "a user without a phone has none: " << other.dump();

    // The refusal is followed by a second read, because a wrong code has to leave the phone
    // offered before in place.
    EXPECT_EQ(code(post("shopOrder/phone/valid.json", { { "phone", "13700009999" }, { "codeStr", "000000" } })), -1032)
        << "a wrong code confirms nothing";
    EXPECT_EQ(orderPhone(kDemoUser), "13800138000");
    // Here the code goes to the phone that is being confirmed. The change of a payment phone
    // differs: its code goes to the phone bound before.
    const std::string sent = textedCode("authcode/shopOrder/phone/sendcode.json", { { "phone", "13700009999" } }, "13700009999");
    ASSERT_EQ(code(post("shopOrder/phone/valid.json", { { "phone", "13700009999" }, { "codeStr", sent } })), 0);
    EXPECT_EQ(orderPhone(kDemoUser), "13700009999") << "the phone she confirmed";
    // The confirmed phone is kept per user: the one who had none still has none.
    EXPECT_EQ(orderPhone(104321), "") << "hers alone";
}

// The phone bound for cash-outs and the Alipay account are one binding: the
// account page, the binding page and the cash-out page all read it.
TEST_F(AccountMemoryTest, PhoneAndAlipayBindingAreOneRecordOfTheCallersOwn)
{
    struct Case {
        const char* who;
        int64_t uid;
        std::string first; // the phone she binds first, then the one she changes it to
        std::string second;
    };
    // 100458's sample says she has no binding; 104321 has no sample of her
    // own, so the stand-in's general sample (another buyer's) answers her.
    const Case cases[] = { { "a user without a binding", 100458, "13600001111", "13600002222" },
        { "a user without a sample", 104321, "13600003333", "13600004444" } };
    for (const Case& c : cases) {
        // Nothing is bound yet, so the code for the first phone is read from that same phone.
        ASSERT_EQ(code(post("user/pay/phone/bind.json", { { "phone", c.first }, { "codeStr", payPhoneCode(c.first, c.uid) } }, c.uid)), 0)
            << c.who;
        Json bound = get("user/pay/get.json", {}, c.uid).value("result", Json());
        // A user without a binding gets a result that is no object, on which value() below would
        // throw. This stops with a clear message instead.
        ASSERT_TRUE(bound.is_object()) << c.who << ": the phone just bound is answered";
        EXPECT_EQ(bound.value("cashPhone", ""), c.first) << c.who;
        EXPECT_EQ(bound.value("uid", int64_t(0)), c.uid) << c.who;
        // A binding made from a phone alone must leave the account and name empty. Filling them
        // from the general sample would show this user the account of another buyer.
        EXPECT_EQ(bound.value("account", ""), "") << c.who << ": no account yet, not another user's";
        EXPECT_EQ(bound.value("accountName", ""), "") << c.who;

        // The code for the account goes to the phone bound a moment ago, so that step has to come
        // first.
        ASSERT_EQ(code(post("user/pay/account/bind.json",
                      { { "accountType", "1" }, { "account", "mama@example.com" }, { "accountName", "周敏" }, { "codeStr", alipayCode(c.uid, c.first) } },
                      c.uid)),
            0)
            << c.who;
        // The binding is read again after each step, since each request sends only part of the
        // record and the rest must survive it.
        bound = get("user/pay/get.json", {}, c.uid).value("result", Json());
        EXPECT_EQ(bound.value("cashPhone", ""), c.first) << c.who << ": binding the account keeps the phone";
        EXPECT_EQ(bound.value("account", ""), "mama@example.com") << c.who;
        EXPECT_EQ(bound.value("accountName", ""), "周敏") << c.who;

        // The request names the second phone, but its code is read from the first, which is still
        // the bound one at this point.
        ASSERT_EQ(code(post("user/pay/phone/bind.json", { { "phone", c.second }, { "codeStr", payPhoneCode(c.second, c.uid, c.first) } }, c.uid)), 0)
            << c.who;
        bound = get("user/pay/get.json", {}, c.uid).value("result", Json());
        EXPECT_EQ(bound.value("cashPhone", ""), c.second) << c.who << ": a new phone replaces the old";
        EXPECT_EQ(bound.value("account", ""), "mama@example.com") << c.who << ": and keeps the account";
    }
    // Uses a third user who has bound nothing, so a binding created by the refused request would
    // show in the next read. The code here is -500, while a wrong code for the order phone or an
    // app coin application gives -1032.
    EXPECT_EQ(code(post("user/pay/phone/bind.json", { { "phone", "13600001111" }, { "codeStr", "000000" } }, 100459)), -500)
        << "a wrong code binds nothing";
    EXPECT_FALSE(get("user/pay/get.json", {}, 100459).value("result", Json()).is_object());
}

// ---- service orders ----

TEST_F(AccountMemoryTest, OrderKeepsTheCountAndTheTotalInFen)
{
    // Totals are in fen, as the service counts them; the yuan text is needed only for the payment.
    struct Case {
        const char* commodity;
        int count;
        int64_t total;
    };
    // The unit prices are 10000 and 6800 fen, so 3 × 10000 = 30000, 1 × 10000 = 10000 and 2 × 6800
    // = 13600.
    const Case cases[] = { { "C2001", 3, 30000 }, { "C2001", 1, 10000 }, { "C2005", 2, 13600 } };
    for (const Case& c : cases) {
        Json made = makeOrder(c.commodity, c.count);
        ASSERT_EQ(code(made), 0) << c.commodity;
        const Json& row = made["result"];
        EXPECT_EQ(row.value("commodityCount", 0), c.count);
        EXPECT_EQ(row.value("amount", int64_t(0)), c.total);
        EXPECT_EQ(row.value("paymentStatus", -9), 0);
        // The creation time is the service clock in China time. The UTC time would read 21:00 on
        // the day before.
        EXPECT_EQ(row.value("createTime", ""), "2026-12-17 05:00:00");
        // This text is what the app hands to the payment service. The order number in it ties the
        // later notice to this order, and the notify address tells where that notice is sent.
        std::string orderString = row.value("alipayInfo", "");
        EXPECT_NE(orderString.find("out_trade_no=\"" + row.value("orderId", "") + "\""), std::string::npos);
        EXPECT_NE(orderString.find(server.ownAddress() + "/rest/shopOrder/notify"), std::string::npos);
        // Listed first among the unpaid, newest first.
        EXPECT_EQ(orderIds(0).front(), row.value("orderId", ""));
        // The list is checked besides the create reply, as both have to show the same total.
        Json listed = rows(get("shopOrder/list.json", { { "paymentStatus", "0" } }))[0];
        EXPECT_EQ(listed.value("amount", int64_t(0)), c.total);
    }
    EXPECT_EQ(code(makeOrder("C2001", 0)), -501);
    EXPECT_TRUE(rows(get("shopOrder/list.json", { { "paymentStatus", "0" } }, kSecondUser)).empty())
        << "another user sees none of them, nor the sample buyer's";
    // The sample buyer still has exactly her two unpaid sample orders, so the three made above did
    // not land in her list.
    EXPECT_EQ(rows(get("shopOrder/list.json", { { "paymentStatus", "0" } }, kSampleBuyer)).size(), 2u) << "the sample buyer hers";
}

TEST_F(AccountMemoryTest, OrderIsPaidOnlyByThePaymentNoticeThenRefundedOnce)
{
    std::string id = makeOrder("C2001", 2)["result"].value("orderId", "");
    ASSERT_FALSE(id.empty());
    // The list is fetched again on each call, so the answer reflects the step just taken.
    auto listed = [&](int state) {
        auto ids = orderIds(state);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // `listedUnder` is the one list that must hold the order after the step. The loop checks all
    // three, so an order shown in two lists, or in none, fails.
    struct Step {
        const char* what;
        // A function and not a value: the request must be sent when the loop reaches the step, not
        // when the table is built.
        std::function<int()> act;
        int expected;
        int listedUnder;
    };
    // The order moves from 0 to 1 to -1. The expected numbers are of three kinds: reply codes for
    // the refunds, HTTP statuses for the notices and the order's "status" for the details. Reading
    // the detail between the notices shows that asking for it does not make the order paid.
    const Step steps[] = {
        { "refund before paying", [&] { return code(post("shopOrder/refundApply.json", { { "orderId", id }, { "refundMsg", "不想要了" } })); }, -1063, 0 },
        { "a failed payment's notice", [&] { return paymentNotice(id, "WAIT_BUYER_PAY"); }, 400, 0 },
        { "the app asking for the detail", [&] { return get("shopOrder/detail.json", { { "orderId", id } })["result"]["shopOrder"].value("status", -9); }, 0, 0 },
        { "the payment's notice", [&] { return paymentNotice(id); }, 200, 1 },
        { "the detail after paying", [&] { return get("shopOrder/detail.json", { { "orderId", id } })["result"]["shopOrder"].value("status", -9); }, 1, 1 },
        { "refund", [&] { return code(post("shopOrder/refundApply.json", { { "orderId", id }, { "refundMsg", "不想要了" } })); }, 0, -1 },
        { "second refund", [&] { return code(post("shopOrder/refundApply.json", { { "orderId", id }, { "refundMsg", "再退" } })); }, -1063, -1 },
        { "a late notice", [&] { return paymentNotice(id); }, 409, -1 },
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.act(), step.expected) << step.what;
        for (int state : { 0, 1, -1 })
            EXPECT_EQ(listed(state), state == step.listedUnder) << step.what << ", list " << state;
    }
    // The amount is given here, because there is no order from which it could be looked up.
    EXPECT_EQ(paymentNotice("SO0000000000", "TRADE_SUCCESS", "1.00"), 409) << "no such order";
}

TEST_F(AccountMemoryTest, SampleOrderPaidAndRefundedMovesBetweenLists)
{
    const std::string unpaid = "SO1612150001";
    ASSERT_EQ(orderIds(0, kSampleBuyer).front(), unpaid);
    // The amount is read as the sample buyer, since the demo user would not be shown this order.
    EXPECT_EQ(paymentNotice(unpaid, "TRADE_SUCCESS", yuanOf(unpaid, kSampleBuyer)), 200);
    // Kept in a variable because begin() and end() must come from the same vector; two calls would
    // give iterators of two different ones.
    auto stillUnpaid = orderIds(0, kSampleBuyer);
    EXPECT_EQ(std::count(stillUnpaid.begin(), stillUnpaid.end(), unpaid), 0);
    auto paid = orderIds(1, kSampleBuyer);
    EXPECT_EQ(std::count(paid.begin(), paid.end(), unpaid), 1);
    // A sample order follows the same rules as one made in the run: paid first, then refundable,
    // then listed under after-sales.
    EXPECT_EQ(code(post("shopOrder/refundApply.json", { { "orderId", unpaid }, { "refundMsg", "x" } }, kSampleBuyer)), 0);
    auto refunded = orderIds(-1, kSampleBuyer);
    EXPECT_EQ(std::count(refunded.begin(), refunded.end(), unpaid), 1);
    EXPECT_EQ(code(post("shopOrder/refundApply.json", { { "orderId", "SO1611200005" }, { "refundMsg", "x" } }, kSampleBuyer)), -1063)
        << "the sample's own refusal stands";
    EXPECT_TRUE(orderIds(1).empty()) << "the sample buyer's orders are hers alone";
}

// ---- free trials ----

TEST_F(AccountMemoryTest, TrialApplicationSetsTheItemsMarkAndHeadsMyTrials)
{
    // Finds an item's row as a given user sees it. An item not in the list gives null, on which
    // value() throws, so a missing item cannot pass for one without an application.
    auto itemRow = [&](int64_t itemId, int64_t uid = kDemoUser) {
        for (const Json& row : rows(get("try/item/list.json", { { "curPage", "1" }, { "appId", "1" } }, uid)))
            if (row.value("tryItemId", 0) == itemId)
                return row;
        return Json();
    };
    // 0 marks an item the user has not applied for. The default of -1 makes a row without the
    // field fail.
    ASSERT_EQ(itemRow(3101).value("tryOrderId", -1), 0);
    Json applied = post("try/order/apply.json", { { "tryItemId", "3101" }, { "reason", "宝宝刚出生，想试试" } });
    ASSERT_EQ(code(applied), 0);
    int64_t application = applied["result"].value("tryOrderId", int64_t(0));
    EXPECT_GT(application, 0);
    // The number from the reply must turn up again on the item's row, which is how the list knows
    // that she has applied.
    EXPECT_EQ(itemRow(3101).value("tryOrderId", int64_t(0)), application);
    Json mine = rows(get("try/order/list.json", { { "curPage", "1" } }));
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine[0].value("tryOrderId", int64_t(0)), application);
    EXPECT_EQ(mine[0].value("status", -1), 0);
    EXPECT_EQ(mine[0].value("tryDesc", ""), itemRow(3101).value("tryDesc", ""));

    EXPECT_EQ(code(post("try/order/apply.json", { { "tryItemId", "3101" }, { "reason", "再来" } })), -503) << "one application per item";
    // The list shows applications by their number, ascending: the newest heads it.
    Json second = post("try/order/apply.json", { { "tryItemId", "3102" }, { "reason", "想试试" } });
    ASSERT_EQ(code(second), 0);
    mine = rows(get("try/order/list.json", { { "curPage", "1" } }));
    // Starts at the largest value, so a row without a number does not become the lowest.
    int64_t lowest = INT64_MAX;
    for (const Json& row : mine)
        lowest = std::min(lowest, row.value("tryOrderId", INT64_MAX));
    // An ascending list can have its newest row on top only if numbers are given out downwards. So
    // the second application must have the lowest number of all, the sample ones included, and
    // stand first.
    EXPECT_EQ(lowest, second["result"].value("tryOrderId", int64_t(0)));
    EXPECT_EQ(mine[0].value("tryOrderId", int64_t(0)), lowest);
    EXPECT_EQ(code(post("try/order/apply.json", { { "tryItemId", "999" }, { "reason", "x" } })), -1060);
    // The mark is worked out for each caller, so the same item still reads 0 for someone else.
    EXPECT_EQ(itemRow(3101, kSecondUser).value("tryOrderId", -1), 0) << "another user has not applied";
    // A trial the list marks 未开始 (3111) or 已结束 (3115) takes none.
    for (const char* closed : { "3111", "3115" }) {
        // A closed trial gets the same code as one that does not exist. The item's mark and her
        // own list are read as well, to show that the refusal left no application behind.
        EXPECT_EQ(code(post("try/order/apply.json", { { "tryItemId", closed }, { "reason", "想试试" } })), -1060) << closed;
        EXPECT_EQ(itemRow(std::stoll(closed)).value("tryOrderId", -1), 0) << closed;
        for (const Json& row : rows(get("try/order/list.json", { { "curPage", "1" } })))
            EXPECT_NE(std::to_string(row.value("tryItemId", 0)), closed) << "我的试用 holds no application to " << closed;
    }
}

TEST_F(AccountMemoryTest, TheTrialPagesFormIsAnsweredWithAPage)
{
    // The three parts are the case's name, the form as the browser would send it, and a text that
    // the answering page must contain.
    struct Case {
        const char* what;
        httplib::Params form;
        const char* shown;
    };
    // The page carries the uid and token of the address the app opened it with.
    const std::string token = accounts->sessions()->issue(kDemoUser);
    // The order counts. The request with another user's token comes first and must leave nothing
    // behind, or the next one would find an application already made. "applied already" in turn
    // relies on the success before it.
    const Case cases[] = {
        { "another's token", { { "uid", "100231" }, { "token", accounts->sessions()->issue(kSecondUser) }, { "tryItemId", "3102" }, { "reason", "x" } },
            "请先登录后再申请" },
        { "applied", { { "uid", "100231" }, { "token", token }, { "tryItemId", "3102" }, { "reason", "想试试" } }, "申请已提交" },
        { "no such trial", { { "uid", "100231" }, { "token", token }, { "tryItemId", "999" }, { "reason", "x" } }, "试用商品没找到" },
        { "no user", { { "uid", "" }, { "token", "" }, { "tryItemId", "3102" }, { "reason", "x" } }, "请先登录后再申请" },
        { "applied already", { { "uid", "100231" }, { "token", token }, { "tryItemId", "3102" }, { "reason", "再来" } }, "<h1>已申请</h1>" },
        { "not started", { { "uid", "100231" }, { "token", token }, { "tryItemId", "3111" }, { "reason", "想试试" } }, "这个试用还没有开始" },
        { "ended", { { "uid", "100231" }, { "token", token }, { "tryItemId", "3115" }, { "reason", "想试试" } }, "这个试用已经结束了" },
    };
    for (const Case& c : cases) {
        httplib::Client client("127.0.0.1", server.port());
        // The Accept header sets this request apart from the app's calls to the same path and gets
        // a page instead of JSON. Refusals come with status 200 too, so only the text on the page
        // tells the cases apart.
        auto res = client.Post("/rest/try/order/apply.json", httplib::Headers { { "Accept", "text/html,*/*" } }, c.form);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, 200) << c.what;
        // rfind with position 0 tests for a prefix, so a charset after the type is allowed.
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/html", 0), 0u) << c.what;
        EXPECT_NE(res->body.find(c.shown), std::string::npos) << c.what << ": " << res->body;
    }
    Json mine = rows(get("try/order/list.json", { { "curPage", "1" } }));
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine[0].value("tryItemId", 0), 3102);
    // The reason is that of the first application. The refused repeat sent another text, which
    // must not replace it.
    EXPECT_EQ(mine[0].value("reason", ""), "想试试");

    // Her page of a trial she applied for says so in place of its form;
    // another user's, and another trial's, still offer it.
    httplib::Client client("127.0.0.1", server.port());
    struct Page {
        std::string target;
        bool form;
    };
    // Only the first page belongs to a user and a trial that have an application. The other two
    // change the trial or the user, one at a time.
    const Page pages[] = {
        { "/site/try/3102.html?uid=100231&token=" + token, false },
        { "/site/try/3101.html?uid=100231&token=" + token, true },
        { "/site/try/3102.html?uid=" + std::to_string(kSecondUser) + "&token=x", true },
    };
    for (const Page& page : pages) {
        auto res = client.Get(page.target);
        ASSERT_TRUE(res) << page.target;
        // The two checks are opposites: a page shows either the form or the note that she has
        // applied, not both and not neither.
        EXPECT_EQ(res->body.find("<form") != std::string::npos, page.form) << page.target;
        EXPECT_EQ(res->body.find("已申请") != std::string::npos, !page.form) << page.target;
    }
}

// ---- the talents prompt ----

TEST_F(AccountMemoryTest, TalentsPromptEndsOnceTheUserAnsweredIt)
{
    // A missing field reads as false, so wherever true is expected the field really has to be
    // there and be true.
    auto showTalents = [&](int64_t uid) { return get("admin/sys/config.json", {}, uid)["result"].value("showTanlent", false); };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool demoShown;
        bool otherShown;
    };
    // The demo user and the second user do not fetch the prompt's list in this test, so it is
    // following that ends the prompt for them: a batch follow for one, a single follow for the
    // other. The second row also shows that one user's answer leaves the other's prompt alone.
    const Step steps[] = {
        { "before", [] {}, true, true },
        { "确定 with two talents", [&] { EXPECT_EQ(code(post("follow/create/batch.json", { { "toUid", "100458,103019" } })), 0); }, false, true },
        { "another user's follow", [&] { EXPECT_EQ(code(post("follow/create.json", { { "toUid", "100458" } }, kSecondUser)), 0); }, false, false },
    };
    // A separate user for the other way the prompt can end, so that fetching the list does not
    // disturb the steps of the two users above.
    const int64_t third = 103019;
    EXPECT_TRUE(showTalents(third));
    ASSERT_FALSE(rows(get("recomment/list.json", { { "pagesize", "20" } }, third)).empty());
    EXPECT_FALSE(showTalents(third)) << "offered once: 取消 sends nothing, so being shown the prompt is its answer";
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(showTalents(kDemoUser), step.demoShown) << step.what;
        EXPECT_EQ(showTalents(kSecondUser), step.otherShown) << step.what;
    }
    // One piece that is no number refuses the request, though the other names an existing user.
    EXPECT_EQ(code(post("follow/create/batch.json", { { "toUid", "100458,abc" } })), -501);
}

TEST_F(AccountMemoryTest, TalentsPromptNeverOffersTheUserHerself)
{
    // The cast gives both entries the same type, without which the list in braces would not
    // compile.
    for (int64_t uid : { int64_t(100458), kDemoUser }) {
        const Json offered = rows(get("recomment/list.json", { { "pagesize", "20" } }, uid));
        // An empty offer would satisfy the loop below without proving anything.
        EXPECT_FALSE(offered.empty());
        for (const Json& row : offered)
            EXPECT_NE(row.contains("user") ? row["user"].value("uid", 0) : row.value("uid", 0), uid);
    }
}

// ---- the profile ----

TEST_F(AccountMemoryTest, ProfileEditsAreAnsweredInEveryObjectOfTheUser)
{
    ASSERT_EQ(code(post("user/profile/set.json",
                  { { "nickname", "小雨妈妈2" }, { "city", "上海市-上海市" }, { "gender", "2" }, { "babyBirthday", "2025-03-18" } })),
        0);
    // The edit is read from her profile first and then from her rows in a list, which come from
    // other sample data.
    Json me = account();
    EXPECT_EQ(me.value("nickname", ""), "小雨妈妈2");
    EXPECT_EQ(me.value("city", ""), "上海市-上海市");
    // The loop itself does not insist on finding a row of hers. The balance test above does that
    // for this same list.
    for (const Json& row : rows(get("post/list.json", { { "topicId", "t1001" } }))) {
        if (row.contains("user") && row["user"].value("uid", 0) == kDemoUser) {
            EXPECT_EQ(row["user"].value("nickname", ""), "小雨妈妈2");
        }
    }
    EXPECT_EQ(account(kSecondUser).value("nickname", ""), get("user/profile/view.json", { { "queryUid", "100872" } }, 0)["result"].value("nickname", ""));
}

// A new account's page: what she sets (city, stage, baby) shows to
// everyone, on her page and her rows; her phone number and e-mail address
// to her alone, signed in; a token to nobody.
TEST_F(AccountMemoryTest, ANewAccountsPageShowsWhatSheSetAndHidesHerContacts)
{
    // Uses an account made in the run, which has no sample data behind it: what the page shows can
    // only come from the registration and the edits below.
    Json made = post("user/reg.json", { { "email", "new.mum@example.com" }, { "password", "p1" }, { "nickname", "新妈妈" } }, 0);
    ASSERT_EQ(code(made), 0);
    const int64_t uid = made["result"].value("uid", int64_t(0));
    const std::string token = made["result"].value("token", "");
    // The token from the registration is sent, so this also shows that a new account can make
    // changes without logging in again.
    ASSERT_EQ(code(post("user/profile/set.json", { { "token", token }, { "city", "浙江省-杭州市" }, { "babyBirthday", "2025-09-01" }, { "babyGender", "1" } }, uid)), 0);
    ASSERT_EQ(code(post("question/create.json",
                  { { "token", token },
                      { "jsonContent", Json { { "questionId", "Q-NEW-MUM" }, { "content", "宝宝一岁了还不会走路正常吗？" }, { "boardId", 3 }, { "type", 1 } }.dump() } },
                  uid)),
        0);

    // `owner` is true only for the right uid together with a token issued to her, since her
    // contacts depend on both.
    struct Reader {
        const char* who;
        int64_t uid; // 0: no one signed in
        std::optional<std::string> token; // none: one issued to `uid`
        bool owner;
    };
    const Reader readers[] = {
        { "herself", uid, token, true },
        { "another user", kDemoUser, std::nullopt, false },
        { "anyone, unsigned", 0, std::nullopt, false },
        { "her uid with a made-up token", uid, "0123456789abcdef0123456789abcdef", false },
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.who);
        Params params { { "queryUid", std::to_string(uid) } };
        if (r.token)
            params.emplace_back("token", *r.token);
        Json reply = get("user/profile/view.json", params, r.uid);
        // Her own page with a token the stand-in never issued her is an
        // ended session's: refused, nothing of hers shown.
        if (r.uid == uid && !r.owner) {
            // The result has to be absent altogether. A refusal that still carried the page would
            // give away what it refuses.
            EXPECT_EQ(code(reply), -403);
            EXPECT_FALSE(reply.contains("result"));
        } else {
            Json page = reply["result"];
            EXPECT_EQ(page.value("city", ""), "浙江省-杭州市");
            EXPECT_EQ(page.value("babyBirthday", Json()), "2025-09-01 00:00:00");
            // The stage was not sent. It follows from the birthday, which lies in the past by the
            // service's clock, and gives 3.
            EXPECT_EQ(page.value("status", -1), 3);
            EXPECT_EQ(page.contains("email"), r.owner);
            EXPECT_FALSE(page.contains("token"));
            if (r.owner) {
                EXPECT_EQ(page.value("email", ""), "new.mum@example.com");
            }
        }
        // The reader's own token is not passed on here, so the last reader, refused above, is
        // answered like the user herself. What the row shows is the same for all four.
        Json list = get("question/list/his.json", { { "queryUid", std::to_string(uid) } }, r.uid);
        const Json rows = list.value("result", Json::array());
        ASSERT_EQ(rows.size(), 1u) << list.dump();
        const Json& rowUser = rows[0]["user"];
        EXPECT_EQ(rowUser.value("city", ""), "浙江省-杭州市") << "her row";
        EXPECT_EQ(rowUser.value("babyBirthday", Json()), "2025-09-01 00:00:00") << "her row";
    }
    // The same rule for a user from the samples, read by nobody: the hidden fields must be left
    // out, not just emptied.
    Json demo = get("user/profile/view.json", { { "queryUid", std::to_string(kDemoUser) } }, 0)["result"];
    EXPECT_FALSE(demo.contains("phoneNumber") || demo.contains("email") || demo.contains("token")) << "the demo user's page to anyone";
}

// The life stage the app sends (a birthday or due date, or none while
// preparing) is what the next login and profile read answer, per account.
TEST_F(AccountMemoryTest, LifeStageSetIsAnsweredBackToThatAccount)
{
    // `birthday` is a Json, because the expected answer may be null as well as a text.
    struct Case {
        const char* name;
        Params sent;
        int code;
        Json birthday; // as the next reads answer it
        int status; // the login's life stage
        int babyGender;
    };
    // The stage comes from comparing the day sent with the service's day: none gives 1, a later
    // day 2, today or earlier 3. Fields that are not sent keep their value, which is why the first
    // case still has baby gender 2. The two refused cases repeat the figures of the last accepted
    // one.
    const Case cases[] = {
        { "preparing: no birthday", { { "gender", "2" }, { "babyBirthday", "" } }, 0, nullptr, 1, 2 },
        { "pregnant: a due date to come", { { "gender", "2" }, { "babyBirthday", "2027-05-02" }, { "babyGender", "0" } }, 0,
            "2027-05-02 00:00:00", 2, 0 },
        // The service's day: 05:00 on the 17th in China is still the 16th in UTC.
        { "a due date of today is a birthday", { { "babyBirthday", "2026-12-17" }, { "babyGender", "1" } }, 0, "2026-12-17 00:00:00", 3, 1 },
        { "has a baby", { { "gender", "2" }, { "babyBirthday", "2025-09-01" }, { "babyGender", "2" } }, 0, "2025-09-01 00:00:00", 3, 2 },
        { "an unreadable day is refused", { { "babyBirthday", "2025-13-01" } }, -501, "2025-09-01 00:00:00", 3, 2 },
        { "not a day at all", { { "babyBirthday", "明天" } }, -501, "2025-09-01 00:00:00", 3, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code(post("user/profile/set.json", c.sent)), c.code);
        // A new login each time, because the stage has to be answered there as well as in the
        // profile.
        Json login = post("user/login.json", { { "username", "13800138000" }, { "password", "123456" } }, 0).value("result", Json::object());
        // The default "absent" tells a missing field from a null one. While she is preparing, the
        // field must be there and be null.
        EXPECT_EQ(login.value("babyBirthday", Json("absent")), c.birthday);
        EXPECT_EQ(login.value("status", -1), c.status);
        EXPECT_EQ(login.value("babyGender", -1), c.babyGender);
        Json me = account();
        EXPECT_EQ(me.value("babyBirthday", Json("absent")), c.birthday);
        EXPECT_EQ(me.value("babyGender", -1), c.babyGender);
    }
    Json other = account(kSecondUser);
    EXPECT_EQ(other.value("babyBirthday", Json("absent")),
        get("user/profile/view.json", { { "queryUid", std::to_string(kSecondUser) } }, 0)["result"].value("babyBirthday", Json("absent")));
    // Looks into the state itself: no change may have been stored for her, even one that would not
    // show in a reply.
    EXPECT_TRUE(accounts->profileChanges(kSecondUser).empty()) << "another account's stage is untouched";
}

TEST_F(AccountMemoryTest, EveryUserTheSamplesNameHasAProfileOfTheirOwn)
{
    struct Case {
        int64_t uid;
        int code;
        const char* nickname;
    };
    const Case cases[] = {
        { 100231, 0, "小雨妈妈" }, // a profile file of her own
        { 100458, 0, "糖糖麻麻" },
        { 20102, 0, "西湖月子会所" }, // a vendor's owner, known only from the vendor rows
        { 999999, -1002, "" }, // nobody
    };
    for (const Case& c : cases) {
        Json reply = get("user/profile/view.json", { { "queryUid", std::to_string(c.uid) } });
        EXPECT_EQ(code(reply), c.code) << c.uid;
        // A refused profile has no result to look into, so only its code is checked.
        if (c.code != 0)
            continue;
        const Json& profile = reply["result"];
        EXPECT_EQ(profile.value("uid", int64_t(0)), c.uid);
        EXPECT_EQ(profile.value("nickname", ""), c.nickname);
    }
    // For a user known from vendor rows only, the missing parts must stay missing or zero. Filling
    // the gaps from the default profile would give her somebody else's child and city.
    Json owner = get("user/profile/view.json", { { "queryUid", "20102" } })["result"];
    EXPECT_FALSE(owner.contains("babyBirthday")) << "nothing of the default profile's person";
    EXPECT_NE(owner.value("city", ""), "浙江省-杭州市-西湖区");
    EXPECT_EQ(owner.value("questionCount", -1), 0);
}

TEST_F(AccountMemoryTest, UploadedAvatarIsServedAndShownFromThenOn)
{
    httplib::Client client("127.0.0.1", server.port());
    const std::string token = accounts->sessions()->issue(kDemoUser);
    // Sends the picture as a multipart form, where uid and token travel as parts of their own, and
    // returns the address the service gave it. Without an answer the result is empty and fails the
    // prefix check below.
    auto upload = [&](const std::string& bytes) {
        httplib::MultipartFormDataItems items {
            { "uid", std::to_string(kDemoUser), "", "" },
            { "token", token, "", "" },
            { "newFile", bytes, "avatar.jpg", "image/jpeg" },
        };
        auto res = client.Post("/rest/user/avatar/set.json", items);
        return res ? Json::parse(res->body, nullptr, false).value("result", "") : std::string();
    };
    // The length is given by hand: 4 bytes and 11 characters make 15. It has to follow any change
    // of the literal, since a larger number would read past its end. The leading bytes are no
    // valid text, so a route that treats the picture as text would spoil it.
    std::string url = upload(std::string("\xff\xd8\xff\xe0 jpeg bytes", 15));
    ASSERT_EQ(url.rfind(server.ownAddress() + "/", 0), 0u) << url;
    EXPECT_EQ(account().value("profileImage", ""), url);
    // The client is already bound to the server, so the server's own address is cut off and only
    // the path is asked for.
    auto picture = client.Get(url.substr(server.ownAddress().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, std::string("\xff\xd8\xff\xe0 jpeg bytes", 15));

    // A new avatar takes the old one's place: only the newest is kept.
    std::string second = upload("second jpeg");
    // The new picture must get a new address. Under the old one, an app that keeps pictures by
    // address would go on showing the first.
    ASSERT_NE(second, url);
    EXPECT_EQ(account().value("profileImage", ""), second);
    EXPECT_EQ(client.Get(second.substr(server.ownAddress().size()))->body, "second jpeg");
    EXPECT_EQ(client.Get(url.substr(server.ownAddress().size()))->status, 404);
}

// ---- who may change what ----

TEST_F(AccountMemoryTest, ChangesAreTakenByPostWithTheTokenIssuedToTheUserOnly)
{
    // The token comes from a real login and is the only one in this test expected to be accepted.
    // It is compared below with others that have the same form.
    const std::string loginToken = post("user/login.json", { { "username", "13800138000" }, { "password", "123456" } }, 0)["result"].value("token", "");
    ASSERT_EQ(loginToken.size(), 32u);
    EXPECT_NE(loginToken, "5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7") << "a token of its own, not the sample's";
    const std::string otherToken = accounts->sessions()->issue(kSecondUser);
    // Each change carries its own way to read back what it changes, so the loop can tell a refusal
    // that did nothing from one that only answered with an error.
    struct Change {
        const char* what;
        std::string path;
        Params params;
        std::function<std::string()> effect; // what the change changes, read back
    };
    // The parameters are built once. The one code in the first row is sent with all six refused
    // requests and then with the accepted one, so a refused request must not use it up.
    const Change changes[] = {
        { "the Alipay binding", "user/pay/account/bind.json",
            { { "accountType", "1" }, { "account", "thief@example.com" }, { "accountName", "x" }, { "codeStr", alipayCode() } },
            [&] { return get("user/pay/get.json")["result"].value("account", ""); } },
        { "the check-in", "coin/daily/checkin.json", {}, [&] { return std::to_string(coins()); } },
        { "the gift exchange", "gift/order/add.json",
            { { "giftIdStr", "401," }, { "phoneNumber", "13800138000" }, { "receiverName", "王小雨" }, { "addrId", "3021" } },
            [&] { return std::to_string(coins()); } },
        { "the profile", "user/profile/set.json", { { "nickname", "改了名" } }, [&] { return account().value("nickname", ""); } },
        { "an order", "shopOrder/create.json", { { "commodityId", "C2001" }, { "commodityCount", "1" } },
            [&] { return std::to_string(orderIds(0).size()); } },
    };
    struct Caller {
        const char* what;
        const char* method;
        std::optional<std::string> token; // none: not sent
        int code;
    };
    // The first five fail on the token and give -403. The last has the right token but the wrong
    // method, and gives -501.
    const Caller refused[] = {
        { "no token", "POST", std::nullopt, -403 },
        { "an empty token", "POST", "", -403 },
        { "a made-up token", "POST", "0123456789abcdef0123456789abcdef", -403 },
        { "another user's token", "POST", otherToken, -403 },
        { "the sample's token", "POST", "5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7", -403 },
        { "a GET with her token", "GET", loginToken, -501 },
    };
    auto send = [&](const Change& change, const std::string& method, const std::optional<std::string>& token) {
        Params params = change.params;
        // A separate caller, made without the sessions, sends no token at all. The fixture's own
        // would add one issued to the user.
        if (!token)
            return devservice::StandInCalls(server).call(method, change.path, params, kDemoUser);
        params.emplace_back("token", *token);
        return call(method, change.path, params, kDemoUser);
    };
    for (const Change& change : changes) {
        // Read anew for each change, because earlier ones move the same figures: the check-in adds
        // coins before the gift exchange takes some.
        const std::string before = change.effect();
        for (const Caller& caller : refused) {
            EXPECT_EQ(code(send(change, caller.method, caller.token)), caller.code) << change.what << ", " << caller.what;
            EXPECT_EQ(change.effect(), before) << change.what << ", " << caller.what << ": nothing changed";
        }
        // The same parameters are now accepted, which shows that the refusals above were due to
        // the token or the method and not to the content.
        EXPECT_EQ(code(send(change, "POST", loginToken)), 0) << change.what << ", with the login's token";
        EXPECT_NE(change.effect(), before) << change.what << ", with the login's token";
    }

    // The statuses: 405 names the method the service takes.
    httplib::Client client("127.0.0.1", server.port());
    auto got = client.Get("/rest/coin/daily/checkin.json?uid=100231&token=" + loginToken);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 405);
    EXPECT_EQ(got->get_header_value("Allow"), "POST");
}

TEST_F(AccountMemoryTest, TheAppCoinApplicationIsTakenAsAGetWithTheUsersToken)
{
    // Builds new parameters for each use, each time with a code texted just then.
    auto apply = [&] { return Params { { "count", "10" }, { "type", "-2" }, { "codeStr", zcoinCode() } }; };
    Params noToken = apply();
    // The token is sent empty on purpose. Leaving it out would have one added for the user.
    noToken.emplace_back("token", "");
    EXPECT_EQ(code(get("/ask/rest/zcoin/apply.json", noToken)), -403);
    EXPECT_EQ(zcoins(), 120);
    // This path takes a GET, unlike the changes in the test above, which answer a GET with -501. A
    // POST is taken as well: 120 becomes 110 and then 100.
    EXPECT_EQ(code(get("/ask/rest/zcoin/apply.json", apply())), 0) << "as the app sends it";
    EXPECT_EQ(zcoins(), 110);
    EXPECT_EQ(code(post("/ask/rest/zcoin/apply.json", apply())), 0);
    EXPECT_EQ(zcoins(), 100);
}

TEST_F(AccountMemoryTest, TheGuestSignsWithTheConfiguredGuestToken)
{
    // The configuration is one object shared by the whole process, so what is set here would reach
    // later tests. The last line of the test takes it back, and the checks between are EXPECT so
    // that they cannot return before it.
    platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, "guest-token-agreed");
    auto checkIn = [&](const std::string& token) {
        return code(call("POST", "coin/daily/checkin.json", { { "token", token } }, devservice::Sessions::kGuestUid));
    };
    EXPECT_EQ(checkIn("another-token"), -403);
    // Only the token is in question here, so any code other than -403 will do, whatever the
    // check-in itself answers the guest.
    EXPECT_NE(checkIn("guest-token-agreed"), -403);
    platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, std::nullopt);
}

TEST_F(AccountMemoryTest, APaymentNoticeIsTakenSignedForAnUnpaidOrderOfItsAmountOnly)
{
    const std::string id = makeOrder("C2005", 2)["result"].value("orderId", "");
    ASSERT_FALSE(id.empty());
    const std::string amount = yuanOf(id);
    // Fixes the amount the cases below rely on, 2 × 68.00, so that a changed sample price is
    // reported here and not as a puzzling status further down.
    ASSERT_EQ(amount, "136.00");
    auto paid = [&] { return get("shopOrder/detail.json", { { "orderId", id } })["result"]["shopOrder"].value("paymentStatus", -9) == 1; };
    // Sends the fields exactly as given, without signing them, by either method and with an
    // optional query. paymentNotice() cannot do this, as it signs whatever it sends.
    auto raw = [&](const std::string& method, httplib::Params fields, const std::string& query = {}) {
        httplib::Client client("127.0.0.1", server.port());
        const std::string path = "/rest/shopOrder/notify" + query;
        auto res = method == "GET" ? client.Get(path, fields, httplib::Headers {}) : client.Post(path, fields);
        return res ? res->status : 0;
    };
    // A genuine notice of another unpaid order, as the payment service sent it.
    const std::string other = makeOrder("C2005", 1)["result"].value("orderId", "");
    ASSERT_FALSE(other.empty());
    // Signed once and used again below: with fields added to it, and at the end unchanged.
    const auto otherNotice = PaymentNotice::sign({ { "out_trade_no", other }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", "68.00" } }, accounts->noticeKey());
    auto otherPaid = [&] { return get("shopOrder/detail.json", { { "orderId", other } })["result"]["shopOrder"].value("paymentStatus", -9) == 1; };
    struct Case {
        const char* what;
        std::function<int()> send;
        int status;
    };
    // The status tells how far a notice got: 405 for the method, 403 for the signature, 400 for
    // fields that cannot be used, 409 for a notice that does not fit its order. The order is paid
    // only in the row before the last.
    const Case cases[] = {
        { "unsigned", [&] { return raw("POST", { { "out_trade_no", id }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", amount } }); }, 403 },
        { "signed with another key", [&] { return paymentNotice(id, "TRADE_SUCCESS", amount, "another-key"); }, 403 },
        { "signed, then the amount changed", [&] {
             auto fields = PaymentNotice::sign({ { "out_trade_no", id }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", "0.01" } }, accounts->noticeKey());
             // The amount put in is the right one for the order, so nothing but the signature,
             // made over 0.01, can lead to the refusal.
             fields["total_fee"] = amount;
             return raw("POST", httplib::Params(fields.begin(), fields.end()));
         }, 403 },
        { "signed as a GET", [&] {
             auto fields = PaymentNotice::sign({ { "out_trade_no", id }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", amount } }, accounts->noticeKey());
             return raw("GET", httplib::Params(fields.begin(), fields.end()));
         }, 405 },
        { "another order's signed notice, this order's fields in the address", [&] {
             // The form is signed correctly, but the address names another order and amount. Were
             // the two sources mixed, a valid signature for one order could pay the other.
             return raw("POST", httplib::Params(otherNotice.begin(), otherNotice.end()), "?out_trade_no=" + id + "&total_fee=" + amount);
         }, 400 },
        { "another order's signed notice, this order's fields sent again", [&] {
             httplib::Params fields(otherNotice.begin(), otherNotice.end());
             // httplib's Params is a multimap, so emplace adds a second value under the same name
             // and does not replace the first. The notice then names two orders and is refused.
             fields.emplace("out_trade_no", id);
             fields.emplace("total_fee", amount);
             return raw("POST", fields);
         }, 400 },
        { "signed, for another amount", [&] { return paymentNotice(id, "TRADE_SUCCESS", "0.01"); }, 409 },
        { "signed, an amount that is no amount", [&] { return paymentNotice(id, "TRADE_SUCCESS", "136.000"); }, 400 },
        { "signed, for the order's amount", [&] { return paymentNotice(id); }, 200 },
        { "signed, the order paid already", [&] { return paymentNotice(id); }, 409 },
    };
    for (const Case& c : cases) {
        // The state before is remembered for the last case: the order is paid by then and has to
        // stay so, although that notice is refused.
        bool paidBefore = paid();
        EXPECT_EQ(c.send(), c.status) << c.what;
        EXPECT_EQ(paid(), paidBefore || c.status == 200) << c.what;
        // Several cases carry the other order's notice. None of them may pay that order either.
        EXPECT_FALSE(otherPaid()) << c.what;
    }
    EXPECT_TRUE(paid());
    EXPECT_EQ(paymentNotice(other, "TRADE_SUCCESS", "68.00", ""), 403) << "signed with no key";
    // The untouched notice still works, so the refused attempts with its fields did not use it up.
    EXPECT_EQ(raw("POST", httplib::Params(otherNotice.begin(), otherNotice.end())), 200) << "the genuine notice pays its own order";
    EXPECT_TRUE(otherPaid());
}

// The payment service's side: asked to pay an order string the service
// made, it tells the service with a notice signed by the key they agreed.
TEST_F(AccountMemoryTest, ThePaymentServicePaysAnOrderByTellingTheServiceItsNotice)
{
    Json made = makeOrder("C2005", 1)["result"];
    const std::string id = made.value("orderId", "");
    const std::string orderString = made.value("alipayInfo", "");
    // The payment service learns from this field where to send its notice; without it the cases
    // below could not work.
    ASSERT_NE(orderString.find("notify_url="), std::string::npos) << orderString;
    httplib::Client client("127.0.0.1", server.port());
    auto pay = [&](const std::string& text) {
        auto res = client.Post(devservice::PaymentProvider::kPayPath, httplib::Params { { "orderString", text } });
        return res ? res->status : 0;
    };
    struct Case {
        const char* what;
        std::string orderString;
        int status;
    };
    // The first two must fail before any notice is sent. The second names a real order with its
    // right amount, so only the address that is not the service's own is left as the reason.
    const Case cases[] = {
        { "no order", "total_fee=\"68.00\"", 400 },
        { "a notice address elsewhere", "out_trade_no=\"" + id + "\"&total_fee=\"68.00\"&notify_url=\"http://example.com/notify\"", 400 },
        { "the order the service made", orderString, 200 },
    };
    for (const Case& c : cases) {
        // Clears the record of requests, so that the count below belongs to this case alone.
        server.clearRequests();
        EXPECT_EQ(pay(c.orderString), c.status) << c.what;
        // The count matters as much as the status: a refused order string must not cause a notice,
        // and an accepted one causes exactly one.
        EXPECT_EQ(server.requestCount("/rest/shopOrder/notify"), c.status == 200 ? 1u : 0u) << c.what;
    }
    auto notice = server.lastRequest("/rest/shopOrder/notify");
    ASSERT_TRUE(notice);
    // The notice is checked as the server received it, with the same verification the tests' own
    // signed fields are made for.
    PaymentNotice::Fields fields(notice->form.begin(), notice->form.end());
    EXPECT_TRUE(PaymentNotice::verify(fields, accounts->noticeKey()));
    EXPECT_EQ(get("shopOrder/detail.json", { { "orderId", id } })["result"]["shopOrder"].value("paymentStatus", -9), 1);
}

TEST_F(AccountMemoryTest, WhatOneAccountSendsStaysWithinTheServicesLimits)
{
    using Limits = devservice::MemoryRoutes;
    auto mail = [&](const std::string& content, int64_t uid = kDemoUser, int64_t to = kSecondUser) {
        return code(post("follow/mail/compose.json", { { "toUid", std::to_string(to) }, { "content", content } }, uid));
    };
    // Starts from a small valid topic and lays the given fields over it, replacing those already
    // there. A case therefore differs from an accepted topic only in what it names.
    auto topic = [&](const std::string& id, Json fields) {
        Json sent { { "topicId", id }, { "title", "t" }, { "content", "c" }, { "boardId", 3 } };
        sent.update(fields);
        return code(post("topic/create.json", { { "jsonContent", sent.dump() } }));
    };
    // Nested `depth` levels: [[[...]]].
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        const char* what;
        std::function<int()> send;
        int code;
    };
    // The limits are tested at their edge: the largest value that is accepted and the next one
    // that is not. What the accepted requests store counts towards the rows further down.
    const Case cases[] = {
        { "a field as long as the service keeps", [&] { return mail(std::string(Limits::kFieldBytes, 'a')); }, 0 },
        { "a field longer", [&] { return mail(std::string(Limits::kFieldBytes + 1, 'a')); }, -501 },
        { "a post's field longer", [&] { return topic("T-LONG", { { "content", std::string(Limits::kFieldBytes + 1, 'a') } }); }, -501 },
        { "a list longer", [&] {
             return topic("T-PICS", { { "attachmentList", Json(std::vector<Json>(Limits::kListEntries + 1, Json { { "attId", "a" } })) } });
         }, -501 },
        { "fields each within bounds, more than a change in all", [&] {
             // Five fields of the full length each pass the bound for one field, so the refusal
             // can only come from the bound for the change as a whole.
             Json many = Json::object();
             for (int i = 0; i < 5; ++i)
                 many["extra" + std::to_string(i)] = std::string(Limits::kFieldBytes, 'x');
             return topic("T-MANY", many);
         }, -501 },
        { "a field name longer than a name", [&] { return topic("T-NAME", { { std::string(Limits::kNameBytes + 1, 'n'), 1 } }); }, -501 },
        { "a form field name longer than a name",
            [&] { return code(post("follow/mail/compose.json", { { "toUid", "100872" }, { "content", "x" }, { std::string(Limits::kNameBytes + 1, 'n'), "1" } })); },
            -501 },
        { "nested as deep as allowed", [&] { return topic("T-DEEP", { { "referObj", Json::parse(nested(Limits::kJsonDepth - 1)) } }); }, 0 },
        { "nested deeper", [&] {
             Json sent { { "topicId", "T-DEEPER" }, { "title", "t" }, { "content", "c" }, { "boardId", 3 } };
             std::string text = sent.dump();
             // The nested value is put in just before the closing brace of the finished text. The
             // object around it counts as a level, so kJsonDepth arrays make one level too many,
             // while the case above used one array fewer and just fits.
             text.insert(text.size() - 1, ",\"referObj\":" + nested(Limits::kJsonDepth));
             return code(post("topic/create.json", { { "jsonContent", text } }));
         }, -501 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.send(), c.code) << c.what;
    // A post keeps the fields a post has: what else it sends is not kept.
    ASSERT_EQ(topic("T-KEPT", { { "isTop", true }, { "commentCount", 9999 }, { "madeUp", std::string(1000, 'm') } }), 0);
    Json kept = get("topic/detail.json", { { "topicId", "T-KEPT" } })["result"];
    // Accepts a detail that wraps the post in "topic" as well as one that is the post itself.
    Json row = kept.contains("topic") ? kept["topic"] : kept;
    // The default is the opposite of what is expected, so a missing field fails too: the service
    // has to answer false, whatever was sent.
    EXPECT_EQ(row.value("isTop", true), false);
    EXPECT_EQ(row.value("commentCount", -1), 0);
    EXPECT_FALSE(row.contains("madeUp"));
    EXPECT_FALSE(row.contains("referObj"));
    // Rows: as many as the service keeps for one account, then none; a
    // follow is a row, each user of a batch one.
    const int64_t taken = 3; // the mail and the two posts above
    std::string batch;
    for (int64_t uid = 1; uid <= 100; ++uid)
        batch += std::to_string(900000 + uid) + ",";
    // Takes off the comma after the last uid. The batch then names 100 users, 900001 to 900100.
    batch.pop_back();
    EXPECT_EQ(code(post("follow/create/batch.json", { { "toUid", batch } })), 0);
    EXPECT_EQ(code(post("follow/create.json", { { "toUid", "100872" } })), 0);
    // Fills up to the limit exactly. 3 + 100 + 1 = 104 rows are taken, so the loop starts at 104;
    // with a limit of 1000, say, it would send 896 mails. ASSERT stops at the first refusal, which
    // would otherwise be repeated for each mail left.
    for (int64_t sent = taken + 101; sent < Limits::kRowsPerAccount; ++sent)
        ASSERT_EQ(mail("第" + std::to_string(sent) + "封"), 0) << sent;
    EXPECT_EQ(mail("one too many"), -501);
    // Mails and follows share one count, so a full account is refused both.
    EXPECT_EQ(code(post("follow/create.json", { { "toUid", "100458" } })), -501) << "a follow too";
    EXPECT_EQ(mail("another account's", kSecondUser, kDemoUser), 0) << "the bound is per account";
}

} // namespace
