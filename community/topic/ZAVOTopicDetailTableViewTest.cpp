/*
 * Drives the reply list of a post's page through the interface a user sees, with a scripted
 * service behind it. The tests open a page, tap the share sheet or the page dialog, then compare
 * the list with the requests the server recorded. The fixture supplies the server, window,
 * navigation and store. Replies arrive asynchronously, so steps go through waitDelivered and
 * settle before anything is read, and a route must be set before the page or tap that asks for it.
 * Request counts are mostly compared as differences, since one test may open several pages or jump
 * several times.
 */
#include "community/compose/ZAVOTopicReplyViewController.h"
#include "community/topic/ZAVOTopicDetailTestFixture.h"

#include "frame/widgets/ZAVOFullTextViewController.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/ui/text/TextField.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"

namespace {

using platform::Json;

// Adds to the fixture the paths a user takes on this page. The helpers build on one another: jump
// opens the dialog through openPageDialog and hands it to answer, which leaves the HUD text in
// m_refusal for the test to check.
class ZAVOTopicDetailTableViewTest : public ZAVOTopicDetailTestFixture {
protected:
    static constexpr const char* kFavPath = "/rest/topic/fav/add.json";
    static constexpr const char* kUnfavPath = "/rest/topic/fav/del.json";

    // The page of "t-7" with `comments` counted and `replies` on the service.
    std::shared_ptr<ZAVOTopicDetailViewController> open(int64_t comments, int64_t replies)
    {
        // Tests call this in loops, so what the previous case left on screen (its page, an open
        // sheet, a HUD text) is cleared before the topic is routed with new counts.
        nav->popToRootViewController(false);
        ZAVOShareView::dismiss();
        ui::HUD::reset();
        settle();
        routeTopic("t-7", comments, replies);
        return openPage("t-7");
    }
    // "更多", then "翻页": the page dialog.
    std::shared_ptr<ui::AlertController> openPageDialog(ZAVOTopicDetailViewController& page)
    {
        tapMore(page);
        tapView(*ZAVOShareView::sharedView()->pagingButton());
        settle();
        return presentedAlert();
    }
    // Types into the dialog's field and taps "确定"; waits for what it asked.
    void answer(ui::AlertController& alert, const std::string& text)
    {
        // The second action is "确定". The HUD is reset after typing and before the tap, so a text
        // found afterwards comes from this answer.
        auto& field = alert.textFields().front();
        field->becomeFirstResponder();
        field->insertText(text);
        ui::HUD::reset();
        tapView(*alert.buttonForAction(*alert.actions()[1]));
        // The alert goes, then its action runs.
        settle(0.5);
        // Read before the waits below, so it holds what the tap itself brought up and not
        // something shown once the service has replied.
        m_refusal = hudText();
        // Waits twice because one answer can lead to two requests: a page that comes back empty
        // makes the list ask for an earlier one, and that request starts only after the first
        // reply has been handled.
        waitDelivered();
        settle();
        waitDelivered();
        settle();
    }
    // The HUD's text right after the last "确定".
    std::string m_refusal;
    // Jumps to a page through the sheet and the dialog.
    void jump(ZAVOTopicDetailViewController& page, const std::string& text)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test runs on
        // and its own expectations then fail too.
        auto alert = openPageDialog(page);
        ASSERT_TRUE(alert);
        answer(*alert, text);
    }
    static std::vector<int64_t> range(int64_t first, int64_t last)
    {
        // Both ends are included: range(41, 60) gives 20 floors. With first above last the result
        // is empty.
        std::vector<int64_t> out;
        for (int64_t n = first; n <= last; ++n)
            out.push_back(n);
        return out;
    }
    std::vector<std::string> pagesAsked() const
    {
        // Requests in the order they were made: a page asked by number gives that number, a load
        // of further rows gives "after" and the seqId it continues from, such as "after 90060".
        std::vector<std::string> pages;
        for (const auto& r : server.requests(kRepliesPath))
            pages.push_back(r.hasParam("curPage") ? r.param("curPage") : "after " + r.param("minSeqId"));
        return pages;
    }
};

