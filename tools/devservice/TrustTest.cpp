// The trust a real service keeps, tried as an attacker would try it: one
// row per hole, each on a stand-in of its own (the program's memory on the
// sample data) with the service's clock held, so that expiry and the
// per-minute and per-hour bounds are met by moving the clock, never by
// waiting.
#include "platform/foundation/Configuration.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/DevServiceProgram.h"
#include "tools/devservice/HeadBoundServer.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/MediaUploads.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/PaymentNotice.h"
#include "tools/devservice/PaymentProvider.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceReplies.h"
#include "tools/devservice/Sessions.h"
#include "tools/devservice/StandInCalls.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using devservice::AccountState;
using devservice::DevServer;
using devservice::DevServiceProgram;
using devservice::LoginAccounts;
using devservice::MediaUploads;
using devservice::PaymentNotice;
using devservice::PaymentProvider;
using devservice::ServiceClock;
using devservice::ServiceMemory;
using devservice::Sessions;
using devservice::StandInCalls;
using Json = nlohmann::json;
using Params = StandInCalls::Params;

namespace {

namespace fs = std::filesystem;

const int64_t kHer = 100231; // 小雨妈妈: 13800138000 / 123456
const char* const kHerPhone = "13800138000";
const int64_t kOther = 100872;
const int64_t kMinute = 60 * 1000;
const int64_t kStart = 1796000000000; // an instant in 2026

class TrustTest;

struct TrustCase {
    const char* name; // the row's test name
    std::function<void(TrustTest&)> attack;
};

void PrintTo(const TrustCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrustTest : public testing::TestWithParam<TrustCase> {
public:
    void SetUp() override
    {
        ServiceClock::setNow(kStart);
        ASSERT_TRUE(server.isRunning());
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
        logins = accounts->logins();
        calls = std::make_unique<StandInCalls>(server, accounts->sessions());
    }
    void TearDown() override { ServiceClock::setNow(0); }

    void advance(int64_t millis) { ServiceClock::setNow(ServiceClock::epochMillis() + millis); }

    // Signed with a token issued to `uid`, unless the parameters name one.
    Json post(const std::string& path, Params params, int64_t uid = kHer) { return calls->call("POST", path, std::move(params), uid); }
    Json get(const std::string& path, Params params, int64_t uid = kHer) { return calls->call("GET", path, std::move(params), uid); }
    // As anyone may send it: no uid, no token.
    Json anyone(const std::string& path, Params params) { return StandInCalls(server).call("POST", path, std::move(params), 0); }
    static int code(const Json& reply) { return StandInCalls::code(reply); }

    int sendCode(const std::string& phone) { return code(anyone("authcode/send.json", { { "phoneNumber", phone } })); }
    // As a client names its device (as the app does on every request),
    // signed as `uid` when one is given.
    Json onDevice(const std::string& device, const std::string& path, Params params, int64_t uid = 0)
    {
        return StandInCalls(server, uid > 0 ? accounts->sessions() : nullptr, device).call("POST", path, std::move(params), uid);
    }
    int sendCodeOn(const std::string& device, const std::string& phone)
    {
        return code(onDevice(device, "authcode/send.json", { { "phoneNumber", phone } }));
    }
    int resetOn(const std::string& device, const std::string& code)
    {
        return TrustTest::code(onDevice(device, "user/phone/password.json", { { "phoneNumber", kHerPhone }, { "authcode", code }, { "password", "新密码1" } }));
    }
    int reset(const std::string& code, const std::string& password = "新密码1")
    {
        return TrustTest::code(anyone("user/phone/password.json", { { "phoneNumber", kHerPhone }, { "authcode", code }, { "password", password } }));
    }
    // A six-digit code other than the one texted.
    std::string wrongCode(const std::string& phone, int n = 0)
    {
        std::string sent = logins->codeSentTo(phone).value_or("");
        std::string wrong = std::to_string(100000 + n);
        return wrong == sent ? std::to_string(200000 + n) : wrong;
    }

    DevServer server;
    std::shared_ptr<AccountState> accounts;
    std::shared_ptr<LoginAccounts> logins;
    std::unique_ptr<StandInCalls> calls;
};

// ---- the six-digit code ----

// A code dies at its last wrong try: her own typos void it, never lock her
// phone, and she is sent another at once, which is taken.
void aCodeDiesAtItsLastWrongTry(TrustTest& t)
{
    ASSERT_EQ(t.sendCodeOn("hers", kHerPhone), 0);
    const std::string first = *t.logins->codeSentTo(kHerPhone);
    for (int i = 0; i < LoginAccounts::kCodeTries; ++i)
        ASSERT_EQ(t.resetOn("hers", t.wrongCode(kHerPhone, i)), -1032) << "a typo is a wrong code, " << i;
    EXPECT_FALSE(t.logins->codeSentTo(kHerPhone)) << "the code is dead";
    EXPECT_EQ(t.resetOn("hers", first), LoginAccounts::kCodeGone) << "typed right now: it is gone, she asks another";
    EXPECT_EQ(t.resetOn("hers", t.wrongCode(kHerPhone, 9)), -1032) << "with no code waiting, a wrong one is wrong";
    ASSERT_EQ(t.sendCodeOn("hers", kHerPhone), 0) << "she asks another at once";
    EXPECT_EQ(t.resetOn("hers", *t.logins->codeSentTo(kHerPhone)), 0);
    EXPECT_EQ(t.code(t.anyone("user/login.json", { { "username", kHerPhone }, { "password", "新密码1" } })), 0);
}

void codesPerNumberAreBoundedPerHour(TrustTest& t)
{
    for (int i = 0; i < LoginAccounts::kCodesPerHour; ++i) {
        ASSERT_EQ(t.sendCode(kHerPhone), 0) << i;
        t.advance(kMinute);
    }
    EXPECT_EQ(t.sendCode(kHerPhone), -1033);
    EXPECT_EQ(t.sendCode("13900139000"), 0) << "another number is sent its own";
    t.advance(60 * kMinute - LoginAccounts::kCodesPerHour * kMinute + 1);
    EXPECT_EQ(t.sendCode(kHerPhone), 0) << "the first code's hour is over";
}

void aCodeExpires(TrustTest& t)
{
    ASSERT_EQ(t.sendCode(kHerPhone), 0);
    const std::string code = *t.logins->codeSentTo(kHerPhone);
    t.advance(LoginAccounts::kCodeMinutes * kMinute);
    EXPECT_FALSE(t.logins->codeSentTo(kHerPhone));
    EXPECT_EQ(t.reset(code), LoginAccounts::kCodeGone) << "typed right: it has expired";
    EXPECT_EQ(t.reset(code == "111111" ? "222222" : "111111"), -1032) << "a wrong one is wrong";
    EXPECT_EQ(t.code(t.anyone("user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0) << "her password stands";
}

// One client asking codes for made-up numbers is stopped at its own bound;
// another client's new number is still sent its code.
void aCodeFloodStopsItsClientOnly(TrustTest& t)
{
    size_t i = 0;
    for (; i < LoginAccounts::kNumbersPerClient; ++i)
        ASSERT_EQ(t.sendCodeOn("flood", "137" + std::to_string(10000000 + i)), 0) << i;
    EXPECT_EQ(t.sendCodeOn("flood", "137" + std::to_string(10000000 + i)), -1033) << "one made-up number more";
    EXPECT_EQ(t.sendCodeOn("flood", "13710000000"), 0) << "a number it asked is sent its codes";
    EXPECT_EQ(t.sendCodeOn("hers", "13900139000"), 0) << "the honest client's new number";
    EXPECT_TRUE(t.logins->codeSentTo("13900139000"));
}

// A flood of code requests for ever new numbers under a new device id
// each: past the new numbers a minute it is refused, the table stays within
// its bound however long it goes on, and her code texted minutes before
// is kept and taken.
void theNumbersKeptStayWithinMemory(TrustTest& t)
{
    const std::string hers = "13900139000";
    ASSERT_EQ(t.sendCodeOn("hers", hers), 0);
    const std::string code = *t.logins->codeSentTo(hers);
    size_t flood = 0;
    auto floodFor = [&](size_t requests) {
        size_t sent = 0;
        for (size_t i = 0; i < requests; ++i, ++flood)
            sent += t.logins->sendCode("137" + std::to_string(10000000 + flood), "flood " + std::to_string(flood)).code == 0;
        return sent;
    };
    EXPECT_EQ(floodFor(LoginAccounts::kNumbersKept + 50), LoginAccounts::kNewNumbersPerMinute - 1) << "her number was the minute's first";
    EXPECT_EQ(t.sendCodeOn("flood over http", "13600000000"), -1033);
    t.advance(LoginAccounts::kCodeMinutes * kMinute - 1);
    EXPECT_EQ(t.code(t.onDevice("hers", "user/phone/reg.json", { { "phoneNumber", hers }, { "authcode", code }, { "password", "p1" } })), 0)
        << "her code, texted minutes before the flood";
    // Two hours of flood, a minute at a time.
    for (int minute = 0; minute < 120; ++minute) {
        t.advance(kMinute);
        ASSERT_EQ(floodFor(2 * LoginAccounts::kNewNumbersPerMinute), LoginAccounts::kNewNumbersPerMinute) << minute;
        ASSERT_LE(t.logins->numbersKept(), LoginAccounts::kNumbersKept) << minute;
    }
    t.advance(kMinute);
    EXPECT_EQ(t.sendCodeOn("honest", "13700000000"), 0) << "a new number, the minute's first";
    EXPECT_TRUE(t.logins->codeSentTo("13700000000"));
    EXPECT_EQ(t.reset(t.wrongCode("13500000000")), -1032) << "a try at a number nothing was texted to";
    EXPECT_FALSE(t.logins->codeSentTo("13500000000"));
}

// A stranger's wrong codes lock no one: the stranger's own code dies of
// them, and her device is sent hers and it is taken.
void aStrangersTriesDoNotLockHerOut(TrustTest& t)
{
    ASSERT_EQ(t.sendCodeOn("stranger", kHerPhone), 0);
    for (int i = 0; i < LoginAccounts::kCodeTries; ++i)
        ASSERT_EQ(t.resetOn("stranger", t.wrongCode(kHerPhone, i)), -1032) << i;
    EXPECT_FALSE(t.logins->codeSentTo(kHerPhone)) << "the code the stranger asked is dead";
    ASSERT_EQ(t.sendCodeOn("hers", kHerPhone), 0) << "her device is sent a code";
    EXPECT_EQ(t.resetOn("hers", *t.logins->codeSentTo(kHerPhone)), 0);
}

// A stranger guessing at her number from a new device each time, one wrong
// code every few minutes for five hours, holds her number at no moment:
// every code she asks in those hours is sent and taken.
void aStrangersSlowGuessesNeverHoldHerNumber(TrustTest& t)
{
    const int64_t kEvery = kMinute * 5 / 2;
    int answered = 0;
    int asked = 0;
    for (int step = 0; step < 120; ++step) {
        EXPECT_EQ(t.resetOn("stranger " + std::to_string(step), t.wrongCode(kHerPhone, step)), -1032) << step;
        if (step % 6 == 5) {
            ++asked;
            const std::string password = "新密码" + std::to_string(step);
            if (t.sendCodeOn("hers", kHerPhone) == 0
                && t.code(t.onDevice("hers", "user/phone/password.json",
                              { { "phoneNumber", kHerPhone }, { "authcode", t.logins->codeSentTo(kHerPhone).value_or("") }, { "password", password } }))
                    == 0)
                ++answered;
        }
        t.advance(kEvery);
    }
    EXPECT_EQ(answered, asked) << "each of her codes, asked while the stranger guessed";
    EXPECT_EQ(asked, 20);
}

// Guessing is bounded by the codes a number is texted, however many devices
// guess: each code takes kCodeTries wrong tries from any of them and dies
// (the right digits after are refused), and a number is texted at most
// kTextsPerNumber codes within kTextMinutes.
void guessesAtANumberAreBoundedOverAllDevices(TrustTest& t)
{
    int device = 0;
    int texted = 0;
    for (; texted < 100 && t.sendCodeOn("asker " + std::to_string(++device), kHerPhone) == 0; ++texted) {
        const std::string code = *t.logins->codeSentTo(kHerPhone);
        for (int i = 0; i < LoginAccounts::kCodeTries; ++i)
            ASSERT_EQ(t.resetOn("guesser " + std::to_string(++device), t.wrongCode(kHerPhone, i)), -1032) << texted << "/" << i;
        EXPECT_EQ(t.resetOn("guesser " + std::to_string(++device), code), LoginAccounts::kCodeGone) << "the code died at its last wrong try, " << texted;
    }
    EXPECT_EQ(texted, LoginAccounts::kTextsPerNumber) << "codes texted to one number within its minutes";
    t.advance(LoginAccounts::kTextMinutes * kMinute);
    ASSERT_EQ(t.sendCodeOn("hers", kHerPhone), 0);
    EXPECT_EQ(t.resetOn("hers", *t.logins->codeSentTo(kHerPhone)), 0);
}

// What a stranger does to her number under a new device id per request
// lasts minutes, a quarter of an hour at most, also on a device she has not
// signed in on: wrong tries hold it not at all, codes asked past its texts
// stop being sent for minutes; then her device is sent a code and it is
// taken.
void aStrangerLocksHerNumberForMinutesOnly(TrustTest& t)
{
    const int64_t kMinutes = 15;
    int device = 0;
    auto stranger = [&device] { return "stranger " + std::to_string(++device); };
    struct Case {
        const char* what;
        std::function<void()> attack;
        bool held; // her number refuses her a code right after
    };
    const Case cases[] = {
        { "wrong tries",
            [&] {
                ASSERT_EQ(t.sendCodeOn(stranger(), kHerPhone), 0);
                for (int i = 0; i < 50; ++i)
                    ASSERT_EQ(t.resetOn(stranger(), t.wrongCode(kHerPhone, i)), -1032) << i;
            },
            false },
        { "code requests",
            [&] {
                for (int i = 0; i < 100 && t.sendCodeOn(stranger(), kHerPhone) == 0; ++i) {
                }
            },
            true },
    };
    for (const Case& c : cases) {
        // A reset signs her in on the device: each case's is a new one.
        const std::string hers = std::string("her new phone, ") + c.what;
        c.attack();
        if (c.held) {
            EXPECT_EQ(t.sendCodeOn(hers, kHerPhone), -1033) << c.what << ": her number is held now";
            t.advance(kMinutes * kMinute);
        }
        ASSERT_EQ(t.sendCodeOn(hers, kHerPhone), 0) << c.what;
        EXPECT_EQ(t.resetOn(hers, *t.logins->codeSentTo(kHerPhone)), 0) << c.what;
        t.advance(60 * kMinute); // the hour's sends are over
    }
}

// A stranger asking codes for her number under a new device id each time,
// six every five minutes, never keeps her from a code on the phone she is
// signed in on: for an hour each she asks there is texted and taken (a
// reset, which leaves that phone hers). A device she never signed in on is
// held as any stranger's; the stranger's address is texted its bound an
// hour; strangers at ever new addresses, its bound each ten minutes.
void aStrangerNeverKeepsHerFromACodeOnHerPhone(TrustTest& t)
{
    std::vector<std::string> texts; // to her number
    t.logins->setTextMessages([&texts](const std::string& phone, const std::string& code) {
        if (phone == kHerPhone)
            texts.push_back(code);
    });
    ASSERT_EQ(t.code(t.onDevice("her phone", "user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0);
    int device = 0;
    int address = 0;
    struct Case {
        const char* what;
        std::function<bool()> strangerAsks; // true when a code was texted
        size_t strangersTexted; // in the hour
    };
    const Case cases[] = {
        { "one address", [&] { return t.sendCodeOn("stranger " + std::to_string(++device), kHerPhone) == 0; },
            static_cast<size_t>(LoginAccounts::kCodesPerAddress) },
        { "ever new addresses",
            [&] {
                ++address;
                const std::string client = "10.0." + std::to_string(address / 250) + "." + std::to_string(address % 250) + " stranger";
                return t.logins->sendCode(kHerPhone, client).code == 0;
            },
            static_cast<size_t>(60 / LoginAccounts::kTextMinutes * LoginAccounts::kTextsPerNumber) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t textsBefore = texts.size();
        size_t strangersTexted = 0;
        int asked = 0;
        int answered = 0;
        for (int minute = 0; minute < 60; minute += 5) {
            for (int i = 0; i < 6; ++i)
                strangersTexted += c.strangerAsks();
            if (minute == 5) {
                EXPECT_EQ(t.sendCodeOn("her old tablet", kHerPhone), -1033) << "a device she is not signed in on is held";
            }
            if (minute % 15 == 5) {
                ++asked;
                const std::string password = "新密码" + std::to_string(minute);
                if (t.sendCodeOn("her phone", kHerPhone) == 0
                    && t.code(t.onDevice("her phone", "user/phone/password.json",
                           { { "phoneNumber", kHerPhone }, { "authcode", texts.back() }, { "password", password } }))
                        == 0)
                    ++answered;
            }
            t.advance(5 * kMinute);
        }
        EXPECT_EQ(asked, 4);
        EXPECT_EQ(answered, asked) << "each code she asked on her phone";
        EXPECT_EQ(strangersTexted, c.strangersTexted) << "the stranger's texts to her phone";
        EXPECT_EQ(texts.size() - textsBefore, strangersTexted + asked) << "every text to her phone";
    }
}

// Wrong tries at her code stay counted however many other numbers are
// asked codes for under new device ids: the flood pushes none of them out.
void aFloodOfNumbersDoesNotResetTheGuessBound(TrustTest& t)
{
    ASSERT_EQ(t.sendCodeOn("hers", kHerPhone), 0);
    const std::string code = *t.logins->codeSentTo(kHerPhone);
    for (int i = 0; i < LoginAccounts::kCodeTries - 1; ++i)
        ASSERT_EQ(t.resetOn("guesser " + std::to_string(i), t.wrongCode(kHerPhone, i)), -1032) << i;
    for (size_t i = 0; i < LoginAccounts::kNumbersKept + 50; ++i)
        t.logins->sendCode("137" + std::to_string(10000000 + i), "flood " + std::to_string(i));
    EXPECT_EQ(t.resetOn("last guesser", t.wrongCode(kHerPhone, 99)), -1032);
    EXPECT_EQ(t.resetOn("hers", code), LoginAccounts::kCodeGone) << "its tries were kept: the code died at its last";
}

// A binding takes only the code texted for it (to the phone it binds, or for
// the Alipay account to her payment phone), once; the texts go where every
// code's goes (the stand-in's console).
void bindingCodesAreTextedAndTakenOnce(TrustTest& t)
{
    std::vector<std::pair<std::string, std::string>> texts;
    t.logins->setTextMessages([&texts](const std::string& phone, const std::string& code) { texts.emplace_back(phone, code); });
    struct Binding {
        const char* what;
        const char* sendPath;
        Params sendParams;
        std::string phone; // where the code goes
        const char* bindPath;
        Params bindParams; // and "codeStr"
    };
    const Binding bindings[] = {
        // She has a payment phone bound already: a change's code goes there.
        { "the payment phone", "authcode/pay/phone/sendcode.json", { { "phone", "13600001111" } }, "13912340231", "user/pay/phone/bind.json",
            { { "phone", "13600001111" } } },
        { "the Alipay account", "authcode/pay/account/sendcode.json", {}, "13600001111", "user/pay/account/bind.json",
            { { "accountType", "1" }, { "account", "mama@example.com" }, { "accountName", "周敏" } } },
        { "the order phone", "authcode/shopOrder/phone/sendcode.json", { { "phone", "13700009999" } }, "13700009999", "shopOrder/phone/valid.json",
            { { "phone", "13700009999" } } },
    };
    auto bind = [&](const Binding& b, const std::string& code) {
        Params params = b.bindParams;
        params.emplace_back("codeStr", code);
        return t.code(t.post(b.bindPath, params));
    };
    for (const Binding& b : bindings) {
        EXPECT_EQ(bind(b, "123456"), -1032) << b.what << ": before any code was sent";
        texts.clear();
        ASSERT_EQ(t.code(t.post(b.sendPath, b.sendParams)), 0) << b.what;
        ASSERT_EQ(texts.size(), 1u) << b.what << ": texted";
        EXPECT_EQ(texts[0].first, b.phone) << b.what;
        const std::string sent = texts[0].second;
        EXPECT_EQ(bind(b, t.wrongCode(b.phone)), -1032) << b.what << ": another code";
        EXPECT_EQ(bind(b, sent), 0) << b.what << ": the code sent";
        EXPECT_EQ(bind(b, sent), -1032) << b.what << ": once";
    }
    EXPECT_EQ(t.get("user/pay/get.json", {})["result"].value("account", ""), "mama@example.com");
    t.logins->setTextMessages(nullptr);
}

// Money moves only with a code texted to the phone she bound for payments:
// a change of that phone takes the code texted to the phone bound, never
// one texted to the new phone; each 禾币 exchange or cash-out takes a code
// texted to her payment phone, once.
void moneyRoutesTakeOnlyHerPaymentPhonesCode(TrustTest& t)
{
    std::vector<std::pair<std::string, std::string>> texts;
    t.logins->setTextMessages([&texts](const std::string& phone, const std::string& code) { texts.emplace_back(phone, code); });
    const std::string bound = "13912340231"; // her payment phone in the samples
    const std::string fresh = "13600001111";
    auto payPhone = [&] { return t.get("user/pay/get.json", {})["result"].value("cashPhone", ""); };
    auto bindFresh = [&](const std::string& code) { return t.code(t.post("user/pay/phone/bind.json", { { "phone", fresh }, { "codeStr", code } })); };
    ASSERT_EQ(payPhone(), bound);
    ASSERT_EQ(t.sendCode(fresh), 0);
    EXPECT_EQ(bindFresh(*t.logins->codeSentTo(fresh)), -1032) << "a code texted to the new phone";
    texts.clear();
    ASSERT_EQ(t.code(t.post("authcode/pay/phone/sendcode.json", { { "phone", fresh } })), 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, bound) << "the change's code goes to the phone bound";
    EXPECT_EQ(payPhone(), bound);
    EXPECT_EQ(bindFresh(texts[0].second), 0);
    EXPECT_EQ(payPhone(), fresh);

    auto zcoins = [&] { return t.get("user/profile/view.json", { { "queryUid", std::to_string(kHer) } })["result"].value("zcoins", int64_t(-1)); };
    auto apply = [&](Params code) {
        Params params { { "count", "100" }, { "type", "-1" } };
        params.insert(params.end(), code.begin(), code.end());
        return t.code(t.get("/ask/rest/zcoin/apply.json", params));
    };
    const int64_t before = zcoins();
    ASSERT_EQ(t.sendCode("13700007777"), 0);
    struct Case {
        const char* what;
        Params code;
    };
    const Case refused[] = {
        { "no code", {} },
        { "a made-up code", { { "codeStr", t.wrongCode(fresh) } } },
        { "a code texted to another phone", { { "codeStr", *t.logins->codeSentTo("13700007777") } } },
    };
    for (const Case& c : refused) {
        EXPECT_EQ(apply(c.code), -1032) << c.what;
        EXPECT_EQ(zcoins(), before) << c.what;
    }
    texts.clear();
    ASSERT_EQ(t.code(t.post("authcode/zcoin/pay/apply.json", {})), 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, fresh) << "texted to her payment phone";
    EXPECT_EQ(apply({ { "codeStr", texts[0].second } }), 0);
    EXPECT_EQ(zcoins(), before - 100);
    EXPECT_EQ(apply({ { "codeStr", texts[0].second } }), -1032) << "once";
    t.logins->setTextMessages(nullptr);
}

// A code is good only for what it was texted for: each code texted to her
// payment phone (by each route that texts one there) is refused by every
// route of another purpose, which moves no money with it, and then taken
// by its own.
void aCodeIsTakenOnlyForItsPurpose(TrustTest& t)
{
    std::vector<std::pair<std::string, std::string>> texts;
    t.logins->setTextMessages([&texts](const std::string& phone, const std::string& code) { texts.emplace_back(phone, code); });
    const std::string payPhone = "13912340231"; // her payment phone in the samples
    auto zcoins = [&] { return t.get("user/profile/view.json", { { "queryUid", std::to_string(kHer) } })["result"].value("zcoins", int64_t(-1)); };
    const int64_t before = zcoins();
    auto with = [](Params params, const std::string& code, const char* name) {
        params.emplace_back(name, code);
        return params;
    };
    struct Purpose {
        const char* what;
        std::function<int()> send; // texts a code to her payment phone
        std::function<int(const std::string& code)> take;
        bool takenHere = true;
    };
    const Purpose purposes[] = {
        { "an order phone", [&] { return t.code(t.post("authcode/shopOrder/phone/sendcode.json", { { "phone", payPhone } })); },
            [&](const std::string& code) { return t.code(t.post("shopOrder/phone/valid.json", with({ { "phone", payPhone } }, code, "codeStr"))); } },
        { "the Alipay account", [&] { return t.code(t.post("authcode/pay/account/sendcode.json", {})); },
            [&](const std::string& code) {
                return t.code(t.post("user/pay/account/bind.json",
                    with({ { "accountType", "1" }, { "account", "mama@example.com" }, { "accountName", "周敏" } }, code, "codeStr")));
            } },
        { "a 禾币 cash-out", [&] { return t.code(t.post("authcode/zcoin/pay/apply.json", {})); },
            [&](const std::string& code) { return t.code(t.get("/ask/rest/zcoin/apply.json", with({ { "count", "100" }, { "type", "-1" } }, code, "codeStr"))); } },
        // Taken, it would move her payment phone elsewhere (the binding
        // rows take it): here it is only refused by the others.
        { "a change of the payment phone", [&] { return t.code(t.post("authcode/pay/phone/sendcode.json", { { "phone", "13600001111" } })); },
            [&](const std::string& code) { return t.code(t.post("user/pay/phone/bind.json", with({ { "phone", "13600001111" } }, code, "codeStr"))); },
            false },
        // Last: taken, it registers the number.
        { "a registration", [&] { return t.sendCode(payPhone); },
            [&](const std::string& code) {
                return t.code(t.anyone("user/phone/reg.json", with({ { "phoneNumber", payPhone }, { "password", "p1" } }, code, "authcode")));
            } },
    };
    bool cashedOut = false;
    for (const Purpose& p : purposes) {
        texts.clear();
        ASSERT_EQ(p.send(), 0) << p.what;
        ASSERT_EQ(texts.size(), 1u) << p.what;
        ASSERT_EQ(texts[0].first, payPhone) << p.what;
        for (const Purpose& other : purposes) {
            if (&other != &p) {
                EXPECT_EQ(other.take(texts[0].second), -1032) << p.what << "'s code at " << other.what;
            }
        }
        EXPECT_EQ(zcoins(), before - (cashedOut ? 100 : 0)) << p.what << "'s code moved no 禾币";
        if (p.takenHere) {
            EXPECT_EQ(p.take(texts[0].second), 0) << p.what << "'s code for its own purpose";
        }
        cashedOut = cashedOut || std::string(p.what) == "a 禾币 cash-out";
    }
    EXPECT_EQ(zcoins(), before - 100);
    t.logins->setTextMessages(nullptr);
}

// ---- tokens and accounts ----

void aResetEndsHerOtherTokens(TrustTest& t)
{
    const std::string old = t.anyone("user/login.json", { { "username", kHerPhone }, { "password", "123456" } })["result"].value("token", "");
    ASSERT_EQ(old.size(), 32u);
    ASSERT_EQ(t.sendCode(kHerPhone), 0);
    Json reset = t.anyone("user/phone/password.json",
        { { "phoneNumber", kHerPhone }, { "authcode", *t.logins->codeSentTo(kHerPhone) }, { "password", "新密码1" } });
    ASSERT_EQ(t.code(reset), 0);
    const std::string fresh = reset["result"].value("token", "");
    auto checkIn = [&](const std::string& token) { return t.code(t.post("coin/daily/checkin.json", { { "token", token } })); };
    EXPECT_EQ(checkIn(old), -403) << "the token from before the reset";
    EXPECT_FALSE(t.accounts->sessions()->holds(kHer, old));
    EXPECT_NE(checkIn(fresh), -403) << "the reset's own token";
}

// New accounts are bounded per client, guests apart from registrations: a
// client making guests without pause stops neither its own registration
// nor another client's guest.
void newAccountsAreBoundedPerClient(TrustTest& t)
{
    auto guest = [&](const std::string& device) { return t.code(t.onDevice(device, "guest/reg.json", { { "deviceId", device } })); };
    int n = 0;
    auto registration = [&](const std::string& device) {
        return t.code(t.onDevice(device, "user/reg.json", { { "email", "r" + std::to_string(++n) + "@example.com" }, { "password", "p1" } }));
    };
    for (size_t i = 0; i < LoginAccounts::kGuestsPerMinute; ++i)
        ASSERT_EQ(guest("flood"), 0) << i;
    EXPECT_EQ(guest("flood"), -1012) << "one guest more";
    EXPECT_EQ(registration("hers"), 0) << "an honest e-mail registration";
    EXPECT_EQ(guest("hers"), 0) << "an honest guest";
    EXPECT_EQ(registration("flood"), 0) << "guests are counted apart from registrations";
    for (size_t i = 1; i < LoginAccounts::kRegistrationsPerMinute; ++i)
        ASSERT_EQ(registration("flood"), 0) << i;
    struct Made {
        const char* what;
        std::function<Json()> send;
    };
    const Made more[] = {
        { "an e-mail registration", [&] { return t.onDevice("flood", "user/reg.json", { { "email", "more@example.com" }, { "password", "p1" } }); } },
        { "a first QQ sign-in", [&] { return t.onDevice("flood", "user/login/qq.json", { { "openid", "MORE0001" } }); } },
    };
    for (const Made& m : more)
        EXPECT_EQ(t.code(m.send()), -1012) << m.what;
    EXPECT_EQ(registration("hers"), 0) << "the other client is still answered";
    EXPECT_EQ(t.code(t.onDevice("flood", "user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0)
        << "a login makes no account";
    t.advance(kMinute);
    for (const Made& m : more)
        EXPECT_EQ(t.code(m.send()), 0) << m.what << ", a minute later";
    EXPECT_EQ(guest("flood"), 0) << "a guest, a minute later";
}

// A new device id per request escapes no bound of new accounts: guests and
// registrations are bounded a minute over every client (the flood may
// refuse a newcomer for that minute), and the guests kept: past kGuestsKept
// the guest made longest ago that was never used is let go, one that wrote
// is kept.
void newIdsDoNotEscapeTheNewAccountBounds(TrustTest& t)
{
    Json first = t.onDevice("hers", "guest/reg.json", { { "deviceId", "hers" } })["result"];
    const int64_t herGuest = first.value("uid", int64_t(0));
    const std::string herToken = first.value("token", "");
    ASSERT_EQ(t.code(t.onDevice("hers", "user/profile/set.json", { { "token", herToken }, { "city", "南京市" } }, herGuest)), 0);
    struct Kind {
        const char* what;
        size_t perMinute;
        std::function<int(const std::string& device, int n)> make;
    };
    const Kind kinds[] = {
        { "guests", LoginAccounts::kNewGuestsPerMinute - 1, // hers was the minute's first
            [&](const std::string& device, int) { return t.code(t.onDevice(device, "guest/reg.json", { { "deviceId", device } })); } },
        { "registrations", LoginAccounts::kNewAccountsPerMinute,
            [&](const std::string& device, int n) {
                return t.code(t.onDevice(device, "user/reg.json", { { "email", "f" + std::to_string(n) + "@example.com" }, { "password", "p1" } }));
            } },
    };
    int n = 0;
    for (const Kind& k : kinds) {
        size_t made = 0;
        for (size_t i = 0; i < k.perMinute + 20; ++i, ++n)
            made += k.make("flood " + std::to_string(n), n) == 0;
        EXPECT_EQ(made, k.perMinute) << k.what << ": a new id per request";
        EXPECT_EQ(k.make("newcomer", ++n), -1012) << k.what << ": the minute is full";
    }
    EXPECT_EQ(t.code(t.onDevice("flood x", "user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0) << "a login makes no account";
    t.advance(kMinute);
    for (const Kind& k : kinds)
        EXPECT_EQ(k.make("newcomer", ++n), 0) << k.what << ": a minute later";

    // Guests kept: a flood of guests a minute at a time (made as the route makes them).
    const int64_t firstFlood = herGuest + 1;
    for (size_t i = 0; i < LoginAccounts::kGuestsKept + 100; ++i) {
        if (i % LoginAccounts::kNewGuestsPerMinute == 0)
            t.advance(kMinute);
        auto made = t.logins->newGuest("flood guest " + std::to_string(i));
        ASSERT_EQ(made.code, 0) << i;
        t.logins->keepUser(made.result.get<int64_t>(), Json { { "uid", made.result }, { "nickname", "游客" } });
    }
    EXPECT_LE(t.logins->runAccountsKept(), LoginAccounts::kGuestsKept + LoginAccounts::kNewAccountsPerMinute + 1) << "guests and registrations";
    EXPECT_FALSE(t.logins->runUser(firstFlood)) << "the oldest unused guest is let go";
    Json page = t.get("user/profile/view.json", { { "queryUid", std::to_string(herGuest) } });
    EXPECT_EQ(page["result"].value("city", ""), "南京市") << "her guest, who signed, is kept";
    EXPECT_EQ(t.code(t.onDevice("hers", "user/profile/set.json", { { "token", herToken }, { "city", "上海市" } }, herGuest)), 0) << "with her token";
}

// Floods of accounts end. Past the registered accounts or the guests kept,
// one more lets go, of its kind, the one made longest ago that never logged
// in or wrote (signing reads is not use): a flood that makes accounts
// without pause, even one signing a request with each guest, keeps
// newcomers waiting while it lasts, and once it stops a newcomer registers
// and gets a guest within minutes. An account that logged in or wrote is
// kept.
void newcomersRegisterOnceAFloodStops(TrustTest& t)
{
    auto sessions = t.accounts->sessions();
    auto registration = [&](const std::string& device, const std::string& email) {
        return t.onDevice(device, "user/reg.json", { { "email", email }, { "password", "p1" } });
    };
    // Before the flood: her account logs in again on another phone, her guest writes.
    ASSERT_EQ(t.code(registration("hers", "hers@example.com")), 0);
    ASSERT_EQ(t.code(t.onDevice("her other phone", "user/login.json", { { "username", "hers@example.com" }, { "password", "p1" } })), 0);
    Json guest = t.onDevice("hers", "guest/reg.json", { { "deviceId", "hers" } })["result"];
    const int64_t herGuest = guest.value("uid", int64_t(0));
    ASSERT_EQ(t.code(t.onDevice("hers", "user/profile/set.json", { { "token", guest.value("token", "") }, { "city", "南京市" } }, herGuest)), 0);

    // The flood, each minute as many as the stand-in makes: accounts, and
    // guests each signing a request with its token.
    size_t registered = 0;
    for (size_t i = 0; i < LoginAccounts::kAccountsKept + 100; ++i) {
        if (i % LoginAccounts::kNewAccountsPerMinute == 0)
            t.advance(kMinute);
        auto made = t.logins->registerByEmail("r" + std::to_string(i) + "@example.com", "p1", "flood " + std::to_string(i));
        if (made.code == 0) {
            ++registered;
            t.logins->keepUser(made.result.get<int64_t>(), Json { { "uid", made.result }, { "nickname", "新手妈妈" } });
        }
    }
    EXPECT_EQ(registered, LoginAccounts::kAccountsKept + 100) << "the unused made longest ago are let go";
    size_t guests = 0;
    for (size_t i = 0; i < LoginAccounts::kGuestsKept + 100; ++i) {
        if (i % LoginAccounts::kNewGuestsPerMinute == 0)
            t.advance(kMinute);
        auto made = t.logins->newGuest("flood guest " + std::to_string(i));
        if (made.code != 0)
            continue;
        ++guests;
        const int64_t uid = made.result.get<int64_t>();
        t.logins->keepUser(uid, Json { { "uid", made.result }, { "nickname", "游客" } });
        ASSERT_TRUE(sessions->holds(uid, sessions->issue(uid))) << "a request signed with its token";
    }
    EXPECT_EQ(guests, LoginAccounts::kGuestsKept + 100) << "signing a request keeps no guest for good";
    EXPECT_LE(t.logins->runAccountsKept(), LoginAccounts::kAccountsKept + LoginAccounts::kGuestsKept) << "within what is kept";

    // The flood over: a newcomer registers and gets a guest.
    t.advance(kMinute);
    EXPECT_EQ(t.code(registration("newcomer", "newcomer@example.com")), 0) << "a registration after the flood";
    EXPECT_EQ(t.code(t.onDevice("newcomer", "guest/reg.json", { { "deviceId", "newcomer" } })), 0) << "a guest after the flood";
    // What was used is kept.
    EXPECT_EQ(t.code(t.anyone("user/login.json", { { "username", "hers@example.com" }, { "password", "p1" } })), 0) << "her account, which logged in";
    EXPECT_EQ(t.get("user/profile/view.json", { { "queryUid", std::to_string(herGuest) } })["result"].value("city", ""), "南京市")
        << "her guest, which wrote";
    EXPECT_EQ(t.code(t.anyone("user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0) << "the demo user's login";
    EXPECT_NE(t.code(t.anyone("user/login.json", { { "username", "r0@example.com" }, { "password", "p1" } })), 0)
        << "the flood's first account, never used, was let go";
}

// The run's bound refuses the heavy writers who filled it and whatever a
// flood under new device ids and new accounts writes, never a known account
// that wrote little: the reserve is theirs.
void theRunsBoundStopsTheHeavyWriter(TrustTest& t)
{
    using Limits = devservice::MemoryRoutes;
    auto sessions = t.accounts->sessions();
    // Before the flood: a run account of hers wrote.
    Json guest = t.onDevice("hers", "guest/reg.json", { { "deviceId", "hers" } })["result"];
    const int64_t herGuest = guest.value("uid", int64_t(0));
    const std::string herGuestToken = guest.value("token", "");
    int replies = 0;
    auto guestReply = [&](int64_t uid, const std::string& token, const std::string& device) {
        Json sent { { "postId", "P-GUEST-" + std::to_string(++replies) }, { "seqId", 0 }, { "topicId", "t1001" }, { "content", "同意楼上" },
            { "attachmentList", Json::array() } };
        return t.code(t.onDevice(device, "post/create.json", { { "token", token }, { "jsonContent", sent.dump() } }, uid));
    };
    ASSERT_EQ(guestReply(herGuest, herGuestToken, "hers"), 0);
    t.advance(Sessions::kStandingMinutes * kMinute);
    // An hour later, accounts that each stayed within their own bound filled the run's.
    int64_t uid = 200000;
    for (; sessions->takeRows(uid, Limits::kRowsPerAccount - 1, 0, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken;
         ++uid)
        ASSERT_LT(uid, 200000 + Sessions::kRowsPerRun) << "the run's rows are bounded";
    Json heavyMail = t.onDevice("heavy", "follow/mail/compose.json", { { "toUid", std::to_string(kOther) }, { "content", "又来了" } }, uid - 1);
    EXPECT_EQ(t.code(heavyMail), -500) << "the heavy writer";
    // The flood: a new account under a new id for every row, more than the reserve holds.
    int taken = 0;
    for (int64_t flood = 300000; flood < 300000 + Sessions::kReserveRows + 100; ++flood)
        taken += sessions->takeRows(flood, 1, 0, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken;
    EXPECT_EQ(taken, 0) << "no account made for the flood takes the reserve";
    for (int i = 0; i < 3; ++i) {
        const std::string device = "flood " + std::to_string(i);
        Json made = t.onDevice(device, "guest/reg.json", { { "deviceId", device } })["result"];
        ASSERT_GT(made.value("uid", int64_t(0)), 0) << i;
        EXPECT_EQ(guestReply(made.value("uid", int64_t(0)), made.value("token", ""), device), -500) << "a guest made under a new id, " << i;
    }
    // The demo user (a sample user) and her guest, who wrote before, are answered.
    Json reply { { "postId", "P-RESERVE-1" }, { "seqId", 0 }, { "topicId", "t1001" }, { "content", "同意楼上" }, { "attachmentList", Json::array() } };
    EXPECT_EQ(t.code(t.post("post/create.json", { { "jsonContent", reply.dump() } })), 0) << "her reply";
    Json topic { { "topicId", "T-RESERVE-1" }, { "seqId", 0 }, { "title", "宝宝第一次翻身" }, { "content", "今天宝宝自己翻身了！" }, { "boardId", 3 },
        { "postTime", "2026-12-17 04:59:00" }, { "topicType", 1 }, { "attachmentList", Json::array() } };
    EXPECT_EQ(t.code(t.post("topic/create.json", { { "jsonContent", topic.dump() } })), 0) << "her post";
    EXPECT_EQ(t.code(t.post("shopOrder/create.json", { { "commodityId", "C2005" }, { "commodityCount", "1" }, { "phoneNumber", kHerPhone } })), 0)
        << "her order";
    EXPECT_EQ(guestReply(herGuest, herGuestToken, "hers"), 0) << "her guest, who wrote an hour before the flood";
    // A known account is taken within the reserve while she has written little: the run stays bounded.
    int64_t known = 100231;
    int rows = 0;
    while (sessions->takeRows(known, 1, 0, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken)
        ASSERT_LE(++rows, Sessions::kLightRows) << "the reserve is bounded for each";
}

// The run filled by accounts that each stayed within their own bound, as
// heavy writers fill it; the first uid past theirs.
int64_t fillTheRun(Sessions& sessions)
{
    using Limits = devservice::MemoryRoutes;
    int64_t uid = 200000;
    while (sessions.takeRows(uid, Limits::kRowsPerAccount - 1, 0, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken)
        ++uid;
    return uid;
}

// The demo user's reply, post and order, as the app sends them; each
// answered (0) or refused.
void expectHerWritesAnswered(TrustTest& t, const std::string& why)
{
    Json reply { { "postId", "P-HERS-" + why }, { "seqId", 0 }, { "topicId", "t1001" }, { "content", "同意楼上" }, { "attachmentList", Json::array() } };
    EXPECT_EQ(t.code(t.post("post/create.json", { { "jsonContent", reply.dump() } })), 0) << "her reply, " << why;
    Json topic { { "topicId", "T-HERS-" + why }, { "seqId", 0 }, { "title", "宝宝第一次翻身" }, { "content", "今天宝宝自己翻身了！" }, { "boardId", 3 },
        { "postTime", "2026-12-17 04:59:00" }, { "topicType", 1 }, { "attachmentList", Json::array() } };
    EXPECT_EQ(t.code(t.post("topic/create.json", { { "jsonContent", topic.dump() } })), 0) << "her post, " << why;
    EXPECT_EQ(t.code(t.post("shopOrder/create.json", { { "commodityId", "C2005" }, { "commodityCount", "1" }, { "phoneNumber", kHerPhone } })), 0)
        << "her order, " << why;
}

// A crowd of guests made under new ids, each a 10-byte reply of the route's
// (`written` before the run fills); their uids.
std::vector<std::pair<int64_t, std::string>> aCrowdThatWroteOnce(TrustTest& t, int guests)
{
    std::vector<std::pair<int64_t, std::string>> crowd;
    for (int i = 0; i < guests; ++i) {
        const std::string device = "crowd " + std::to_string(i);
        Json made = t.onDevice(device, "guest/reg.json", { { "deviceId", device } })["result"];
        const int64_t uid = made.value("uid", int64_t(0));
        const std::string token = made.value("token", "");
        Json sent { { "postId", "P-CROWD-" + std::to_string(i) }, { "seqId", 0 }, { "topicId", "t1001" }, { "content", "同意楼上" },
            { "attachmentList", Json::array() } };
        EXPECT_EQ(t.code(t.onDevice(device, "post/create.json", { { "token", token }, { "jsonContent", sent.dump() } }, uid)), 0) << i;
        crowd.emplace_back(uid, token);
    }
    return crowd;
}

// What each of `crowd` adds past the run's bound, writing until refused.
std::vector<int> writtenPastTheBound(TrustTest& t, const std::vector<std::pair<int64_t, std::string>>& crowd)
{
    using Limits = devservice::MemoryRoutes;
    std::vector<int> rows;
    for (const auto& [uid, token] : crowd) {
        int taken = 0;
        while (taken <= Sessions::kLightRows
            && t.accounts->sessions()->takeRows(uid, 1, 10, Limits::kRowsPerAccount, Limits::kBytesPerAccount) == Sessions::Allowance::Taken)
            ++taken;
        rows.push_back(taken);
    }
    return rows;
}

// A crowd of light guests that each wrote once minutes before the run
// filled takes nothing of the reserve: known accounts are known by
// standing, and the demo user's reply, post and order are answered.
void aCrowdOfLightAccountsDoesNotTakeTheReserve(TrustTest& t)
{
    const int kCrowd = static_cast<int>(LoginAccounts::kNewGuestsPerMinute); // a minute's guests: more than the reserve holds at 100 rows each
    auto crowd = aCrowdThatWroteOnce(t, kCrowd);
    t.advance(5 * kMinute);
    fillTheRun(*t.accounts->sessions());
    auto rows = writtenPastTheBound(t, crowd);
    EXPECT_EQ(std::accumulate(rows.begin(), rows.end(), 0), 0) << "made minutes before: no share";
    expectHerWritesAnswered(t, "amid the crowd");
}

// Accounts of standing (that first wrote an hour before the run filled)
// each hold a share of the reserve and no more: however many write until
// refused, the demo user's share is hers.
void knownAccountsEachHoldAShare(TrustTest& t)
{
    const int kCrowd = static_cast<int>(LoginAccounts::kNewGuestsPerMinute);
    auto crowd = aCrowdThatWroteOnce(t, kCrowd);
    t.advance(Sessions::kStandingMinutes * kMinute);
    fillTheRun(*t.accounts->sessions());
    auto rows = writtenPastTheBound(t, crowd);
    const int share = rows.front();
    EXPECT_GT(share, 0) << "an account of standing holds a share";
    for (int taken : rows)
        EXPECT_EQ(taken, share) << "each holds the same share";
    EXPECT_LE(share * kCrowd, Sessions::kReserveRows / 2) << "their shares are their half of the reserve";
    expectHerWritesAnswered(t, "after every share of theirs was taken");
}

// The rows of a list walked page by page as the app walks it: the first
// page, then each below the last row shown, until an empty page (at most
// `pages`). Fails on a page past 20 rows, a row twice or out of order.
std::vector<int64_t> walkPages(TrustTest& t, const std::string& path, Params params, int64_t uid, int pages = 20)
{
    std::vector<int64_t> seqIds;
    std::optional<int64_t> mark;
    for (int page = 0; page < pages; ++page) {
        Params asked = params;
        if (mark)
            asked.emplace_back("maxSeqId", std::to_string(*mark));
        Json rows = StandInCalls::rows(t.get(path, asked, uid));
        EXPECT_LE(rows.size(), 20u) << path << ", page " << page;
        if (rows.empty())
            return seqIds;
        for (const Json& row : rows) {
            int64_t seqId = row.value("seqId", int64_t(0));
            EXPECT_TRUE(seqIds.empty() || seqId < seqIds.back()) << path << ": newest first, no row twice (" << seqId << ")";
            seqIds.push_back(seqId);
        }
        mark = seqIds.back();
    }
    ADD_FAILURE() << path << " never ended";
    return seqIds;
}

// Replies to her post and a writer's replies are paged as the posts are,
// 20 a page by the mark: writers who reply without pause never put every
// reply of the run on her first page.
void repliesArePagedByTheMark(TrustTest& t)
{
    const size_t before = walkPages(t, "post/list/mine.json", {}, kHer).size();
    const int kWriters = 3;
    const int kReplies = 25;
    int64_t firstWriter = 0;
    for (int w = 0; w < kWriters; ++w) {
        const std::string device = "writer " + std::to_string(w);
        Json guest = t.onDevice(device, "guest/reg.json", { { "deviceId", device } })["result"];
        const int64_t uid = guest.value("uid", int64_t(0));
        const std::string token = guest.value("token", "");
        ASSERT_GT(uid, 0);
        if (w == 0)
            firstWriter = uid;
        for (int i = 0; i < kReplies; ++i) {
            Json sent { { "postId", "P-" + std::to_string(w) + "-" + std::to_string(i) }, { "seqId", 0 }, { "topicId", "t1001" },
                { "content", "同意楼上" }, { "attachmentList", Json::array() } };
            ASSERT_EQ(t.code(t.onDevice(device, "post/create.json", { { "token", token }, { "jsonContent", sent.dump() } }, uid)), 0) << w << "/" << i;
        }
    }
    EXPECT_EQ(walkPages(t, "post/list/mine.json", {}, kHer).size(), before + kWriters * kReplies) << "her received replies";
    EXPECT_EQ(walkPages(t, "post/list/post/his.json", { { "queryUid", std::to_string(firstWriter) } }, kHer).size(), size_t(kReplies))
        << "a writer's replies";
    EXPECT_FALSE(walkPages(t, "post/list/post/his.json", { { "queryUid", std::to_string(kHer) } }, kHer).empty()) << "her own sample replies";
}

// ---- the payment side ----

// An order of hers, made in the run, and the order text the service handed her.
std::pair<std::string, std::string> herOrder(TrustTest& t)
{
    Json made = t.post("shopOrder/create.json", { { "commodityId", "C2005" }, { "commodityCount", "1" }, { "phoneNumber", kHerPhone } })["result"];
    return { made.value("orderId", ""), made.value("alipayInfo", "") };
}

int pay(TrustTest& t, const std::string& orderText)
{
    httplib::Client client("127.0.0.1", t.server.port());
    client.set_read_timeout(20);
    auto res = client.Post(PaymentProvider::kPayPath, httplib::Params { { "orderString", orderText } });
    return res ? res->status : 0;
}

void onlyTheMerchantsSignedOrderIsPaid(TrustTest& t)
{
    auto [id, text] = herOrder(t);
    ASSERT_FALSE(id.empty());
    auto paid = [&] { return t.get("shopOrder/detail.json", { { "orderId", id } })["result"]["shopOrder"].value("paymentStatus", -9); };
    const std::string notice = t.server.ownAddress() + "/rest/shopOrder/notify";
    const std::string unsigned_ = "out_trade_no=\"" + id + "\"&total_fee=\"68.00\"&notify_url=\"" + notice + "\"";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case refused[] = {
        { "an order text no one signed", unsigned_ },
        { "signed with another key", PaymentNotice::signOrderText(unsigned_, "another-key") },
        { "her signed text for a smaller amount", [&] {
             std::string cheaper = text;
             cheaper.replace(cheaper.find("total_fee=\"68.00\""), 17, "total_fee=\"0.01\"");
             return cheaper;
         }() },
    };
    for (const Case& c : refused) {
        EXPECT_NE(pay(t, c.text), 200) << c.what;
        EXPECT_EQ(paid(), 0) << c.what;
    }
    EXPECT_EQ(pay(t, text), 200) << "the text the service made";
    EXPECT_EQ(paid(), 1);
}

void thePayerHearsWhatTheMerchantAnswered(TrustTest& t)
{
    auto [id, text] = herOrder(t);
    ASSERT_EQ(pay(t, text), 200);
    EXPECT_EQ(pay(t, text), 409) << "paid already: the merchant refused the notice";
    // A signed text of an order the merchant does not have.
    std::string none = text;
    none.replace(none.find(id), id.size(), "SO0000000000");
    EXPECT_EQ(pay(t, PaymentNotice::signOrderText(none, t.accounts->noticeKey())), 409);
}

void noticesGoOnlyToTheNoticePath(TrustTest& t)
{
    auto [id, text] = herOrder(t);
    std::string elsewhere = text;
    const std::string notice = t.server.ownAddress() + "/rest/shopOrder/notify";
    elsewhere.replace(elsewhere.find(notice), notice.size(), t.server.ownAddress() + "/rest/user/reg.json");
    // Even signed as the merchant's, a text naming another path is not paid.
    EXPECT_EQ(pay(t, PaymentNotice::signOrderText(elsewhere, t.accounts->noticeKey())), 400);
    EXPECT_EQ(t.server.requestCount("/rest/user/reg.json"), 0u) << "no account made by a notice";
}

// ---- uploads ----

struct UploadStandIn {
    explicit UploadStandIn(const fs::path& folder, std::shared_ptr<Sessions> sessions, MediaUploads::Limits limits = {})
        : sessions(sessions)
    {
        highestOwner = MediaUploads::install(server, folder, sessions, limits);
    }
    int upload(int64_t uid, const std::string& name, const std::string& bytes)
    {
        std::string& token = tokens[uid];
        if (token.empty())
            token = sessions->issue(uid);
        httplib::Client client("127.0.0.1", server.port());
        httplib::MultipartFormDataItems items { { "uid", std::to_string(uid), "", "" }, { "token", token, "", "" },
            { "space", "zavoupload", "", "" }, { "dir", "00/01", "", "" }, { "name", name, "", "" }, { "file", bytes, name, "image/jpeg" } };
        auto res = client.Post(MediaUploads::kUploadPath, items);
        return res ? res->status : 0;
    }
    std::string served(const std::string& name)
    {
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Get(std::string(MediaUploads::kFilesPrefix) + "zavoupload/00/01/" + name);
        return res && res->status == 200 ? res->body : "(none)";
    }
    DevServer server;
    std::shared_ptr<Sessions> sessions;
    std::map<int64_t, std::string> tokens;
    int64_t highestOwner = 0;
};

fs::path uploadFolder(const char* name)
{
    auto folder = fs::temp_directory_path() / ("zavo-trust-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    return folder;
}

void anUploadStaysItsOwnersAfterARestart(TrustTest&)
{
    const fs::path folder = uploadFolder("restart");
    auto sessions = std::make_shared<Sessions>();
    {
        UploadStandIn first(folder, sessions);
        ASSERT_EQ(first.upload(kHer, "face.jpg", "HERS"), 200);
    }
    UploadStandIn again(folder, sessions);
    EXPECT_EQ(again.upload(kOther, "face.jpg", "NOT HERS"), 403);
    EXPECT_EQ(again.served("face.jpg"), "HERS");
    EXPECT_EQ(again.upload(kHer, "face.jpg", "HERS TOO"), 200) << "her own file, written again";
    EXPECT_EQ(again.served("face.jpg"), "HERS TOO");
    fs::remove_all(folder);
}

// An account made after a restart is never numbered as one an earlier run
// made, so a stranger never gets an earlier account's files.
void aRestartNeverDealsAnEarlierRunsUid(TrustTest&)
{
    const fs::path folder = uploadFolder("uids");
    auto sessions = std::make_shared<Sessions>();
    const int64_t highestSample = 200000;
    int64_t earlier = 0;
    {
        LoginAccounts logins(highestSample);
        UploadStandIn first(folder, sessions);
        earlier = logins.newGuest("hers").result.get<int64_t>();
        ASSERT_EQ(first.upload(earlier, "face.jpg", "HERS"), 200);
    }
    LoginAccounts logins(highestSample);
    UploadStandIn again(folder, sessions);
    logins.numberAbove(again.highestOwner);
    const int64_t stranger = logins.newGuest("stranger").result.get<int64_t>();
    EXPECT_GT(stranger, earlier);
    EXPECT_EQ(again.upload(stranger, "face.jpg", "NOT HERS"), 403);
    EXPECT_EQ(again.served("face.jpg"), "HERS");
    fs::remove_all(folder);
}

// The same as the program starts: a guest of one run uploads her face, the
// program starts again on the same uploads, and its first new account is
// numbered above hers, so her file stays hers.
void theProgramStartedAgainNeverDealsAnEarlierRunsUid(TrustTest&)
{
    const fs::path folder = uploadFolder("program");
    auto newGuest = [](const DevServer& server) {
        Json made = StandInCalls(server).call("POST", "guest/reg.json", {}, 0);
        return std::pair { made.value("result", Json::object()).value("uid", int64_t(0)), made.value("result", Json::object()).value("token", "") };
    };
    auto upload = [](const DevServer& server, int64_t uid, const std::string& token, const std::string& bytes) {
        httplib::Client client("127.0.0.1", server.port());
        httplib::MultipartFormDataItems items { { "uid", std::to_string(uid), "", "" }, { "token", token, "", "" },
            { "space", "zavoupload", "", "" }, { "dir", "00/01", "", "" }, { "name", "face.jpg", "", "" },
            { "file", bytes, "face.jpg", "image/jpeg" } };
        auto res = client.Post(MediaUploads::kUploadPath, items);
        return res ? res->status : 0;
    };
    int64_t earlier = 0;
    {
        DevServer first;
        DevServiceProgram::install(first, ZAVO_DEVSERVICE_DATA, folder);
        auto [uid, token] = newGuest(first);
        ASSERT_GT(uid, 0);
        ASSERT_EQ(upload(first, uid, token, "HERS"), 200);
        earlier = uid;
    }
    DevServer again;
    DevServiceProgram::install(again, ZAVO_DEVSERVICE_DATA, folder);
    auto [stranger, token] = newGuest(again);
    EXPECT_GT(stranger, earlier);
    EXPECT_EQ(upload(again, stranger, token, "NOT HERS"), 403);
    fs::remove_all(folder);
}

size_t linesOf(const fs::path& file)
{
    std::ifstream in(file);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// The owners' list is read a line at a time (one it cannot read skipped,
// never the rest with it), holds one line per file however often it is
// written, and is replaced whole.
void theOwnersListSkipsWhatItCannotRead(TrustTest&)
{
    const fs::path folder = uploadFolder("owners");
    const fs::path owners = folder / MediaUploads::kOwnersFile;
    auto sessions = std::make_shared<Sessions>();
    {
        UploadStandIn first(folder, sessions);
        ASSERT_EQ(first.upload(kOther, "a.jpg", "OTHERS"), 200);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(first.upload(kHer, "face.jpg", "HERS " + std::to_string(i)), 200);
        EXPECT_EQ(linesOf(owners), 2u) << "one line per file";
    }
    {
        // A line no run wrote, first.
        std::ifstream in(owners);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(owners, std::ios::trunc);
        out << "garbage\n-5 x.jpg\n" << kept;
    }
    UploadStandIn again(folder, sessions);
    EXPECT_EQ(again.upload(kOther, "face.jpg", "NOT HERS"), 403);
    EXPECT_EQ(again.upload(kHer, "face.jpg", "HERS AGAIN"), 200) << "her own file after the restart";
    EXPECT_EQ(again.upload(kHer, "a.jpg", "NOT HERS"), 403);
    EXPECT_EQ(again.served("face.jpg"), "HERS AGAIN");
    EXPECT_EQ(linesOf(owners), 2u) << "the list rewritten, one line per file";
    EXPECT_FALSE(fs::exists(folder / (std::string(MediaUploads::kOwnersFile) + ".new")));
    fs::remove_all(folder);
}

void aFullFolderRefusesRatherThanRemovesAnothersFile(TrustTest&)
{
    const fs::path folder = uploadFolder("full");
    auto sessions = std::make_shared<Sessions>();
    UploadStandIn uploads(folder, sessions, { 10, 1000, 1000 });
    ASSERT_EQ(uploads.upload(kHer, "face2.jpg", "HERFACE"), 200);
    EXPECT_EQ(uploads.upload(kOther, "big.jpg", "OTHERS"), 507);
    EXPECT_EQ(uploads.served("face2.jpg"), "HERFACE");
    EXPECT_EQ(uploads.served("big.jpg"), "(none)");
    EXPECT_EQ(uploads.upload(kOther, "small.jpg", "OK"), 200) << "what fits is taken";
    fs::remove_all(folder);
}

// ---- names ----

void nicknamesAreBoundedWhereTheyAreMade(TrustTest& t)
{
    std::string longest;
    for (int i = 0; i < 20; ++i)
        longest += "宝"; // 60 bytes
    const std::string tooLong = longest + "a";
    struct Case {
        const char* what;
        std::function<Json(const std::string&)> send;
    };
    int n = 0;
    const Case cases[] = {
        { "an e-mail registration", [&](const std::string& name) {
             return t.anyone("user/reg.json", { { "email", "n" + std::to_string(++n) + "@example.com" }, { "password", "p1" }, { "nickname", name } });
         } },
        { "a profile change", [&](const std::string& name) { return t.post("user/profile/set.json", { { "nickname", name } }); } },
        { "a first QQ sign-in", [&](const std::string& name) {
             return t.anyone("user/login/qq.json", { { "openid", "QQ" + std::to_string(++n) }, { "jsonContent", Json { { "nickname", name } }.dump() } });
         } },
        { "a first Weibo sign-in", [&](const std::string& name) {
             return t.anyone("user/login/weibo.json", { { "jsonContent", Json { { "idstr", std::to_string(700000 + ++n) }, { "screen_name", name } }.dump() } });
         } },
    };
    for (const Case& c : cases) {
        Json refused = c.send(tooLong);
        EXPECT_EQ(t.code(refused), -501) << c.what;
        EXPECT_EQ(refused.value("message", ""), "参数错误") << c.what;
        EXPECT_EQ(t.code(c.send(longest)), 0) << c.what << ": 60 bytes are kept";
    }
    EXPECT_EQ(t.get("user/profile/view.json", { { "queryUid", std::to_string(kHer) } })["result"].value("nickname", ""), longest);
}

// ---- slow clients ----

// A connection that sends a request's head a line at a time, one line every
// `every`, at most `lines` lines, until the server closes it.
class SlowClient {
public:
    SlowClient(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SlowClient() { ::close(m_fd); }
    // Sends one more line; false once the server has closed the connection.
    bool sendLine(int n)
    {
        if (!m_connected || closedByServer())
            return false;
        std::string line = n == 0 ? "GET /ping HTTP/1.1\r\n" : "X-Slow-" + std::to_string(n) + ": 1\r\n";
        return ::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
    }
    bool send(const std::string& text)
    {
        return m_connected && ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // What the server answered, until it closed the connection or a whole
    // reply with `body` came (at most 20 s).
    std::string reply(const std::string& body)
    {
        std::string got;
        for (int i = 0; i < 200 && got.find(body) == std::string::npos; ++i) {
            pollfd fd { m_fd, POLLIN, 0 };
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char bytes[4096];
            ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
            if (n <= 0)
                break;
            got.append(bytes, static_cast<size_t>(n));
        }
        return got;
    }
    bool closedByServer()
    {
        pollfd fd { m_fd, POLLIN, 0 };
        if (::poll(&fd, 1, 0) <= 0)
            return false;
        char byte;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// More slow clients than the server has workers, all from one address: a
// plain request is still answered, as most of them are turned away.
void slowClientsDoNotStopTheStandIn(TrustTest& t)
{
    t.server.route("GET", "/ping", devservice::Reply { 200, "text/plain", "pong" });
    std::atomic<bool> done { false };
    std::atomic<int> underway { 0 }; // slow clients in the middle of a head, or turned away
    std::vector<std::thread> slow;
    for (int i = 0; i < 33; ++i)
        slow.emplace_back([&] {
            SlowClient client(t.server.port());
            int n = 0;
            for (; n < 600 && !done && client.sendLine(n); ++n) {
                if (n == 1)
                    ++underway;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (n <= 1)
                ++underway;
        });
    // The plain request comes after every slow client is underway.
    for (int i = 0; i < 3000 && underway < 33; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(underway, 33);
    httplib::Client plain("127.0.0.1", t.server.port());
    plain.set_read_timeout(20);
    plain.set_connection_timeout(20);
    auto answer = plain.Get("/ping");
    done = true;
    for (auto& thread : slow)
        thread.join();
    ASSERT_TRUE(answer) << "no answer while slow clients wait: " << httplib::to_string(answer.error());
    EXPECT_EQ(answer->body, "pong");
}

// A head that comes a line at a time is cut at the head's time limit,
// however often its lines come.
void aSlowHeadIsCutAtItsTimeLimit(TrustTest& t)
{
    t.server.setHeadTimeLimit(std::chrono::milliseconds(300));
    SlowClient client(t.server.port());
    int n = 0;
    // 2,000 lines at 20 ms are 40 s: far past the limit, never reached unless the head is left unbounded.
    while (n < 2000 && client.sendLine(n)) {
        ++n;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(n, 2000) << "the server never closed a head that never ended";
    t.server.setHeadTimeLimit(devservice::HeadBoundServer::kHeadTimeLimit);
    t.server.route("GET", "/ping", devservice::Reply { 200, "text/plain", "pong" });
    httplib::Client plain("127.0.0.1", t.server.port());
    auto answer = plain.Get("/ping");
    ASSERT_TRUE(answer) << "a whole head is answered";
    EXPECT_EQ(answer->body, "pong");
}

// `count` clients that each send `head`, then a byte every 100 ms (at most
// 600), until the server closes them or the test is done; the test goes on
// once every one of them has sent its head.
class SlowCrowd {
public:
    SlowCrowd(int port, int count, std::string head)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this, port, head] {
                SlowClient client(port);
                bool sent = client.send(head);
                ++m_underway;
                for (int n = 0; sent && n < 600 && !m_done && !client.closedByServer() && client.send("x"); ++n)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
        for (int i = 0; i < 3000 && m_underway < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SlowCrowd()
    {
        m_done = true;
        for (auto& thread : m_threads)
            thread.join();
    }
    int underway() const { return m_underway; }

private:
    std::atomic<bool> m_done { false };
    std::atomic<int> m_underway { 0 };
    std::vector<std::thread> m_threads;
};

// A plain request, answered within 20 s or not at all.
std::string plainAnswer(int port)
{
    httplib::Client plain("127.0.0.1", port);
    plain.set_read_timeout(20);
    plain.set_connection_timeout(20);
    auto answer = plain.Get("/ping");
    return answer ? answer->body : "(no answer: " + httplib::to_string(answer.error()) + ")";
}

// Bodies that come a byte at a time, more of them than the server has
// workers: a plain request is still answered.
void slowBodiesDoNotStopTheStandIn(TrustTest& t)
{
    t.server.route("GET", "/ping", devservice::Reply { 200, "text/plain", "pong" });
    SlowCrowd crowd(t.server.port(), 40, "POST /ping HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n");
    ASSERT_EQ(crowd.underway(), 40);
    EXPECT_EQ(plainAnswer(t.server.port()), "pong");
}

// A body that comes a byte at a time is cut at the request's time limit,
// however often its bytes come (after the interim answer, when the head
// asked for one).
void expectABodyCutAtTheRequestsTimeLimit(TrustTest& t, const char* head, bool readsContinue)
{
    t.server.setRequestTimeLimit(std::chrono::milliseconds(300));
    SlowClient client(t.server.port());
    ASSERT_TRUE(client.send(head));
    if (readsContinue) {
        ASSERT_NE(client.reply("100 Continue").find("100 Continue"), std::string::npos);
    }
    int n = 0;
    // 2,000 bytes at 20 ms are 40 s: far past the limit, never reached unless the body is left unbounded.
    while (n < 2000 && !client.closedByServer() && client.send("x")) {
        ++n;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(n, 2000) << "the server never closed a body that never ended";
    t.server.setRequestTimeLimit(devservice::HeadBoundServer::kRequestTimeLimit);
}

void aSlowBodyIsCutAtTheRequestsTimeLimit(TrustTest& t)
{
    expectABodyCutAtTheRequestsTimeLimit(t, "POST /ping HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", false);
}

// Slow bodies that asked for "100 Continue" and read it, more of them than
// the server has workers: the interim answer ends neither the request's
// time nor its count, so a plain request is still answered, and a body
// after it is cut at the request's time limit.
const char* const kContinueHead = "POST /ping HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\nExpect: 100-continue\r\n\r\n";

void bodiesAfterContinueDoNotStopTheStandIn(TrustTest& t)
{
    t.server.route("GET", "/ping", devservice::Reply { 200, "text/plain", "pong" });
    std::atomic<bool> done { false };
    std::atomic<int> underway { 0 }; // told to go on (or turned away)
    std::vector<std::thread> slow;
    for (int i = 0; i < 40; ++i)
        slow.emplace_back([&] {
            SlowClient client(t.server.port());
            const bool sent = client.send(kContinueHead);
            const bool told = sent && client.reply("100 Continue").find("100 Continue") != std::string::npos;
            ++underway;
            for (int n = 0; told && n < 600 && !done && !client.closedByServer() && client.send("x"); ++n)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        });
    for (int i = 0; i < 3000 && underway < 40; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string answer = plainAnswer(t.server.port());
    done = true;
    for (auto& thread : slow)
        thread.join();
    EXPECT_EQ(answer, "pong");
}

void aBodyAfterContinueIsCutAtTheRequestsTimeLimit(TrustTest& t)
{
    expectABodyCutAtTheRequestsTimeLimit(t, kContinueHead, true);
}

// Connections that send nothing and connections kept alive between
// requests, more of them than the server has workers, hold none: a plain
// request is answered.
void idleAndKeptAliveConnectionsHoldNoWorker(TrustTest&)
{
    // Idle connections are let wait a minute here, so that only holding no
    // worker answers the plain request in time.
    DevServer server(0, "127.0.0.1", 60);
    server.setHeadTimeLimit(std::chrono::milliseconds(60000));
    server.route("GET", "/ping", devservice::Reply { 200, "text/plain", "pong" });
    std::vector<std::unique_ptr<SlowClient>> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(std::make_unique<SlowClient>(server.port()));
    std::vector<std::unique_ptr<httplib::Client>> kept;
    for (int i = 0; i < 40 && plainAnswer(server.port()) == "pong"; ++i) {
        kept.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.port()));
        kept.back()->set_keep_alive(true);
        kept.back()->set_read_timeout(20);
        auto answer = kept.back()->Get("/ping");
        ASSERT_TRUE(answer) << i;
    }
    EXPECT_EQ(kept.size(), 40u) << "every kept-alive client was answered";
    EXPECT_EQ(plainAnswer(server.port()), "pong");
}

// A client that sends its request in two writes is answered while slow
// heads from the same address fill their bound: the slow one waiting the
// longest goes, not the newcomer.
void aRequestInTwoWritesIsAnsweredAmidSlowHeads(TrustTest& t)
{
    t.server.route("GET", "/ping", devservice::Reply { 200, "text/plain", "pong" });
    SlowCrowd crowd(t.server.port(), static_cast<int>(devservice::HeadBoundServer::kWaitingPerAddress), "GET /ping HTTP/1.1\r\nX-Slow: 1\r\n");
    ASSERT_EQ(crowd.underway(), static_cast<int>(devservice::HeadBoundServer::kWaitingPerAddress));
    // Every slow head is waiting by now (each sends a byte every 100 ms).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SlowClient client(t.server.port());
    ASSERT_TRUE(client.send("GET /ping HTTP/1.1\r\nHost: x\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(client.send("\r\n"));
    const std::string reply = client.reply("pong");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
}

TEST_P(TrustTest, HoldsAgainstTheAttack)
{
    platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, "guest-token-of-the-trust-test");
    GetParam().attack(*this);
    platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, std::nullopt);
}

const TrustCase kTrustCases[] = {
    { "ACodeDiesAtItsLastWrongTry", aCodeDiesAtItsLastWrongTry },
    { "CodesPerNumberAreBoundedPerHour", codesPerNumberAreBoundedPerHour },
    { "ACodeExpires", aCodeExpires },
    { "ACodeFloodStopsItsClientOnly", aCodeFloodStopsItsClientOnly },
    { "TheNumbersKeptStayWithinMemory", theNumbersKeptStayWithinMemory },
    { "AStrangersTriesDoNotLockHerOut", aStrangersTriesDoNotLockHerOut },
    { "AStrangersSlowGuessesNeverHoldHerNumber", aStrangersSlowGuessesNeverHoldHerNumber },
    { "GuessesAtANumberAreBoundedOverAllDevices", guessesAtANumberAreBoundedOverAllDevices },
    { "AStrangerLocksHerNumberForMinutesOnly", aStrangerLocksHerNumberForMinutesOnly },
    { "AStrangerNeverKeepsHerFromACodeOnHerPhone", aStrangerNeverKeepsHerFromACodeOnHerPhone },
    { "AFloodOfNumbersDoesNotResetTheGuessBound", aFloodOfNumbersDoesNotResetTheGuessBound },
    { "BindingCodesAreTextedAndTakenOnce", bindingCodesAreTextedAndTakenOnce },
    { "MoneyRoutesTakeOnlyHerPaymentPhonesCode", moneyRoutesTakeOnlyHerPaymentPhonesCode },
    { "ACodeIsTakenOnlyForItsPurpose", aCodeIsTakenOnlyForItsPurpose },
    { "AResetEndsHerOtherTokens", aResetEndsHerOtherTokens },
    { "NewAccountsAreBoundedPerClient", newAccountsAreBoundedPerClient },
    { "NewIdsDoNotEscapeTheNewAccountBounds", newIdsDoNotEscapeTheNewAccountBounds },
    { "NewcomersRegisterOnceAFloodStops", newcomersRegisterOnceAFloodStops },
    { "TheRunsBoundStopsTheHeavyWriter", theRunsBoundStopsTheHeavyWriter },
    { "ACrowdOfLightAccountsDoesNotTakeTheReserve", aCrowdOfLightAccountsDoesNotTakeTheReserve },
    { "KnownAccountsEachHoldAShare", knownAccountsEachHoldAShare },
    { "RepliesArePagedByTheMark", repliesArePagedByTheMark },
    { "SlowClientsDoNotStopTheStandIn", slowClientsDoNotStopTheStandIn },
    { "ASlowHeadIsCutAtItsTimeLimit", aSlowHeadIsCutAtItsTimeLimit },
    { "SlowBodiesDoNotStopTheStandIn", slowBodiesDoNotStopTheStandIn },
    { "ASlowBodyIsCutAtTheRequestsTimeLimit", aSlowBodyIsCutAtTheRequestsTimeLimit },
    { "BodiesAfterContinueDoNotStopTheStandIn", bodiesAfterContinueDoNotStopTheStandIn },
    { "ABodyAfterContinueIsCutAtTheRequestsTimeLimit", aBodyAfterContinueIsCutAtTheRequestsTimeLimit },
    { "IdleAndKeptAliveConnectionsHoldNoWorker", idleAndKeptAliveConnectionsHoldNoWorker },
    { "ARequestInTwoWritesIsAnsweredAmidSlowHeads", aRequestInTwoWritesIsAnsweredAmidSlowHeads },
    { "OnlyTheMerchantsSignedOrderIsPaid", onlyTheMerchantsSignedOrderIsPaid },
    { "ThePayerHearsWhatTheMerchantAnswered", thePayerHearsWhatTheMerchantAnswered },
    { "NoticesGoOnlyToTheNoticePath", noticesGoOnlyToTheNoticePath },
    { "AnUploadStaysItsOwnersAfterARestart", anUploadStaysItsOwnersAfterARestart },
    { "AFullFolderRefusesRatherThanRemovesAnothersFile", aFullFolderRefusesRatherThanRemovesAnothersFile },
    { "ARestartNeverDealsAnEarlierRunsUid", aRestartNeverDealsAnEarlierRunsUid },
    { "TheProgramStartedAgainNeverDealsAnEarlierRunsUid", theProgramStartedAgainNeverDealsAnEarlierRunsUid },
    { "TheOwnersListSkipsWhatItCannotRead", theOwnersListSkipsWhatItCannotRead },
    { "NicknamesAreBoundedWhereTheyAreMade", nicknamesAreBoundedWhereTheyAreMade },
};

INSTANTIATE_TEST_SUITE_P(Trust, TrustTest, testing::ValuesIn(kTrustCases),
    [](const testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

} // namespace
