// The private-mail conversation and the mail composer as a user uses them,
// against the service stand-in.
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "messages/ZAVOMessagesTestFixture.h"
#include "messages/cells/ZAVOMailDetailCell.h"
#include "messages/centre/ZAVOMessageCenterTableView.h"
#include "messages/centre/ZAVOMessageCenterViewController.h"
#include "messages/mail/ZAVOMailDetailViewController.h"
#include "messages/mail/ZAVOSendMailViewController.h"
#include "platform/ui/text/TextView.h"
#include "service/account/Account.h"
#include "service/messages/Mail.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

constexpr const char* kListPath = "/rest/follow/mail/list.json";
constexpr const char* kComposePath = "/rest/follow/mail/compose.json";
constexpr const char* kConversationsPath = "/rest/follow/list2.json";

// Adds canned mails and shortcuts for opening both screens to the shared fixture. The JSON
// builders are static so that route handlers can call them without capturing the fixture.
class ZAVOMailConversationTest : public ZAVOMessagesTestFixture {
protected:
    static Json account(int32_t uid)
    {
        return { { "uid", uid }, { "nickname", uid == kMe ? "小雨妈妈" : "对方" + std::to_string(uid) }, { "level", 4 } };
    }
    // `count` mails between the user and `other`, newest first as the
    // service sends them, numbered from `first` up.
    static Json mails(int32_t other, int64_t first, int count)
    {
        Json rows = Json::array();
        // Counts down to put the highest id first: first 100 and count 30 give 129 down to 100.
        // Even ids are the user's own, so 100 is sent by kMe and 129 by the other. The minutes run
        // from 10 to 49 and are thus two digits for any index; they repeat after 40 mails.
        for (int i = count - 1; i >= 0; --i) {
            int64_t id = first + i;
            bool mine = id % 2 == 0;
            rows.push_back({ { "mailId", id }, { "fromUser", account(mine ? kMe : other) },
                { "toUser", account(mine ? other : kMe) }, { "content", "第" + std::to_string(id) + "封" },
                { "postTime", "2026-12-13 20:" + std::to_string(10 + i % 40) + ":00" } });
        }
        return rows;
    }
    // Answers for one user only; another queryUid gets an empty list. A request with maxMailId
    // gets the three mails just below first, 97 to 99 for first 100. The value of maxMailId isn't
    // looked at, so a second pull would get the same three again.
    void routeConversation(int32_t other, int64_t first, int count)
    {
        server.route("GET", kListPath, [other, first, count](const devservice::RecordedRequest& request) {
            if (request.param("queryUid") != std::to_string(other))
                return entitytest::ok(Json::array());
            if (request.hasParam("maxMailId"))
                return entitytest::ok(mails(other, first - 3, 3));
            return entitytest::ok(mails(other, first, count));
        });
    }
    std::shared_ptr<ZAVOMailDetailViewController> openConversation(const std::string& fansId)
    {
        router().open("ZAVOMailDetailViewController", { { "fansId", fansId } }, ZAVOViewControllerTransManage::Opening::Push, true);
        settleAll();
        return topAs<ZAVOMailDetailViewController>();
    }
    std::shared_ptr<ZAVOSendMailViewController> openComposer(const std::string& fansId = "103019")
    {
        router().open("ZAVOSendMailViewController", { { "fansId", fansId } }, ZAVOViewControllerTransManage::Opening::Present, true);
        settle();
        return topAs<ZAVOSendMailViewController>();
    }
    // Keeps the page's own order, which is oldest first, the reverse of what the service sends.
    static std::vector<int64_t> shownIds(const ZAVOMailDetailViewController& page)
    {
        std::vector<int64_t> ids;
        for (auto& mail : page.mailsArray())
            ids.push_back(mail->mailId());
        return ids;
    }
    // Replaces whatever is in the field, since a refused or failed mail leaves its text there. It
    // deletes and inserts as a keyboard would instead of calling setText.
    void typeText(ui::TextView& input, const std::string& text)
    {
        input.becomeFirstResponder();
        while (input.hasText())
            input.deleteBackward();
        input.insertText(text);
        settle(0.1);
    }
};

