// The message centre as a user uses it: each kind's first page, next page,
// rows, counter and taps; the received answers' buttons by touch.
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/startup/AppDelegate.h"
#include "frame/widgets/ZAVOReceivedReplyCell.h"
#include "messages/ZAVOMessagesTestFixture.h"
#include "messages/cells/ZAVOPrivateMessageCell.h"
#include "messages/cells/ZAVOReplyUserCell.h"
#include "messages/centre/ZAVOMessageCenterTableView.h"
#include "messages/centre/ZAVOMessageCenterViewController.h"
#include "messages/tab/ZAVOMainMessageViewController.h"
#include "platform/ui/controls/AlertController.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/questions/Answer.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

class ZAVOMessageCenterTest : public ZAVOMessagesTestFixture {
protected:
    // Opens a kind through the router as a tap would and waits until its first page has settled.
    // The result is null when another screen ends up on top, which the test without an account
    // uses.
    std::shared_ptr<ZAVOMessageCenterViewController> open(int64_t row)
    {
        router().goToMessageCenterViewController({ 0, row });
        settleAll();
        return topAs<ZAVOMessageCenterViewController>();
    }
    static ui::TableView& table(ZAVOMessageCenterViewController& page) { return *page.msgCenterTableView()->tableview(); }
    // Gives null when the row has no visible cell or its cell is of another class, so callers that
    // dereference it need a visible answer row.
    std::shared_ptr<ZAVOReplyUserCell> answerCell(ZAVOMessageCenterViewController& page, int64_t row)
    {
        return std::dynamic_pointer_cast<ZAVOReplyUserCell>(visibleCell(table(page), row));
    }
    // Reads the record from the list rather than from the cell, so it can be compared after the
    // cell has been redrawn.
    std::shared_ptr<Answer> answerAt(ZAVOMessageCenterViewController& page, int64_t row)
    {
        return std::dynamic_pointer_cast<Answer>(page.msgCenterTableView()->objectAtIndexPath({ 0, row }));
    }
    // Null when the top screen is not an alert; tests use this both to find the question and to
    // prove that none was asked.
    std::shared_ptr<ui::AlertController> alert() const
    {
        return std::dynamic_pointer_cast<ui::AlertController>(topScreen());
    }
    // Taps an action of the alert; the request it sends is answered unless
    // the server holds it.
    void pressAlert(size_t action, bool answered = true)
    {
        auto shown = alert();
        // A failed assertion here leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(shown);
        tapView(*shown->buttonForAction(*shown->actions()[action]));
        settle(0.5);
        // With a held request, waiting for delivery would wait on a reply the test has yet to
        // release, so such callers pass false and wait themselves.
        if (!answered)
            return;
        waitDelivered();
        loop().advance(0.2);
    }
    // Which conversation rows show the unread dot, top to bottom.
    std::vector<bool> unreadDots(ZAVOMessageCenterViewController& page)
    {
        std::vector<bool> dots;
        for (int64_t row = 0; row < table(page).numberOfRowsInSection(0); ++row) {
            // A row without a visible conversation cell is reported as unmarked, so an expected
            // true also proves that the cell is there.
            auto cell = std::dynamic_pointer_cast<ZAVOPrivateMessageCell>(visibleCell(table(page), row));
            dots.push_back(cell && !cell->unreadDot()->isHidden());
        }
        return dots;
    }
    static Json user(int32_t uid, const std::string& nickname)
    {
        return { { "uid", uid }, { "nickname", nickname }, { "level", 3 } };
    }
    // The mail id is the last three digits of the time: 1718000000999 gives 999 and 1718000000123
    // gives 123. Tests about read marks depend on this, so a changed time also changes which
    // conversations count as unseen.
    static Json conversation(int32_t user, int32_t toUser, int64_t time)
    {
        // The parameter named user hides the helper of that name, hence the qualified calls.
        return { { "user", ZAVOMessageCenterTest::user(user, "甲") }, { "toUser", ZAVOMessageCenterTest::user(toUser, "乙") },
            { "lastMessageContent", "你好" }, { "lastMessageTime", time }, { "lastMailId", time % 1000 } };
    }
};

