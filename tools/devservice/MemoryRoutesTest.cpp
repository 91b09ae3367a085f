// Who may do what on the remembering stand-in, asked over HTTP as the app
// asks (the parameters its requests carry), on the sample data of the
// program: every case is refused with the service's code and changes
// nothing; the owner's own request, where there is one, is taken.
#include "tools/devservice/MemoryRoutes.h"

#include "platform/foundation/Configuration.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using devservice::AccountState;
using devservice::DevServer;
using devservice::ServiceMemory;
using devservice::Sessions;
using devservice::StandInCalls;
using Json = nlohmann::json;
using Params = StandInCalls::Params;

namespace {

// The caller behind get and post unless a case names another uid, and the expected owner of
// whatever those calls create.
const int64_t kTrustDemoUser = 100231;  // 小雨妈妈: 13800138000 / 123456
const int64_t kTrustTangTang = 100458;  // 糖糖麻麻, whose post t1002 has 48 replies
const int64_t kTrustAsker = 103019;     // asked the open question
const int64_t kTrustBuyer = 103001; // bought the sample orders
const char* const kTrustOpenQuestion = "072235C2-8FCD-4F40-B3C1-CD2C81F98B52";
const char* const kTrustOthersAnswer = "072235C2-A02"; // to the open question, by 100872
const char* const kTrustGuestToken = "guest-token-of-the-configuration";

// googletest builds a new fixture object for each test, so the server, the account state and the
// call helper are set up again every time rather than handed on from one test to the next.
class MemoryRoutesTest : public testing::Test {
protected:
    // The order counts: the server must run before anything is installed on it, and install fills
    // accounts, which the call helper then reads its sessions from.
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no case runs against a
        // server that did not start. TearDown still runs.
        ASSERT_TRUE(server.isRunning());
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        // Takes the address of accounts because it hands the state back through it. Until this
        // line the pointer is null.
        ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
        calls = std::make_unique<StandInCalls>(server, accounts->sessions());
        // Set on the shared configuration, which outlives the fixture, so TearDown has to take it
        // back or the next test in the process would still see it.
        platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, kTrustGuestToken);
    }
    // An empty optional removes the override rather than setting an empty token.
    void TearDown() override { platform::Configuration::shared().setOverride(platform::Configuration::kGuestToken, std::nullopt); }

    // With a token issued to `uid` unless the parameters name one.
    Json get(const std::string& path, Params params, int64_t uid = kTrustDemoUser) { return calls->call("GET", path, std::move(params), uid); }
    Json post(const std::string& path, Params params, int64_t uid = kTrustDemoUser) { return calls->call("POST", path, std::move(params), uid); }
    // Without any token, as a bare address would be asked.
    Json bare(const std::string& method, const std::string& path, Params params, int64_t uid)
    {
        // Built from the server alone, this helper has no sessions to take a token from, so the
        // uid travels by itself.
        return StandInCalls(server).call(method, path, std::move(params), uid);
    }
    static int code(const Json& reply) { return StandInCalls::code(reply); }

    // Sent bare and with uid 0, since nobody is signed in yet when a login is asked.
    Json login(const std::string& name, const std::string& password)
    {
        return bare("POST", "user/login.json", { { "username", name }, { "password", password } }, 0);
    }
    // The user object is the caller's choice, so a case can send a question that claims to be
    // somebody else's.
    Json questionJson(const std::string& id, const Json& user) const
    {
        return Json { { "questionId", id }, { "content", "宝宝夜里总醒怎么办" }, { "boardId", 3 }, { "type", 1 },
            { "postTime", "2026-12-17 04:59:00" }, { "user", user }, { "attachmentList", Json::array() } };
    }
    // As with questionJson, the id and the user are free, so a case can reuse the id of an
    // existing post or name another author.
    Json topicJson(const std::string& id, const Json& user) const
    {
        return Json { { "topicId", id }, { "seqId", 0 }, { "title", "宝宝第一次翻身" }, { "content", "今天宝宝自己翻身了！" },
            { "boardId", 3 }, { "topicType", 1 }, { "user", user }, { "attachmentList", Json::array() } };
    }
    // A post as it stands, but for its reads: each read of its page (this
    // one too) counts.
    std::string topicText(const std::string& id)
    {
        // The cases read this text before and after a refused request. Without the erase the
        // second read would differ by its own view count and look like a change.
        Json detail = get("topic/detail.json", { { "topicId", id } });
        // The test for an object leaves an error reply as it is. Indexing a non-const reply that
        // has no "result" would otherwise insert a null into it.
        if (detail.contains("result") && detail["result"].is_object())
            detail["result"].erase("viewCount");
        return detail.dump();
    }
    // The whole reply is kept, code included, so a question that vanished shows up as a difference
    // just as an edited one does.
    std::string questionText(const std::string& id) { return get("question/detail.json", { { "questionId", id } }).dump(); }
    std::string answersText() { return get("answer/list.json", { { "questionId", kTrustOpenQuestion } }).dump(); }

    // Members are destroyed in reverse order, so calls goes first and the server last. Keep the
    // server declared above the helper that was built on it.
    DevServer server;
    // Shared with the installed memory, so a test can read texted codes and issued tokens directly
    // instead of over HTTP.
    std::shared_ptr<AccountState> accounts;
    std::unique_ptr<StandInCalls> calls;
};