TEST_F(ZAVOMailConversationTest, TheNewestMailIsAtTheBottomAndAPullDownAsksForOlderOnes)
{
    routeConversation(103019, 100, 30);
    auto page = openConversation("103019");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->titleLabel()->text(), "私信详情");
    auto& table = *page->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 30);
    // The service sent 129 first and 100 last; the page holds them the other way round, so the
    // oldest is at the front.
    EXPECT_EQ(page->mailsArray().front()->mailId(), 100);
    EXPECT_EQ(page->mailsArray().back()->mailId(), 129);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, table.maximumContentOffset().y);
    window->layoutForDisplay();
    EXPECT_TRUE(table.cellForRowAtIndexPath({ 0, 29 })) << "the newest mail is in view";
    EXPECT_FALSE(window->viewWithTag(ZAVOMailDetailViewController::kNoContentTag));

    // The page opened at the bottom, and the pull has to start from the top of the list.
    table.setContentOffset({ 0, 0 });
    settle(0.1);
    pullDown(table);
    waitDelivered();
    settle();
    auto older = server.lastRequest(kListPath);
    ASSERT_TRUE(older);
    // The oldest mail held is 100, so that id marks where the older page ends. The route answers
    // with 97 to 99, which makes 33 rows with 97 in front.
    EXPECT_EQ(older->param("maxMailId"), "100");
    EXPECT_EQ(older->param("queryUid"), "103019");
    EXPECT_EQ(table.numberOfRowsInSection(0), 33);
    EXPECT_EQ(page->mailsArray().front()->mailId(), 97);
    EXPECT_LE(table.contentOffset().y, 0.0) << "no scroll after older mails";
    EXPECT_FALSE(loading(table));
}

TEST_F(ZAVOMailConversationTest, AnEmptyConversationShowsThePictureAndAPullAsksNothing)
{
    // A count of 0 makes the route answer with an empty array, which is a success and not a
    // failure.
    routeConversation(103019, 100, 0);
    auto page = openConversation("103019");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->mailsArray().empty());
    EXPECT_TRUE(page->view()->viewWithTag(ZAVOMailDetailViewController::kNoContentTag));
    // Opening the page has already made a request. Clearing the record leaves only what the pull
    // causes, and with no mail there is no oldest id to ask from.
    server.clearRequests();
    pullDown(*page->tableView());
    settle();
    EXPECT_EQ(server.requestCount(kListPath), 0u);
    EXPECT_FALSE(loading(*page->tableView()));
}

TEST_F(ZAVOMailConversationTest, AConversationShowsOnlyItsOwnMails)
{
    server.route("GET", kListPath, [](const devservice::RecordedRequest& request) {
        if (request.param("queryUid") == "103019")
            return entitytest::ok(mails(103019, 200, 4));
        return entitytest::ok(mails(100458, 300, 2));
    });
    auto a = openConversation("103019");
    ASSERT_TRUE(a);
    EXPECT_EQ(shownIds(*a), (std::vector<int64_t> { 200, 201, 202, 203 }));
    // The second conversation is pushed over the first, so both pages exist at once and a mix-up
    // of their mails would show in the ids.
    auto b = openConversation("100458");
    ASSERT_TRUE(b);
    EXPECT_EQ(shownIds(*b), (std::vector<int64_t> { 300, 301 }));
    // Cleared before going back, so the count of 1 below is the first page's reload alone.
    server.clearRequests();
    nav->popViewController(false);
    settleAll();
    ASSERT_EQ(topAs<ZAVOMailDetailViewController>(), a);
    EXPECT_EQ(server.requestCount(kListPath), 1u) << "A's mails were gone: its first page again";
    EXPECT_EQ(shownIds(*a), (std::vector<int64_t> { 200, 201, 202, 203 }));
    EXPECT_EQ(a->tableView()->numberOfRowsInSection(0), 4);
}

TEST_F(ZAVOMailConversationTest, FailuresAreToldAndTheMailsStay)
{
    routeConversation(103019, 100, 5);
    auto page = openConversation("103019");
    ASSERT_TRUE(page);
    // The request itself succeeds, but the body is an object where the list is otherwise an array.
    // The page has to treat that as a failure and keep its five mails.
    server.route("GET", kListPath, entitytest::ok(Json { { "mailId", 1 } }));
    page->refreshMailsData(false);
    waitDelivered();
    loop().advance(0.1);
    EXPECT_EQ(hudText(), "网络不给力");
    EXPECT_EQ(page->mailsArray().size(), 5u);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 5);
}

TEST_F(ZAVOMailConversationTest, AFansIdThatIsNoUidAsksNothing)
{
    // Covers empty, zero, negative, trailing letters, a number too large and a leading space.
    // 99999999999 is beyond 2147483647, the largest int32_t, which is the type this fixture uses
    // for uids.
    for (const char* fansId : { "", "0", "-3", "12abc", "99999999999", " 7" }) {
        SCOPED_TRACE(fansId);
        server.clearRequests();
        auto page = openConversation(fansId);
        ASSERT_TRUE(page);
        EXPECT_EQ(server.requestCount(kListPath), 0u);
        nav->popToRootViewController(false);
        settle();
        auto composer = openComposer(fansId);
        ASSERT_TRUE(composer);
        // Three characters pass the length check, so only the id can be what stops the mail.
        typeText(*composer->inputView(), "你好呀");
        tapView(*composer->submitButton());
        settle();
        EXPECT_EQ(server.requestCount(kComposePath), 0u);
        // The composer and the page are both taken down before the next id, so each round starts
        // from the root screen.
        composer->dismissViewController(false);
        settle();
    }
}

