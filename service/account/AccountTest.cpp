/*
 * Checks who counts as the current user, what importing and guest registration do to the stored
 * accounts, when the device token is sent, and the texts derived from an account. The current user
 * follows from the "uid" in UserDefaults together with a stored row of that uid, so most tests
 * prepare both. Registration tests start a request, wait for its reply and move the test loop's
 * time by hand to reach the retries. Callback counts are kept in the fixture's Registration,
 * because one registration may report several failures before its single success.
 */
#include "service/account/Account.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOAppDelegateServices.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

using devservice::Reply;
using platform::Date;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;

namespace {

constexpr const char* kRegPath = "/rest/guest/reg.json";
constexpr const char* kDeviceTokenPath = "/rest/user/deviceToken/update.json";

// Reads the bytes unchanged. A file that cannot be opened gives an empty text, so a "-wal" file
// that does not exist simply holds nothing to find.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts rather than flags, since a registration with retries calls the failure handler once per
// failed try and the tests check the exact number.
struct Registration {
    int successes = 0;
    int failures = 0;
    Account::Ptr account;
    std::optional<platform::Error> lastError;
};

class AccountTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // Birthdays are parsed and printed by the local calendar day, so the zone is fixed. It is
        // a shared default, which is why TearDown resets it for later tests.
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    }
    void TearDown() override
    {
        platform::TimeZone::resetDefault();
        ZAVOServiceTestFixture::TearDown();
    }
    Context& context() { return Context::defaultContext(); }
    Account::Ptr insertAccount(int32_t uid, const char* nickname = "", int16_t isGuest = 0)
    {
        auto a = context().insert<Account>();
        a->setUid(uid);
        a->setNickname(nickname);
        a->setIsGuest(isGuest);
        return a;
    }
    // Returns without waiting: the handlers write to the fixture's reg later, while the test
    // drives the loop. Passing nullopt covers a device without an id.
    void registerGuest(std::optional<std::string> deviceId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F")
    {
        Account::getGuestAccountWithDeviceId(
            deviceId,
            [this](const Account::Ptr& account) {
                ++reg.successes;
                reg.account = account;
            },
            [this](const platform::Error& error) {
                ++reg.failures;
                reg.lastError = error;
            });
    }
    static Reply serverDown() { return Reply(503, "text/html", "<html>维护中</html>"); }
    // The uid, nickname and token that this sample holds are repeated as literals in the tests
    // below, so the two must change together.
    std::string sampleRegistration() { return fileText(sampleData() / "rest" / "guest" / "reg.json"); }

    Registration reg;
};

// A stored row with uid 0 must not match the absence of a saved uid. With no current user the
// caller counts as a guest, and the member ends that once her uid is saved and her row exists.
TEST_F(AccountTest, NoCurrentUserWithoutAUid)
{
    EXPECT_FALSE(Account::me());
    EXPECT_TRUE(Account::isGuestAccount());

    // A row without a uid is nobody's current account.
    auto anonymous = insertAccount(0, "无名");
    EXPECT_FALSE(Account::me());
    EXPECT_FALSE(anonymous->isMe());
    EXPECT_TRUE(Account::isGuestAccount());

    auto member = insertAccount(321, "小鱼妈妈");
    Account::initUserDefaultWithUid(321, "t-321");
    EXPECT_EQ(Account::me(), member);
    EXPECT_TRUE(member->isMe());
    EXPECT_FALSE(anonymous->isMe());
    EXPECT_FALSE(Account::isGuestAccount());
    EXPECT_EQ(Account::account(321), member);
    EXPECT_FALSE(Account::account(322));
}