// Logins and registrations: only the password or the code texted to the
// number signs in, and a refusal issues no token.
TEST_F(MemoryRoutesTest, OnlyTheRightPasswordOrCodeSignsIn)
{
    auto logins = accounts->logins();
    // Fatal, because the cases below call through this pointer.
    ASSERT_TRUE(logins);
    // The request is a function so that it is sent in the loop, after the token below has been
    // issued, and not while the table is being built.
    struct Case {
        const char* what;
        std::function<Json()> send;
        int code;
    };
    // The rows run from top to bottom and the order matters: the reset with no code texted must
    // come before the row that texts a code to the same number.
    const Case refused[] = {
        { "a wrong password", [&] { return login("13800138000", "654321"); }, -1011 },
        { "no password", [&] { return login("13800138000", ""); }, -1011 },
        { "an unknown account", [&] { return login("13900009999", "123456"); }, -1011 },
        { "a login as a GET", [&] { return bare("GET", "user/login.json", { { "username", "13800138000" }, { "password", "123456" } }, 0); }, -501 },
        { "a password reset with no code texted", [&] {
             return bare("POST", "user/phone/password.json", { { "phoneNumber", "13800138000" }, { "authcode", "000000" }, { "password", "x1" } }, 0);
         }, -1032 },
        { "a password reset with a wrong code", [&] {
             logins->sendCode("13800138000");
             // Picks a code that is sure to differ from the texted one: if "000000" was texted it
             // sends "000001", otherwise "000000".
             std::string wrong = *logins->codeSentTo("13800138000") == "000000" ? "000001" : "000000";
             return bare("POST", "user/phone/password.json", { { "phoneNumber", "13800138000" }, { "authcode", wrong }, { "password", "x1" } }, 0);
         }, -1032 },
        { "a phone registration with a wrong code", [&] {
             logins->sendCode("13900139000");
             // The same choice as above, for a number that has no account yet, so that only the
             // code can be the reason for the refusal.
             std::string wrong = *logins->codeSentTo("13900139000") == "000000" ? "000001" : "000000";
             return bare("POST", "user/phone/reg.json", { { "phoneNumber", "13900139000" }, { "authcode", wrong }, { "password", "x1" } }, 0);
         }, -1032 },
        { "a registration of her e-mail", [&] {
             // This address already signs in to a sample account, as the login by e-mail further
             // down shows, so registering it again must fail.
             return bare("POST", "user/reg.json", { { "email", "xiaoyu@example.com" }, { "password", "x1" }, { "nickname", "小雨妈妈" } }, 0);
         }, -1010 },
    };
    // Her token from a login on her phone stays good through them all, and
    // through more refused logins than she may hold tokens.
    const std::string token = login("13800138000", "123456")["result"].value("token", "");
    // Stops the test if the login gave no token. With an empty text the check after the refused
    // logins would say nothing about expiry.
    ASSERT_EQ(token.size(), 32u);
    for (const Case& c : refused) {
        Json reply = c.send();
        EXPECT_EQ(code(reply), c.code) << c.what;
        // The code alone is not enough: a reply that carried an error and still held a result
        // could hand out a token.
        EXPECT_FALSE(reply.contains("result")) << c.what << ": no account, no token";
    }
    // Counts from 0 up to and including the limit, so one login more than a user may hold tokens.
    // If each refused login issued one, hers would have been pushed out.
    for (size_t i = 0; i <= Sessions::kTokensPerUser; ++i)
        ASSERT_EQ(code(login("13800138000", "wrong" + std::to_string(i))), -1011);
    EXPECT_TRUE(accounts->sessions()->holds(kTrustDemoUser, token)) << "refused logins expire none of her tokens";

    // The right ones: her password, the code texted.
    Json signedIn = login("xiaoyu@example.com", "123456")["result"];
    EXPECT_EQ(signedIn.value("uid", 0), kTrustDemoUser);
    EXPECT_TRUE(accounts->sessions()->holds(kTrustDemoUser, signedIn.value("token", "")));
    // Texts a new code and reads it back from the login state, in place of the user reading her
    // phone.
    logins->sendCode("13800138000");
    Json reset = bare("POST", "user/phone/password.json",
        { { "phoneNumber", "13800138000" }, { "authcode", *logins->codeSentTo("13800138000") }, { "password", "新密码1" } }, 0);
    EXPECT_EQ(reset["result"].value("uid", 0), kTrustDemoUser);
    // The old password was still taken by the e-mail login just above, so this refusal comes from
    // the reset and from nothing earlier.
    EXPECT_EQ(code(login("13800138000", "123456")), -1011) << "the old password no longer";
    EXPECT_EQ(login("13800138000", "新密码1")["result"].value("uid", 0), kTrustDemoUser);
}

