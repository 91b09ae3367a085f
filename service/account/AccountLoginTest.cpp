/*
 * Runs Account's login, registration, password and Taobao binding calls against the fixture's test
 * server and checks both what was posted and who is the current user afterwards. SetUp makes the
 * guest account, uid 1000, current, so a switch to the account in a reply is visible in
 * UserDefaults and in Account::me(). A test routes a reply, starts the call, waits in run() until
 * the Outcome is done, and only then looks at the request and the stored state. Calls that make no
 * account, and calls that fail, must leave the guest in place.
 */
#include "service/account/Account.h"

#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/support/additions/NSDateISOString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using entitytest::asTexts;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;

namespace {

// Only the "result" member is handed back, the same bare shape the other tests pass to ok().
Json sampleResult(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str())["result"];
}

// The Outcome and account slots the helpers take are captured by reference in callbacks, so they
// have to live until run() has seen the call finish.
class AccountLoginTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before anything touches Account or UserDefaults.
        ZAVOServiceTestFixture::SetUp();
        Account::makeTempAccount();
        // Cleared after makeTempAccount(), so the tests start from false whatever creating the
        // guest did to the switches. The failure test relies on this when it expects postAsk to be
        // still off.
        for (const char* key : { "postAsk", "postAnswer", "postThank", "postAccept" })
            UserDefaults::standard().setBool(key, false);
    }
    // ASSERT_TRUE in a helper leaves only the helper. After a timeout the test body goes on, which
    // is why callers still assert the success or failure count, or the account, themselves.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }
    // Account calls pass an account to their success callback, which o.success() has no place for.
    // This one stores it and raises the same counter, so run() can wait on either kind.
    Account::AccountSuccess keep(Outcome& o, Account::Ptr& into)
    {
        return [&o, &into](const Account::Ptr& account) {
            into = account;
            ++o.successes;
        };
    }
    void expectSharingSwitchesOn()
    {
        // Streaming the key names the switch that was off in the failure output.
        for (const char* key : { "postAsk", "postAnswer", "postThank", "postAccept" })
            EXPECT_TRUE(UserDefaults::standard().boolForKey(key)) << key;
    }
    // Checks the stored uid and token as well as isGuestAccount(), so a call that changed only
    // part of the stored login is noticed too.
    void expectStillGuest()
    {
        EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "1000");
        EXPECT_EQ(UserDefaults::standard().stringForKey("token"), kGuestToken);
        EXPECT_TRUE(Account::isGuestAccount());
    }
};