TEST_F(ZAVOMessageCenterTest, EachKindLoadsItsPageShowsItsRowsAndClearsItsCounter)
{
    struct Case {
        int64_t row;
        const char* title;
        const char* path;
        const char* cell;
        const char* counter;
    };
    // Listed in the order of the kind table; each row number must go with its own path, cell class
    // and counter.
    const Case cases[] = {
        { 0, "采纳我的", "/rest/answer/list/mypost/best.json", "ZAVOAcceptedAnswerCell", "newAcceptedAnswerCount" },
        { 1, "我收到的回答", "/rest/answer/list/mine.json", "ZAVOReplyUserCell", "newAnswerCount" },
        { 2, "被赞", "/rest/answer/appreciation/list.json", "ZAVOReceivedThanksCell", "newAppreciationCount" },
        { 3, "我收到的回帖", "/rest/post/list/mine.json", "ZAVOReceivedReplyCell", "newTopicReplyCount" },
        { 4, "私信", "/rest/follow/list2.json", "ZAVOPrivateMessageCell", "newMailCount" },
        { 5, "系统消息", "/rest/message/list.json", "ZAVOSystemMessageCell", "newMessageCount" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A count above zero, a notification count of zero and an empty request log make the later
        // checks prove this opening alone: one request, one notification and a counter that really
        // fell from 7 to 0.
        defaults().setInteger(c.counter, 7);
        countNotifications = 0;
        server.clearRequests();
        auto page = open(c.row);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->titleLabel()->text(), c.title);
        EXPECT_EQ(server.requestCount(c.path), 1u);
        EXPECT_EQ(defaults().integerForKey(c.counter), 0);
        EXPECT_EQ(countNotifications, 1);
        auto cell = visibleCell(table(*page), 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->className(), c.cell);
        EXPECT_EQ(table(*page).backgroundView() != nullptr, c.row == 5) << "messageBack on 系统消息 only";
        // Goes back before the next kind, so that every case starts from the same screen.
        nav->popViewController(false);
        settle();
    }
}

// Opens the list with a good reply first, then swaps the route and pulls down, so there are rows
// and a counter that a failed first page could lose.
TEST_F(ZAVOMessageCenterTest, AFailedFirstPageKeepsTheCounterAndTheRows)
{
    auto page = open(2);
    ASSERT_TRUE(page);
    size_t rows = size_t(table(*page).numberOfRowsInSection(0));
    ASSERT_GT(rows, 0u);
    struct Case {
        const char* name;
        devservice::Reply reply;
        const char* shown;
    };
    // An object where an array is expected is a successful HTTP reply that still has to count as a
    // failure. An empty shown text means the message is not compared for that case.
    const Case cases[] = {
        { "not an array", entitytest::ok(Json { { "seqId", 1 } }), "网络不给力" },
        { "a refusal", entitytest::serviceError(-1006), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again after the opening, because the successful first page has cleared it.
        defaults().setInteger("newAppreciationCount", 4);
        countNotifications = 0;
        server.route("GET", "/rest/answer/appreciation/list.json", c.reply);
        pullDown(table(*page));
        waitDelivered();
        loop().advance(0.1);
        EXPECT_EQ(defaults().integerForKey("newAppreciationCount"), 4);
        EXPECT_EQ(countNotifications, 0);
        EXPECT_EQ(size_t(table(*page).numberOfRowsInSection(0)), rows);
        if (*c.shown) {
            EXPECT_EQ(hudText(), c.shown);
        }
        // Lets the message go away, so the next case cannot read the text of this one.
        settle(3);
    }
}

// Checks both sorts of mark: the accepted answers continue by seqId on another path than their
// first page, the conversations by time on the same path.
TEST_F(ZAVOMessageCenterTest, NextPagesAreMarkedByTheLastListedRow)
{
    auto page = open(0);
    ASSERT_TRUE(page);
    pullUp(table(*page));
    waitDelivered();
    auto his = server.lastRequest("/rest/answer/list/his/best.json");
    ASSERT_TRUE(his);
    // The user's own uid is sent although the path is the one for his answers; the mark 5092 comes
    // from the last row of the fixture's first page.
    EXPECT_EQ(his->param("queryUid"), "100231");
    EXPECT_EQ(his->param("maxSeqId"), "5092");
    nav->popViewController(false);
    settle();

    // Conversations: the oldest listed one's time, in full 64 bits; a row
    // without a time still shows but marks nothing.
    server.route("GET", "/rest/follow/list2.json",
        entitytest::ok(Json::array({ conversation(kMe, 103019, 1718000000999), conversation(kMe, 100458, 1718000000123),
            conversation(kMe, 100872, 0) })));
    page = open(4);
    ASSERT_TRUE(page);
    // The row with time 0 sorts last, so the mark is found one row above it. The expected
    // 1718000000123 is larger than 32 bits can hold, so a narrowing on the way would show here.
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 3);
    EXPECT_EQ(page->msgCenterTableView()->nextPageMark(), 1718000000123);
    pullUp(table(*page));
    waitDelivered();
    // First and next page share this path, so the last request is read and its lastMessageTime
    // tells the two apart.
    auto more = server.lastRequest("/rest/follow/list2.json");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->param("lastMessageTime"), "1718000000123");
}