TEST_F(AccountTest, TempAccountIsTheCurrentGuest)
{
    auto& defaults = UserDefaults::standard();
    // Both settings must be in place before makeTempAccount, which copies them into the new
    // account as its birthday and city.
    defaults.setString("baby_birthday", "2015年03月02日");
    defaults.setString("location", "浙江省-杭州市");

    auto guest = Account::makeTempAccount();
    ASSERT_TRUE(guest);
    EXPECT_EQ(guest->uid(), 1000);
    EXPECT_EQ(guest->isGuest(), 1);
    EXPECT_EQ(guest->userType(), 0);
    EXPECT_EQ(guest->token(), kGuestToken);
    EXPECT_EQ(guest->city(), "浙江省-杭州市");
    ASSERT_TRUE(guest->babyBirthday());
    EXPECT_EQ(guest->formattedBirthday(), "2015年03月02日");

    EXPECT_EQ(defaults.stringForKey("uid"), "1000");
    EXPECT_EQ(defaults.stringForKey("token"), kGuestToken);
    EXPECT_EQ(Account::me(), guest);
    EXPECT_EQ(Account::guestAccount(), guest);
    EXPECT_TRUE(Account::isGuestAccount());

    // Written through, so a restart finds the current user and the switches.
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("uid"), "1000");
    for (const char* sharing : { "postAsk", "postAnswer", "postThank", "postAccept" })
        EXPECT_TRUE(defaults.boolForKey(sharing)) << sharing;
}

TEST_F(AccountTest, LoginTokenStaysOutOfTheSettingsFileAndTheStore)
{
    const std::string secret = "9dfc1af9cdb31915f8b1c86ed0d09a53";
    auto member = context().importFromObject<Account>(Json { { "uid", 321 }, { "token", secret },
        { "nickname", "小鱼妈妈" }, { "password", "hunter2" } });
    Account::initUserDefaultWithUid("321", secret);
    EXPECT_EQ(member->token(), secret);
    EXPECT_EQ(member->password(), "") << "passwords are never imported";
    // The save has to come before the files are read, otherwise the store would not yet hold the
    // member's row and the search would say little.
    ASSERT_TRUE(context().save());

    EXPECT_EQ(fileText(platform::Folders::settingsFile()).find(secret), std::string::npos);
    // A recent write may still sit in the write-ahead file next to the store, so both files are
    // searched.
    for (const char* suffix : { "", "-wal" })
        EXPECT_EQ(fileText(Context::defaultStorePath().string() + suffix).find(secret), std::string::npos) << suffix;

    // After a restart the current user's token comes from the keychain.
    Context::resetDefaultContext();
    UserDefaults::standard().reload();
    auto reloaded = Account::me();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->nickname(), "小鱼妈妈");
    EXPECT_EQ(reloaded->token(), secret);
}

// Both ends of the range count: 10000 and 20000 are system users, 9999 and 20001 are not. The
// local guest's uid 1000 lies outside it.
TEST_F(AccountTest, SystemUsersAreTheTenThousands)
{
    for (auto [uid, system] : { std::pair { 9999, false }, { 10000, true }, { 15000, true }, { 20000, true },
             { 20001, false }, { 1000, false } })
        EXPECT_EQ(insertAccount(uid)->isSystemUser(), system) << uid;
}

TEST_F(AccountTest, ImportingAUserNeverDisturbsTheCurrentOne)
{
    auto me = insertAccount(321, "我的昵称");
    Account::initUserDefaultWithUid("321", "t-321");

    // The JSON null (or no object at all) links a placeholder; "uid" stays.
    for (const Json& missing : { Json(nullptr), Json("x"), Json::array() }) {
        // The placeholder looks like the account of makeTempAccount, uid 1000 and guest, but
        // unlike that call it must not save its uid as the current one.
        auto placeholder = context().importFromObject<Account>(missing);
        ASSERT_TRUE(placeholder) << missing.dump();
        EXPECT_NE(placeholder, me);
        EXPECT_EQ(placeholder->uid(), 1000);
        EXPECT_EQ(placeholder->isGuest(), 1);
    }
    EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "321");
    EXPECT_EQ(Account::me(), me);

    // A copy of the current user gives the current account, unchanged.
    auto same = context().importFromObject<Account>(Json { { "uid", 321 }, { "nickname", "别的昵称" } });
    EXPECT_EQ(same, me);
    EXPECT_EQ(me->nickname(), "我的昵称");

    // Anyone else: one row per uid, updated by later imports.
    auto other = context().importFromObject<Account>(Json { { "uid", 42 }, { "nickname", "甲" } });
    // The uid arrives as a text this time and must still find the row stored under the number 42;
    // otherwise a second row would appear and the count below would be 2.
    auto again = context().importFromObject<Account>(Json { { "uid", "42" }, { "nickname", "乙" } });
    EXPECT_EQ(again, other);
    EXPECT_EQ(other->nickname(), "乙");
    EXPECT_EQ(context().count<Account>(key("uid") == 42), 1u);
}

