/*
 * Checks through a routed test server how the talents list and the recommended users are stored,
 * linked, paged and handed over. A test routes a reply, makes the call, waits with `run`, and then
 * reads the store, the last request and the settings. The callbacks write into locals of the test,
 * so the wait has to come before the checks.
 */
#include "service/community/TalentDTO.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/community/RecommendUser.h"
#include "service/community/Talent.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {

// The entry has no "seqId" of its own; the number sits only inside "talent". An entry number found
// in the store after a first page must therefore have been copied from the talent.
Json talentEntryJson(int64_t talentSeqId, int32_t uid, const std::string& tag = "辅食达人")
{
    return { { "user", { { "uid", uid }, { "nickname", "达人" + std::to_string(uid) } } },
        { "talent", { { "seqId", talentSeqId }, { "uid", uid }, { "tag", tag } } } };
}

class TalentDTOTest : public ZAVOServiceTestFixture {
protected:
    // ASSERT_TRUE returns only from this helper, so after a failed wait the test body still
    // carries on with its own checks.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    std::vector<int64_t> entrySeqIds()
    {
        std::vector<int64_t> ids;
        // The `false` asks for descending order, so the expected vectors do not depend on the
        // order of import.
        for (auto& e : context().fetch<TalentDTO>({}, { { "seqId", false } }))
            ids.push_back(e->seqId());
        return ids;
    }
};

TEST_F(TalentDTOTest, FirstPageNumbersTheEntriesByTheirTalents)
{
    auto stale = context().insert<TalentDTO>();
    UserDefaults::standard().setInteger("maxTalentDTO", 4);
    server.route("GET", "/rest/talent/list.json", ok(Json::array({ talentEntryJson(8, 1), talentEntryJson(5, 2), talentEntryJson(3, 3) })));
    Outcome o;
    TalentDTO::retrieveAllTalentDTOSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/talent/list.json")), asTexts({ { "seqId", 0 } }));
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(entrySeqIds(), (std::vector<int64_t> { 8, 5, 3 }));
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxTalentDTO"), 8);
    auto first = context().findFirst<TalentDTO>(key("seqId") == 8);
    ASSERT_TRUE(first->user());
    EXPECT_EQ(first->user()->nickname(), "达人1");
    ASSERT_TRUE(first->talent());
    EXPECT_EQ(first->talent()->tag(), "辅食达人");

    // The same route answers again with 8 as its highest number, which is below 10, so the mark
    // has to stay. The count of 3 shows that the second call replaced the rows and did not add to
    // them.
    UserDefaults::standard().setInteger("maxTalentDTO", 10);
    Outcome again;
    TalentDTO::retrieveAllTalentDTOSuccess(again.success(), again.failure());
    run(again);
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxTalentDTO"), 10) << "only raised";
    EXPECT_EQ(context().count<TalentDTO>(), 3u);
}

TEST_F(TalentDTOTest, NextPage)
{
    // 19 rows are one short of a full page and report no more; 20 fill it and do.
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(talentEntryJson(100 - i, 10 + i));
        // Only row 0 gets a number of its own, 77, beside its talent's 100. Finding 77 afterwards
        // shows that a next page does not copy the talent's number over it.
        rows[0]["seqId"] = 77;
        server.route("GET", "/rest/talent/list.json", ok(rows));
        Outcome o;
        TalentDTO::retrieveMoreTalentDTOWithSeqId(kBigMark, o.more(), o.failure());
        run(o);
        EXPECT_EQ(o.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/talent/list.json")), asTexts({ { "minSeqId", kBigMark } }));
        EXPECT_EQ(context().count<TalentDTO>(key("seqId") == 77), 1u) << "a next page keeps the entry's own number";
        // Entries have no primary attribute, so without this the second pass would add a second
        // row numbered 77 and the count of 1 would fail.
        context().truncate<TalentDTO>();
    }
}

