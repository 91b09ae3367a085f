/*
 * Exercises Account's follow, block and rank list calls against the fixture's test server,
 * checking the request that went out, the callback that came back and what the store holds
 * afterwards. A test sets a route, makes the call with an Outcome's handlers, waits through run
 * and only then reads the results. SetUp first stores a current user, because the tagged lists
 * must treat her row differently from the others. Tables of cases run against one store within a
 * test, so accounts left by one case are still there for the next.
 */
#include "service/account/Account.h"
#include "service/account/AccountRankRow.h"

#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {


// Keys in extra win over the defaults, since update runs last. A user made without a counter
// stands for a reply that leaves it out.
Json user(int64_t uid, Json extra = Json::object())
{
    Json u = { { "uid", uid }, { "nickname", "用户" + std::to_string(uid) } };
    u.update(extra);
    return u;
}

class AccountRelationsTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // The row gets the same uid that initUserDefaultWithUid saves below; that match is what
        // makes Account::me() return it.
        me = context().insert<Account>();
        me->setUid(100231);
        Account::initUserDefaultWithUid("100231", "tok");
    }
    // ASSERT_TRUE leaves only this helper when the wait fails; the calling test goes on to its own
    // checks of the Outcome.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }
    Account::Ptr insert(int32_t uid, int16_t accountType = 0)
    {
        auto a = context().insert<Account>();
        a->setUid(uid);
        a->setAccountType(accountType);
        return a;
    }
    Account::Ptr me;
};

TEST_F(AccountRelationsTest, AFollowOrUnfollowTakesTheServicesRelation)
{
    // The account must be stored before the first follow: without a row there is no followStatus
    // for the reply or the guess to change.
    auto other = insert(100458);
    server.route("POST", "/rest/follow/create.json", ok(nullptr));
    server.route("POST", "/rest/follow/delete.json", ok(nullptr));
    // One follow or unfollow, waited for to the end. Success comes only after the profile reply
    // was handled, so followStatus is settled when it is read. The lambda returns a value, which
    // rules out the ASSERT macros inside it.
    auto step = [&](bool follow) {
        Outcome o;
        if (follow)
            Account::attentionUserWithUserUid(100458, o.success(), o.failure());
        else
            Account::deleteAttentionUserWithUserUid(100458, o.success(), o.failure());
        run(o);
        EXPECT_EQ(o.successes, 1);
        return other->followStatus();
    };
    // The profile, asked again after the change, gives the relation: 1
    // followed, 2 both ways (she follows back), 0 none.
    const char* const kProfile = "/rest/user/profile/view.json";
    auto profileSays = [&](int status) {
        server.route("GET", kProfile, ok(Json { { "uid", 100458 }, { "nickname", "豆豆妈" }, { "followStatus", status } }));
    };
    profileSays(2);
    EXPECT_EQ(step(true), 2) << "a fan followed: both ways";
    EXPECT_EQ(paramsOf(*server.lastRequest(kProfile)), asTexts({ { "queryUid", 100458 } }));
    profileSays(0);
    EXPECT_EQ(step(false), 0) << "a friend unfollowed: none, whatever she does";
    profileSays(1);
    EXPECT_EQ(step(true), 1);
    // The profile not to be had: a follow means at least followed, an
    // unfollow none.
    server.route("GET", kProfile, entitytest::serviceError(-1));
    // From here guessFollowStatus decides. A follow sets 1 only when the status is neither 1 nor
    // 2, so 1 stays 1 and the 2 set by hand survives; an unfollow gives 0 even when repeated; the
    // last follow raises 0 to 1.
    EXPECT_EQ(step(true), 1);
    other->setFollowStatus(2);
    EXPECT_EQ(step(true), 2);
    EXPECT_EQ(step(false), 0);
    EXPECT_EQ(step(false), 0);
    EXPECT_EQ(step(true), 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/follow/create.json")), asTexts({ { "toUid", 100458 } }));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/follow/delete.json")), asTexts({ { "toUid", 100458 } }));

    // A user who is not stored: success, and no row appears.
    Outcome unknown;
    // The profile route still fails, so nothing imports 555, and the guess returns early without
    // an account. keepHerRelationsInStep still makes a Follows row for the uid; the check below is
    // about Account rows.
    Account::attentionUserWithUserUid(555, unknown.success(), unknown.failure());
    run(unknown);
    EXPECT_EQ(unknown.successes, 1);
    EXPECT_FALSE(Account::account(555));
}

// The follow-up in followChanged hangs on the post's success, so a refused post reaches the
// failure handler with neither a profile request nor a guess, and the status of 1 stays.
TEST_F(AccountRelationsTest, FailedFollowKeepsTheStatus)
{
    auto other = insert(100458);
    other->setFollowStatus(1);
    server.route("POST", "/rest/follow/create.json", entitytest::serviceError(-1002));
    Outcome o;
    Account::attentionUserWithUserUid(100458, o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.error->localizedDescription(), "用户不存在");
    EXPECT_EQ(other->followStatus(), 1);
}