// Each call: its path, what it sends, and (for the account-making ones)
// that the reply's account becomes the current user.
TEST_F(AccountLoginTest, CallsAndWhatTheySend)
{
    // One row per call. The call receives both the Outcome and an account slot so that one loop
    // can run all rows; rows that make no account ignore the slot. params is the complete set of
    // the call's own parameters, not a selection.
    struct Case {
        const char* name;
        const char* path;
        std::function<void(Outcome&, Account::Ptr&)> call;
        Json params;
        bool makesCurrent;
    };
    auto keepInto = [](Outcome& o, Account::Ptr& into) -> Account::AccountSuccess {
        return [&o, &into](const Account::Ptr& a) {
            into = a;
            ++o.successes;
        };
    };
    const Case cases[] = {
        { "login", "/rest/user/login.json",
            [&](Outcome& o, Account::Ptr& a) { Account::loginWithEmail("13800138000", "secret", keepInto(o, a), o.failure()); },
            { { "username", "13800138000" }, { "password", "secret" } }, true },
        { "e-mail registration", "/rest/user/reg.json",
            [&](Outcome& o, Account::Ptr& a) {
                Account::registerWithEmail("a@b.cn", "pw", "新手妈妈", keepInto(o, a), o.failure());
            },
            { { "email", "a@b.cn" }, { "password", "pw" }, { "nickname", "新手妈妈" } }, true },
        { "phone registration", "/rest/user/phone/reg.json",
            [&](Outcome& o, Account::Ptr& a) {
                // The arguments go number, device id, code, password. Each has a different value,
                // so two swapped arguments would show up in the compared parameters.
                Account::registerWithPhoneNumber("13900139000", "DEV-1", "123456", "pw", keepInto(o, a), o.failure());
            },
            { { "phoneNumber", "13900139000" }, { "password", "pw" }, { "authcode", "123456" }, { "deviceId", "DEV-1" } },
            true },
        { "password reset", "/rest/user/phone/password.json",
            [&](Outcome& o, Account::Ptr& a) {
                Account::retrievePasswordByPhoneNumber("13900139000", "DEV-1", "654321", "new", keepInto(o, a), o.failure());
            },
            { { "phoneNumber", "13900139000" }, { "password", "new" }, { "authcode", "654321" }, { "deviceId", "DEV-1" } },
            true },
        { "verification code", "/rest/authcode/send.json",
            [](Outcome& o, Account::Ptr&) {
                Account::getValidateCodeWithPhoneNumber("13900139000", "DEV-1", o.success(), o.failure());
            },
            { { "phoneNumber", "13900139000" }, { "deviceId", "DEV-1" } }, false },
        { "password mail", "/rest/user/password/sendemail.json",
            [](Outcome& o, Account::Ptr&) { Account::findPasswordWithEmail("a@b.cn", o.success(), o.failure()); },
            { { "email", "a@b.cn" } }, false },
        // Request type 5; no Taobao user stored: empty texts.
        { "Taobao binding", "/ask/rest/user/taoBind.json",
            [](Outcome& o, Account::Ptr&) { Account::bindTaobaoUserInfoSuccess(o.success(), o.failure()); },
            { { "taoUserId", "" }, { "avatarUrl", "" }, { "nick", "" } }, false },
    };
    // The uid is a number in the reply but is expected as the text "100231" in UserDefaults
    // further down.
    Json user = { { "uid", 100231 }, { "token", "5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7" }, { "nickname", "小雨妈妈" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have made 100231 the current user. Without a new guest the check for
        // uid 1000 in the next request would fail.
        Account::makeTempAccount();
        server.route("POST", c.path, ok(c.makesCurrent ? user : Json()));
        Outcome o;
        Account::Ptr account;
        c.call(o, account);
        run(o);
        // This assertion sits in the test body, so a failure here ends the test and skips the
        // remaining rows.
        ASSERT_EQ(o.successes, 1);
        auto request = server.lastRequest(c.path);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        // The comparison is for equality, so an extra parameter fails as much as a missing one.
        // The uid is not in the rows and is checked separately below.
        EXPECT_EQ(paramsOf(*request), asTexts(c.params));
        // The user current before the call travels with it.
        EXPECT_EQ(request->param("uid"), "1000");
        if (c.makesCurrent) {
            ASSERT_TRUE(account);
            // Compares pointers: the callback must deliver the very object that me() returns, not
            // a second one with the same uid.
            EXPECT_EQ(account, Account::me());
            EXPECT_EQ(account->uid(), 100231);
            EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "100231");
            EXPECT_EQ(UserDefaults::standard().stringForKey("token"), "5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7");
            expectSharingSwitchesOn();
        } else {
            expectStillGuest();
        }
    }
}

TEST_F(AccountLoginTest, LoginWithTheSampleReply)
{
    // Feeds the sample reply from the sample data through the login path, so the import is tried
    // on a fuller user than the three fields used above.
    server.route("POST", "/rest/user/login.json", ok(sampleResult(sampleData() / "rest" / "user" / "login.json")));
    Outcome o;
    Account::Ptr account;
    Account::loginWithEmail("xiaoyu@example.com", "pw", keep(o, account), o.failure());
    run(o);
    ASSERT_TRUE(account);
    EXPECT_EQ(Account::me(), account);
    EXPECT_EQ(account->nickname(), "小雨妈妈");
    EXPECT_FALSE(Account::isGuestAccount());
    EXPECT_FALSE(account->profileImage().empty());
}