// A registration and a made-up social id make an account of their own,
// never sign in as a sample user; the same id signs in to it again.
TEST_F(MemoryRoutesTest, NewAccountsAreTheirOwn)
{
    // The new accounts are compared with these uids, so a registration that fell back to a sample
    // user is caught.
    std::set<int64_t> sampleUsers { kTrustDemoUser, 104550, 104551, 100412, 100387, 230871 };
    auto logins = accounts->logins();
    // Gives 0 for a reply without a result, so a failed registration shows up as a failed
    // expectation with its reply printed, not as an exception.
    auto uidOf = [](const Json& reply) { return reply.value("result", Json::object()).value("uid", int64_t(0)); };
    logins->sendCode("13900139000");
    Json phone = bare("POST", "user/phone/reg.json",
        { { "phoneNumber", "13900139000" }, { "authcode", *logins->codeSentTo("13900139000") }, { "password", "abc123" }, { "deviceId", "D1" } }, 0);
    Json email = bare("POST", "user/reg.json", { { "email", "new@example.com" }, { "password", "abc123" }, { "nickname", "新来的" } }, 0);
    // This login carries its id in "openid" and the profile in "jsonContent". The next one has no
    // "openid" and carries its id inside the profile, as "idstr".
    Json qq = bare("POST", "user/login/qq.json", { { "jsonContent", R"({"nickname":"QQ的我"})" }, { "openid", "MADEUP0001" }, { "deviceId", "D1" } }, 0);
    Json weibo = bare("POST", "user/login/weibo.json", { { "jsonContent", R"({"idstr":"999000111","screen_name":"微博的我"})" }, { "deviceId", "D1" } }, 0);
    // Sends the same deviceId as the phone, qq and weibo requests. A shared device must not merge
    // their accounts.
    Json guest = bare("POST", "guest/reg.json", { { "deviceId", "D1" } }, 0);
    std::set<int64_t> made;
    // Walks pointers so that the replies are not copied and stay available by name for the checks
    // after the loop.
    for (const Json* reply : { &phone, &email, &qq, &weibo, &guest }) {
        int64_t uid = uidOf(*reply);
        EXPECT_GT(uid, 0) << reply->dump();
        EXPECT_FALSE(sampleUsers.count(uid)) << reply->dump();
        EXPECT_TRUE(accounts->sessions()->holds(uid, (*reply)["result"].value("token", "")));
        made.insert(uid);
    }
    // The set drops duplicates, so five entries mean that no two of the five requests landed in
    // the same account.
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(email["result"].value("nickname", ""), "新来的");
    EXPECT_EQ(qq["result"].value("nickname", ""), "QQ的我");
    EXPECT_EQ(guest["result"].value("isGuest", 0), 1);
    // Her page is hers; she logs in again with what she registered.
    EXPECT_EQ(get("user/profile/view.json", { { "queryUid", std::to_string(uidOf(email)) } })["result"].value("nickname", ""), "新来的");
    // Comparing uids, not just codes, shows that the login reached the account the registration
    // made and did not create another.
    EXPECT_EQ(uidOf(login("new@example.com", "abc123")), uidOf(email));
    EXPECT_EQ(uidOf(login("13900139000", "abc123")), uidOf(phone));
    // Sent without a profile this time: the openid alone must find the account.
    EXPECT_EQ(uidOf(bare("POST", "user/login/qq.json", { { "openid", "MADEUP0001" } }, 0)), uidOf(qq));
    // The sample users' own ids sign in as them.
    EXPECT_EQ(uidOf(bare("POST", "user/login/qq.json", { { "openid", "6C1F3B7A9E2D4F5A8B0C1D2E3F4A5B6C" } }, 0)), 100412);
    // The counterpart to the made-up ids above: an id that belongs to a sample user must lead to
    // that user's uid.
    EXPECT_EQ(uidOf(bare("POST", "user/login/weibo.json", { { "jsonContent", R"({"idstr":"5012345678"})" } }, 0)), 100387);
}

