// Codes a stranger cannot lock or reuse, and floods that end, through the
// app's own calls against the service stand-in with its memory on and the
// sample data, on the service's clock: a stranger guessing at the demo
// user's number for hours never keeps her from her code, and her own typos
// only void it; a stranger asking codes for her number for an hour never
// keeps her from a code on the phone she signed in on; a code texted to confirm an order phone moves no 禾币; her
// reply, post and order are taken while a crowd of light guests fills the
// run; and once a flood of accounts stops, a newcomer registers and gets a
// guest.
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/coins/UserPayExt.h"
#include "service/coins/ZCoinsPay.h"
#include "service/community/Topic.h"
#include "service/community/TopicReply.h"
#include "service/shop/ShopOrder.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/Sessions.h"
#include "tools/devservice/StandInCalls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using devservice::LoginAccounts;
using devservice::ServiceClock;
using devservice::Sessions;
using devservice::StandInCalls;
using entitytest::context;
using entitytest::Outcome;
using Json = nlohmann::json;

namespace {

class CodesAndFloodsRoadTest : public ZAVOServiceTestFixture {
protected:
    // The demo user 小雨妈妈 (uid 100231) logs in as 13800138000 / 123456.
    static constexpr const char* kHerPhone = "13800138000";
    static constexpr const char* kHerPayPhone = "13912340231"; // her payment phone in the samples
    static constexpr int64_t kMinute = 60 * 1000;

    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        ServiceClock::setNow(1796000000000);
        server.serveFiles(sampleData());
        devservice::ServiceMemory::install(server, sampleData(), &m_accounts);
        m_accounts->logins()->setTextMessages([this](const std::string& phone, const std::string& code) { m_texts.emplace_back(phone, code); });
    }
    void TearDown() override
    {
        m_accounts->logins()->setTextMessages(nullptr);
        ServiceClock::setNow(0);
        ZAVOServiceTestFixture::TearDown();
    }

    static void advance(int64_t millis) { ServiceClock::setNow(ServiceClock::epochMillis() + millis); }

    // Runs an operation to its end: 0 when it succeeded, else its error's code.
    int64_t outcome(const std::function<void(Outcome&)>& call)
    {
        Outcome o;
        call(o);
        EXPECT_TRUE(wait([&] { return o.done(); }));
        return o.failures == 0 ? 0 : o.error ? o.error->code : -1;
    }

    void loginAsDemoUser()
    {
        Account::Ptr me;
        ASSERT_EQ(outcome([&](Outcome& o) { Account::loginWithEmail(kHerPhone, "123456", o.into(me), o.failure()); }), 0);
    }

    // The code last texted to `phone`, as the stand-in's console shows it.
    std::string lastTextTo(const std::string& phone) const
    {
        for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it)
            if (it->first == phone)
                return it->second;
        return "000000";
    }

    // Her password reset as the app asks it: a code to her phone, then the reset with `code` (the code texted when none).
    int64_t askCode()
    {
        return outcome([](Outcome& o) { Account::getValidateCodeWithPhoneNumber(kHerPhone, "her-phone", o.success(), o.failure()); });
    }
    int64_t reset(const std::string& code, const std::string& password)
    {
        Account::Ptr me;
        return outcome([&](Outcome& o) { Account::retrievePasswordByPhoneNumber(kHerPhone, "her-phone", code, password, o.into(me), o.failure()); });
    }

    std::shared_ptr<devservice::AccountState> m_accounts;
    std::vector<std::pair<std::string, std::string>> m_texts;
};