// Two kinds of failure share this table: service error codes, and replies that report success but
// hold no usable user. The account rows pass nullptr for success, so only a failure can complete
// their Outcome.
TEST_F(AccountLoginTest, FailuresLeaveTheGuestCurrent)
{
    struct Case {
        const char* name;
        const char* path;
        devservice::Reply reply;
        std::function<void(Outcome&)> call;
        // Without a value the row checks only that the call failed, not the text of the error.
        std::optional<std::string> message;
    };
    const Case cases[] = {
        { "wrong password", "/rest/user/login.json", entitytest::serviceError(-1011),
            [](Outcome& o) { Account::loginWithEmail("13800138000", "bad", nullptr, o.failure()); }, "您的登录密码错误" },
        { "code asked too often", "/rest/authcode/send.json", entitytest::serviceError(-1033),
            [](Outcome& o) { Account::getValidateCodeWithPhoneNumber("13800138000", "D", o.success(), o.failure()); },
            "获取验证码次数过多" },
        { "number already registered", "/rest/user/phone/reg.json", entitytest::serviceError(-1031),
            [](Outcome& o) { Account::registerWithPhoneNumber("1", "D", "2", "3", nullptr, o.failure()); },
            "该手机号码已经注册过" },
        // A reply that names no user must not switch the current user.
        { "login reply without a user", "/rest/user/login.json", ok(nullptr),
            [](Outcome& o) { Account::loginWithEmail("13800138000", "pw", nullptr, o.failure()); }, std::nullopt },
        { "login reply with uid 0", "/rest/user/login.json", ok({ { "uid", 0 }, { "token", "t" } }),
            [](Outcome& o) { Account::loginWithEmail("13800138000", "pw", nullptr, o.failure()); }, std::nullopt },
        { "registration reply without a user", "/rest/user/reg.json", ok(Json::array()),
            [](Outcome& o) { Account::registerWithEmail("a@b.cn", "pw", "n", nullptr, o.failure()); }, std::nullopt },
        { "reset reply without a user", "/rest/user/phone/password.json", ok("done"),
            [](Outcome& o) { Account::retrievePasswordByPhoneNumber("1", "D", "2", "3", nullptr, o.failure()); },
            std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The login path occurs in three rows, so each new route has to take the place of the
        // reply before it.
        server.route("POST", c.path, c.reply);
        Outcome o;
        c.call(o);
        run(o);
        ASSERT_EQ(o.failures, 1);
        // The error can be dereferenced here because the assertion above has made sure that one
        // failure arrived.
        if (c.message) {
            EXPECT_EQ(o.error->localizedDescription(), *c.message);
        }
        // The guest is not created again between rows. Checking it after each one also secures the
        // starting point of the next.
        expectStillGuest();
        EXPECT_FALSE(UserDefaults::standard().boolForKey("postAsk"));
    }
}

// The stored birthday and gender stay the same for all three stages, so only status_type decides
// what the account gets. Stage 1 takes neither, stage 2 the birthday, stage 3 the birthday and
// gender 2.
TEST_F(AccountLoginTest, PhoneRegistrationFollowsTheLifeStage)
{
    UserDefaults::standard().setString("baby_birthday", "2027年04月20日");
    UserDefaults::standard().setInteger("baby_gender", 2);
    struct Case {
        int stage;
        bool hasBirthday;
        int16_t gender;
    };
    for (const Case& c : { Case { 1, false, 0 }, Case { 2, true, 0 }, Case { 3, true, 2 } }) {
        SCOPED_TRACE(c.stage);
        Account::makeTempAccount();
        // Set after makeTempAccount(), so this is the stage the registration finds.
        UserDefaults::standard().setInteger("status_type", c.stage);
        // Each stage gets a uid of its own, 104551 to 104553, so no round can meet the account of
        // an earlier one. The reply's birthday in 2020 and gender 0 differ from the stored values,
        // which shows which side won.
        server.route("POST", "/rest/user/phone/reg.json",
            ok({ { "uid", 104550 + c.stage }, { "token", "t" }, { "babyBirthday", "2020-01-01 00:00:00" }, { "gender", 0 } }));
        Outcome o;
        Account::Ptr account;
        Account::registerWithPhoneNumber("13900139000", "D", "1", "pw", keep(o, account), o.failure());
        run(o);
        ASSERT_TRUE(account);
        if (c.hasBirthday) {
            EXPECT_EQ(account->babyBirthday(), NSDateISOString::dateFromISOString("2027年04月20日"));
        } else {
            // Stage 1 must end without a birthday although both the settings and the reply offer
            // one.
            EXPECT_FALSE(account->babyBirthday());
        }
        EXPECT_EQ(account->gender(), c.gender);
        EXPECT_EQ(Account::me(), account);
    }
}

TEST_F(AccountLoginTest, TaobaoBindingSendsTheStoredTaobaoUser)
{
    // The counterpart of the binding row in CallsAndWhatTheySend, where these three keys are unset
    // and empty texts are sent.
    UserDefaults::standard().setString("tae_user_userId", "2088001");
    UserDefaults::standard().setString("tae_user_avatarUrl", "http://127.0.0.1:8090/images/avatars/u2.jpg");
    UserDefaults::standard().setString("tae_user_nick", "淘宝买家");
    server.route("POST", "/ask/rest/user/taoBind.json", ok(nullptr));
    Outcome o;
    Account::bindTaobaoUserInfoSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/ask/rest/user/taoBind.json")),
        asTexts({ { "taoUserId", "2088001" }, { "avatarUrl", "http://127.0.0.1:8090/images/avatars/u2.jpg" },
            { "nick", "淘宝买家" } }));
}

} // namespace
