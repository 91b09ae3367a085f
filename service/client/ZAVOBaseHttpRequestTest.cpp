/*
 * Drives the base client against a local DevServer on a manual clock and checks both what the
 * service receives and what the callbacks get. The first fixture gives every test a fresh client
 * and an empty settings store. A typical test routes a reply, sends through get(), which turns the
 * main loop until a callback has counted itself into a RequestOutcome, and then reads the outcome
 * or the recorded request. Stored settings reach the headers only at a refresh, so tests that
 * change one call initHttpRequestHead() or setHeaderOfMD5Values() before looking. The last fixture
 * uses the shared client and records the order of the page's callback and the session-ended
 * handler.
 */
#include "service/client/ZAVOBaseHttpRequest.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOError.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using platform::Configuration;
using platform::Error;
using platform::Json;
using platform::UserDefaults;
using devservice::DevServer;
using devservice::Reply;

namespace {

// The digests expected in the signature test were worked out with this exact text; changing it
// means working them out again. The log test also searches for it.
const std::string kSigningKey = std::string("0123456789abcdef").append("0123456789abcdef").append(
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Counts instead of flags, so that a second callback for the same request shows up. The callbacks
// write through a reference, so the outcome has to live until its request has ended.
struct RequestOutcome {
    int successes = 0;
    int failures = 0;
    Json result;
    std::optional<Error> error;
    Json reply;
    bool done() const { return successes + failures > 0; }
};

// captureLog is a plain function with no object to keep its lines in, so they are held here; the
// lock covers a line logged on another thread while a test clears or reads the list.
std::mutex g_logMutex;
std::vector<std::string> g_logLines;
void captureLog(platform::log::Level, const std::string& line)
{
    std::lock_guard lock(g_logMutex);
    g_logLines.push_back(line);
}

class ZAVOBaseHttpRequestTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        // The order counts: the client's constructor already builds the common headers and the
        // signature, so the settings are emptied and the signing constant is set before it is
        // made.
        ManualClockTest::SetUp();
        UserDefaults::standard().resetForTests();
        Configuration::shared().setOverride(Configuration::kSigningKey, kSigningKey);
        client = std::make_unique<ZAVOBaseHttpRequest>(server.baseUrl() + "rest/");
    }
    void TearDown() override
    {
        // The client ends while its server and clock still exist. The shared client is dropped as
        // well, or the next test would meet one made from this test's overrides.
        client.reset();
        ZAVOBaseHttpRequest::resetSharedClient();
        Configuration::shared().clearOverrides();
        UserDefaults::standard().resetForTests();
        ManualClockTest::TearDown();
    }
    ZAVOBaseHttpRequest::Success success(RequestOutcome& o)
    {
        return [&o](const ZAVOBaseHttpRequest::OperationPtr&, const Json& result) {
            ++o.successes;
            o.result = result;
        };
    }
    ZAVOBaseHttpRequest::Failure failure(RequestOutcome& o)
    {
        return [&o](const ZAVOBaseHttpRequest::OperationPtr&, const Error& error, const Json& reply) {
            ++o.failures;
            o.error = error;
            o.reply = reply;
        };
    }
    // Sends a GET and turns the main loop until either callback has run, since both are delivered
    // there. The outcome is returned by value, so a test may compare it after later requests have
    // gone out.
    RequestOutcome get(const std::string& path, const Json& params = nullptr)
    {
        RequestOutcome o;
        client->jsonGetPath(path, params, success(o), failure(o));
        EXPECT_TRUE(loop().runUntil([&] { return o.done(); }, 10.0));
        return o;
    }
    // A null value removes the setting, which lets a table of cases tell an absent setting from
    // one stored as an empty text.
    void store(const char* key, const char* value)
    {
        if (value)
            UserDefaults::standard().setString(key, value);
        else
            UserDefaults::standard().removeObjectForKey(key);
    }

    DevServer server;
    std::unique_ptr<ZAVOBaseHttpRequest> client;
};