TEST_F(CodesAndFloodsRoadTest, AStrangersGuessesNeverKeepHerFromHerCodeAndHerTyposOnlyVoidIt)
{
    // Five hours of a stranger's wrong codes, one every few minutes from a
    // new device each; every quarter hour she asks a code and resets with it.
    int stranger = 0;
    for (int quarter = 0; quarter < 20; ++quarter) {
        for (int i = 0; i < 6; ++i) {
            Json tried = StandInCalls(server, nullptr, "stranger " + std::to_string(++stranger))
                             .call("POST", "user/phone/password.json",
                                 { { "phoneNumber", kHerPhone }, { "authcode", std::to_string(100000 + stranger) }, { "password", "x" } }, 0);
            EXPECT_EQ(StandInCalls::code(tried), -1032) << stranger;
            advance(kMinute * 5 / 2);
        }
        ASSERT_EQ(askCode(), 0) << "her code, quarter " << quarter;
        EXPECT_EQ(reset(lastTextTo(kHerPhone), "新密码" + std::to_string(quarter)), 0) << "quarter " << quarter;
    }

    // Her own typos: each is a wrong code, the fifth voids it, and she is
    // sent another at once.
    advance(60 * kMinute);
    ASSERT_EQ(askCode(), 0);
    const std::string texted = lastTextTo(kHerPhone);
    for (int i = 0; i < LoginAccounts::kCodeTries; ++i)
        EXPECT_EQ(reset(texted == "111111" ? "222222" : "111111", "新密码"), -1032) << "验证码错误, " << i;
    EXPECT_EQ(reset(texted, "新密码"), LoginAccounts::kCodeGone) << "the code died at her fifth typo: she is told to ask another";
    ASSERT_EQ(askCode(), 0) << "another code, at once";
    EXPECT_EQ(reset(lastTextTo(kHerPhone), "新密码"), 0);
}