TEST_F(ZAVOMessageCenterTest, AReadKindsCountStaysClearedAfterARestartAndAtTheService)
{
    // The marks the count poll sends rise to what the list showed, so the
    // service counts nothing already read; the cleared count is on disk.
    struct Case {
        int64_t row;
        const char* path;
        devservice::Reply reply;
        const char* counter;
        const char* mark;
        const char* pollParameter;
        const char* expected;
    };
    // Two replies with seqId 41 and 57: the mark must become 57, the highest shown, although 57 is
    // not the first in the reply.
    const Json replies = Json::array({
        { { "seqId", 41 }, { "postId", "p41" }, { "topicId", "t1005" }, { "type", 1 }, { "content", "同感" },
            { "user", user(103019, "甲") } },
        { { "seqId", 57 }, { "postId", "p57" }, { "topicId", "t1005" }, { "type", 1 }, { "content", "谢谢" },
            { "user", user(100458, "乙") } },
    });
    // The conversations expect 999, the higher lastMailId of 999 and 123, and not the time that
    // marks their pages.
    const Case cases[] = {
        { 3, "/rest/post/list/mine.json", entitytest::ok(replies), "newTopicReplyCount", "maxReplyID", "topicReplyMaxSeqId", "57" },
        { 4, "/rest/follow/list2.json",
            entitytest::ok(Json::array({ conversation(kMe, 103019, 1718000000999), conversation(kMe, 100458, 1718000000123) })),
            "newMailCount", "maxMailID", "mailMaxSeqId", "999" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.route("GET", c.path, c.reply);
        defaults().setInteger(c.counter, 2);
        // Starting from 0 makes the rise of the mark visible; writing the settings to disk gives
        // the later reload a known earlier state to differ from.
        defaults().setInteger(c.mark, 0);
        defaults().synchronize();
        auto page = open(c.row);
        ASSERT_TRUE(page);
        EXPECT_EQ(defaults().integerForKey(c.counter), 0);
        // A restart reads the settings file again.
        defaults().reload();
        EXPECT_EQ(defaults().integerForKey(c.counter), 0);
        EXPECT_EQ(defaults().integerForKey(c.mark), std::stoll(c.expected));
        // Clears the log after the list's own requests, so the poll below must be the single count
        // request that is waited for.
        server.clearRequests();
        ZAVOCountChangeUtilities::checkCount();
        // Waits for the request and its delivery; looking at the parameter earlier could find no
        // request at all.
        ASSERT_TRUE(waitSettling([&] { return server.requestCount("/rest/answer/util/count.json") == 1 && delivered(); }));
        EXPECT_EQ(server.lastRequest("/rest/answer/util/count.json")->param(c.pollParameter), c.expected);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOMessageCenterTest, BackFromAConversationTheListShowsItsLastMail)
{
    // Keeps the conversation and its time the same and changes just the last text, so a new text
    // in the row can come only from reading the list again.
    auto reply = [](const std::string& last) {
        Json row = conversation(kMe, 103019, 1718000000999);
        row["lastMessageContent"] = last;
        return entitytest::ok(Json::array({ row }));
    };
    server.route("GET", "/rest/follow/list2.json", reply("你好"));
    auto page = open(4);
    ASSERT_TRUE(page);
    auto shownText = [&] {
        auto cell = std::dynamic_pointer_cast<ZAVOPrivateMessageCell>(visibleCell(table(*page), 0));
        return cell ? cell->contentLabel()->text() : std::string("<no row>");
    };
    EXPECT_EQ(shownText(), "你好");
    // A mail is written in the conversation; back to the list.
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    // A bare screen stands in for the conversation; what matters is that the list is covered and
    // then shown again.
    settle();
    // The route changes while the list is covered, before the return that has to ask for it.
    server.route("GET", "/rest/follow/list2.json", reply("明天见"));
    nav->popViewController(false);
    settleAll();
    EXPECT_EQ(shownText(), "明天见");
    // One request from the opening and one from the return.
    EXPECT_EQ(server.requestCount("/rest/follow/list2.json"), 2u);

    // Another kind is not read again on return.
    nav->popViewController(false);
    settle();
    auto answers = open(1);
    ASSERT_TRUE(answers);
    // The count is taken after the first page has loaded and compared again after the return, so
    // it must not grow by even one.
    const size_t asked = server.requestCount("/rest/answer/list/mine.json");
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    nav->popViewController(false);
    settleAll();
    EXPECT_EQ(server.requestCount("/rest/answer/list/mine.json"), asked);
}

TEST_F(ZAVOMessageCenterTest, ConversationsWithUnseenMailsAreMarkedUntilOpened)
{
    // The user had seen mails up to 100: the two conversations whose last
    // mail lies above that are marked, the older one is not.
    defaults().setInteger("maxMailID", 100);
    server.route("GET", "/rest/follow/list2.json",
        entitytest::ok(Json::array({ conversation(kMe, 103019, 1718000000999), conversation(100458, kMe, 1718000000123),
            conversation(kMe, 100872, 1718000000050) })));
    auto page = open(4);
    ASSERT_TRUE(page);
    // Evaluated anew at every call, since the cells can be redrawn between the checks.
    auto marked = [&] { return unreadDots(*page); };
    EXPECT_EQ(marked(), (std::vector<bool> { true, true, false }));
    // The list raised the mark (the counter is clear), yet the marks stay.
    EXPECT_EQ(defaults().integerForKey("maxMailID"), 999);

    // Opening a conversation reads it; the other stays marked on return,
    // although the conversation's mails raised the mark past it.
    tapView(*visibleCell(table(*page), 0));
    settleAll();
    // Makes sure the tap opened the conversation with the right person before its mark is expected
    // to go.
    ASSERT_EQ(conversations, (std::vector<std::string> { "103019" }));
    nav->popToViewController(page.get(), false);
    settleAll();
    // The conversation with 123 stays marked although the stored mark is 999, so the dots cannot
    // be a plain comparison with that mark.
    EXPECT_EQ(marked(), (std::vector<bool> { false, true, false }));

    // A restart keeps the marks; another user sees none of them.
    defaults().reload();
    nav->popToRootViewController(false);
    settle();
    page = open(4);
    ASSERT_TRUE(page);
    EXPECT_EQ(marked(), (std::vector<bool> { false, true, false }));
    nav->popToRootViewController(false);
    settle();
    // The same conversations are served to another user, so a dot shown here could come only from
    // the first user's marks.
    signIn(103019);
    settle();
    page = open(4);
    ASSERT_TRUE(page);
    EXPECT_EQ(marked(), (std::vector<bool> { false, false, false }));
}

// Follows the order conversation first, list second: the mark has already passed the other mails
// when the list first sees them, so the earlier limit of 100 must still decide.
TEST_F(ZAVOMessageCenterTest, OpeningOneConversationBeforeTheListLeavesTheOthersMarkedAndTheCountAgrees)
{
    // Seen up to 100. A profile's 私信 opens the conversation with 103019
    // first: its mails (up to 999) raise the service's mark past the others.
    defaults().setInteger("maxMailID", 100);
    server.route("GET", "/rest/follow/mail/list.json",
        entitytest::ok(Json::array({ { { "mailId", 999 }, { "fromUser", user(103019, "月亮船") }, { "toUser", user(kMe, "小雨妈妈") },
            { "postTime", "2026-12-14 09:00:00" }, { "content", "你好" } } })));
    // Opens the conversation by its registered action, so the message list has not been on screen
    // before.
    registry().perform("ZAVOAccountAction.goToMailDetailViewControllerWithFansId", { { "fansId", std::string("103019") } });
    settleAll();
    ASSERT_EQ(server.requestCount("/rest/follow/mail/list.json"), 1u);
    // From here a comparison with the current mark would find nothing unseen, as 123 and 150 both
    // lie below 999.
    EXPECT_EQ(defaults().integerForKey("maxMailID"), 999);
    nav->popToRootViewController(false);
    settle();

    // The mail ids are 999, 123, 150 and 50. The first was just opened and 50 lies under the
    // earlier limit of 100, which leaves the two in the middle marked.
    server.route("GET", "/rest/follow/list2.json",
        entitytest::ok(Json::array({ conversation(kMe, 103019, 1718000000999), conversation(100458, kMe, 1718000000123),
            conversation(kMe, 100872, 1718000000150), conversation(kMe, 102266, 1718000000050) })));
    // The service has nothing new to count once the list was seen.
    server.route("GET", "/rest/answer/util/count.json", entitytest::ok(Json { { "mailCount", 0 } }));
    auto page = open(4);
    ASSERT_TRUE(page);
    auto marked = [&] { return unreadDots(*page); };
    EXPECT_EQ(marked(), (std::vector<bool> { false, true, true, false })) << "only the opened one and the one seen before are clear";

    // 私信 counts the marked conversations while the service counts none.
    ZAVOCountChangeUtilities::checkCount();
    settleAll();
    // The stored service counter is 0 while the row's count is 2, so the row's number has to come
    // from the marked conversations.
    EXPECT_EQ(defaults().integerForKey("newMailCount"), 0);
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 2);
    EXPECT_EQ(ZAVOMainMessageViewController::badgeText(), "2");

    // Each opened clears its mark and its share of the count.
    const int before = countNotifications;
    // Opens the conversation with mail 123; the one with 150 must keep both its dot and its share
    // of the count.
    tapView(*visibleCell(table(*page), 1));
    settleAll();
    nav->popToViewController(page.get(), false);
    settleAll();
    EXPECT_EQ(marked(), (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 1);
    EXPECT_GT(countNotifications, before) << "the badges are told";
    tapView(*visibleCell(table(*page), 2));
    settleAll();
    nav->popToViewController(page.get(), false);
    settleAll();
    EXPECT_EQ(marked(), (std::vector<bool> { false, false, false, false }));
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 0);
    // With nothing left the badge has no text at all, rather than a text of 0.
    EXPECT_EQ(ZAVOMainMessageViewController::badgeText(), std::nullopt);
}

// Starts from a polled count that differs from the number of marked conversations and checks that
// the two meet, then repeats the check over a restart of the session and a change of account.
TEST_F(ZAVOMessageCenterTest, TheMailRowAndTheListAgreeAfterAProfilesMailAndAcrossALogin)
{
    // Seen up to 100; the poll counted 21 new mails. A profile's 私信 opens
    // the conversation with 103019 and she sends from there.
    defaults().setInteger("maxMailID", 100);
    // The 21 counts mails, not conversations; once the conversations are known the row must show 2
    // instead.
    defaults().setInteger("newMailCount", 21);
    server.route("GET", "/rest/follow/mail/list.json",
        entitytest::ok(Json::array({ { { "mailId", 999 }, { "fromUser", user(103019, "月亮船") }, { "toUser", user(kMe, "小雨妈妈") },
            { "postTime", "2026-12-14 09:00:00" }, { "content", "你好" } } })));
    server.route("GET", "/rest/follow/list2.json",
        entitytest::ok(Json::array({ conversation(kMe, 103019, 1718000000999), conversation(100458, kMe, 1718000000123),
            conversation(kMe, 100872, 1718000000150), conversation(kMe, 102266, 1718000000050) })));
    // Confirms the starting count before the conversation opens, so a later 2 is a real change.
    ASSERT_EQ(defaults().integerForKey("newMailCount"), 21);
    registry().perform("ZAVOAccountAction.goToMailDetailViewControllerWithFansId", { { "fansId", std::string("103019") } });
    settleAll();
    ASSERT_EQ(server.requestCount("/rest/follow/mail/list.json"), 1u);
    // The list of conversations is requested although its page has not been opened: opening the
    // conversation is enough to trigger it. The wait is needed because this request follows the
    // one for the mails.
    ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount("/rest/follow/list2.json") == 1; }));
    settleAll();
    nav->popToRootViewController(false);
    settle();
    // Back on 消息: 私信 counts the two conversations the list marks.
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 2);
    auto page = open(4);
    ASSERT_TRUE(page);
    EXPECT_EQ(unreadDots(*page), (std::vector<bool> { false, true, true, false }));
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 2);

    // She reads one, logs out and in again as herself: the one read stays
    // read, the other stays marked, and 私信 says so before the list shows.
    tapView(*visibleCell(table(*page), 1));
    settleAll();
    nav->popToRootViewController(false);
    settle();
    // Kept before the logout clears the settings, to compare with what the same user gets back
    // after signing in.
    const int64_t seen = defaults().integerForKey("maxMailID");
    AppDelegate::shared().resetDefaults();
    EXPECT_EQ(defaults().integerForKey("maxMailID"), 0) << "a logout clears the settings";
    signIn(kMe);
    EXPECT_EQ(defaults().integerForKey("maxMailID"), seen);
    // Asked before the list opens again, so the count must be restored by the sign-in and not by a
    // new page.
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 1);
    page = open(4);
    ASSERT_TRUE(page);
    EXPECT_EQ(unreadDots(*page), (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 1);

    // Another account that logs in finds no marks and no mark of hers.
    nav->popToRootViewController(false);
    settle();
    // The first user's marks were stored at this point, so zeros after the sign-in show that they
    // are kept apart by account.
    AppDelegate::shared().resetDefaults();
    signIn(103019);
    EXPECT_EQ(defaults().integerForKey("maxMailID"), 0);
    EXPECT_EQ(ZAVOMainMessageViewController::storedCount(4), 0);
}