TEST_F(ZAVOMailConversationTest, TheComposerChecksTheLengthAndSendsOnce)
{
    server.route("POST", kComposePath, entitytest::ok(Json()));
    auto recipient = Account::account(103019);
    // The account may or may not be in the store already. Its nickname is set before the composer
    // opens, because the hint is expected to name the recipient from the start.
    if (!recipient) {
        recipient = platform::store::Context::defaultContext().insert<Account>();
        recipient->setUid(103019);
    }
    recipient->setNickname("乐乐妈");
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->titleView()->titleLabel()->text(), "发送私信");
    auto& input = *composer->inputView();
    // The empty mail names its recipient; typing takes the hint away.
    ASSERT_TRUE(composer->placeholder());
    EXPECT_EQ(composer->placeholder()->text(), "写给乐乐妈的私信");
    EXPECT_FALSE(composer->placeholder()->isHidden());
    typeText(input, "你");
    EXPECT_TRUE(composer->placeholder()->isHidden());
    input.setText("");
    // After setText the hint is refreshed by hand, while the typing above needed no such call.
    composer->placeholder()->refresh();
    EXPECT_FALSE(composer->placeholder()->isHidden());
    struct Case {
        std::string typed;
        std::string shown;
        std::string left;
    };
    // One character is too short. Blanks and line breaks count as nothing and are removed from the
    // field, while the other refused texts stay as typed. 601 is the first length refused at the
    // upper end, as 600 is sent further down.
    const Case cases[] = {
        { "好", "字数必须大于1", "好" },
        { "  \n \n ", "字数必须大于1", "" },
        { std::string(601, 'a'), "字数必须小于600", std::string(601, 'a') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        typeText(input, c.typed);
        tapView(*composer->submitButton());
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_EQ(input.text(), c.left);
        EXPECT_EQ(server.requestCount(kComposePath), 0u);
        settle(3);
    }

    // A failure is told and keeps the text; a second send goes out again.
    server.route("POST", kComposePath, entitytest::serviceError(-424242));
    typeText(input, std::string(600, 'b'));
    tapView(*composer->submitButton());
    waitDelivered();
    loop().advance(0.1);
    EXPECT_EQ(hudText(), "发送失败");
    EXPECT_EQ(input.text(), std::string(600, 'b'));
    EXPECT_EQ(topScreen(), composer);
    settle(3);

    // A double tap sends one mail.
    server.route("POST", kComposePath, entitytest::ok(Json()));
    // Holding the reply keeps the first send unanswered while the second tap arrives; with an
    // immediate reply the composer might be gone by then.
    server.hold("POST", kComposePath);
    tapView(*composer->submitButton());
    EXPECT_EQ(hudText(), "发送中");
    tapView(*composer->submitButton());
    ASSERT_TRUE(server.waitForHeld(1));
    settle(0.2);
    server.releaseAll();
    waitDelivered();
    settle();
    // The record was not cleared in between: one request is the failed send and one comes from the
    // double tap. A second mail from that tap would make it 3.
    EXPECT_EQ(server.requestCount(kComposePath), 2u);
    auto sent = server.lastRequest(kComposePath);
    EXPECT_EQ(sent->param("content"), std::string(600, 'b'));
    EXPECT_EQ(sent->param("toUid"), "103019");
    EXPECT_NE(topScreen(), composer);
}

// A recipient the phone has not stored (a link, a fresh install) is asked
// for once, and the empty mail then names her.
TEST_F(ZAVOMailConversationTest, TheComposerNamesARecipientItHadToAskFor)
{
    // With the account still stored there would be no need to ask the service, and the request
    // counted below would not happen.
    if (auto stored = Account::account(100872))
        platform::store::Context::defaultContext().deleteObject(stored);
    server.clearRequests();
    auto composer = openComposer("100872");
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->placeholder());
    // The composer opens before the name is known, so the hint is waited for instead of being read
    // once.
    EXPECT_TRUE(waitSettling([&] { return composer->placeholder()->text() == "写给孕味十足的私信"; }))
        << composer->placeholder()->text();
    EXPECT_EQ(server.requestCount("/rest/user/profile/view.json"), 1u);
}

