/*
 * Checks Account's profile, photo, coin, search and report calls against the fixture's test
 * server. SetUp stores a row for uid 100231 and makes it the current user, so the same object
 * serves as sender, as target of merged replies and as the place where upload addresses land. The
 * tests change that row, start a call, wait for its callback or, where there is none, for the
 * request count, and then compare the sent parameters and the row. Its starting values, such as
 * the old avatar address, show what a failed or partial reply must leave alone.
 */
#include "service/account/Account.h"

#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/support/additions/NSDateISOString.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using entitytest::asTexts;
using entitytest::day;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;

namespace {

class AccountProfileTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // The row carries the same uid as the login stored below, which is how Account::me() comes
        // to return this very object.
        me = Context::defaultContext().insert<Account>();
        me->setUid(100231);
        me->setNickname("小雨妈妈");
        me->setCoins(80);
        me->setProfileImage("http://127.0.0.1:8090/images/avatars/old.jpg");
        // The token text is checked again in PhotoUploads as the "token" part of the form.
        Account::initUserDefaultWithUid("100231", "tok-100231");
    }
    // Ends only this helper on a timeout; the test goes on to its own checks.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    Account::Ptr me;
    // One entry for each run of the encoder, so a test sees both the quality asked for and how
    // often it was asked.
    std::vector<double> qualitiesAsked;
    // The returned function holds the fixture by pointer and may be used only while the test runs.
    Account::JpegEncoder encoder()
    {
        return [this](double quality) {
            qualitiesAsked.push_back(quality);
            // The length is given explicitly: 4 bytes, 12 characters including the blanks, and 2
            // bytes make 18. PhotoUploads expects exactly these bytes back.
            return std::string("\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9", 18);
        };
    }
};

// Both rows work on the same account, one after the other, so each sets the fields its expectation
// depends on instead of counting on defaults.
TEST_F(AccountProfileTest, ProfileUpdateParameters)
{
    struct Case {
        const char* name;
        std::function<void(Account&)> set;
        Json expected;
    };
    const Case cases[] = {
        { "no city, no birthday: no city, null birthday, no baby gender",
            [](Account& a) {
                // Clears city and birthday explicitly. The expected set then has no city and no
                // babyGender key, while babyBirthday is present as an empty text.
                a.setCity(std::nullopt);
                a.setBabyBirthday(std::nullopt);
                a.setGender(2);
            },
            { { "gender", 2 }, { "nickname", "小雨妈妈" }, { "babyBirthday", "" } } },
        { "city and birthday",
            [](Account& a) {
                a.setCity("上海市-上海市");
                a.setBabyBirthday(day("2025-03-18"));
                a.setBabyGender(1);
                a.setGender(1);
            },
            { { "gender", 1 }, { "nickname", "小雨妈妈" }, { "babyBirthday", "2025-03-18" }, { "babyGender", 1 },
                { "city", "上海市-上海市" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*me);
        server.route("POST", "/rest/user/profile/set.json", ok(nullptr));
        Outcome o;
        Account::Ptr got;
        me->syncUpdateWithSuccessBlock(
            [&](const Account::Ptr& a) {
                got = a;
                ++o.successes;
            },
            o.failure());
        run(o);
        // Also proves success: after a failure got would still be null. Equal pointers mean that
        // the callback received the account itself and not a copy.
        EXPECT_EQ(got, me);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/profile/set.json")), asTexts(c.expected));
    }
    // Either callback may be left out.
    server.clearRequests();
    // No callback means no Outcome to wait for, so the request count is the sign that the call
    // went out. It had to be cleared first because the two rows above posted to the same path.
    me->syncUpdateWithSuccessBlock(nullptr, nullptr);
    ASSERT_TRUE(wait([&] { return server.requestCount("/rest/user/profile/set.json") == 1; }));
}

// The two stage updates take no callbacks, so each step waits for the number of requests the
// server has seen.
TEST_F(AccountProfileTest, QuietStageUpdates)
{
    server.route("POST", "/rest/user/profile/set.json", ok(nullptr));
    me->setBabyBirthday(std::nullopt);
    me->syncUpdateGuestDeliverStatus();
    me->setGender(2);
    me->syncUpdateGuestHaveBabyStatus();
    // Two calls were made but one request is expected. Its gender parameter shows that it came
    // from the have-baby update, since the delivery update sends a birthday only.
    ASSERT_TRUE(wait([&] { return server.requestCount("/rest/user/profile/set.json") == 1; }));
    // Without a birthday the delivery update sends nothing at all.
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/profile/set.json")),
        asTexts({ { "gender", 2 }, { "babyBirthday", "" } }));

    me->setBabyBirthday(day("2026-11-02"));
    me->setBabyGender(2);
    // Starts the count at 0 again. It is not cleared between the next two calls, which is why the
    // second wait is for 2.
    server.clearRequests();
    me->syncUpdateGuestDeliverStatus();
    ASSERT_TRUE(wait([&] { return server.requestCount("/rest/user/profile/set.json") == 1; }));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/profile/set.json")), asTexts({ { "babyBirthday", "2026-11-02" } }));
    me->syncUpdateGuestHaveBabyStatus();
    ASSERT_TRUE(wait([&] { return server.requestCount("/rest/user/profile/set.json") == 2; }));
    // With a birthday set, the baby's gender joins the parameters; in the first half of the test
    // it was absent.
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/profile/set.json")),
        asTexts({ { "gender", 2 }, { "babyBirthday", "2026-11-02" }, { "babyGender", 2 } }));
}