TEST_F(ZAVOMessageCenterTest, TapsOpenTheRowsDestination)
{
    // Questions of the three answer kinds.
    for (int64_t row : { 0, 1, 2 }) {
        SCOPED_TRACE(row);
        // Empties the record of made screens, so the one found below was opened by this tap and
        // not by an earlier round.
        made.clear();
        auto page = open(row);
        ASSERT_TRUE(page);
        auto object = page->msgCenterTableView()->objectAtIndexPath({ 0, 0 });
        // Touches the first subview inside the cell rather than the cell itself, so a subview that
        // swallowed the touch would make the test fail.
        tapView(*visibleCell(table(*page), 0)->contentView().subviews().front());
        settle();
        auto detail = lastMade("ZAVOQuestionDetailViewController");
        ASSERT_TRUE(detail);
        EXPECT_FALSE(detail->arguments().text("questionId").value_or("").empty());
        nav->popToRootViewController(false);
        settle();
    }

    // A received reply opens its post as type 6; one without a post nothing.
    server.route("GET", "/rest/post/list/mine.json",
        entitytest::ok(Json::array({ { { "seqId", 9 }, { "postId", "p9" }, { "topicId", "t1005" }, { "type", 1 },
                                          { "content", "说得对" }, { "user", user(100458, "糖糖麻麻") } },
            { { "seqId", 8 }, { "postId", "p8" }, { "topicId", "" }, { "type", 1 }, { "content", "没有帖子" },
                { "user", user(100458, "糖糖麻麻") } } })));
    made.clear();
    auto page = open(3);
    ASSERT_TRUE(page);
    ASSERT_EQ(table(*page).numberOfRowsInSection(0), 2);
    auto cell = std::dynamic_pointer_cast<ZAVOReceivedReplyCell>(visibleCell(table(*page), 0));
    ASSERT_TRUE(cell);
    // Taps the card the text lies on, where a user would touch, and expects the tap to reach the
    // row's selection.
    tapView(*cell->backView());
    auto topic = lastMade("ZAVOTopicDetailViewController");
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->arguments().text("topicId"), "t1005");
    EXPECT_EQ(topic->arguments().integer("topicType"), 6);
    nav->popViewController(false);
    settle();
    made.clear();
    tapView(*std::dynamic_pointer_cast<ZAVOReceivedReplyCell>(visibleCell(table(*page), 1))->backView());
    EXPECT_FALSE(lastMade("ZAVOTopicDetailViewController"));
    // The message list itself must still be on top, which also rules out some other screen having
    // opened.
    EXPECT_EQ(topAs<ZAVOMessageCenterViewController>(), page);
    nav->popToRootViewController(false);
    settle();

    // A conversation opens the other party's, whichever side the user is on.
    server.route("GET", "/rest/follow/list2.json",
        entitytest::ok(Json::array({ conversation(kMe, 103019, 1718000000999), conversation(100458, kMe, 1718000000123),
            conversation(kMe, kMe, 1718000000001) })));
    page = open(4);
    ASSERT_TRUE(page);
    for (int64_t row = 0; row < 3; ++row) {
        tapView(*visibleCell(table(*page), row));
        settle();
        nav->popToViewController(page.get(), false);
        settle();
    }
    // The order follows the rows, newest first: the times end in 999, 123 and 001.
    EXPECT_EQ(conversations, (std::vector<std::string> { "103019", "100458", "100231" }));
    nav->popToRootViewController(false);
    settle();

    // A system message opens nothing.
    page = open(5);
    ASSERT_TRUE(page);
    // Cleared after the page opened, since opening it can itself add to the made screens.
    made.clear();
    tapView(*visibleCell(table(*page), 0));
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(topAs<ZAVOMessageCenterViewController>(), page);
}