TEST_F(ZAVOBaseHttpRequestTest, CommonHeadersLeaveOutAbsentSettings)
{
    server.route("GET", "/rest/h.json", Reply::envelope(""));
    get("h.json");
    auto bare = server.lastRequest("/rest/h.json");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(bare->header("Accept"), "application/json");
    EXPECT_EQ(bare->header("X-VER"), "521");
    // An MD5 in hex is 32 characters. The signature and its time go out even with no uid or device
    // id stored.
    EXPECT_EQ(bare->header("uuToken").size(), 32u);
    EXPECT_FALSE(bare->header("clientTime").empty());
    // An absent setting means no header at all, not a header with an empty value. The two day
    // headers are missing because setHttpHeaderOfDayType() has not been called on this client yet.
    for (const char* absent : { "device", "deviceId", "ver", "channel", "X-APPID", "dayType", "dayCount" })
        EXPECT_FALSE(bare->hasHeader(absent)) << absent;

    store("device", "iphone");
    store("deviceId", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    store("ver", "3.6.0");
    store("channel", "AppStore");
    store("X-APPID", "1");
    get("h.json");
    EXPECT_FALSE(server.lastRequest("/rest/h.json")->hasHeader("device")); // not refreshed yet
    client->initHttpRequestHead();
    client->setHttpHeaderOfDayType(2, 279);
    get("h.json");
    auto full = server.lastRequest("/rest/h.json");
    EXPECT_EQ(full->header("device"), "iphone");
    EXPECT_EQ(full->header("deviceId"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(full->header("ver"), "3.6.0");
    EXPECT_EQ(full->header("channel"), "AppStore");
    EXPECT_EQ(full->header("X-APPID"), "1");
    EXPECT_EQ(full->header("dayType"), "2");
    EXPECT_EQ(full->header("dayCount"), "279");

    // A setting removed later takes its header away at the next refresh.
    store("channel", nullptr);
    client->initHttpRequestHead();
    get("h.json");
    EXPECT_FALSE(server.lastRequest("/rest/h.json")->hasHeader("channel"));
}

TEST_F(ZAVOBaseHttpRequestTest, SignatureIsTheMd5OfUidDeviceTimeAndConstant)
{
    server.route("GET", "/rest/s.json", Reply::envelope(""));
    struct Case {
        const char* uid;
        const char* deviceId;
        double now;
        const char* clientTime;
        const char* uuToken; // worked out by hand (md5 of the joined texts)
    };
    // The time is sent in whole milliseconds: 1700000000.123 seconds becomes "1700000000123". The
    // last two cases share a digest because an absent uid or device id adds as little to the
    // joined text as an empty one.
    const Case cases[] = {
        { "42", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", 1700000000.123, "1700000000123", "1a48f488d299a9a2a78b6ab48730c4a3" },
        { nullptr, nullptr, 1700000000.0, "1700000000000", "a610871f7b9ed0ca626a9168fcaad955" },
        { "", "", 1700000000.0, "1700000000000", "a610871f7b9ed0ca626a9168fcaad955" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.clientTime + std::string(" uid ") + (c.uid ? c.uid : "(absent)"));
        store("uid", c.uid);
        store("deviceId", c.deviceId);
        clock->set(c.now);
        // Signs again with the settings and the clock of this case; without it the request would
        // still carry the signature of SetUp() or of the case before.
        client->setHeaderOfMD5Values();
        get("s.json");
        auto r = server.lastRequest("/rest/s.json");
        EXPECT_EQ(r->header("clientTime"), c.clientTime);
        EXPECT_EQ(r->header("uuToken"), c.uuToken);
    }
}

TEST_F(ZAVOBaseHttpRequestTest, SignatureIsRenewedOnlyByAHeaderRefresh)
{
    server.route("GET", "/rest/s.json", Reply::envelope(""));
    store("uid", "42");
    client->initHttpRequestHead();
    get("s.json");
    // Moves the clock as well as the uid, so the equal headers below show that neither a later
    // time nor another user renews the signature by itself.
    loop().advance(1.0);
    store("uid", "43"); // a new user alone changes no header
    get("s.json");
    auto both = server.requests("/rest/s.json");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].header("uuToken"), both[1].header("uuToken"));
    EXPECT_EQ(both[0].header("clientTime"), both[1].header("clientTime"));

    client->initHttpRequestHead();
    get("s.json");
    auto third = server.lastRequest("/rest/s.json");
    // Now both changes arrive together: the digest covers uid 43 instead of 42, and the time is
    // the one second later that was added above.
    EXPECT_NE(third->header("uuToken"), both[0].header("uuToken"));
    EXPECT_NE(third->header("clientTime"), both[0].header("clientTime"));
}

TEST_F(ZAVOBaseHttpRequestTest, UidAndTokenRule)
{
    struct Case {
        const char* uid; // null: absent
        bool added;
    };
    // The boundary lies between "0" and "1". Below it, or with a text that is no number, the
    // caller's own uid and token pass through untouched; from "1" on, the stored pair replaces
    // them.
    const Case cases[] = {
        { nullptr, false }, { "", false }, { "0", false }, { "abc", false }, { "-5", false },
        { "1", true }, { "1000", true }, { "42", true },
    };
    store("token", "tok-1");
    for (auto& c : cases) {
        SCOPED_TRACE(c.uid ? c.uid : "(absent)");
        store("uid", c.uid);
        Json params = ZAVOBaseHttpRequest::addUidAndToken({ { "uid", "999" }, { "token", "mine" }, { "page", 2 } });
        if (c.added) {
            EXPECT_EQ(params["uid"], c.uid);
            EXPECT_EQ(params["token"], "tok-1");
        } else {
            EXPECT_EQ(params["uid"], "999");
            EXPECT_EQ(params["token"], "mine");
        }
        // Other parameters survive in both cases; only the uid and token are ever replaced.
        EXPECT_EQ(params["page"], 2);
        // Null parameters give an empty object, or one holding just the stored pair, so what is
        // sent is an object either way.
        Json fromNull = ZAVOBaseHttpRequest::addUidAndToken(nullptr);
        Json expected = c.added ? Json { { "uid", c.uid }, { "token", "tok-1" } } : Json::object();
        EXPECT_EQ(fromNull, expected);
    }

    // What the service receives, in the query of a GET and the body of a POST.
    store("uid", "1000");
    server.route("GET", "/rest/q.json", Reply::envelope(""));
    server.route("POST", "/rest/p.json", Reply::envelope(""));
    get("q.json", { { "uid", "7" } });
    RequestOutcome posted;
    client->jsonPostPath("p.json", { { "content", "问" } }, success(posted), failure(posted));
    ASSERT_TRUE(loop().runUntil([&] { return posted.done(); }));
    auto q = server.lastRequest("/rest/q.json");
    // The caller asked for uid "7"; the stored "1000" took its place, and the token stored at the
    // top of the test came with it although the caller gave none.
    EXPECT_EQ(q->query.find("uid")->second, "1000");
    EXPECT_EQ(q->query.find("token")->second, "tok-1");
    auto p = server.lastRequest("/rest/p.json");
    EXPECT_EQ(p->form.find("uid")->second, "1000");
    EXPECT_EQ(p->form.find("token")->second, "tok-1");
    EXPECT_EQ(p->form.find("content")->second, "问");
}

TEST_F(ZAVOBaseHttpRequestTest, UidWithoutAStoredTokenSendsNoToken)
{
    store("uid", "42");
    // With a stored uid that counts, the caller's token is dropped even though there is none to
    // put in its place: "mine" must not go out beside uid 42.
    Json params = ZAVOBaseHttpRequest::addUidAndToken({ { "token", "mine" } });
    EXPECT_EQ(params, (Json { { "uid", "42" } }));
}

TEST_F(ZAVOBaseHttpRequestTest, ReplyEnvelope)
{
    struct Case {
        const char* name;
        Reply reply;
        bool succeeds;
        Json result;         // on success
        long errorCode;      // on failure
        const char* message; // on failure; null: none
        bool wholeReply;     // on failure: the decoded reply is handed over
    };
    // Three groups. A code of 0, or none, succeeds with the "result" or null, whatever content
    // type the reply is labelled with. Another code is a service error and hands over the whole
    // reply. The last four never count as a reply of the service: they give a transport error and
    // a null reply. The HTTP 500 row holds "code":0 to show that the status is judged first.
    const Case cases[] = {
        { "code 0 without result", Reply::json(R"({"code":0})"), true, nullptr, 0, nullptr, false },
        { "no code at all", Reply::json(R"({"result":[1,2]})"), true, Json { 1, 2 }, 0, nullptr, false },
        { "code 0 with result", Reply::json(R"({"code":0,"result":{"id":5}})"), true, Json { { "id", 5 } }, 0, nullptr, false },
        { "json labelled text/html", Reply(200, "text/html", R"({"code":0,"result":"ok"})"), true, "ok", 0, nullptr, false },
        { "json labelled text/plain", Reply(200, "text/plain", R"({"code":0,"result":1})"), true, 1, 0, nullptr, false },
        { "-1002", Reply::json(R"({"code":-1002,"result":null,"extra":"x"})"), false, nullptr, -1002, "用户不存在", true },
        { "code as text", Reply::json(R"({"code":"-1033"})"), false, nullptr, -1033, "获取验证码次数过多", true },
        { "-7 has no message", Reply::json(R"({"code":-7})"), false, nullptr, -7, nullptr, true },
        { "not json", Reply(200, "text/html", "<html>502 Bad Gateway</html>"), false, nullptr, 3840, "", false },
        { "not an object", Reply::json("[1,2]"), false, nullptr, Error::kCannotDecode, "", false },
        { "empty body", Reply::json(""), false, nullptr, Error::kCannotDecode, "", false },
        { "HTTP 500", Reply(500, "application/json", R"({"code":0})"), false, nullptr, Error::kBadServerResponse, "", false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/rest/e.json", c.reply);
        RequestOutcome o = get("e.json");
        // Exactly one callback for each request, never both and never the same one twice.
        EXPECT_EQ(o.successes + o.failures, 1);
        if (c.succeeds) {
            EXPECT_EQ(o.successes, 1);
            EXPECT_EQ(o.result, c.result);
            continue;
        }
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, c.errorCode);
        // The error's domain is how a caller tells the two kinds of failure apart; the decoded
        // reply comes only with the service's own.
        if (c.wholeReply) {
            EXPECT_EQ(o.error->domain, ZAVOError::kDomain);
            EXPECT_EQ(o.reply, Json::parse(c.reply.body));
            // A code without an entry in the message table, such as -7, leaves userInfo empty
            // instead of carrying a made-up text.
            if (c.message)
                EXPECT_EQ(o.error->localizedDescription(), c.message);
            else
                EXPECT_TRUE(o.error->userInfo.empty());
        } else {
            EXPECT_NE(o.error->domain, ZAVOError::kDomain);
            EXPECT_TRUE(o.reply.is_null());
        }
    }
}

TEST_F(ZAVOBaseHttpRequestTest, RepliesNestedPastTheLimitFailAndTheNextRequestWorks)
{
    // The lists sit inside the reply object, so the whole nests one level deeper than `levels`:
    // kMaxJsonDepth - 1 lists make a reply of exactly kMaxJsonDepth, the deepest that is still
    // read.
    auto nested = [](size_t levels) {
        return R"({"code":0,"result":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    server.route("GET", "/rest/fine.json", Reply::envelope(R"({"id":7})"));
    // One reply somewhat past the limit and one far past it. Both have to end as an ordinary
    // failure, and the plain request after each shows that the client still works.
    for (size_t levels : { size_t(600), size_t(20000) }) {
        SCOPED_TRACE(levels);
        server.route("GET", "/rest/deep.json", Reply::json(nested(levels)));
        RequestOutcome o = get("deep.json");
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->domain, Error::kURLErrorDomain);
        // Too deep a reply is reported like a bad HTTP status, not with the code that a body which
        // is no JSON gets in ReplyEnvelope.
        EXPECT_EQ(o.error->code, Error::kBadServerResponse);
        EXPECT_TRUE(o.reply.is_null());
        RequestOutcome next = get("fine.json");
        ASSERT_EQ(next.successes, 1);
        EXPECT_EQ(next.result, (Json { { "id", 7 } }));
    }
    // As deep as a reply may nest, it is read.
    server.route("GET", "/rest/deep.json", Reply::json(nested(platform::kMaxJsonDepth - 1)));
    RequestOutcome o = get("deep.json");
    ASSERT_EQ(o.successes, 1);
    EXPECT_TRUE(o.result.is_array());
}

TEST(ZAVOBaseHttpRequestReplyCode, OnlyAWholeNumberIsACodeAndOnlyZeroIsSuccess)
{
    constexpr int64_t unreadable = ZAVOBaseHttpRequest::kUnreadableCode;
    // A reply may pass for success only when its code is plainly 0. So 0.5, which a cast would cut
    // to 0, is unreadable, and so are "-0", "00" and "0 ". The largest int64 is kept as it is,
    // while numbers beyond it are neither clamped nor wrapped. The list in the last row has no
    // "code" member and gives 0, but as a whole reply it has already failed by then, as
    // ReplyEnvelope shows.
    const std::pair<const char*, int64_t> cases[] = {
        { R"({})", 0 },
        { R"({"code":0})", 0 },
        { R"({"code":"0"})", 0 },
        { R"({"code":-1002})", -1002 },
        { R"({"code":"-1033"})", -1033 },
        { R"({"code":9223372036854775807})", std::numeric_limits<int64_t>::max() },
        { R"({"code":"fail"})", unreadable },
        { R"({"code":"E1032"})", unreadable },
        { R"({"code":"-"})", unreadable },
        { R"({"code":""})", unreadable },
        { R"({"code":null})", unreadable },
        { R"({"code":[]})", unreadable },
        { R"({"code":{}})", unreadable },
        { R"({"code":false})", unreadable },
        { R"({"code":true})", unreadable },
        { R"({"code":0.5})", unreadable },
        { R"({"code":-0.9})", unreadable },
        { R"({"code":-1002.7})", unreadable },
        { R"({"code":1e300})", unreadable },
        { R"({"code":"0.7"})", unreadable },
        { R"({"code":" 0x1"})", unreadable },
        { R"({"code":" 12abc"})", unreadable },
        { R"({"code":"+0"})", unreadable },
        { R"({"code":"-0"})", unreadable },
        { R"({"code":"00"})", unreadable },
        { R"({"code":"0 "})", unreadable },
        { R"({"code":"99999999999999999999"})", unreadable },
        { R"({"code":18446744073709551615})", unreadable },
        { R"([1,2])", 0 },
    };
    for (auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ZAVOBaseHttpRequest::replyCode(Json::parse(text)), code);
    }
}

TEST_F(ZAVOBaseHttpRequestTest, AReplyWithAnUnreadableCodeFailsWithTheNetworkMessage)
{
    // Each entry is pasted into the reply as raw JSON and so brings its own quotes when it is a
    // text: "fail" is a text there, null is JSON null.
    for (const char* code : { R"("fail")", R"("E1032")", R"("-")", R"("")", "null", "[]", "{}", "false", "0.5", "-0.9",
             R"("0.7")", R"(" 0x1")" }) {
        SCOPED_TRACE(code);
        // The reply carries a usable result on purpose: were the code taken for 0, the success
        // callback would be given the coins.
        server.route("GET", "/rest/e.json", Reply::json(std::string(R"({"result":{"coins":5},"code":)") + code + "}"));
        RequestOutcome o = get("e.json");
        EXPECT_EQ(o.successes, 0);
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->domain, ZAVOError::kDomain);
        EXPECT_EQ(o.error->code, ZAVOBaseHttpRequest::kUnreadableCode);
        EXPECT_EQ(o.error->localizedDescription(), "网络不给力");
        // An unreadable code still counts as a service error, so the decoded reply is handed over
        // with it.
        EXPECT_TRUE(o.reply.is_object());
    }
}

