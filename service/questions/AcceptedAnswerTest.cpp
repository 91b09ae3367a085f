#include "service/questions/AcceptedAnswer.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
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


Json acceptedAnswerRows(int count, int64_t firstSeqId)
{
    Json out = Json::array();
    for (int i = 0; i < count; ++i)
        out.push_back({ { "seqId", firstSeqId - i }, { "answerId", "A" + std::to_string(i) },
            { "answerContent", "补液盐少量多次喂。" }, { "questionId", "Q" },
            { "user", { { "uid", 77 }, { "nickname", "王医生(产科)" } } } });
    return out;
}

class AcceptedAnswerTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // The current user is 7.
        auto me = context().insert<Account>();
        me->setUid(7);
        UserDefaults::standard().setString("uid", "7");
    }
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Rows of the own list (masterId 0) and of users 42 and 43.
    void seed()
    {
        for (int32_t master : { 0, 42, 43 }) {
            auto row = context().insert<AcceptedAnswer>();
            row->setMasterId(master);
            row->setSeqId(1);
        }
    }
    std::set<int32_t> mastersLeft()
    {
        std::set<int32_t> left;
        for (auto& row : context().fetch<AcceptedAnswer>(key("seqId") == 1))
            left.insert(row->masterId());
        return left;
    }
};

TEST_F(AcceptedAnswerTest, Lists)
{
    struct Case {
        const char* name;
        const char* path;
        std::function<void(Outcome&)> first;
        std::function<void(Outcome&)> next;
        std::set<int32_t> left;  // masters of seeded rows after the first page
        int32_t masterOnRows;    // masterId of imported rows
        bool raisesMark;
    };
    const Case cases[] = {
        // The own list replaces every accepted answer, also other users' rows.
        { "mine", "/rest/answer/list/mypost/best.json",
            [](Outcome& o) { AcceptedAnswer::retrieveMineWithQueryUid(7, o.success(), o.failure()); },
            [](Outcome& o) { AcceptedAnswer::retrieveMoreMineWithQueryUid(7, kBigMark, o.more(), o.failure()); }, {}, 0,
            true },
        { "mine asked for another user", "/rest/answer/list/mypost/best.json",
            [](Outcome& o) { AcceptedAnswer::retrieveMineWithQueryUid(42, o.success(), o.failure()); },
            [](Outcome& o) { AcceptedAnswer::retrieveMoreMineWithQueryUid(42, kBigMark, o.more(), o.failure()); }, {}, 0,
            false },
        // One user's list replaces only that user's rows.
        { "his", "/rest/answer/list/his/best.json",
            [](Outcome& o) { AcceptedAnswer::retrieveHisWithQueryUid(42, o.success(), o.failure()); },
            [](Outcome& o) { AcceptedAnswer::retrieveMoreHisWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { 0, 43 }, 42, false },
        { "his for the current user", "/rest/answer/list/his/best.json",
            [](Outcome& o) { AcceptedAnswer::retrieveHisWithQueryUid(7, o.success(), o.failure()); },
            [](Outcome& o) { AcceptedAnswer::retrieveMoreHisWithQueryUid(7, kBigMark, o.more(), o.failure()); },
            { 0, 42, 43 }, 7, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& row : context().fetch<AcceptedAnswer>())
            context().deleteObject(row);
        seed();
        UserDefaults::standard().setInteger("maxAcceptedAnswerID", 100);
        server.route("GET", c.path, ok(acceptedAnswerRows(3, 105)));
        Outcome first;
        c.first(first);
        run(first);
        ASSERT_EQ(first.successes, 1);
        int32_t uid = std::stoi(paramsOf(*server.lastRequest(c.path))["queryUid"].get<std::string>());
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts({ { "queryUid", uid } }));
        EXPECT_EQ(mastersLeft(), c.left);
        auto imported = context().fetch<AcceptedAnswer>(key("seqId") >= 100);
        ASSERT_EQ(imported.size(), 3u);
        for (auto& row : imported) {
            EXPECT_EQ(row->masterId(), c.masterOnRows);
            ASSERT_TRUE(row->account());
            EXPECT_EQ(row->account()->uid(), 77);
        }
        EXPECT_EQ(UserDefaults::standard().integerForKey("maxAcceptedAnswerID"), c.raisesMark ? 105 : 100);

        for (int count : { 19, 20 }) {
            server.route("GET", c.path, ok(acceptedAnswerRows(count, 90)));
            Outcome next;
            c.next(next);
            run(next);
            EXPECT_EQ(next.hasMore, count == 20);
            EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts({ { "queryUid", uid }, { "maxSeqId", kBigMark } }));
            EXPECT_EQ(mastersLeft(), c.left);
            EXPECT_EQ(context().count<AcceptedAnswer>(key("seqId") == 90 && key("masterId") == c.masterOnRows), count == 19 ? 1u : 2u);
            EXPECT_EQ(UserDefaults::standard().integerForKey("maxAcceptedAnswerID"), c.raisesMark ? 105 : 100);
        }
    }
}

TEST_F(AcceptedAnswerTest, NullUserGetsAPlaceholder)
{
    Json reply = acceptedAnswerRows(1, 5);
    reply[0]["user"] = nullptr;
    server.route("GET", "/rest/answer/list/his/best.json", ok(reply));
    Outcome o;
    AcceptedAnswer::retrieveHisWithQueryUid(42, o.success(), o.failure());
    run(o);
    auto row = context().findFirst<AcceptedAnswer>(key("seqId") == 5);
    ASSERT_TRUE(row && row->account());
    EXPECT_EQ(row->account()->uid(), Account::kGuestUid);
    EXPECT_EQ(Account::me()->uid(), 7);
}

} // namespace