// Goes through cancel, success, three kinds of failure and a second tap while a request runs, all
// by touch on the row's button and the alert.
TEST_F(ZAVOMessageCenterTest, AcceptingAsksThenSendsOnceAndTellsTheOutcome)
{
    auto page = open(1);
    ASSERT_TRUE(page);
    const char* acceptPath = "/rest/answer/accept.json";
    auto answer = answerAt(*page, 1);
    ASSERT_TRUE(answer);
    tapView(*answerCell(*page, 1)->acceptButton());
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "确定采纳该答案?");
    pressAlert(0); // 取消
    // Cancelling must send nothing; the route for the accept call is set up only afterwards.
    EXPECT_EQ(server.requestCount(acceptPath), 0u);

    server.route("POST", acceptPath, entitytest::ok(Json()));
    tapView(*answerCell(*page, 1)->acceptButton());
    settle();
    pressAlert(1); // 确定
    EXPECT_EQ(server.requestCount(acceptPath), 1u);
    EXPECT_EQ(server.lastRequest(acceptPath)->param("answerId"), answer->answerId());
    EXPECT_EQ(hudText(), "采纳成功");
    // The record behind the row is changed as well, not just the message shown.
    EXPECT_TRUE(answer->isAccepted());
    settle(3);

    // An empty shown text means that some text must appear, whatever it says; a filled one must
    // match exactly.
    struct Failure {
        const char* name;
        devservice::Reply reply;
        std::string shown;
    };
    const Failure failures[] = {
        { "the service's text", entitytest::serviceError(-1009), "" },
        { "a malformed reply's text", devservice::Reply::json("{]"), "" },
        { "no text", entitytest::serviceError(-424242), "采纳失败" },
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        server.route("POST", acceptPath, f.reply);
        // Uses row 2, because the answer in row 1 has been accepted above. The failed attempts
        // leave row 2 open for the next case.
        tapView(*answerCell(*page, 2)->acceptButton());
        settle();
        pressAlert(1);
        // Read before the pause below, which lets the message disappear.
        std::string shown = hudText();
        if (!f.shown.empty())
            EXPECT_EQ(shown, f.shown);
        else
            EXPECT_FALSE(shown.empty()) << "the service's text";
        settle(3);
    }

    // While an accept runs, a second tap asks nothing.
    server.route("POST", acceptPath, entitytest::ok(Json()));
    // Held before the tap, so the accept stays unanswered while the second tap is tried.
    server.hold("POST", acceptPath);
    size_t before = server.requestCount(acceptPath);
    tapView(*answerCell(*page, 2)->acceptButton());
    settle();
    // False keeps the helper from waiting for the held reply.
    pressAlert(1, false);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_TRUE(page->isAccepting(answerAt(*page, 2)));
    EXPECT_FALSE(alert());
    tapView(*answerCell(*page, 2)->acceptButton());
    settle();
    EXPECT_FALSE(alert());
    server.releaseAll();
    waitDelivered();
    // Counted after the release, when a request queued by the second tap would have shown up too.
    EXPECT_EQ(server.requestCount(acceptPath), before + 1);
}