TEST_F(ZAVOTopicDetailTableViewTest, ThePageCountFollowsTheCommentCount)
{
    signIn();
    struct Case {
        int64_t comments;
        int64_t pages;
    };
    // The edges of rounding up: 20 replies fill one page exactly, the 21st opens a second, and 45
    // need three. A count of -5 is treated like no replies.
    for (const Case& c : { Case { 0, 0 }, Case { 20, 1 }, Case { 21, 2 }, Case { 45, 3 }, Case { -5, 0 } }) {
        SCOPED_TRACE(c.comments);
        // The count on the post may be negative, but the number of replies the service holds may
        // not, so -5 is routed with 0 replies.
        auto page = open(c.comments, std::max<int64_t>(c.comments, 0));
        ASSERT_TRUE(page && page->hasTableView());
        EXPECT_EQ(list(*page).totalPage(), c.pages);
        auto alert = openPageDialog(*page);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "输入页数");
        char message[64];
        // With no pages the dialog says page 0 of 0, though choicePage starts at 1. The cast is
        // needed because %d reads an int and pages is an int64_t.
        std::snprintf(message, sizeof message, "当前第%d页 共%d页", c.pages == 0 ? 0 : 1, int(c.pages));
        EXPECT_EQ(alert->message(), message);
        ASSERT_EQ(alert->textFields().size(), 1u);
        EXPECT_EQ(alert->textFields()[0]->keyboardType(), ui::KeyboardType::PhonePad);
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "取消");
        EXPECT_EQ(alert->actions()[1]->title(), "确定");
        // With no pages the allowed range 1 … 0 is empty, so even "1" must be refused, and without
        // a request.
        if (c.pages == 0) {
            size_t asked = server.requestCount(kRepliesPath);
            answer(*alert, "1");
            EXPECT_EQ(m_refusal, "输入页码错误");
            EXPECT_EQ(server.requestCount(kRepliesPath), asked);
        } else {
            // Cancelling takes the alert away, so the next case starts with no dialog on screen.
            tapView(*alert->buttonForAction(*alert->actions()[0]));
            settle();
        }
    }
}

TEST_F(ZAVOTopicDetailTableViewTest, AJumpShowsThatPagesFloorsAndLoadingMoreCountsOn)
{
    signIn();
    auto page = open(70, 70);
    ASSERT_TRUE(page && page->hasTableView());
    EXPECT_EQ(floors(*page), range(1, 20));
    jump(*page, "3");
    EXPECT_EQ(server.lastRequest(kRepliesPath)->param("curPage"), "3");
    EXPECT_EQ(list(*page).choicePage(), 3);
    EXPECT_EQ(list(*page).currPage(), 3);
    table(*page).setContentOffset({ 0, 0 });
    // Traced for page 3: row 0 is 0 + 3 × 20 − 19 = 41, and row 19 is 60.
    EXPECT_EQ(floors(*page), range(41, 60));
    EXPECT_EQ(rowIds(*page).front(), "t-7-r41");
    EXPECT_TRUE(loadMoreShowing(table(*page)));

    pullUp(table(*page));
    waitDelivered();
    settle();
    // Loading more continues from the highest seqId loaded, here that of floor 60, and does not
    // name a page.
    EXPECT_EQ(server.lastRequest(kRepliesPath)->param("minSeqId"), "90060");
    EXPECT_EQ(floors(*page), range(41, 70));
    // currPage moves on with the load while choicePage stays at the page jumped to. Floors are
    // counted from choicePage, so row 29 is 29 + 60 − 19 = 70; were choicePage raised to 4, every
    // loaded row would gain 20 floors.
    EXPECT_EQ(list(*page).currPage(), 4);
    EXPECT_EQ(list(*page).choicePage(), 3);
}