TEST_F(ZAVOBaseHttpRequestTest, AReplyThatNeverComesTimesOut)
{
    server.route("GET", "/rest/never.json", Reply(200, "application/json", "{}", 60));
    // The default limit is as long as the wait inside get(), which would leave no margin for the
    // error to arrive; a short one also keeps the test quick. It is set before the request is
    // made.
    client->requestSerializer().setTimeoutInterval(0.2);
    RequestOutcome o = get("never.json");
    ASSERT_EQ(o.failures, 1);
    EXPECT_EQ(o.error->code, Error::kTimedOut);
    EXPECT_TRUE(o.reply.is_null());
}

TEST_F(ZAVOBaseHttpRequestTest, TransportSettings)
{
    // Written as plain numbers, not with the header's constants, so that a change of those
    // constants shows up here.
    EXPECT_EQ(client->requestSerializer().timeoutInterval(), 10.0);
    EXPECT_EQ(client->operationQueue().maxConcurrentOperationCount(), 4u);
}

TEST_F(ZAVOBaseHttpRequestTest, AtMostFourRequestsRunAndTheFifthWaitsForOneToFinish)
{
    server.route("GET", "/rest/slow.json", Reply::envelope("1"));
    // Held requests reach the server but get no answer, so each keeps its place among the running
    // ones until it is released.
    server.hold("GET", "/rest/slow.json");
    RequestOutcome o[5];
    for (int i = 0; i < 5; ++i)
        client->jsonGetPath("slow.json", { { "i", i } }, success(o[i]), failure(o[i]));
    ASSERT_TRUE(server.waitForHeld(4));
    // Read while all replies are still held, so no request can have left the queue and the list is
    // in the order they were made.
    auto ops = client->operationQueue().operations();
    ASSERT_EQ(ops.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ops[i]->isExecuting()) << i;
    // Ready but not running: the fifth waits for a free place only.
    EXPECT_TRUE(ops[4]->isReady());
    EXPECT_EQ(server.requestCount("/rest/slow.json"), 4u);

    // Frees a single place. The fifth request must arrive before the others are let go, which
    // shows that one finished request is enough to start it.
    server.release(1);
    ASSERT_TRUE(server.waitForRequests(5));
    server.releaseAll();
    ASSERT_TRUE(loop().runUntil([&] { return o[0].done() && o[1].done() && o[2].done() && o[3].done() && o[4].done(); }));
    auto recs = server.requests("/rest/slow.json");
    ASSERT_EQ(recs.size(), 5u);
    // Finds the earliest answer given to any of the first four; starting from the largest value
    // lets the first one found replace it.
    size_t firstAnswer = SIZE_MAX;
    for (auto& r : recs) {
        if (r.param("i") != "4")
            firstAnswer = std::min(firstAnswer, r.answerOrder);
    }
    for (auto& r : recs) {
        if (r.param("i") == "4") {
            // The fifth reached the server after one of the first four had been answered, so it
            // was never a fifth request running beside them.
            EXPECT_GT(r.arrivalOrder, firstAnswer);
        }
    }
}