// Changes a signed-in user asks of what is not hers, or reads of what
// changes something, or the guest's: refused, nothing changed.
TEST_F(MemoryRoutesTest, NoOneChangesAnotherUsersThings)
{
    // A question and a post of 糖糖麻麻's made in the run.
    ASSERT_EQ(code(post("question/create.json", { { "jsonContent", questionJson("Q-TANG", { { "uid", kTrustTangTang } }).dump() } }, kTrustTangTang)), 0);
    // Fatal like the line above, because several cases below try to delete or replace these two
    // rows and would mean nothing if they did not exist.
    ASSERT_EQ(code(post("topic/create.json", { { "jsonContent", topicJson("T-TANG", { { "uid", kTrustTangTang } }).dump() } }, kTrustTangTang)), 0);
    const std::string guest = kTrustGuestToken;
    // Each row pairs a request with a way to read back what it could have changed, so a refusal
    // that still had an effect is found.
    struct Case {
        const char* what;
        std::function<Json()> send;
        int code;
        std::function<std::string()> effect; // what the case would change, read back
    };
    // Read with a token of uid 100872, the user whose prompt the tokenless request below tries to
    // mark.
    auto prompt = [&] { return get("admin/sys/config.json", {}, 100872)["result"].dump(); };
    // Asks with all marks at 0 and a token of her own, so both reads put the same question and
    // differ only if something stored has changed.
    auto counts = [&] {
        return get("answer/util/count.json", { { "questionMaxSeqId", "0" }, { "answerMaxSeqId", "0" }, { "mailMaxSeqId", "0" } }, kTrustDemoUser)["result"].dump();
    };
    // Read as the buyer, since an order is refused to other users and two equal refusals would
    // hide a change.
    auto order = [&](const std::string& id) { return get("shopOrder/detail.json", { { "orderId", id } }, kTrustBuyer).dump(); };
    // The codes tell the reasons apart. The guest's token with the guest's own uid gets as far as
    // the ownership checks and fails with -501, -503 or -1005, while the same token on a buyer's
    // uid stops at -403. The talents prompt is the exception: that read is answered with 0 even
    // without a token, and only the unchanged prompt shows that it marked nothing. A row that
    // names "token" keeps post from adding one of its own.
    const Case cases[] = {
        { "accepting an answer on another's question",
            [&] { return post("answer/accept.json", { { "answerId", kTrustOthersAnswer } }); }, -1008, [&] { return answersText(); } },
        { "deleting another's question",
            [&] { return post("question/delete.json", { { "questionId", kTrustOpenQuestion } }); }, -1005, [&] { return questionText(kTrustOpenQuestion); } },
        { "deleting another's question made in the run",
            [&] { return post("question/delete.json", { { "questionId", "Q-TANG" } }); }, -1005, [&] { return questionText("Q-TANG"); } },
        { "deleting another's answer",
            [&] { return post("answer/delete.json", { { "answerId", kTrustOthersAnswer } }); }, -1004, [&] { return answersText(); } },
        { "a question with an id of another's question",
            [&] { return post("question/create.json", { { "jsonContent", questionJson("Q-TANG", { { "uid", kTrustDemoUser } }).dump() } }); }, -503,
            [&] { return questionText("Q-TANG"); } },
        { "a post with the id of another's sample post",
            [&] { return post("topic/create.json", { { "jsonContent", topicJson("t1002", { { "uid", kTrustDemoUser } }).dump() } }); }, -503,
            [&] { return topicText("t1002"); } },
        { "a post with the id of another's post made in the run",
            [&] { return post("topic/create.json", { { "jsonContent", topicJson("T-TANG", { { "uid", kTrustDemoUser } }).dump() } }); }, -503,
            [&] { return topicText("T-TANG"); } },
        { "the talents prompt read for another uid",
            [&] { return bare("GET", "recomment/list.json", { { "pagesize", "100" } }, 100872); }, 0, prompt },
        { "a count poll for another uid with high marks",
            [&] {
                // Sent bare, so the uid has no token behind it. If these high marks were stored
                // for her, the counts read back afterwards could change.
                return bare("GET", "answer/util/count.json", { { "questionMaxSeqId", "99999999" }, { "answerMaxSeqId", "99999999" },
                    { "mailMaxSeqId", "99999999" } }, kTrustDemoUser);
            }, -403, counts },
        { "a refund of another buyer's order",
            [&] { return post("shopOrder/refundApply.json", { { "orderId", "SO1612020220" }, { "refundMsg", "x" } }); }, -501,
            [&] { return order("SO1612020220"); } },
        { "the guest's token: a refund of a buyer's order",
            [&] { return post("shopOrder/refundApply.json", { { "orderId", "SO1612020220" }, { "refundMsg", "x" }, { "token", guest } }, Sessions::kGuestUid); },
            -501, [&] { return order("SO1612020220"); } },
        { "the guest's token on a buyer's uid",
            [&] { return post("shopOrder/refundApply.json", { { "orderId", "SO1612020220" }, { "refundMsg", "x" }, { "token", guest } }, kTrustBuyer); },
            -403, [&] { return order("SO1612020220"); } },
        { "the guest's token: her post replaced",
            [&] { return post("topic/create.json", { { "jsonContent", topicJson("t1001", { { "uid", kTrustDemoUser } }).dump() }, { "token", guest } }, Sessions::kGuestUid); },
            -503, [&] { return topicText("t1001"); } },
        { "the guest's token: another's question deleted",
            [&] { return post("question/delete.json", { { "questionId", "Q-TANG" }, { "token", guest } }, Sessions::kGuestUid); }, -1005,
            [&] { return questionText("Q-TANG"); } },
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so every comparison spans exactly one request.
        const std::string before = c.effect();
        EXPECT_EQ(code(c.send()), c.code) << c.what;
        // Calls the same reader again. It must therefore give equal text for equal state, which is
        // why topicText leaves the view count out.
        EXPECT_EQ(c.effect(), before) << c.what << ": nothing changed";
    }
    // Her own, signed: taken.
    EXPECT_EQ(code(post("question/delete.json", { { "questionId", "Q-TANG" } }, kTrustTangTang)), 0);
    // The same answer id was refused to another user in the first case. Only the caller differs,
    // so the refusal was about who asked.
    EXPECT_EQ(code(post("answer/accept.json", { { "answerId", kTrustOthersAnswer } }, kTrustAsker)), 0);
    // The same order and message as in the refused rows, now from the buyer with her own token.
    EXPECT_EQ(code(post("shopOrder/refundApply.json", { { "orderId", "SO1612020220" }, { "refundMsg", "x" } }, kTrustBuyer)), 0);
    EXPECT_EQ(code(get("recomment/list.json", { { "pagesize", "100" } }, 100872)), 0);
    // The default of true makes a missing field fail too. The reply has to say false, which it
    // does only after the signed read on the line above.
    EXPECT_EQ(get("admin/sys/config.json", {}, 100872)["result"].value("showTanlent", true), false) << "her own read of the prompt marks it";
}