TEST_F(ZAVOTopicDetailTableViewTest, AfterOneLoadMoreTheDialogSaysPageTwo)
{
    signIn();
    auto page = open(70, 70);
    ASSERT_TRUE(page && page->hasTableView());
    pullUp(table(*page));
    waitDelivered();
    settle();
    EXPECT_EQ(floors(*page), range(1, 40));
    auto alert = openPageDialog(*page);
    ASSERT_TRUE(alert);
    // The dialog reports currPage, which one load raised to 2, while choicePage is still 1 and
    // keeps the floors at 1 to 40.
    EXPECT_EQ(alert->message(), "当前第2页 共4页");
    answer(*alert, "2");
    EXPECT_EQ(server.lastRequest(kRepliesPath)->param("curPage"), "2");
    table(*page).setContentOffset({ 0, 0 });
    // The jump replaces the 40 rows by the 20 of page 2, even though those replies had already
    // been loaded.
    EXPECT_EQ(floors(*page), range(21, 40));
}

TEST_F(ZAVOTopicDetailTableViewTest, OnlyAWholeNumberWithinThePagesIsTaken)
{
    signIn();
    auto page = open(70, 70);
    ASSERT_TRUE(page && page->hasTableView());
    struct Case {
        std::string typed;
        int64_t page; // 0: refused
    };
    // 70 replies make 4 pages, so "4" is the last one taken and "5" the first refused. The
    // full-width "２" would be in range if it were read as a digit, so its refusal shows that only
    // ASCII digits count. The twenty nines become the largest value, which lies above 4.
    const Case cases[] = {
        { "", 0 }, { "0", 0 }, { "-3", 0 }, { "５", 0 }, { "２", 0 }, { "99999999999999999999", 0 }, { "5", 0 },
        { "abc", 0 }, { " 2 ", 2 }, { "2.5", 2 }, { "+3", 3 }, { "4", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        ui::HUD::reset();
        size_t asked = server.requestCount(kRepliesPath);
        jump(*page, c.typed);
        if (c.page == 0) {
            EXPECT_EQ(m_refusal, "输入页码错误");
            EXPECT_EQ(server.requestCount(kRepliesPath), asked);
        } else {
            // Exactly one more request: 70 replies leave none of the four pages empty, so no step
            // back follows. The ASSERT also keeps the next line from checking an older request.
            ASSERT_EQ(server.requestCount(kRepliesPath), asked + 1);
            EXPECT_EQ(server.lastRequest(kRepliesPath)->param("curPage"), std::to_string(c.page));
        }
    }
    // The reading itself, as the platform reads an integer.
    EXPECT_EQ(ZAVOTopicDetailTableView::integerValueOfText("\t 12abc"), 12);
    // Too many digits after a minus stop at the smallest value instead of wrapping round.
    EXPECT_EQ(ZAVOTopicDetailTableView::integerValueOfText("-99999999999999999999"), INT64_MIN);
    // One sign is read; the second is not a digit and ends the reading before any digit, which
    // gives 0.
    EXPECT_EQ(ZAVOTopicDetailTableView::integerValueOfText("--2"), 0);
}

TEST_F(ZAVOTopicDetailTableViewTest, AnEmptyJumpedPageStepsBackOnceAndNeverLoops)
{
    signIn();
    struct Case {
        const char* name;
        int64_t comments, replies;
        std::string typed;
        std::vector<std::string> asked; // after the first page
        std::vector<int64_t> floorsShown;
    };
    // In the first case 60 comments promise 3 pages but 30 replies fill only floors 1 to 30, so
    // page 3 is empty and page 2 shows 21 to 30. In the last, 80 comments make 4 pages: the page
    // before the last would be 3, but the page before the jumped one is 1, and the lower is taken.
    // An empty page 1 has nothing before it, so nothing more is asked.
    const Case cases[] = {
        { "the page before has rows", 60, 30, "3", { "3", "2" }, range(21, 30) },
        { "the page before is empty too", 60, 10, "3", { "3", "2" }, {} },
        { "page 1 empty", 40, 0, "1", { "1" }, {} },
        { "a middle page empty", 80, 20, "2", { "2", "1" }, range(1, 20) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(c.comments, c.replies);
        ASSERT_TRUE(page && page->hasTableView());
        size_t before = server.requestCount(kRepliesPath);
        jump(*page, c.typed);
        // Extra time for a list that kept stepping back to send its next request, which would then
        // lengthen the sequence compared below.
        settle(1);
        waitDelivered();
        auto asked = pagesAsked();
        // The server's record runs on through all cases, so the entries before the jump, this
        // page's first load among them, are skipped.
        EXPECT_EQ(std::vector<std::string>(asked.begin() + long(before), asked.end()), c.asked);
        table(*page).setContentOffset({ 0, 0 });
        EXPECT_EQ(floors(*page), c.floorsShown);
    }
}

TEST_F(ZAVOTopicDetailTableViewTest, CollectingFlipsAtOnceAndGoesBackWhenRefused)
{
    signIn();
    auto page = open(3, 3);
    ASSERT_TRUE(page && page->hasTableView());
    auto topic = page->topic();
    server.route("POST", kFavPath, entitytest::ok(Json()));
    // Holding the reply keeps the request running, so the state between the tap and the answer can
    // be checked.
    server.hold("POST", kFavPath);
    tapMore(*page);
    ASSERT_TRUE(sheetShowing());
    EXPECT_FALSE(ZAVOShareView::sharedView()->favoriteButton()->isSelected());
    EXPECT_FALSE(ZAVOShareView::sharedView()->pagingButton()->isHidden());
    tapView(*ZAVOShareView::sharedView()->favoriteButton());
    EXPECT_TRUE(topic->isFav()) << "at once";
    // Calls the sheet's action directly, as a second tap would. If it were not ignored, the mark
    // would flip back to false while the first request is still running.
    ZAVOShareView::sharedView()->favoriteBlock()();
    EXPECT_TRUE(topic->isFav()) << "a second tap while the first runs does nothing";
    // The request has to reach the server before releaseAll, or there would be no held reply to
    // let go.
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    server.releaseAll();
    waitDelivered();
    settle(0.2);
    EXPECT_EQ(server.requestCount(kFavPath), 1u);
    EXPECT_EQ(server.lastRequest(kFavPath)->param("topicId"), "t-7");
    EXPECT_EQ(hudText(), "收藏成功");
    settle();
    tapMore(*page);
    EXPECT_TRUE(ZAVOShareView::sharedView()->favoriteButton()->isSelected()) << "the next showing says so";

    struct Case {
        const char* name;
        std::optional<devservice::Reply> reply; // none: cancelled
        bool before;
        std::string hud;
    };
    // The starting mark chooses the direction: true asks to uncollect, false to collect. Each
    // refusal has its own text, while a cancelled request shows none; in all three cases the mark
    // returns to where it was.
    const Case cases[] = {
        { "uncollect refused", entitytest::serviceError(-1002), true, "取消收藏失败" },
        { "collect refused", entitytest::serviceError(-9), false, "收藏失败" },
        { "collect cancelled", std::nullopt, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        ui::HUD::reset();
        topic->setIsFav(c.before);
        // Both paths get the same reply, so a case need not say which of them its starting mark
        // leads to.
        for (const char* path : { kFavPath, kUnfavPath })
            server.route("POST", path, c.reply.value_or(entitytest::ok(Json())));
        if (!c.reply)
            server.hold("POST", kFavPath);
        list(*page).showShareView();
        ZAVOShareView::sharedView()->favoriteBlock()();
        EXPECT_EQ(topic->isFav(), !c.before);
        if (!c.reply) {
            ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
            // Cancels while the server still holds the reply, so the request ends by the cancel
            // and not by an answer.
            ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
        }
        waitDelivered();
        EXPECT_EQ(hudText(), c.hud);
        server.releaseAll();
        EXPECT_EQ(topic->isFav(), c.before) << "put back";
    }
}

TEST_F(ZAVOTopicDetailTableViewTest, WeChatAndQQShareThePost)
{
    using platform::sdk::QQApiInterface;
    using platform::sdk::WXApi;
    signIn();
    auto page = open(3, 3);
    ASSERT_TRUE(page && page->hasTableView());
    auto topic = page->topic();
    auto config = SysConfig::sysConfig();
    if (!config)
        config = context().insert<SysConfig>();
    // Each of these characters takes three bytes in UTF-8, so the text is 300 bytes long.
    // Expecting all of it shows that the limit of 100 counts characters, not bytes.
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "字";
    struct Case {
        const char* name;
        std::string content;
        std::string prefix;
        int scene;
        std::string description;
        std::string link;
    };
    // The address is the prefix, the topic's id and ".html"; with an empty prefix it is left empty
    // altogether. In the last case the emoji is a surrogate pair in UTF-16, so 99 letters and the
    // pair make 101 units. A cut at 100 would leave half a pair, and the description stops at 99.
    const Case cases[] = {
        { "150 characters: the first 100", hundred + std::string(50, 'x'), "http://m.example/topic/", 0, hundred,
            "http://m.example/topic/t-7.html" },
        { "to the moments", "短", "http://m.example/topic/", 1, "短", "http://m.example/topic/t-7.html" },
        { "no prefix: no address", "短", "", 0, "短", "" },
        { "a pair is never split", std::string(99, 'x') + "😀", "", 1, std::string(99, 'x'), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        topic->setContent(c.content);
        config->setTopicDetailPrefix(c.prefix);
        settle();
        tapMore(*page);
        auto sheet = ZAVOShareView::sharedView();
        ASSERT_TRUE(sheet->targetButton(c.scene == 0 ? "微信" : "朋友圈"));
        tapView(*sheet->targetButton(c.scene == 0 ? "微信" : "朋友圈"));
        auto* sent = WXApi::log().last("sendReq");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->arguments["description"], c.description);
        EXPECT_EQ(sent->arguments["webpageUrl"], c.link);
        EXPECT_EQ(sent->arguments["scene"], c.scene);
        EXPECT_EQ(sent->arguments["title"], "帖子7");
        EXPECT_EQ(sent->arguments["thumbImage"], "sharelogo");
        // Cleared so that a tap that sends nothing in the next case cannot pass on this case's
        // message.
        WXApi::log().clear();
    }

    settle();
    // Without WeChat installed the share must stop at an alert and send nothing. The alert is
    // closed below so that it does not cover the QQ cases.
    WXApi::script().installed = false;
    list(*page).wxshare(0);
    settle();
    EXPECT_EQ(WXApi::log().count("sendReq"), 0u);
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "请安装最新的微信客户端");
    tapView(*alert->buttonForAction(*alert->actions()[0]));
    settle();

    // The last WeChat case left the prefix empty, and the QQ cases expect a full address.
    config->setTopicDetailPrefix("http://m.example/topic/");
    struct QQCase {
        const char* name;
        const char* target;
        const char* call;
        int result;
        std::string hud;
    };
    // The button decides which call is made, a chat or the space. Result 0 shows nothing, -1 has a
    // text of its own, and 8, which has none, falls back to "分享失败".
    const QQCase qq[] = {
        { "a friend", "QQ", "sendReq", 0, "" },
        { "the space", "QQ空间", "SendReqToQZone", 0, "" },
        { "a failure with its text", "QQ", "sendReq", -1, "发送失败，网络不给力" },
        { "a failure without", "QQ空间", "SendReqToQZone", 8, "分享失败" },
    };
    for (const auto& c : qq) {
        SCOPED_TRACE(c.name);
        settle();
        ui::HUD::reset();
        QQApiInterface::script().sendResult = c.result;
        tapMore(*page);
        auto button = ZAVOShareView::sharedView()->targetButton(c.target);
        ASSERT_TRUE(button);
        tapView(*button);
        settle(0.3);
        auto* sent = QQApiInterface::log().last(c.call);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->arguments["url"], "http://m.example/topic/t-7.html");
        EXPECT_EQ(sent->arguments["title"], "帖子7");
        EXPECT_EQ(hudText(), c.hud);
        QQApiInterface::log().clear();
    }
}

TEST_F(ZAVOTopicDetailTableViewTest, AFinishedReplyRaisesTheCountersAndLeavesTheRows)
{
    signIn();
    auto page = open(3, 3);
    ASSERT_TRUE(page && page->hasTableView());
    // Laid out first, so the table has asked for its section header before the count label is
    // checked.
    window->layoutForDisplay();
    ASSERT_TRUE(list(*page).replyCountlabel());
    EXPECT_EQ(list(*page).replyCountlabel()->text(), "回复(3)");
    auto ids = rowIds(*page);
    // Changing the count and posting the notification by hand stands for a finished reply. Both
    // counters must follow the post's new count.
    page->topic()->setCommentCount(4);
    platform::NotificationCenter::defaultCenter().post(ZAVOTopicReplyViewController::kFinishNotification);
    settle();
    EXPECT_EQ(list(*page).replyCountlabel()->text(), "回复(4)");
    EXPECT_EQ(list(*page).headerView()->replyCountLabel()->text(), "评论 4");
    EXPECT_EQ(rowIds(*page), ids);
    // The single request is the page's first load: the notification refreshes the counters without
    // fetching replies again.
    EXPECT_EQ(server.requestCount(kRepliesPath), 1u);
}

TEST_F(ZAVOTopicDetailTableViewTest, AReplyTheServiceHasNotAcceptedIsNeverShown)
{
    signIn();
    auto page = open(3, 3);
    ASSERT_TRUE(page && page->hasTableView());
    // Written here, not yet accepted: seqId 0.
    auto unsent = context().insert<TopicReply>();
    unsent->setPostId("local-1");
    unsent->setTopicId("t-7");
    unsent->setIsTypeReplyDetail(true);
    unsent->setContent("还没发出去的回复");
    auto last = std::dynamic_pointer_cast<TopicReply>(list(*page).objectAtIndexPath({ 0, 2 }));
    ASSERT_TRUE(last && last->postTime());
    // A minute after the last reply, so by posting time it would take the fourth row. Topic, type
    // and time all fit the list; the missing seqId alone keeps it out.
    unsent->setPostTime(last->postTime()->addingTimeInterval(60));
    context().save();
    settle();
    EXPECT_EQ(rowIds(*page), (std::vector<std::string> { "t-7-r1", "t-7-r2", "t-7-r3" }));
    // Accepted: it shows.
    unsent->setSeqId(90099);
    context().save();
    settle();
    // Saving the number is enough for the row to appear; the list follows the store, and no page
    // is fetched for it.
    EXPECT_EQ(rowIds(*page), (std::vector<std::string> { "t-7-r1", "t-7-r2", "t-7-r3", "local-1" }));
}

TEST_F(ZAVOTopicDetailTableViewTest, ANewReplyShowsNoFloorUntilThePagesReachIt)
{
    struct Case {
        const char* name;
        int64_t replies;
        std::vector<int64_t> floorsAfter;
    };
    // 46 replies, page 1 loaded: the new one stands behind 26 not loaded,
    // so "21楼" would be wrong. 3 replies, all loaded: it is the 4th.
    std::vector<int64_t> firstPageThenNone = range(1, 20);
    firstPageThenNone.push_back(0);
    // In the first case row 20 would compute to 20 + 20 − 19 = 21, but 26 replies belong before
    // it, so it gets 0, no floor. In the second nothing is left to load, and row 3 is floor 4.
    const Case cases[] = {
        { "more pages remain", 46, firstPageThenNone },
        { "every reply loaded", 3, range(1, 4) },
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(c.replies, c.replies);
        ASSERT_TRUE(page && page->hasTableView());
        const int64_t loaded = table(*page).numberOfRowsInSection(0);
        auto last = std::dynamic_pointer_cast<TopicReply>(list(*page).objectAtIndexPath({ 0, loaded - 1 }));
        ASSERT_TRUE(last && last->postTime());
        // The user's reply, numbered by the service above every reply.
        auto mine = context().insert<TopicReply>();
        // The post id and seqId are built from the reply count, so the replies written by the two
        // cases do not share either.
        mine->setPostId(std::string("mine-") + std::to_string(c.replies));
        mine->setTopicId("t-7");
        mine->setIsTypeReplyDetail(true);
        mine->setContent("我的回复");
        mine->setSeqId(99000 + c.replies);
        mine->setPostTime(last->postTime()->addingTimeInterval(60));
        context().save();
        settle();
        EXPECT_EQ(floors(*page), c.floorsAfter);
        // The new reply has the latest posting time and so sits in the last row. Its floor label
        // must be hidden, not show a 0.
        auto cell = cellAt(*page, int64_t(c.floorsAfter.size()) - 1);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->floorIndexLabel()->isHidden(), c.floorsAfter.back() == 0);
    }
}