TEST_F(ZAVOBaseHttpRequestTest, CancelAllEndsEveryRequestWithTheCancellationErrorAndNothingAfter)
{
    server.route("GET", "/rest/slow.json", Reply::envelope("1"));
    server.hold("GET", "/rest/slow.json");
    RequestOutcome o[6];
    for (auto& x : o)
        client->jsonGetPath("slow.json", nullptr, success(x), failure(x));
    ASSERT_TRUE(server.waitForHeld(4)); // four running, two waiting
    client->cancelAllHttpRequest();
    ASSERT_TRUE(loop().runUntil([&] {
        for (auto& x : o)
            if (!x.done())
                return false;
        return true;
    }));
    // The held replies are let go after the cancellation and the loop turns a little longer: a
    // late reply that still reached a callback would raise successes or make failures 2.
    server.releaseAll();
    loop().runFor(0.05);
    for (auto& x : o) {
        EXPECT_EQ(x.successes, 0);
        ASSERT_EQ(x.failures, 1);
        // The running and the waiting requests end alike, with this code, no description and no
        // reply.
        EXPECT_EQ(x.error->code, -999);
        EXPECT_TRUE(x.error->localizedDescription().empty());
        EXPECT_TRUE(x.reply.is_null());
    }
    EXPECT_EQ(server.requestCount("/rest/slow.json"), 4u); // the waiting two never went out
    EXPECT_EQ(client->operationQueue().operationCount(), 0u);
}