// What is created is the caller's: the user the app sends names no one.
TEST_F(MemoryRoutesTest, WhatIsCreatedIsTheCallers)
{
    // Names another user outright, by uid and nickname.
    const Json tangTang { { "uid", kTrustTangTang }, { "nickname", "糖糖麻麻" } };
    // Her own uid with another's nickname. This catches a service that checks the uid but copies
    // the rest of the user object into the row.
    const Json herOwnAsAnother { { "uid", kTrustDemoUser }, { "nickname", "糖糖麻麻" } };
    // The row is fetched again through a read route, so what is checked is what the service kept
    // and not an echo of the request.
    struct Case {
        const char* what;
        std::string path;
        Json sent;
        std::function<Json()> made; // the row as the service answers it then
    };
    const Case cases[] = {
        { "a question as another user", "question/create.json", questionJson("Q-AS-1", tangTang),
            [&] { return get("question/detail.json", { { "questionId", "Q-AS-1" } })["result"]; } },
        { "a question under another's name", "question/create.json", questionJson("Q-AS-2", herOwnAsAnother),
            [&] { return get("question/detail.json", { { "questionId", "Q-AS-2" } })["result"]; } },
        { "a post as another user", "topic/create.json", topicJson("T-AS-1", tangTang),
            [&] { return get("topic/detail.json", { { "topicId", "T-AS-1" } })["result"]; } },
        { "an answer as another user", "answer/create.json",
            Json { { "answerId", "A-AS-1" }, { "questionId", kTrustOpenQuestion }, { "content", "试试安抚奶嘴" }, { "user", tangTang } },
            [&] {
                // The answer is looked up in the list of its question, by the id it was created
                // with.
                const Json answers = get("answer/list.json", { { "questionId", kTrustOpenQuestion } });
                for (const Json& row : answers["result"])
                    if (row.value("answerId", "") == "A-AS-1")
                        return row;
                // Not found gives null, which the check for an object in the loop reports.
                return Json();
            } },
    };
    for (const Case& c : cases) {
        // Sent as the default user whatever the body says, so the expected owner is the same for
        // every row.
        ASSERT_EQ(code(post(c.path, { { "jsonContent", c.sent.dump() } })), 0) << c.what;
        Json made = c.made();
        ASSERT_TRUE(made.is_object()) << c.what << ": " << made.dump();
        // A post's detail holds the row under "topic", while questions and answers are the row
        // itself, so both shapes are taken here.
        Json user = made.contains("topic") ? made["topic"].value("user", Json()) : made.value("user", Json());
        EXPECT_EQ(user.value("uid", int64_t(0)), kTrustDemoUser) << c.what << ": " << made.dump().substr(0, 300);
        // The nickname belonging to the account is expected, not the one that was sent.
        EXPECT_EQ(user.value("nickname", ""), "小雨妈妈") << c.what;
    }
}

