// The trust a real service keeps, tried as an attacker would try it: one
// row per hole, each on a stand-in of its own (the program's memory on the
// sample data) with the service's clock held, so that expiry and the
// per-minute and per-hour bounds are met by moving the clock, never by
// waiting.
#include "platform/foundation/Configuration.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/HeadBoundServer.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/MediaUploads.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/PaymentNotice.h"
#include "tools/devservice/PaymentProvider.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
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
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using devservice::AccountState;
using devservice::DevServer;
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

// Tries are the number's, whichever codes they were made against: a new
// code does not give five more.
void triesAreTheNumbersAcrossCodes(TrustTest& t)
{
    ASSERT_EQ(t.sendCode(kHerPhone), 0);
    for (int i = 0; i < LoginAccounts::kCodeTries - 1; ++i)
        ASSERT_EQ(t.reset(t.wrongCode(kHerPhone, i)), -1032);
    ASSERT_EQ(t.sendCode(kHerPhone), 0) << "a new code";
    EXPECT_EQ(t.reset(t.wrongCode(kHerPhone, 9)), -1032);
    // The fifth wrong try locked the number: even the right code is refused,
    // and no code is sent, for an hour.
    EXPECT_FALSE(t.logins->codeSentTo(kHerPhone)) << "the code is void";
    EXPECT_EQ(t.sendCode(kHerPhone), -1033);
    EXPECT_EQ(t.code(t.anyone("user/phone/password.json", { { "phoneNumber", kHerPhone }, { "authcode", "" }, { "password", "x" } })), -1033);
    t.advance(LoginAccounts::kLockMinutes * kMinute - 1);
    EXPECT_EQ(t.sendCode(kHerPhone), -1033);
    t.advance(1);
    ASSERT_EQ(t.sendCode(kHerPhone), 0) << "the lock is over";
    EXPECT_EQ(t.reset(*t.logins->codeSentTo(kHerPhone)), 0);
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
    EXPECT_EQ(t.reset(code), -1032);
    EXPECT_EQ(t.code(t.anyone("user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0) << "her password stands";
}

void theNumbersKeptAreBounded(TrustTest& t)
{
    for (size_t i = 0; i < LoginAccounts::kNumbersKept; ++i)
        ASSERT_EQ(t.logins->sendCode("139" + std::to_string(10000000 + i)).code, 0) << i;
    EXPECT_EQ(t.sendCode("13700000000"), -1012) << "one number more";
    EXPECT_EQ(t.sendCode("13910000000"), 0) << "a number kept is sent its codes";
    t.advance(60 * kMinute);
    EXPECT_EQ(t.sendCode("13700000000"), 0) << "numbers whose hour is over make room";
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

void accountsMadeAreBoundedPerMinute(TrustTest& t)
{
    for (int i = 0; i < LoginAccounts::kAccountsPerMinute; ++i)
        ASSERT_EQ(t.code(t.anyone("guest/reg.json", { { "deviceId", "D" + std::to_string(i) } })), 0) << i;
    struct Made {
        const char* what;
        std::function<Json()> send;
    };
    const Made more[] = {
        { "a guest", [&] { return t.anyone("guest/reg.json", { { "deviceId", "D-more" } }); } },
        { "an e-mail registration", [&] { return t.anyone("user/reg.json", { { "email", "more@example.com" }, { "password", "p1" } }); } },
        { "a first QQ sign-in", [&] { return t.anyone("user/login/qq.json", { { "openid", "MORE0001" } }); } },
    };
    for (const Made& m : more)
        EXPECT_EQ(t.code(m.send()), -1012) << m.what;
    EXPECT_EQ(t.code(t.anyone("user/login.json", { { "username", kHerPhone }, { "password", "123456" } })), 0) << "a login makes no account";
    t.advance(kMinute);
    for (const Made& m : more)
        EXPECT_EQ(t.code(m.send()), 0) << m.what << ", a minute later";
}

void rowsAreBoundedOverTheRun(TrustTest& t)
{
    using Limits = devservice::MemoryRoutes;
    auto sessions = t.accounts->sessions();
    // Accounts that each stayed within their own bound filled the run's.
    for (int64_t uid = 200000; sessions->takeRows(uid, Limits::kRowsPerAccount, 0, Limits::kRowsPerAccount, Limits::kBytesPerAccount)
         == Sessions::Allowance::Taken;
         ++uid)
        ASSERT_LT(uid, 200000 + Sessions::kRowsPerRun) << "the run's rows are bounded";
    Json mail = t.post("follow/mail/compose.json", { { "toUid", std::to_string(kOther) }, { "content", "你好" } });
    EXPECT_EQ(t.code(mail), -500) << "an account of no rows yet";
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
        MediaUploads::install(server, folder, sessions, limits);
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

TEST_P(TrustTest, HoldsAgainstTheAttack)
{
    platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, "guest-token-of-the-trust-test");
    GetParam().attack(*this);
    platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, std::nullopt);
}

const TrustCase kTrustCases[] = {
    { "CodeTriesAreTheNumbersAcrossCodes", triesAreTheNumbersAcrossCodes },
    { "CodesPerNumberAreBoundedPerHour", codesPerNumberAreBoundedPerHour },
    { "ACodeExpires", aCodeExpires },
    { "TheNumbersKeptAreBounded", theNumbersKeptAreBounded },
    { "AResetEndsHerOtherTokens", aResetEndsHerOtherTokens },
    { "AccountsMadeAreBoundedPerMinute", accountsMadeAreBoundedPerMinute },
    { "RowsAreBoundedOverTheRun", rowsAreBoundedOverTheRun },
    { "SlowClientsDoNotStopTheStandIn", slowClientsDoNotStopTheStandIn },
    { "ASlowHeadIsCutAtItsTimeLimit", aSlowHeadIsCutAtItsTimeLimit },
    { "OnlyTheMerchantsSignedOrderIsPaid", onlyTheMerchantsSignedOrderIsPaid },
    { "ThePayerHearsWhatTheMerchantAnswered", thePayerHearsWhatTheMerchantAnswered },
    { "NoticesGoOnlyToTheNoticePath", noticesGoOnlyToTheNoticePath },
    { "AnUploadStaysItsOwnersAfterARestart", anUploadStaysItsOwnersAfterARestart },
    { "AFullFolderRefusesRatherThanRemovesAnothersFile", aFullFolderRefusesRatherThanRemovesAnothersFile },
    { "NicknamesAreBoundedWhereTheyAreMade", nicknamesAreBoundedWhereTheyAreMade },
};

INSTANTIATE_TEST_SUITE_P(Trust, TrustTest, testing::ValuesIn(kTrustCases),
    [](const testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

} // namespace