TEST_F(TalentDTOTest, OneTalentPerUser)
{
    // uid 1 comes twice with different tags. The second object updates the talent row made by the
    // first, so the later tag is the one left.
    server.route("GET", "/rest/talent/list.json",
        ok(Json::array({ talentEntryJson(8, 1, "早教达人"), talentEntryJson(9, 1, "辅食达人"), talentEntryJson(5, 2) })));
    Outcome o;
    TalentDTO::retrieveAllTalentDTOSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(context().count<Talent>(key("uid") == 1), 1u);
    EXPECT_EQ(context().findFirst<Talent>(key("uid") == 1)->tag(), "辅食达人");
    EXPECT_EQ(context().count<Account>(key("uid") == 1), 1u);
    auto entries = context().fetch<TalentDTO>();
    ASSERT_EQ(entries.size(), 3u);
    // The fetch names no sort, so this line relies on the entries coming back in the order they
    // were imported, with the two of uid 1 first.
    EXPECT_EQ(entries[0]->talent(), entries[1]->talent());
}

TEST_F(TalentDTOTest, MissingUserOrTalentGetsPlaceholders)
{
    auto me = context().insert<Account>();
    me->setUid(321);
    me->setNickname("我");
    // Makes 321 the current user before the reply arrives, because the import treats that account
    // differently: it is linked but its values are not changed.
    Account::initUserDefaultWithUid(321, "t");
    Json rows = Json::array({ talentEntryJson(8, 1), talentEntryJson(7, 321), talentEntryJson(6, 3) });
    // Row 0 has a null user, row 1 carries the current user under another nickname, and row 2 has
    // no talent at all.
    rows[0]["user"] = nullptr;
    rows[1]["user"]["nickname"] = "别处的副本";
    rows[2].erase("talent");
    server.route("GET", "/rest/talent/list.json", ok(rows));
    Outcome o;
    TalentDTO::retrieveAllTalentDTOSuccess(o.success(), o.failure());
    run(o);
    auto entries = context().fetch<TalentDTO>({}, { { "seqId", false } });
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries[0]->user());
    EXPECT_EQ(entries[0]->user()->uid(), Account::kGuestUid);
    EXPECT_EQ(entries[1]->user(), me);
    EXPECT_EQ(me->nickname(), "我");
    ASSERT_TRUE(entries[2]->talent());
    EXPECT_EQ(entries[2]->talent()->tag(), "talent");
    EXPECT_EQ(entries[2]->talent()->uid(), 0);
    // Its talent would have been numbered 6; with the placeholder the entry takes 0, which still
    // sorts it last.
    EXPECT_EQ(entries[2]->seqId(), 0);
    EXPECT_EQ(Account::me(), me);
}

// --- recommended users ------------------------------------------------------------

TEST_F(TalentDTOTest, RecommendedUsersAreHandedOverInReplyOrder)
{
    // This row is there to show that the call adds to the table without emptying it: 1 + 3 gives
    // the 4 rows expected below.
    auto earlier = context().insert<RecommendUser>();
    Json rows = Json::array({ talentEntryJson(4, 20, "孕期达人"), talentEntryJson(3, 21), talentEntryJson(2, 22) });
    rows[2]["user"] = nullptr;
    server.route("GET", "/rest/recomment/list.json", ok(rows));
    std::vector<RecommendUser::Ptr> got;
    Outcome o;
    // This success receives the users themselves, so the lambda counts the success by hand in the
    // `Outcome` that `run` waits on.
    RecommendUser::retrieveRecommendUserForHomeWithSuccess(
        [&](const std::vector<RecommendUser::Ptr>& users) {
            got = users;
            ++o.successes;
        },
        o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/recomment/list.json")), asTexts({ { "pagesize", 100 } }));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]->user()->uid(), 20);
    EXPECT_EQ(got[0]->talent()->tag(), "孕期达人");
    EXPECT_EQ(got[1]->user()->uid(), 21);
    EXPECT_EQ(got[2]->user()->uid(), Account::kGuestUid);
    EXPECT_FALSE(earlier->isDeleted());
    EXPECT_EQ(context().count<RecommendUser>(), 4u);

    server.route("GET", "/rest/recomment/list.json", ok(Json::array()));
    Outcome empty;
    // Filled beforehand, so that finding it empty later proves the callback handed over an empty
    // list.
    got = { earlier };
    RecommendUser::retrieveRecommendUserForHomeWithSuccess(
        [&](const std::vector<RecommendUser::Ptr>& users) {
            got = users;
            ++empty.successes;
        },
        empty.failure());
    run(empty);
    EXPECT_EQ(empty.successes, 1);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(context().count<RecommendUser>(), 4u);
}

} // namespace