TEST_F(ZAVOBaseHttpRequestTest, TransportFailureLogLineHoldsNoSecrets)
{
    server.route("GET", "/rest/fail.json", Reply(500, "text/plain", "boom"));
    store("uid", "42");
    store("token", "tok-SECRET-1");
    client->initHttpRequestHead();
    // Taken from the client before sending, so that the search below looks for the very signature
    // this request carries.
    std::string signature = *client->requestSerializer().valueForHTTPHeaderField("uuToken");
    {
        // Drops lines kept from earlier captures, or the search could find an older line.
        std::lock_guard lock(g_logMutex);
        g_logLines.clear();
    }
    // The hook is in place only while the request runs, so the lines collected belong to it.
    platform::log::setHook(&captureLog);
    get("fail.json", { { "password", "pw-SECRET-2" }, { "qqToken", "qq-SECRET-3" } });
    platform::log::setHook(nullptr);

    std::lock_guard lock(g_logMutex);
    std::string line;
    for (auto& l : g_logLines)
        if (l.find("operation: ") != std::string::npos)
            line = l;
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find("fail.json"), std::string::npos);
    EXPECT_NE(line.find("error: "), std::string::npos);
    // A GET carries the stored token and the caller's parameters in its query, so logging the full
    // address would give them away. The line has to name the path and the error without these, the
    // signature or the signing constant.
    for (const std::string& secret : { std::string("tok-SECRET-1"), std::string("pw-SECRET-2"),
             std::string("qq-SECRET-3"), signature, kSigningKey })
        EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
}