TEST_F(ZAVOMailConversationTest, CancelSendsAndPostsNothing)
{
    int posted = 0;
    auto token = platform::NotificationCenter::defaultCenter().observe(ZAVOMailDetailViewController::kMailNotification,
        [&](const platform::Notification&) { ++posted; });
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    // Text is typed first, so the test shows that leaving a mail half written neither sends it nor
    // posts the notification.
    typeText(*composer->inputView(), "写了一半");
    tapView(*composer->titleView()->leftButton());
    settle();
    EXPECT_NE(topScreen(), composer);
    EXPECT_EQ(server.requestCount(kComposePath), 0u);
    EXPECT_EQ(posted, 0);
}

// From the private-mail list to a sent mail at the bottom of the conversation.
TEST_F(ZAVOMailConversationTest, APrivateMailRowToASentMail)
{
    routeConversation(103019, 100, 6);
    // Row 4 is kConversationsRow, the list of private-mail conversations.
    router().goToMessageCenterViewController({ 0, 4 });
    settleAll();
    auto centre = topAs<ZAVOMessageCenterViewController>();
    ASSERT_TRUE(centre);
    auto row = visibleCell(*centre->msgCenterTableView()->tableview(), 0);
    ASSERT_TRUE(row);
    tapView(*row);
    settleAll();
    auto page = topAs<ZAVOMailDetailViewController>();
    ASSERT_TRUE(page);
    // The id comes from the tapped row, not from this test, so the conversation routed above must
    // be that of the list's first row.
    EXPECT_EQ(page->fansId(), "103019");
    ASSERT_EQ(page->mailsArray().size(), 6u);

    tapView(*page->enterReplyView());
    settle();
    auto composer = topAs<ZAVOSendMailViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->fansId(), "103019");
    // The blanks at both ends are there to be trimmed; the request is expected to carry the text
    // without them.
    typeText(*composer->inputView(), "  明天产检见！  ");

    // The service now has the new mail at the head of the conversation.
    int posted = 0;
    bool shownWhenPosted = false;
    auto token = platform::NotificationCenter::defaultCenter().observe(ZAVOMailDetailViewController::kMailNotification,
        [&](const platform::Notification&) {
            ++posted;
            // Taken inside the observer because the order matters: by the time the test could
            // look, the composer would be gone in any case.
            shownWhenPosted = topScreen() == page && !composer->presentingViewController();
        });
    server.route("POST", kComposePath, entitytest::ok(Json()));
    server.route("GET", kListPath, [](const devservice::RecordedRequest&) {
        // The rows run from 105 down to 100, and 106 goes in front to keep the newest first. The
        // page turns them round, so the new mail is expected last of seven.
        Json rows = mails(103019, 100, 6);
        rows.insert(rows.begin(), Json { { "mailId", 106 }, { "fromUser", account(kMe) }, { "toUser", account(103019) },
                                      { "content", "明天产检见！" }, { "postTime", "2026-12-14 09:00:00" } });
        return entitytest::ok(rows);
    });
    // The page and the centre have loaded already; from here on only what the sent mail causes is
    // counted.
    server.clearRequests();
    tapView(*composer->submitButton());
    waitDelivered();
    settle();
    auto sent = server.lastRequest(kComposePath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("content"), "明天产检见！");
    EXPECT_EQ(sent->param("toUid"), "103019");
    settleAll();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(shownWhenPosted) << "posted once the dismissal had finished";
    EXPECT_EQ(topScreen(), page);
    // The centre lies beneath the conversation and doesn't appear again, yet its list is read
    // anew. Both lists are asked for exactly once.
    EXPECT_EQ(server.requestCount(kConversationsPath), 1u);
    EXPECT_EQ(server.requestCount(kListPath), 1u);
    EXPECT_EQ(hudText(), "") << "the reload shows no loading HUD";
    ASSERT_EQ(page->mailsArray().size(), 7u);
    EXPECT_EQ(page->mailsArray().back()->content(), "明天产检见！");
    auto& table = *page->tableView();
    EXPECT_DOUBLE_EQ(table.contentOffset().y, table.maximumContentOffset().y);
    // Row 6 is the last of seven, found on screen because the reload scrolled to the bottom.
    auto newest = std::dynamic_pointer_cast<ZAVOMailDetailCell>(visibleCell(table, 6));
    ASSERT_TRUE(newest);
    // A third of 375 is 125, so a bubble that starts further in than that doesn't sit at the left
    // edge.
    EXPECT_GT(newest->msgBgImageView()->left(), 375 / 3.0) << "mine on the right";
}

} // namespace