TEST_F(AccountProfileTest, PhotoUploads)
{
    // upload and stored hide which method and which field a row is about, so one loop can check
    // avatar and background alike.
    struct Case {
        const char* name;
        const char* path;
        double quality;
        std::function<void(Account&, Account::JpegEncoder, Outcome&)> upload;
        std::function<std::string(const Account&)> stored;
    };
    const Case cases[] = {
        { "avatar", "/rest/user/avatar/set.json", 0.3,
            [](Account& a, Account::JpegEncoder e, Outcome& o) { a.uploadAvatar(e, o.success(), o.failure()); },
            [](const Account& a) { return a.profileImage(); } },
        { "background", "/rest/user/profile/set/bg.json", 0.7,
            [](Account& a, Account::JpegEncoder e, Outcome& o) { a.uploadBGImage(e, o.success(), o.failure()); },
            [](const Account& a) { return a.bgImageUrl(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would still hold the 0.3 of the avatar row when the
        // background row compares it.
        qualitiesAsked.clear();
        server.route("POST", c.path, ok("http://127.0.0.1:8090/images/profile/new.jpg"));
        Outcome o;
        c.upload(*me, encoder(), o);
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(c.stored(*me), "http://127.0.0.1:8090/images/profile/new.jpg");
        // Comparing with a list of one also fails if the encoder ran twice or not at all.
        EXPECT_EQ(qualitiesAsked, std::vector<double> { c.quality });

        auto request = server.lastRequest(c.path);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(request->param("uid"), "100231");
        EXPECT_EQ(request->param("token"), "tok-100231");
        // The photo is looked up as a part of the multipart form; uid and token above are read as
        // plain parameters of the same request.
        const devservice::Part* file = request->part("newFile");
        ASSERT_TRUE(file);
        EXPECT_EQ(file->filename, "avatar.jpg");
        EXPECT_EQ(file->contentType, "image/jpeg");
        EXPECT_EQ(file->content, std::string("\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9", 18));
    }
}

// A failed upload must be reported as one, and must not store an address.
TEST_F(AccountProfileTest, UploadFailures)
{
    // code and message describe the expected error. A null message, used by the HTTP row, skips
    // both checks, so its code 0 is only a filler.
    struct Case {
        const char* name;
        devservice::Reply reply;
        long code;
        const char* message;
    };
    // The first row is the telling one: it has a result that looks like a good address, but code
    // -403 must keep it from being stored.
    const Case cases[] = {
        { "service error with a result", devservice::Reply::json(R"({"code":-403,"result":"http://h/x.jpg"})"), -403,
            "帐号验证失败" },
        { "service error without a result", entitytest::serviceError(-502), -502, "服务器IO错误" },
        { "reply that is no object", devservice::Reply::json("[1,2]"), platform::Error::kBadServerResponse, "" },
        { "reply that is null", devservice::Reply::json("null"), platform::Error::kBadServerResponse, "" },
        { "HTTP failure", devservice::Reply(500, "text/plain", "down"), 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use the avatar path; the reply handling lies in uploadPhoto, which the
        // background upload goes through as well.
        server.route("POST", "/rest/user/avatar/set.json", c.reply);
        Outcome o;
        me->uploadAvatar(encoder(), o.success(), o.failure());
        run(o);
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.successes, 0);
        if (c.message) {
            EXPECT_EQ(o.error->code, c.code);
            EXPECT_EQ(o.error->localizedDescription(), c.message);
        }
        // The address from SetUp. It is not reset between rows, so one wrongly stored address
        // would show here.
        EXPECT_EQ(me->profileImage(), "http://127.0.0.1:8090/images/avatars/old.jpg");
    }
}

// The asked uid is the current user's, so the reply is merged into the existing row. Empty, null
// and missing members must keep what is stored, and the others must replace it.
TEST_F(AccountProfileTest, OwnProfileMergesFieldByField)
{
    me->setCity("浙江省-杭州市");
    me->setMedalIdListStr("1,2");
    // The reply below has no questionCount at all, so the 6 covers the case of a missing key.
    me->setQuestionCount(6);
    Json reply = {
        { "uid", 100231 },
        { "nickname", "" },                // empty text: kept
        { "city", nullptr },               // null: kept
        { "medalIdListStr", Json::array() }, // empty array: kept
        { "coins", "120" },                // numeric text: taken
        { "zcoins", 15 },
        { "answerCount", 18 },
        { "userType", 1 },
        { "babyBirthday", "2025-03-18 00:00:00" },
        { "babyGender", 2 },
        { "bgImageUrl", "http://127.0.0.1:8090/images/profile/bg1.jpg" },
        { "followStatus", 2 },             // not among the merged fields
    };
    server.route("GET", "/rest/user/profile/view.json", ok(reply));
    Outcome o;
    Account::Ptr got;
    Account::retrieveProfileWithUid(100231,
        [&](const Account::Ptr& a) {
            got = a;
            ++o.successes;
        },
        o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/profile/view.json")), asTexts({ { "queryUid", 100231 } }));
    // Merging hands back the existing object; the checks on me below therefore read what the reply
    // changed.
    ASSERT_EQ(got, me);
    EXPECT_EQ(me->nickname(), "小雨妈妈");
    EXPECT_EQ(me->city(), "浙江省-杭州市");
    EXPECT_EQ(me->medalIdListStr(), "1,2");
    EXPECT_EQ(me->questionCount(), 6);
    EXPECT_EQ(me->coins(), 120);
    EXPECT_EQ(me->zcoins(), 15);
    EXPECT_EQ(me->answerCount(), 18);
    EXPECT_EQ(me->userType(), 1);
    // The reply's text has a time of midnight and the expected one has none; both must give the
    // same date.
    EXPECT_EQ(me->babyBirthday(), NSDateISOString::dateFromISOString("2025-03-18"));
    EXPECT_EQ(me->babyGender(), 2);
    EXPECT_EQ(me->bgImageUrl(), "http://127.0.0.1:8090/images/profile/bg1.jpg");
    // The reply says 2, but followStatus is not in the merge list, so the row keeps 0.
    EXPECT_EQ(me->followStatus(), 0);
    // A second row for this uid would mean that the reply had been imported beside the current
    // user instead of merged.
    EXPECT_EQ(Context::defaultContext().count<Account>(platform::store::key("uid") == 100231), 1u);
}

TEST_F(AccountProfileTest, AnotherUsersProfileIsImported)
{
    // A uid other than 100231 takes the import path, where followStatus is taken over although the
    // merge would ignore it.
    server.route("GET", "/rest/user/profile/view.json",
        ok({ { "uid", 100458 }, { "nickname", "糖糖麻麻" }, { "followStatus", 1 }, { "coins", 3420 } }));
    Outcome o;
    Account::Ptr got;
    Account::retrieveProfileWithUid(100458,
        [&](const Account::Ptr& a) {
            got = a;
            ++o.successes;
        },
        o.failure());
    run(o);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->uid(), 100458);
    EXPECT_EQ(got->nickname(), "糖糖麻麻");
    EXPECT_EQ(got->followStatus(), 1);
    // Looking at someone else's profile must change neither who is current nor that user's row.
    EXPECT_EQ(Account::me(), me);
    EXPECT_EQ(me->nickname(), "小雨妈妈");
}

TEST_F(AccountProfileTest, CoinsAndSearchAndReport)
{
    server.route("GET", "/rest/user/profile/view.json", ok({ { "uid", 100231 }, { "coins", "120" } }));
    // Starts at -1 so that a callback that never ran cannot be mistaken for the 0 reported when
    // coins are missing.
    int64_t coins = -1;
    Outcome c;
    me->syncMyCoinsSuccess(
        [&](int64_t value) {
            coins = value;
            ++c.successes;
        },
        c.failure());
    run(c);
    EXPECT_EQ(coins, 120);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/profile/view.json")), asTexts({ { "queryUid", 100231 } }));

    struct SearchCase {
        Json reply;
        // No value stands for a successful search that found nobody, reported through success with
        // a null account.
        std::optional<int32_t> found;
    };
    // Covers an empty list, two hits where the last one (6) is returned, and a single hit with uid
    // 0 that counts as nobody.
    const SearchCase searches[] = {
        { Json::array(), std::nullopt },
        { Json::array({ { { "uid", 5 }, { "nickname", "甲" } }, { { "uid", 6 }, { "nickname", "乙" } } }), 6 },
        { Json::array({ { { "uid", 0 }, { "nickname", "无" } } }), std::nullopt },
    };
    for (const SearchCase& s : searches) {
        SCOPED_TRACE(s.reply.dump());
        server.route("GET", "/rest/user/search/uid.json", ok(s.reply));
        Outcome o;
        std::optional<int32_t> found;
        Account::retrieveProfileWithKeyWord(7'000'000'001,
            [&](const Account::Ptr& a) {
                // The account may be null here. The success is counted either way, otherwise run()
                // would wait in vain for the rows without a hit.
                if (a)
                    found = a->uid();
                ++o.successes;
            },
            o.failure());
        run(o);
        EXPECT_EQ(found, s.found);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/search/uid.json")), asTexts({ { "queryUid", 7'000'000'001 } }));
    }

    // The report is made on the other user's row, not on me, so toUid must be 103019 and not the
    // current user's 100231.
    auto reported = Context::defaultContext().insert<Account>();
    reported->setUid(103019);
    server.route("POST", "/rest/user/report.json", ok(nullptr));
    Outcome r;
    reported->reportWithContent("发广告", r.success(), r.failure());
    run(r);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/report.json")), asTexts({ { "toUid", 103019 }, { "content", "发广告" } }));
}

} // namespace