TEST_F(ZAVOBaseHttpRequestTest, SharedClientUsesTheConfiguredServiceBase)
{
    Configuration::shared().setOverride(Configuration::kServiceBase, server.baseUrl() + "rest/");
    // The base is taken from the configuration when the shared client is made, so one that already
    // existed would keep its old base in spite of the override.
    ZAVOBaseHttpRequest::resetSharedClient();
    auto& shared = ZAVOBaseHttpRequest::sharedClient();
    // Repeated calls give the same object, so a header set on it reaches whoever uses the shared
    // client next.
    EXPECT_EQ(&shared, &ZAVOBaseHttpRequest::sharedClient());
    EXPECT_EQ(shared.baseURL(), server.baseUrl() + "rest/");
    server.route("GET", "/rest/admin/sys/config.json", Reply::envelope(R"({"seqId":1})"));
    RequestOutcome o;
    shared.jsonGetPath("admin/sys/config.json", nullptr, success(o), failure(o));
    ASSERT_TRUE(loop().runUntil([&] { return o.done(); }));
    EXPECT_EQ(o.result, (Json { { "seqId", 1 } }));
}

// The service refusing a login ends the session on this phone only when the
// refusal answers the member's login of now: not a guest's, not one made
// before her latest login or logout, not another error. The app hears it
// after the request's own callback (which tells the page its failure).
class ZAVOSessionEndedTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // Three things make her a member with a current login: the account's uid, its guest flag
        // at 0, and the uid and token in the settings. The cases below take away one of them at a
        // time.
        me = platform::store::Context::defaultContext().insert<Account>();
        me->setUid(100231);
        me->setIsGuest(0);
        Account::initUserDefaultWithUid("100231", "tok-100231");
        ZAVOBaseHttpRequest::setSessionEndedHandler([this] { events.push_back("session ended"); });
    }
    void TearDown() override
    {
        // The handler is static and holds this fixture, so it has to be removed before the fixture
        // goes, or a later test's reply could call into a destroyed object.
        ZAVOBaseHttpRequest::setSessionEndedHandler(nullptr);
        ZAVOServiceTestFixture::TearDown();
    }
    Account::Ptr me;
    // The page's callback and the handler write to the same list, which makes their order visible.
    std::vector<std::string> events;
};

