/*
 * Checks that both lists of thanks send the right parameters, tag their rows, link both users and
 * share one cache. The fixture stores two accounts, `me` as the current user and `other` as the
 * profile being viewed, and the tests compare toAccount with them. One table runs the same
 * first-page and next-page steps over both lists; two further tests cover the switch from one list
 * to the other and a thank without a user.
 */
#include "service/questions/Appreciation.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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


// Numbers run downwards, newest first: a count of 3 from 105 gives 105, 104 and 103. The thanking
// user is 77 throughout, distinct from both accounts of the fixture.
Json appreciationRows(int count, int64_t firstSeqId)
{
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back({ { "seqId", firstSeqId - i }, { "answerContent", "先别慌，注意补液。" }, { "questionId", "Q" },
            { "user", { { "uid", 77 }, { "nickname", "糖糖麻麻" } } } });
    return out;
}

class AppreciationTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        me = context().insert<Account>();
        me->setUid(7);
        // The "uid" setting and the stored row with uid 7 together make `me` the current user,
        // whom rows of the own list must point to.
        UserDefaults::standard().setString("uid", "7");
        other = context().insert<Account>();
        other->setUid(42);
    }
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    Account::Ptr me;
    Account::Ptr other;
};

TEST_F(AppreciationTest, Lists)
{
    struct Case {
        const char* name;
        const char* path;
        std::function<void(Outcome&)> first;
        Json firstParams;
        std::function<void(Outcome&)> next;
        Json nextParams;
        int16_t tag;
        bool toMe;
        // Whether the first page moves the "maxAppreciationID" setting, which belongs to the
        // current user's list alone.
        bool raisesMark;
    };
    const Case cases[] = {
        { "received", "/rest/answer/appreciation/list.json",
            [](Outcome& o) { Appreciation::retrieveReceivedSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Appreciation::retrieveMoreReceivedWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, 1, true, true },
        { "his", "/rest/answer/appreciation/list/his.json",
            [this](Outcome& o) { Appreciation::retrieveHisReceivedWithQueryUid(other, o.success(), o.failure()); },
            { { "queryUid", 42 } },
            [this](Outcome& o) { Appreciation::retrieveMoreHisReceivedWithQueryUid(other, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, 2, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Thanks of both tags are cached: either first page replaces all.
        for (int16_t tag : { 1, 2 }) {
            auto row = context().insert<Appreciation>();
            row->setType(tag);
            row->setSeqId(1);
        }
        // Set again for each case, since the first one leaves 105 behind. Starting below the
        // page's highest number makes a raise visible, and 100 staying 100 shows that the other
        // list does not touch it.
        UserDefaults::standard().setInteger("maxAppreciationID", 100);
        server.route("GET", c.path, ok(appreciationRows(3, 105)));
        Outcome first;
        c.first(first);
        run(first);
        ASSERT_EQ(first.successes, 1);
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.firstParams));
        auto all = context().fetch<Appreciation>();
        ASSERT_EQ(all.size(), 3u);
        for (auto& row : all) {
            EXPECT_EQ(row->type(), c.tag);
            EXPECT_EQ(row->toAccount(), c.toMe ? me : other);
            ASSERT_TRUE(row->fromAccount());
            EXPECT_EQ(row->fromAccount()->uid(), 77);
        }
        EXPECT_EQ(UserDefaults::standard().integerForKey("maxAppreciationID"), c.raisesMark ? 105 : 100);

        // A page of 20 rows is full and means more may follow; 19 is one short and ends the list.
        for (int count : { 19, 20 }) {
            // These rows run from 90 down to 72 or 71, all below the first page's lowest number,
            // 103. The count of rows from 103 up therefore stays 3 only if a next page adds
            // without removing.
            server.route("GET", c.path, ok(appreciationRows(count, 90)));
            Outcome next;
            c.next(next);
            run(next);
            EXPECT_EQ(next.hasMore, count == 20);
            EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.nextParams));
            auto added = context().fetch<Appreciation>(key("seqId") == 90);
            ASSERT_FALSE(added.empty());
            EXPECT_EQ(added.back()->type(), c.tag);
            EXPECT_EQ(added.back()->toAccount(), c.toMe ? me : other);
            EXPECT_EQ(context().count<Appreciation>(key("seqId") >= 103), 3u);
        }
        // Emptied so that the next case starts with just its own two seeded thanks.
        for (auto& row : context().fetch<Appreciation>())
            context().deleteObject(row);
    }
}

TEST_F(AppreciationTest, AnotherUsersThanksReplaceTheOwnOnes)
{
    server.route("GET", "/rest/answer/appreciation/list.json", ok(appreciationRows(2, 10)));
    Outcome own;
    Appreciation::retrieveReceivedSuccess(own.success(), own.failure());
    run(own);
    server.route("GET", "/rest/answer/appreciation/list/his.json", ok(appreciationRows(1, 20)));
    Outcome his;
    Appreciation::retrieveHisReceivedWithQueryUid(other, his.success(), his.failure());
    run(his);
    // Both own rows must go although the new page brings only one: the replacement covers the
    // whole cache, not just rows with the same tag or number.
    EXPECT_EQ(context().count<Appreciation>(key("type") == 1), 0u);
    EXPECT_EQ(context().count<Appreciation>(key("type") == 2), 1u);
}

TEST_F(AppreciationTest, NullUserStillGetsTheUserThanked)
{
    Json reply = appreciationRows(1, 5);
    // The two links come from different places: the thanking user from the reply, replaced by a
    // guest when null, and the user thanked from the list itself. A missing "user" must not cost
    // the row its toAccount.
    reply[0]["user"] = nullptr;
    server.route("GET", "/rest/answer/appreciation/list.json", ok(reply));
    Outcome o;
    Appreciation::retrieveReceivedSuccess(o.success(), o.failure());
    run(o);
    auto row = context().findFirst<Appreciation>();
    ASSERT_TRUE(row && row->fromAccount());
    EXPECT_EQ(row->fromAccount()->uid(), Account::kGuestUid);
    EXPECT_EQ(row->toAccount(), me);
}

} // namespace