// A user's mail, binding and orders are read only with her token, and an
// order only by its buyer.
TEST_F(MemoryRoutesTest, PrivateThingsAreReadOnlyWithTheirOwnersToken)
{
    struct Case {
        const char* what;
        std::string path;
        Params params;
    };
    // The parameters carry neither uid nor token. The loop sends each row three times and varies
    // only those.
    const Case cases[] = {
        { "her mail", "follow/mail/list.json", { { "queryUid", "100872" } } },
        { "her conversations", "follow/list2.json", {} },
        { "her binding", "user/pay/get.json", {} },
        { "her orders", "shopOrder/list.json", { { "paymentStatus", "1" } } },
        { "her order", "shopOrder/detail.json", { { "orderId", "SO1612020220" } } },
    };
    for (const Case& c : cases) {
        // rfind with position 0 is a test for a prefix: "follow/mail/list.json" is read as the
        // demo user, "shopOrder/list.json" and "user/pay/get.json" as the buyer.
        const int64_t owner = c.path.rfind("follow/", 0) == 0 ? kTrustDemoUser : kTrustBuyer;
        EXPECT_EQ(code(bare("GET", c.path, c.params, owner)), -403) << c.what << ", without a token";
        // A copy, so that the guest's token does not reach the last request of the row, which must
        // go out with the owner's.
        Params withGuest = c.params;
        withGuest.emplace_back("token", kTrustGuestToken);
        EXPECT_EQ(code(get(c.path, withGuest, owner)), -403) << c.what << ", with the guest's token";
        // The same path and parameters succeed here, so the two refusals above can only come from
        // the token.
        EXPECT_EQ(code(get(c.path, c.params, owner)), 0) << c.what << ", with hers";
    }
    // Her token is good for her uid, so this gets past the -403 check and is refused for the order
    // itself.
    EXPECT_EQ(code(get("shopOrder/detail.json", { { "orderId", "SO1612020220" } }, kTrustDemoUser)), -501) << "another buyer's order";
    // Compares the account alone, with an empty text as fallback, so it holds whether she has no
    // binding or a different one.
    EXPECT_NE(get("user/pay/get.json", {}, kTrustDemoUser).value("result", Json::object()).value("account", ""), "13812345678")
        << "another's binding is not hers";
}

} // namespace