TEST_F(ZAVOMessageCenterTest, AppreciatingOnesOwnAnswerIsRefusedOthersCount)
{
    auto page = open(1);
    ASSERT_TRUE(page);
    const char* addPath = "/rest/answer/appreciation/add.json";
    // The fixture's first answer is the user's own; the assertion guards this, as the refusal
    // below depends on it.
    auto own = answerAt(*page, 0);
    ASSERT_TRUE(own && own->account() && own->account()->isMe());
    auto button = answerCell(*page, 0)->appreciationButton();
    tapView(*button);
    EXPECT_EQ(hudText(), "不能给自己赞");
    EXPECT_EQ(server.requestCount(addPath), 0u);
    // The refusal happens before a request, so the button must not be left disabled by it.
    EXPECT_TRUE(button->isEnabled());
    settle(3);

    server.route("POST", addPath, entitytest::ok(Json()));
    auto other = answerAt(*page, 1);
    int32_t count = other->appreciationCount();
    button = answerCell(*page, 1)->appreciationButton();
    // Holding the reply makes the time between tap and answer visible, when the button has to be
    // disabled against a second tap.
    server.hold("POST", addPath);
    tapView(*button);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_FALSE(button->isEnabled());
    server.releaseAll();
    waitDelivered();
    loop().advance(0.1);
    EXPECT_EQ(hudText(), "赞成功");
    EXPECT_EQ(other->appreciationCount(), count + 1);
    // The cell is looked up again because the row may have been redrawn with another one after the
    // count changed.
    EXPECT_EQ(answerCell(*page, 1)->appreciationButton()->currentTitle(), std::to_string(count + 1));
    EXPECT_TRUE(button->isEnabled());
    settle(3);

    server.route("POST", addPath, entitytest::serviceError(-1007));
    tapView(*answerCell(*page, 1)->appreciationButton());
    waitDelivered();
    loop().advance(0.1);
    EXPECT_FALSE(hudText().empty());
    // A refused request must enable the button again as well, otherwise the row could not be tried
    // a second time.
    EXPECT_TRUE(answerCell(*page, 1)->appreciationButton()->isEnabled());
}