TEST_F(CodesAndFloodsRoadTest, AStrangersCodeRequestsNeverKeepHerFromACodeOnThePhoneSheSignedInOn)
{
    // Her phone names itself in every request, as the app does; she signs in there.
    platform::UserDefaults::standard().setString(ZAVOSettingsKeys::kDeviceId, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    loginAsDemoUser();
    // An hour of a stranger asking codes for her number, six every five
    // minutes under new device ids; every quarter hour she asks a code on
    // her phone and resets her password with it.
    int stranger = 0;
    for (int minute = 0; minute < 60; minute += 5) {
        for (int i = 0; i < 6; ++i)
            StandInCalls(server, nullptr, "stranger " + std::to_string(++stranger)).call("POST", "authcode/send.json", { { "phoneNumber", kHerPhone } }, 0);
        if (minute % 15 == 5) {
            ASSERT_EQ(askCode(), 0) << "her code, minute " << minute;
            EXPECT_EQ(reset(lastTextTo(kHerPhone), "新密码" + std::to_string(minute)), 0) << "minute " << minute;
        }
        advance(5 * kMinute);
    }
}

TEST_F(CodesAndFloodsRoadTest, ACodeToConfirmAnOrderPhoneCashesNothingOut)
{
    loginAsDemoUser();
    auto cashOut = [&](const std::string& code) {
        return outcome([&](Outcome& o) { ZCoinsPay::retrieveCashOrChangeWithCountNumber(100, ZCoinsPay::kCashOut, code, o.success(), o.failure()); });
    };
    // She confirms her payment phone as her order phone: the code goes there.
    ASSERT_EQ(outcome([](Outcome& o) { ShopOrder::getValidateCodeWithPhoneNumber(kHerPayPhone, o.success(), o.failure()); }), 0);
    const std::string orderCode = lastTextTo(kHerPayPhone);
    EXPECT_EQ(cashOut(orderCode), -1032) << "the order phone's code cashes out nothing";
    EXPECT_EQ(outcome([&](Outcome& o) { ShopOrder::bindOrderPhoneNumberWithPhoneNumber(kHerPayPhone, orderCode, o.success(), o.failure()); }), 0)
        << "it confirms her order phone";
    // The cash-out's own code, texted to her payment phone, is taken.
    ASSERT_EQ(outcome([](Outcome& o) { UserPayExt::retrieveCashOrChangeValidateCodeSuccess(o.success(), o.failure()); }), 0);
    EXPECT_EQ(outcome([&](Outcome& o) { ShopOrder::bindOrderPhoneNumberWithPhoneNumber(kHerPayPhone, lastTextTo(kHerPayPhone), o.success(), o.failure()); }),
        -1032)
        << "nor does the cash-out's confirm an order phone";
    EXPECT_EQ(cashOut(lastTextTo(kHerPayPhone)), 0);
}

TEST_F(CodesAndFloodsRoadTest, HerReplyPostAndOrderAreTakenWhileACrowdOfLightGuestsFillsTheRun)
{
    using Limits = devservice::MemoryRoutes;
    auto sessions = m_accounts->sessions();
    // A crowd of guests under new device ids (a minute's worth), each a
    // reply of a few bytes.
    std::vector<int64_t> crowd;
    for (size_t i = 0; i < LoginAccounts::kNewGuestsPerMinute; ++i) {
        const std::string device = "crowd " + std::to_string(i);
        StandInCalls calls(server, nullptr, device);
        Json made = calls.call("POST", "guest/reg.json", { { "deviceId", device } }, 0).value("result", Json::object());
        const int64_t uid = made.value("uid", int64_t(0));
        Json reply { { "postId", "P-CROWD-" + std::to_string(i) }, { "seqId", 0 }, { "topicId", "t1001" }, { "content", "同意楼上" },
            { "attachmentList", Json::array() } };
        ASSERT_EQ(StandInCalls::code(calls.call("POST", "post/create.json", { { "token", made.value("token", "") }, { "jsonContent", reply.dump() } }, uid)), 0);
        crowd.push_back(uid);
    }
    // Minutes later heavy writers fill the run, and the crowd writes on.
    advance(5 * kMinute);
    for (int64_t uid = 200000;
         sessions->takeRows(uid, Limits::kRowsPerAccount - 1, 0, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken; ++uid) {
    }
    int taken = 0;
    for (int64_t uid : crowd)
        for (int i = 0; i <= Sessions::kLightRows
             && sessions->takeRows(uid, 1, 10, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken;
             ++i)
            ++taken;
    EXPECT_EQ(taken, 0) << "a crowd made minutes before holds no share of the reserve";

    loginAsDemoUser();
    auto topic = context().insert<Topic>();
    topic->setTopicId("T-AMID-CROWD");
    topic->setTitle("宝宝第一次翻身");
    topic->setContent("今天宝宝自己翻身了！");
    topic->setBoardId(3);
    topic->setAccount(Account::me());
    EXPECT_EQ(outcome([&](Outcome& o) { topic->syncCreateSuccess([&o](const std::optional<std::string>&) { ++o.successes; }, o.failure()); }), 0)
        << "her post";
    auto reply = context().insert<TopicReply>();
    reply->setPostId("P-AMID-CROWD");
    reply->setTopicId("t1001");
    reply->setContent("同意楼上");
    reply->setAccount(Account::me());
    EXPECT_EQ(outcome([&](Outcome& o) { reply->syncCreateSuccess([&o](const std::optional<std::string>&) { ++o.successes; }, o.failure()); }), 0)
        << "her reply";
    ShopOrder::Ptr order;
    EXPECT_EQ(outcome([&](Outcome& o) { ShopOrder::createShopOrderWithCommodityId("C2005", 1, kHerPhone, o.into(order), o.failure()); }), 0)
        << "her order";
}

TEST_F(CodesAndFloodsRoadTest, ANewcomerRegistersAndGetsAGuestOnceAFloodOfAccountsStops)
{
    auto logins = m_accounts->logins();
    auto sessions = m_accounts->sessions();
    // Hours of flood, each minute as many accounts and guests as the
    // stand-in makes, each guest signing a request with its token.
    for (size_t i = 0; i < LoginAccounts::kAccountsKept + 10; ++i) {
        if (i % LoginAccounts::kNewAccountsPerMinute == 0)
            advance(kMinute);
        logins->registerByEmail("flood" + std::to_string(i) + "@example.com", "p1", "flood " + std::to_string(i));
    }
    for (size_t i = 0; i < LoginAccounts::kGuestsKept + 10; ++i) {
        if (i % LoginAccounts::kNewGuestsPerMinute == 0)
            advance(kMinute);
        auto made = logins->newGuest("flood guest " + std::to_string(i));
        if (made.code == 0)
            sessions->holds(made.result.get<int64_t>(), sessions->issue(made.result.get<int64_t>()));
    }
    advance(kMinute);

    Account::Ptr registered;
    EXPECT_EQ(outcome([&](Outcome& o) { Account::registerWithEmail("newcomer@example.com", "abc123", "新来的妈妈", o.into(registered), o.failure()); }), 0);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->nickname(), "新来的妈妈");
    Account::Ptr guest;
    EXPECT_EQ(outcome([&](Outcome& o) { Account::retrieveGuestAccountWithDeviceId(std::string("newcomer-phone"), o.into(guest), o.failure()); }), 0);
    ASSERT_TRUE(guest);
    EXPECT_GT(guest->uid(), registered->uid());
}

} // namespace