TEST_F(ZAVOSessionEndedTest, OnlyARefusalOfHerCurrentLoginEndsHerSession)
{
    auto& settings = UserDefaults::standard();
    struct Case {
        const char* name;
        const char* reply;
        std::function<void()> before; // before the request is made
        std::function<void()> meanwhile; // after it was made, before its reply
        bool ends;
    };
    // The first two end the session, with the code as a number or as a text. The others each fail
    // one condition: another code, a guest, a token no longer the current one (sent with
    // "tok-100231", answered when "tok-newer" is stored), a login already removed, or a request
    // sent without a token.
    const Case cases[] = {
        { "her login refused", R"({"code":-403})", {}, {}, true },
        { "her login refused, the code as text", R"({"code":"-403","result":null})", {}, {}, true },
        { "用户不存在", R"({"code":-1002})", {}, {}, false },
        { "参数错误", R"({"code":-501})", {}, {}, false },
        { "a guest's login refused", R"({"code":-403})", [&] { me->setIsGuest(1); }, {}, false },
        { "refused after she logged in again", R"({"code":-403})", {},
            [] { Account::initUserDefaultWithUid("100231", "tok-newer"); }, false },
        { "refused after she logged out", R"({"code":-403})", {},
            [&] {
                settings.removeObjectForKey(ZAVOSettingsKeys::kUid);
                settings.removeObjectForKey(ZAVOSettingsKeys::kToken);
            },
            false },
        { "a request that carried no token", R"({"code":-403})", [&] { settings.removeObjectForKey(ZAVOSettingsKeys::kToken); },
            {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from a logged-in member, since the one before may have left her a
        // guest, logged out or with another token.
        me->setIsGuest(0);
        Account::initUserDefaultWithUid("100231", "tok-100231");
        events.clear();
        server.route("GET", "/rest/follow/list2.json", Reply::json(c.reply));
        if (c.before)
            c.before();
        bool done = false;
        // No success callback is given, as every reply here is an error.
        ZAVOBaseHttpRequest::sharedClient().jsonGetPath("follow/list2.json", nullptr, nullptr,
            [&](const ZAVOBaseHttpRequest::OperationPtr&, const Error&, const Json&) {
                events.push_back("the page's failure");
                done = true;
            });
        // The request has already taken its uid and token, and its callback cannot run before the
        // loop turns below, so this change falls between the sending and the reply.
        if (c.meanwhile)
            c.meanwhile();
        ASSERT_TRUE(wait([&] { return done; }));
        // `done` is set inside the page's callback, before the handler gets its turn. Running the
        // loop dry lets the handler run where it should, and would also expose it where it should
        // not.
        loop().runUntilIdle();
        if (c.ends) {
            EXPECT_EQ(events, (std::vector<std::string> { "the page's failure", "session ended" }));
        } else {
            EXPECT_EQ(events, (std::vector<std::string> { "the page's failure" }));
        }
    }
}

} // namespace
