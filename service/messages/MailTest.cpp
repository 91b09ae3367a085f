/*
 * Checks how fetched pages of mails change the stored table, the mark kept in the user defaults
 * and the accounts linked to each mail. A test sets a reply on the local server, calls Mail, waits
 * for the Outcome and then reads the store. The first page replaces the table and a next page adds
 * to it, while the mark moves up and never down. Rows or marks that a test puts in beforehand show
 * what a fetch removed or kept.
 */
#include "service/messages/Mail.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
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
using entitytest::serviceError;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {

// The path as the server receives it, with "/rest/" in front of the one Mail asks for.
constexpr const char* kMailListPath = "/rest/follow/mail/list.json";
constexpr const char* kMailMark = ZAVOCountChangeUtilities::kMaxMailID;

// The default receiver, uid 12, is the uid that the last test makes the current user.
Json mailJson(int64_t mailId, int32_t from = 103019, int32_t to = 12)
{
    return { { "mailId", mailId }, { "fromUser", { { "uid", from }, { "nickname", "月亮船" } } },
        { "toUser", { { "uid", to }, { "nickname", "小雨妈妈" } } }, { "postTime", "2026-12-13 08:10:00" },
        { "content", "在吗？" }, { "followId", 99070 } };
}

Json mails(std::initializer_list<int64_t> ids)
{
    Json rows = Json::array();
    for (int64_t id : ids)
        rows.push_back(mailJson(id));
    return rows;
}

class MailTest : public ZAVOServiceTestFixture {
protected:
    // A failed ASSERT leaves this function but not the test that called it, so tests check the
    // counts of the Outcome themselves.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Sorted by mailId ascending, so the order of the reply does not matter: 10, 15, 12 reads as
    // 10, 12, 15.
    std::vector<int64_t> storedIds()
    {
        std::vector<int64_t> ids;
        for (auto& m : context().fetch<Mail>({}, { { "mailId", true } }))
            ids.push_back(m->mailId());
        return ids;
    }

    void first(const Json& rows, Outcome& o)
    {
        server.route("GET", kMailListPath, ok(rows));
        Mail::retrieveMailByFansId("103019", o.success(), o.failure());
        run(o);
    }
};

TEST_F(MailTest, FirstPageReplacesTheMailsAndRaisesTheMark)
{
    context().insert<Mail>()->setMailId(3);
    UserDefaults::standard().setInteger(kMailMark, 11);
    Outcome o;
    // The highest number, 15, stands in the middle, so a mark taken from the first or the last row
    // would be wrong.
    first(mails({ 10, 15, 12 }), o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest(kMailListPath)), asTexts({ { "queryUid", "103019" } }));
    EXPECT_EQ(storedIds(), (std::vector<int64_t> { 10, 12, 15 }));
    EXPECT_EQ(UserDefaults::standard().integerForKey(kMailMark), 15);

    // The same mails again are the same rows; a lower page leaves the mark.
    Outcome again;
    first(mails({ 10, 12 }), again);
    EXPECT_EQ(storedIds(), (std::vector<int64_t> { 10, 12 }));
    EXPECT_EQ(UserDefaults::standard().integerForKey(kMailMark), 15);
}

TEST_F(MailTest, AnEmptyFirstPageEmptiesTheTableAndKeepsTheMark)
{
    context().insert<Mail>()->setMailId(3);
    UserDefaults::standard().setInteger(kMailMark, 11);
    Outcome o;
    first(Json::array(), o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(context().count<Mail>(), 0u);
    EXPECT_EQ(UserDefaults::standard().integerForKey(kMailMark), 11);
}

TEST_F(MailTest, NextPageAddsEarlierMailsAndRaisesTheMark)
{
    // Put in directly and not imported, so it does not raise the mark even though its number is
    // the highest.
    context().insert<Mail>()->setMailId(kBigMark + 40);
    // 20 rows are a full page and mean that more may follow; 19 mean the end. The second pass
    // sends the first 19 numbers again, and they stay the same rows: the table goes from 20 to 21,
    // counting the row from before.
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(mailJson(kBigMark + i));
        server.route("GET", kMailListPath, ok(rows));
        Outcome o;
        Mail::retrieveMoreMailByFansId("103019", kBigMark + 40, o.more(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(o.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest(kMailListPath)),
            asTexts({ { "queryUid", "103019" }, { "maxMailId", kBigMark + 40 } }));
        EXPECT_EQ(context().count<Mail>(), size_t(count) + 1);
        EXPECT_EQ(UserDefaults::standard().integerForKey(kMailMark), kBigMark + count - 1)
            << "64-bit, raised by any page";
    }
}

TEST_F(MailTest, AFailedPageKeepsTheMails)
{
    // The table is emptied by a page that arrived, not by the request, so this row outlives the
    // error.
    context().insert<Mail>()->setMailId(3);
    server.route("GET", kMailListPath, serviceError(-1));
    Outcome o;
    Mail::retrieveMailByFansId("103019", o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(storedIds(), (std::vector<int64_t> { 3 }));
}

TEST_F(MailTest, SenderAndReceiverAreLinkedAndTheCurrentUserStays)
{
    auto me = context().insert<Account>();
    me->setUid(12);
    me->setNickname("我");
    // Makes uid 12 the current user. The nested copy in the mails has another nickname, which
    // would show if it were written over this account.
    Account::initUserDefaultWithUid("12", "t");
    Json rows = mails({ 1, 2, 3 });
    // One user is null and another is missing altogether; both must end up linked to the guest
    // account instead of to nothing.
    rows[1]["fromUser"] = nullptr;
    rows[2].erase("toUser");
    Outcome o;
    first(rows, o);
    ASSERT_EQ(o.successes, 1);
    auto stored = context().fetch<Mail>({}, { { "mailId", true } });
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]->toUser(), me);
    EXPECT_EQ(me->nickname(), "我") << "a nested copy never overwrites the current user";
    ASSERT_TRUE(stored[0]->fromUser());
    EXPECT_EQ(stored[0]->fromUser()->nickname(), "月亮船");
    EXPECT_EQ(stored[1]->fromUser()->uid(), Account::kGuestUid);
    EXPECT_EQ(stored[2]->toUser()->uid(), Account::kGuestUid);
    EXPECT_EQ(stored[0]->followId(), 99070);
    EXPECT_TRUE(stored[0]->postTime());
    EXPECT_EQ(Account::me(), me);
}

} // namespace