TEST_F(ZAVOTopicDetailTableViewTest, AtItsEndTheListClearsTheReplyBar)
{
    signIn();
    auto page = open(20, 20);
    ASSERT_TRUE(page && page->hasTableView());
    auto& t = table(*page);
    // The inset depends on the scroll position: 64 at the very end lifts the last reply above the
    // bar, and scrolling back up to 100 must take it away again, or the list would keep an empty
    // strip.
    t.setContentOffset(t.maximumContentOffset());
    settle(0.1);
    EXPECT_DOUBLE_EQ(t.contentInset().bottom, 64);
    t.setContentOffset({ 0, 100 });
    settle(0.1);
    EXPECT_DOUBLE_EQ(t.contentInset().bottom, 0);
}

} // namespace

namespace {

TEST_F(ZAVOTopicDetailTableViewTest, ATapOnACutReplyOpensItWholeOnAPageThatLaysOutOnlyWhatShows)
{
    signIn();
    nav->popToRootViewController(false);
    settle();
    // Routed by hand and not through open, because the replies route has to be replaced before the
    // page loads.
    routeTopic("t-7", 2, 2);
    // Grows to at least 1 MiB. "开头" stands only at the very start, so finding it in a label later
    // proves that the beginning is what shows.
    std::string huge = "开头";
    while (huge.size() < (1u << 20))
        huge += "宝宝晚上总是醒 http://m.example.com/t/88 [#微笑] ";
    // The text is captured by value, so the handler has its own copy whenever the server calls it.
    server.route("GET", kRepliesPath, [huge](const devservice::RecordedRequest&) {
        Json rows = Json::array();
        rows.push_back(replyRow("t-7", 1));
        Json cut = replyRow("t-7", 2);
        cut["content"] = huge;
        rows.push_back(cut);
        return entitytest::ok(rows);
    });
    auto page = openPage("t-7");
    ASSERT_TRUE(page && page->hasTableView());

    // A reply within the cap opens nothing.
    tapView(*cellAt(*page, 0)->answerLabel());
    settle();
    EXPECT_EQ(nav->topViewController(), page);

    auto cell = cellAt(*page, 1);
    ASSERT_TRUE(cell);
    // The row holds just the shortened text, which is what makes the tap below open the whole one.
    EXPECT_EQ(cell->answerLabel()->text(), ZAVORowText::shown(huge));
    // On the text's first line, which shows.
    window->tap(cell->answerLabel()->convertPointTo({ 40, 8 }, nullptr));
    settle();
    auto whole = std::dynamic_pointer_cast<ZAVOFullTextViewController>(nav->topViewController());
    ASSERT_TRUE(whole);
    // The title is the reply's floor: row 1 on page 1 is 1 + 20 − 19 = 2.
    EXPECT_EQ(whole->titleView()->title(), "2楼");
    auto& text = *whole->textView();
    EXPECT_EQ(text.text(), huge);
    ASSERT_FALSE(text.shownLabels().empty());
    EXPECT_EQ(text.shownLabels().front()->text().rfind("开头", 0), 0u);
    // 64 KiB is at most a sixteenth of the text, so laying out all of it, or even a large part,
    // fails here.
    EXPECT_LT(text.laidOutBytes(), 64u * 1024) << "laid out only near what shows";

    // Scrolled to its end, the end shows.
    text.setContentOffset({ 0, text.contentSize().height - text.height() });
    window->layoutForDisplay();
    const std::string last = text.shownLabels().back()->text();
    // The last label must equal the tail of the text of the same length, so nothing is lost at the
    // end.
    EXPECT_EQ(huge.substr(huge.size() - last.size()), last);
    // The bound holds after the jump to the end as well: what lies between the start and the end
    // must not be laid out on the way.
    EXPECT_LT(text.laidOutBytes(), 64u * 1024);
}

} // namespace