TEST_F(AccountTest, GuestRegistrationGivesUpAfterThreeFailuresWithTheLocalGuest)
{
    server.route("POST", kRegPath, serverDown());
    auto local = Account::makeTempAccount();
    int replacements = 0;
    auto replaced = platform::NotificationCenter::defaultCenter().observe(Account::kAccountsReplacedNotification,
        [&](const platform::Notification&) { ++replacements; });
    registerGuest();

    // Each pass waits for one failure, then moves time to 19, where no new request may have gone
    // out, and by 1 more to 20, where the timer fires. The first three passes of the timer's work
    // send requests; the firing after the third failure hands over the local guest instead.
    for (int tries = 1; tries <= 3; ++tries) {
        ASSERT_TRUE(wait([&] { return reg.failures == tries; })) << tries;
        EXPECT_EQ(server.requestCount(kRegPath), size_t(tries));
        EXPECT_EQ(reg.successes, 0);
        loop().advance(19);
        EXPECT_EQ(server.requestCount(kRegPath), size_t(tries));
        loop().advance(1);
    }
    EXPECT_EQ(reg.successes, 1) << "the fourth firing gives up";
    EXPECT_EQ(reg.account, local);
    EXPECT_EQ(server.requestCount(kRegPath), 3u);
    EXPECT_EQ(server.lastRequest(kRegPath)->param("deviceId"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(server.lastRequest(kRegPath)->param("uid"), "1000");
    EXPECT_EQ(server.lastRequest(kRegPath)->param("token"), kGuestToken);

    // Time enough for ten more intervals of 20: unchanged counts show that the timer is gone.
    loop().advance(200);
    loop().runUntilIdle();
    EXPECT_EQ(reg.successes, 1);
    EXPECT_EQ(reg.failures, 3);
    EXPECT_EQ(server.requestCount(kRegPath), 3u);
    EXPECT_EQ(replacements, 0) << "the local guest stays";
}

TEST_F(AccountTest, RegisteredGuestReplacesEveryCachedAccount)
{
    auto& defaults = UserDefaults::standard();
    defaults.setString("location", "上海市-上海市");
    defaults.setString("baby_birthday", "2016年01月20日");
    defaults.setInteger("baby_gender", 2);
    Account::makeTempAccount();
    insertAccount(42, "别人");
    // The replies are used in order, so the first try fails and the retry at 20 registers the
    // guest.
    server.route("POST", kRegPath, std::vector<Reply> { serverDown(), Reply::json(sampleRegistration()) });
    // Rows that named a replaced account hear of it once the success ran.
    std::vector<int> successesWhenReplaced;
    // Stores the success count at the moment of each notification. The expected single 1 tells
    // both that it was posted once and that the success handler had already run; a 0 would mean it
    // came too early.
    auto replaced = platform::NotificationCenter::defaultCenter().observe(Account::kAccountsReplacedNotification,
        [&](const platform::Notification&) { successesWhenReplaced.push_back(reg.successes); });

    registerGuest(std::nullopt);
    ASSERT_TRUE(wait([&] { return reg.failures == 1; }));
    EXPECT_EQ(server.lastRequest(kRegPath)->param("deviceId"), "") << "no id: an empty text";
    loop().advance(20);
    ASSERT_TRUE(wait([&] { return reg.successes == 1; }));

    ASSERT_TRUE(reg.account);
    EXPECT_EQ(reg.account->uid(), 230871);
    EXPECT_EQ(reg.account->nickname(), "游客230871");
    EXPECT_EQ(reg.account->city(), "上海市-上海市");
    EXPECT_EQ(reg.account->formattedBirthday(), "2016年01月20日");
    EXPECT_EQ(reg.account->babyGender(), 2) << "the stored gender is the baby's";
    EXPECT_EQ(reg.account->gender(), 0) << "the user's own, as registered";
    EXPECT_EQ(reg.account->token(), "5f0c2b9e7d1a4c3e8b6f2a9d0e7c4b1a");
    // The temporary guest and user 42 are both gone; only the registered guest is left.
    EXPECT_EQ(context().count<Account>(), 1u);
    EXPECT_EQ(Account::me(), reg.account);
    EXPECT_EQ(defaults.stringForKey("uid"), "230871");
    EXPECT_EQ(defaults.stringForKey("token"), "5f0c2b9e7d1a4c3e8b6f2a9d0e7c4b1a");

    loop().advance(100);
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(kRegPath), 2u) << "the timer stopped";
    EXPECT_EQ(reg.successes, 1);
    EXPECT_EQ(reg.failures, 1);
    EXPECT_EQ(successesWhenReplaced, std::vector<int> { 1 });
}

TEST_F(AccountTest, GuestRegistrationStopsWhenTheUserLogsInMeanwhile)
{
    server.route("POST", kRegPath, serverDown());
    Account::makeTempAccount();
    registerGuest();
    ASSERT_TRUE(wait([&] { return reg.failures == 1; }));

    // The login falls between the first failure and the retry. The firing at 20 finds a member as
    // the current user, reports her account as the success and sends no second request.
    auto member = insertAccount(555, "已登录");
    Account::initUserDefaultWithUid(555, "t-555");
    loop().advance(20);
    EXPECT_EQ(reg.successes, 1);
    EXPECT_EQ(reg.account, member);
    EXPECT_EQ(server.requestCount(kRegPath), 1u);
}

TEST_F(AccountTest, RegistrationThatArrivesAfterALoginChangesNothing)
{
    server.route("POST", kRegPath, Reply::json(sampleRegistration()));
    // Holding the reply lets the login happen while the request is under way. Waiting for the held
    // request first makes sure it reached the server before the user changed.
    server.hold("POST", kRegPath);
    Account::makeTempAccount();
    registerGuest();
    ASSERT_TRUE(wait([&] { return server.heldCount() == 1; }));

    auto member = insertAccount(555, "已登录");
    Account::initUserDefaultWithUid(555, "t-555");
    server.releaseAll();
    // Neither handler runs for a reply that comes too late, so the vanished timer is the one sign
    // that it was handled.
    ASSERT_TRUE(wait([&] { return loop().pendingTimerCount() == 0; })) << "the reply stops the timer";
    EXPECT_EQ(reg.successes + reg.failures, 0);
    EXPECT_EQ(Account::me(), member);
    EXPECT_FALSE(Account::account(230871));

    loop().advance(60);
    EXPECT_EQ(server.requestCount(kRegPath), 1u) << "the timer stopped";
}

// This call makes a single request without retries. By status_type, stage 1 and 0 leave out the
// birthday and gender, 2 takes the birthday alone, and 3 takes both. The saved baby_gender is
// checked through gender() here, not babyGender().
TEST_F(AccountTest, OneRegistrationFitsTheAccountToTheLifeStage)
{
    server.route("POST", kRegPath, Reply::json(sampleRegistration()));
    auto& defaults = UserDefaults::standard();
    defaults.setString("baby_birthday", "2016年01月20日");
    defaults.setInteger("baby_gender", 1);

    struct Case {
        int stage;
        bool birthday;
        int16_t gender;
    };
    for (Case c : { Case { 1, false, 0 }, Case { 2, true, 0 }, Case { 3, true, 1 }, Case { 0, false, 0 } }) {
        defaults.setInteger("status_type", c.stage);
        // Each round needs a fresh temporary guest, since truncate at the end of the round before
        // removed all accounts.
        Account::makeTempAccount();
        Account::Ptr registered;
        int failures = 0;
        Account::retrieveGuestAccountWithDeviceId(
            "dev-1", [&](const Account::Ptr& a) { registered = a; }, [&](const platform::Error&) { ++failures; });
        // Waiting for either outcome lets a failure end the wait at once, and the next check then
        // names the stage.
        ASSERT_TRUE(wait([&] { return registered || failures; }));
        ASSERT_TRUE(registered) << c.stage;
        EXPECT_EQ(registered->babyBirthday().has_value(), c.birthday) << c.stage;
        EXPECT_EQ(registered->gender(), c.gender) << c.stage;
        EXPECT_EQ(Account::me(), registered);
        EXPECT_EQ(defaults.stringForKey("uid"), "230871");
        context().truncate<Account>();
    }

    // A reply that names no user is a failure, not an account.
    server.route("POST", kRegPath, Reply::envelope(R"({"nickname":"?"})"));
    // Saves uid 1000 over the 230871 left by the loop, so the last check can tell that the failed
    // reply did not change the current user.
    Account::makeTempAccount();
    std::optional<platform::Error> error;
    Account::retrieveGuestAccountWithDeviceId(
        "dev-1", [](const Account::Ptr&) { FAIL(); }, [&](const platform::Error& e) { error = e; });
    ASSERT_TRUE(wait([&] { return error.has_value(); }));
    EXPECT_EQ(defaults.stringForKey("uid"), "1000");
}

TEST_F(AccountTest, DeviceTokenIsUploadedOnceForACurrentUser)
{
    auto& defaults = UserDefaults::standard();
    server.serveFiles(sampleData());

    // Nothing to send: no token, already sent, or nobody current.
    defaults.setBool("should_not_upload_device_token", false);
    // Each of the three calls lacks just one condition: first the token, then a cleared flag, then
    // a saved uid. The request count covers all paths, so nothing at all may have been sent.
    Account::makeTempAccount();
    ZAVOAppDelegateServices::uploadDeviceToken();
    defaults.setString("deviceToken", "a1b2c3d4e5f6");
    defaults.setBool("should_not_upload_device_token", true);
    Account::me()->uploadDeviceToken();
    defaults.setBool("should_not_upload_device_token", false);
    defaults.removeObjectForKey("uid");
    ZAVOAppDelegateServices::uploadDeviceToken();
    EXPECT_EQ(server.requestCount(), 0u);

    // A failed upload is dropped and tried again next time.
    Account::initUserDefaultWithUid("1000", kGuestToken);
    server.route("POST", kDeviceTokenPath, serverDown());
    Account::me()->uploadDeviceToken();
    ASSERT_TRUE(wait([&] { return transportFailures() == 1; }));
    EXPECT_FALSE(defaults.boolForKey("should_not_upload_device_token"));

    // With the failing route gone, the sample files served since the start of the test answer the
    // upload. The flag turns true only after this success, which stops later uploads.
    server.removeRoute("POST", kDeviceTokenPath);
    ZAVOAppDelegateServices::uploadDeviceToken();
    ASSERT_TRUE(wait([&] { return defaults.boolForKey("should_not_upload_device_token"); }));
    EXPECT_EQ(server.lastRequest(kDeviceTokenPath)->param("deviceToken"), "a1b2c3d4e5f6");
    defaults.reload();
    EXPECT_TRUE(defaults.boolForKey("should_not_upload_device_token")) << "written through";
}

TEST_F(AccountTest, DerivedTexts)
{
    auto& defaults = UserDefaults::standard();
    auto account = insertAccount(77);
    EXPECT_EQ(account->formattedBirthday(), "备孕中");
    EXPECT_EQ(account->relativeBirthday(), "备孕中");

    // Thirty days ahead of the test clock, 30 * 86400 seconds. The expected texts come from the
    // same date helpers, so no fixed date is needed.
    Date dueDate(clock->now() + 30 * 86400);
    account->setBabyBirthday(dueDate);
    defaults.setInteger("status_type", 2);
    EXPECT_EQ(account->relativeBirthday(), NSDateZAVOAdditions::relativeBirthday(dueDate));
    EXPECT_NE(account->relativeBirthday(), "备孕中");
    // Only the relative text follows the stage: at 1 it falls back to the text used without a
    // birthday, while the formatted text still shows the date.
    defaults.setInteger("status_type", 1);
    EXPECT_EQ(account->relativeBirthday(), "备孕中") << "the device's stage decides";
    EXPECT_EQ(account->formattedBirthday(), NSDateZAVOAdditions::formattedBirthday(dueDate));

    account->setLevel(3);
    EXPECT_EQ(account->levelString(), "Lv.3 ");
}

TEST_F(AccountTest, SortedAccounts)
{
    auto a = insertAccount(1, "a");
    auto b = insertAccount(2, "b");
    auto c = insertAccount(3, "c");
    a->setCoins(5);
    b->setCoins(20);
    c->setCoins(5);
    // Sorted by coins from high to low: b with 20 comes first, and a and c, tied at 5, keep the
    // order in which they were passed.
    auto sorted = Account::getSortedAccountWithSortDescriptor({ "coins", false }, { a, c, b });
    EXPECT_EQ(sorted, (std::vector<Account::Ptr> { b, a, c }));
}

} // namespace