// The batch follows up each of its three uids with a profile request and counts down from 3, so
// the caller hears one success, not three. The block has no follow-up and passes its handlers
// straight to the post. The batch sends its uids as one comma text, the block a single number.
TEST_F(AccountRelationsTest, BatchFollowAndBlock)
{
    struct Case {
        const char* path;
        std::function<void(Outcome&)> call;
        Json params;
    };
    const Case cases[] = {
        { "/rest/follow/create/batch.json",
            [](Outcome& o) { Account::attentionUsersWithUsersUids("100458,100872,101305", o.success(), o.failure()); },
            { { "toUid", "100458,100872,101305" } } },
        { "/rest/follow/blacklist/add.json",
            [](Outcome& o) { Account::closeOffUserWithUserUid(103019, o.success(), o.failure()); },
            { { "toUid", 103019 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.route("POST", c.path, ok(nullptr));
        Outcome o;
        c.call(o);
        run(o);
        EXPECT_EQ(o.successes, 1);
        EXPECT_EQ(server.lastRequest(c.path)->method, "POST");
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.params));
    }
}

// The total list drops the 0 and keeps the text "3", which integerOf converts. Yesterday's list
// also drops user 3, whose missing counter reads as 0. The counsellor list passes no counter, so
// both rows stay. The expected uids are vectors, so the reply's order is checked as well.
TEST_F(AccountRelationsTest, CoinRanksKeepOnlyUsersWithCoins)
{
    struct Case {
        const char* name;
        const char* path;
        std::function<void(Account::AccountsSuccess, ZAVOFailure)> call;
        Json rows;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        { "total", "/rest/user/list.json", Account::retrieveTotalRankListSuccess,
            Json::array({ user(1, { { "coins", 10 } }), user(2, { { "coins", 0 } }), user(3, { { "coins", "3" } }) }),
            { 1, 3 } },
        { "yesterday", "/rest/user/list/yesterday.json", Account::retrieveYestdaylRankListSuccess,
            Json::array({ user(1, { { "coinsYesterday", 0 } }), user(2, { { "coinsYesterday", 7 } }), user(3) }), { 2 } },
        { "counsellors", "/rest/user/counsellor/list.json", Account::retrieveConsellerListSuccess,
            Json::array({ user(12001, { { "isCounsellor", true } }), user(10086) }), { 12001, 10086 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", c.path, ok(c.rows));
        Outcome o;
        std::vector<int32_t> got;
        // This success handler takes the accounts, so the test supplies its own and counts the
        // success by hand. It captures locals by reference, which is why run must finish within
        // the same pass of the loop.
        c.call(
            [&](const std::vector<Account::Ptr>& accounts) {
                for (auto& a : accounts)
                    got.push_back(a->uid());
                ++o.successes;
            },
            o.failure());
        run(o);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts({ { "pagesize", 100 } }));
    }
}

// Checks for every tag that a reply replaces the accounts of that tag and leaves another tag's
// account alone. Type 9 has no path of its own in gloriousPath, so it asks the bare folder, yet
// its accounts are still tagged 9.
TEST_F(AccountRelationsTest, TaggedRankLists)
{
    struct Case {
        const char* name;
        const char* path;
        int16_t tag;
        std::function<void(Outcome&)> call;
        Json params;
    };
    const Case cases[] = {
        { "newcomers", "/rest/user/medalNewTop/list.json", 1,
            [](Outcome& o) { Account::retrieveNewcomeListSuccess(o.success(), o.failure()); }, Json::object() },
        { "medal count", "/rest/user/medalCountTop/list.json", 2,
            [](Outcome& o) { Account::retrieveStarMotherListSuccess(o.success(), o.failure()); }, Json::object() },
        { "statistics 4", "/rest/user/tongji/answerList.json", 4,
            [](Outcome& o) { Account::retrieveAllGloriousWithType(4, o.success(), o.failure()); }, { { "pagesize", 1000 } } },
        { "statistics 5", "/rest/user/tongji/allAnswerList.json", 5,
            [](Outcome& o) { Account::retrieveAllGloriousWithType(5, o.success(), o.failure()); }, { { "pagesize", 1000 } } },
        { "statistics 6", "/rest/user/tongji/postList.json", 6,
            [](Outcome& o) { Account::retrieveAllGloriousWithType(6, o.success(), o.failure()); }, { { "pagesize", 1000 } } },
        { "statistics 7", "/rest/user/tongji/appreciationList.json", 7,
            [](Outcome& o) { Account::retrieveAllGloriousWithType(7, o.success(), o.failure()); }, { { "pagesize", 1000 } } },
        { "statistics 8", "/rest/user/tongji/allAppreciationList.json", 8,
            [](Outcome& o) { Account::retrieveAllGloriousWithType(8, o.success(), o.failure()); }, { { "pagesize", 1000 } } },
        { "statistics of an unknown type", "/rest/user/tongji/", 9,
            [](Outcome& o) { Account::retrieveAllGloriousWithType(9, o.success(), o.failure()); }, { { "pagesize", 1000 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uids are built from the tag to keep the roles apart: for tag 4, 904 is to be deleted,
        // 804 is to stay, and 704 and 604 come with the reply. No statistics rows name 904, so
        // importList does not spare it.
        auto sameTag = insert(900 + c.tag, c.tag);
        auto otherTag = insert(800 + c.tag, c.tag == 1 ? 2 : 1);
        // The current user was on this list before; it is not any more.
        me->setAccountType(c.tag);
        server.route("GET", c.path,
            ok(Json::array({ user(700 + c.tag, { { "answerNum", 300 } }), user(600 + c.tag, { { "postNum", 259 } }) })));
        Outcome o;
        c.call(o);
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.params));
        EXPECT_TRUE(sameTag->isDeleted());
        EXPECT_FALSE(otherTag->isDeleted());
        std::set<int32_t> tagged;
        for (auto& a : context().fetch<Account>(key("accountType") == c.tag))
            tagged.insert(a->uid());
        // The set holds the reply's users and nobody else; the current user would show up here as
        // 100231 if her old tag were not cleared before the import.
        EXPECT_EQ(tagged, (std::set<int32_t> { 700 + c.tag, 600 + c.tag }));
        // The current account is never deleted with a list: it only leaves it.
        EXPECT_FALSE(me->isDeleted());
        EXPECT_EQ(Account::me(), me);
        EXPECT_EQ(me->accountType(), 0);
    }
}

TEST_F(AccountRelationsTest, CurrentUserOnARankListStaysCurrent)
{
    server.route("GET", "/rest/user/medalCountTop/list.json", ok(Json::array({ user(100231), user(5) })));
    // The second round starts with the current user already tagged: her tag is cleared, her row is
    // kept out of the replaced rows, and the reply tags her again. The count stays 2, so no second
    // row builds up for her or for user 5.
    for (int round = 0; round < 2; ++round) {
        Outcome o;
        Account::retrieveStarMotherListSuccess(o.success(), o.failure());
        run(o);
        ASSERT_EQ(Account::me(), me);
        EXPECT_EQ(me->accountType(), Account::kStarMotherList);
        EXPECT_EQ(context().count<Account>(key("accountType") == Account::kStarMotherList), 2u);
    }
}

// The old list is replaced only inside the page's success handler, so after an error the accounts
// loaded earlier remain to be shown.
TEST_F(AccountRelationsTest, FailedRankListKeepsTheTaggedAccounts)
{
    auto tagged = insert(905, 5);
    server.route("GET", "/rest/user/tongji/allAnswerList.json", entitytest::serviceError(-500));
    Outcome o;
    Account::retrieveAllGloriousWithType(5, o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.failures, 1);
    EXPECT_FALSE(tagged->isDeleted());
}

// No entity is made from this reply: the handler gets the JSON itself, with the number still a
// number and the rank still a text.
TEST_F(AccountRelationsTest, LastWeekIsHandedOverAsItCame)
{
    Json result = { { "answerNum", 12 }, { "accInLastWeekRank", "第23名" } };
    server.route("GET", "/rest/user/view/lastweek.json", ok(result));
    Json got;
    Outcome o;
    Account::retrieveLastWeakDataSuccess(
        [&](const Json& r) {
            got = r;
            ++o.successes;
        },
        o.failure());
    run(o);
    EXPECT_EQ(got, result);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/view/lastweek.json")), Json::object());
}

TEST_F(AccountRelationsTest, EachStatisticsListKeepsItsOwnRowsAndCounts)
{
    // 802 stands in today's and the all-time list with different counts.
    server.route("GET", "/rest/user/tongji/answerList.json",
        ok(Json::array({ user(801, { { "answerNum", 4 } }), user(802, { { "answerNum", 3 } }) })));
    server.route("GET", "/rest/user/tongji/allAnswerList.json",
        ok(Json::array({ user(802, { { "answerNum", 90 } }), user(803, { { "answerNum", 90 } }) })));
    auto load = [this](int16_t type) {
        Outcome o;
        Account::retrieveAllGloriousWithType(type, o.success(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
    };
    // Reads a list the way it ranks: highest count first, then the place in the reply. A row whose
    // account is missing or deleted yields -1 as its uid, so a lost link fails the comparison
    // instead of being dereferenced.
    auto listed = [](int16_t type) {
        std::vector<std::pair<int32_t, int64_t>> out;
        for (auto& row : context().fetch<AccountRankRow>(key("listType") == type,
                 { platform::store::SortDescriptor("count", false), platform::store::SortDescriptor("replyOrder", true) }))
            out.emplace_back(row->account() && !row->account()->isDeleted() ? row->account()->uid() : -1, row->count());
        return out;
    };
    // Loading list 5 moves the one accountType of 802 from 4 to 5, but its row in list 4 keeps the
    // count 3. The second round loads both lists again; rows left over from the first would make
    // each list four long instead of two.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        load(4);
        load(5);
        using Rows = std::vector<std::pair<int32_t, int64_t>>;
        EXPECT_EQ(listed(4), (Rows { { 801, 4 }, { 802, 3 } }));
        EXPECT_EQ(listed(5), (Rows { { 802, 90 }, { 803, 90 } })) << "ties keep the reply's order";
    }
}

} // namespace