TEST_F(ZAVOMessageCenterTest, ReplyingOpensTheAnswerComposer)
{
    auto page = open(1);
    ASSERT_TRUE(page);
    auto answer = answerAt(*page, 1);
    tapView(*answerCell(*page, 1)->replyButton());
    settle();
    auto composer = lastMade("ZAVOReplyViewController");
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->arguments().text("questionId"), answer->questionId());
    // Compares the object itself: the composer receives the list's own record, not an equal copy.
    EXPECT_EQ(composer->arguments().object<Answer>("referAnswer"), answer);
}

TEST_F(ZAVOMessageCenterTest, UnknownActionsAndKindsDoNothing)
{
    auto page = open(1);
    ASSERT_TRUE(page);
    // Calls the owner directly, past the list's lookup: first with a name it does not know, then
    // with a known one but no answer to act on.
    page->cellMethod("deleteAnswer:", { answerAt(*page, 0) });
    page->cellMethod("acceptClick:", {});
    settle();
    EXPECT_FALSE(alert());
    // The kinds are rows 0 to 5, so 6 is the first value outside; no value at all is refused in
    // the same way, and 3 shows that a valid text is accepted.
    EXPECT_FALSE(registry().makeScreen("ZAVOMessageCenterViewController", { { "selectIndexpath", std::string("6") } }));
    EXPECT_FALSE(registry().makeScreen("ZAVOMessageCenterViewController"));
    EXPECT_TRUE(registry().makeScreen("ZAVOMessageCenterViewController", { { "selectIndexpath", std::string("3") } }));
}

TEST_F(ZAVOMessageCenterTest, WithoutAnAccountTheAcceptedAnswersAskNothing)
{
    // Both the stored account and the remembered uid go, so neither can supply a user for the
    // request.
    context().truncate<Account>();
    defaults().removeObjectForKey("uid");
    server.clearRequests();
    // Her messages' route asks for the login (her session ended on 消息).
    EXPECT_FALSE(open(0));
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
    // The page opened by name all the same asks for nothing.
    ZAVOScreenArguments arguments;
    // Passes the index path as a value instead of a text. Opening by name goes past the login
    // check, so the list itself has to refuse the request.
    arguments.setAny(ZAVOArgumentKeys::kSelectIndexpath, ui::IndexPath { 0, 0 });
    router().open("ZAVOMessageCenterViewController", arguments, ZAVOViewControllerTransManage::Opening::Push, true);
    settleAll();
    ASSERT_TRUE(topAs<ZAVOMessageCenterViewController>());
    // The screen is there but has sent nothing, since refresh ends early for row 0 when the uid is
    // below 1.
    EXPECT_EQ(server.requestCount("/rest/answer/list/mypost/best.json"), 0u);
}

} // namespace
