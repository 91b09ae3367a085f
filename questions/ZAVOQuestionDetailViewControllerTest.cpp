/*
 * Drives the question page from end to end against a local test server: a test routes replies for
 * the detail and the answers, opens the page, waits until the replies are delivered and then reads
 * the table, the HUD and the recorded requests. Replies are held back where the state before their
 * arrival matters. The tests cover the sections and paging, failed, cancelled and repeated
 * fetches, the rule for who may answer, and how rows and sample data are laid out. State shared
 * between cases, such as stored accounts and configuration, is cleared by hand inside the loops.
 */
#include "frame/core/ZAVONotifications.h"
#include "questions/ZAVOQuestionDetailTestFixture.h"

#include "frame/base/ZAVOListSupport.h"
#include "platform/ui/controls/HUD.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"

#include <filesystem>
#include <fstream>

namespace {

using platform::Json;

class ZAVOQuestionDetailViewControllerTest : public ZAVOQuestionDetailTestFixture {};

TEST_F(ZAVOQuestionDetailViewControllerTest, OpensByItsRouteWithTheLoadingHUDThenShowsTheHeaderAndTheAnswersBySection)
{
    signIn();
    storeConfig();
    // Five answers with the accepted one second, so the test can see a-72 lifted out while the
    // others keep their order.
    routeQuestion(questionRow(7, { { "commentCount", 4 } }),
        Json::array({ answerRow("q-7", 71), answerRow("q-7", 72, { { "isAccepted", true } }), answerRow("q-7", 73),
            answerRow("q-7", 74), answerRow("q-7", 75) }));
    // Holding the detail reply freezes the page in its loading state, so the HUD and the absent
    // body can be checked before releaseAll lets the question through.
    server.hold("GET", kDetailPath);
    ZAVOViewControllerTransManage::sharedInstance().goToQuestionDetailViewControllerWithQuestionId("q-7", 1);
    ASSERT_TRUE(waitHeld(1));
    settle(0.1);
    auto page = topAs<ZAVOQuestionDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "问题详情");
    EXPECT_EQ(hudText(), "加载中");
    settle();
    EXPECT_FALSE(page->hasQuestionDetailView());
    server.releaseAll();
    waitSettling([this] { return delivered(); });
    settle();

    EXPECT_EQ(server.lastRequest(kDetailPath)->param("questionId"), "q-7");
    EXPECT_EQ(server.lastRequest(kAnswersPath)->param("questionId"), "q-7");
    ASSERT_TRUE(page->hasQuestionDetailView());
    auto& detail = body(*page);
    EXPECT_EQ(detail.superview(), page->view().get());
    // The title bar ends at 64 and the body takes the rest: 64 + 603 = 667, the height of the
    // screen.
    EXPECT_EQ(detail.frame(), (ui::Rect { 0, 64, 375, 603 }));
    ASSERT_TRUE(detail.headView());
    EXPECT_EQ(table(*page).tableHeaderView(), detail.headView());
    EXPECT_EQ(detail.headView()->detailLael()->text(), "问题7：宝宝晚上总是醒，怎么办？");
    ASSERT_EQ(table(*page).numberOfSections(), 2);
    // The accepted answer a-72 stands alone in section 0, which has no heading (height 0); a-71,
    // a-73, a-74 and a-75 follow in section 1.
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 1);
    EXPECT_EQ(table(*page).numberOfRowsInSection(1), 4);
    EXPECT_EQ(detail.heightForHeaderInSection(table(*page), 0), 0);
    EXPECT_EQ(detail.heightForHeaderInSection(table(*page), 1), 35);
    EXPECT_EQ(sectionTitle(*page, 1), "   其他回答(4)");
    EXPECT_EQ(cellAt(*page, 0, 0)->answer()->answerId(), "a-72");
    EXPECT_EQ(cellAt(*page, 1, 0)->answer()->answerId(), "a-71");
    EXPECT_EQ(cellAt(*page, 1, 3)->answer()->answerId(), "a-75");
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(detail.enterToReplyView()->superview(), &detail);
}

TEST_F(ZAVOQuestionDetailViewControllerTest, WithoutAnAcceptedAnswerOneSectionCountsTheAnswers)
{
    signIn();
    storeConfig();
    // The count of -2 disagrees on purpose with the two answers sent: the rows come from the list,
    // while the heading's number comes from commentCount.
    routeQuestion(questionRow(8, { { "commentCount", -2 } }), Json::array({ answerRow("q-8", 81), answerRow("q-8", 82) }));
    auto page = openPage("q-8");
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    ASSERT_EQ(table(*page).numberOfSections(), 1);
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 2);
    // A count below 0 shows as 0.
    EXPECT_EQ(sectionTitle(*page, 0), "   收到回答(0)");
}

TEST_F(ZAVOQuestionDetailViewControllerTest, AnUnsentAnswerIsNotShown)
{
    signIn();
    storeConfig();
    routeQuestion(questionRow(9), Json::array({ answerRow("q-9", 91) }));
    auto page = openPage("q-9");
    ASSERT_TRUE(page);
    // An answer whose create call failed stays stored without a number.
    auto unsent = context().insert<Answer>();
    unsent->setAnswerId("local-1");
    // Ties the answer to the question on the page, so the row count would go from 1 to 2 if it
    // were listed.
    unsent->setQuestionId("q-9");
    unsent->setIsTypeQuestionDetail(true);
    unsent->setContent("还没发出去");
    settle();
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 1);
}

TEST_F(ZAVOQuestionDetailViewControllerTest, PullingPastTheEndAsksForTheAnswersAfterTheLastOne)
{
    signIn();
    storeConfig();
    Json first = Json::array(), next = Json::array();
    // Numbers 100 to 119, twenty rows, fill the first page and leave the load-more row showing.
    // The last number, 119, is what the next request must send as minSeqId.
    for (int i = 0; i < 20; ++i)
        first.push_back(answerRow("q-3", 100 + i));
    for (int i = 0; i < 3; ++i)
        next.push_back(answerRow("q-3", 200 + i));
    routeQuestion(questionRow(3, { { "commentCount", 23 } }), first);
    auto page = openPage("q-3");
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 20);
    EXPECT_TRUE(loadMoreShowing(table(*page)));
    // Swapped only after the first page has loaded, so the three later answers can reach the table
    // through the pull alone: 20 + 3 = 23 rows.
    server.route("GET", kAnswersPath, entitytest::ok(next));
    pullUp(table(*page));
    waitSettling([this] { return delivered(); });
    settle();
    auto request = server.lastRequest(kAnswersPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("questionId"), "q-3");
    EXPECT_EQ(request->param("minSeqId"), "119");
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 23);
    EXPECT_FALSE(loadMoreShowing(table(*page))) << "a short page is the last";
}

TEST_F(ZAVOQuestionDetailViewControllerTest, AFailedFetchSaysSoUnlessItWasCancelled)
{
    signIn();
    storeConfig();
    struct Case {
        const char* name;
        std::string questionId;
        std::optional<devservice::Reply> reply; // none: the request is cancelled
        std::string hud;
    };
    // The three bad replies and the missing id all end in the same text; the service's own message
    // is not shown. Only the cancelled request leaves the HUD empty.
    const Case cases[] = {
        { "service error with a message", "q-1", entitytest::serviceError(-1002), "获取问题详情失败" },
        { "reply without an object", "q-1", entitytest::ok(Json()), "获取问题详情失败" },
        { "reply with a list", "q-1", entitytest::ok(Json::array()), "获取问题详情失败" },
        { "no question id", "", entitytest::ok(questionRow(1)), "获取问题详情失败" },
        { "cancelled", "q-1", std::nullopt, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        server.clearRequests();
        // The cancelled case has no reply of its own, so a good question is routed for it. The
        // question must still not appear, because the request is cancelled while the reply is
        // held.
        server.route("GET", kDetailPath, c.reply.value_or(entitytest::ok(questionRow(1))));
        // The reply comes once the page is in place.
        server.hold("GET", kDetailPath);
        // Opened through the router and not with openPage, since the test has to step in while the
        // request is still held.
        ZAVOViewControllerTransManage::sharedInstance().goToQuestionDetailViewControllerWithQuestionId(c.questionId, 1);
        settle();
        // Without an id no request is made, so waiting for a held one would fail. The other cases
        // wait for exactly one and then either release it or cancel it.
        if (!c.questionId.empty()) {
            ASSERT_TRUE(waitHeld(1));
            if (c.reply)
                server.release();
            else
                ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
        }
        waitSettling([this] { return delivered(); });
        settle(0.3);
        // Lets go of whatever is still held, above all the cancelled request, so that nothing is
        // left over for the next case's waitHeld(1).
        server.releaseAll();
        auto page = topAs<ZAVOQuestionDetailViewController>();
        ASSERT_TRUE(page);
        EXPECT_EQ(hudText(), c.hud);
        EXPECT_FALSE(page->hasQuestionDetailView());
        // Shows that the page without an id failed without asking the service, and that the other
        // cases asked once and did not retry by themselves.
        EXPECT_EQ(server.requestCount(kDetailPath), c.questionId.empty() ? 0u : 1u);
    }
}

// While the service refuses, the page is the failure with "点击重试" (no
// empty page); a retry that fails again tells it again, and a pull once the
// service serves brings the question.
TEST_F(ZAVOQuestionDetailViewControllerTest, RefusedTheFailureShowsAndRetryAndPullBringTheQuestionOnceServed)
{
    signIn();
    storeConfig();
    routeQuestion(questionRow(7), Json::array({ answerRow("q-7", 71) }));
    // Set after routeQuestion, so it replaces the good detail reply with a refusal while the
    // answers stay routed.
    server.route("GET", kDetailPath, devservice::Reply(503, "text/plain", ""));
    auto page = openPage("q-7");
    ASSERT_TRUE(page);
    // Two messages are up together: the HUD gives the page's own failure text, and the failure
    // view below the title bar gives the network one.
    EXPECT_EQ(hudText(), "获取问题详情失败") << "the passing message stays";
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 64, 375, 603 }));
    EXPECT_FALSE(page->hasQuestionDetailView());
    // The message does not hide "点击重试", and a tap on it while the
    // message shows retries.
    window->layoutForDisplay();
    ASSERT_TRUE(ui::HUD::current());
    const ui::View& box = *ui::HUD::current()->panel();
    // The HUD's panel and the retry button lie in different views, so both rectangles are brought
    // to window coordinates before they are compared.
    const ui::Rect boxInWindow = box.convertRectTo(box.bounds(), nullptr);
    const ui::View& retry = *failure->retryButton();
    const ui::Rect retryInWindow = retry.convertRectTo(retry.bounds(), nullptr);
    EXPECT_FALSE(boxInWindow.intersects(retryInWindow));
    EXPECT_TRUE(failure->frame().contains(retryInWindow.origin));
    tapView(retry);
    waitSettling([this] { return delivered(); });
    settle(0.3);
    // One request from opening the page and one from the tap on retry. The pull further down makes
    // it three.
    EXPECT_EQ(server.requestCount(kDetailPath), 2u);
    ASSERT_TRUE(shownFailure(*page)) << "a retry that fails tells it again";
    // Long enough for the passing message to go away by itself, which leaves the failure view as
    // the only sign of the failed retry.
    settle(2);
    EXPECT_EQ(hudText(), "");
    EXPECT_TRUE(shownFailure(*page)) << "told once the message has gone";

    // Puts the good detail reply back in place of the 503, so the pull that follows is the first
    // request to succeed.
    routeQuestion(questionRow(7), Json::array({ answerRow("q-7", 71) }));
    pullFailure(*shownFailure(*page));
    waitSettling([this] { return delivered(); });
    settle();
    EXPECT_EQ(server.requestCount(kDetailPath), 3u);
    EXPECT_FALSE(shownFailure(*page));
    ASSERT_TRUE(page->hasQuestionDetailView());
    EXPECT_EQ(body(*page).headView()->detailLael()->text(), "问题7：宝宝晚上总是醒，怎么办？");
    EXPECT_EQ(hudText(), "");
}

TEST_F(ZAVOQuestionDetailViewControllerTest, ComingBackAfterAnotherQuestionsPageShowsThisQuestionsAnswersAgain)
{
    signIn();
    storeConfig();
    // Both questions are routed before either page opens. Their answer counts differ, 2 against 1,
    // so the row count tells whose answers a table is showing.
    routeQuestion(questionRow(1), Json::array({ answerRow("q-1", 11), answerRow("q-1", 12) }));
    routeQuestion(questionRow(2), Json::array({ answerRow("q-2", 21) }));
    auto first = openPage("q-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(table(*first).numberOfRowsInSection(0), 2);
    auto second = openPage("q-2");
    ASSERT_TRUE(second && second != first);
    EXPECT_EQ(table(*second).numberOfRowsInSection(0), 1);
    nav->popViewController(false);
    waitSettling([this] { return delivered(); });
    settle();
    EXPECT_EQ(topScreen(), first);
    // Opening q-1, opening q-2 and coming back to q-1 make three fetches, since a page asks again
    // each time it is about to appear.
    EXPECT_EQ(server.requestCount(kDetailPath), 3u);
    EXPECT_EQ(table(*first).numberOfRowsInSection(0), 2);
    // The row count alone could hide stale cells, so the last row is checked to be q-1's second
    // answer.
    EXPECT_EQ(cellAt(*first, 0, 1)->answer()->answerId(), "a-12");
}

TEST_F(ZAVOQuestionDetailViewControllerTest, TheAnswerRuleDecidesTheBarAndWhatItsTapDoes)
{
    const std::string refused = "黄金顾问或顾问团才能回答悬赏";
    // Where the configuration comes from in a case: already in the store, fetched from the service
    // by the page, or asked for and refused.
    enum class Config { Stored, Fetched, Failed };
    struct Case {
        const char* name;
        int32_t uid;
        int16_t level;
        bool counsellor;
        int32_t reward;
        bool asker;
        Config config;
        bool allowed;
    };
    // The cases sit on the edges of the rule with rewardLevel 3. Level 3 is refused and level 4
    // allowed; reward 0 lets anyone answer and reward 1 does not; uids 10000 and 20000 pass while
    // their neighbours 9999 and 20001 do not. The asker and a counsellor pass at level 1. When the
    // configuration cannot be fetched, the user who would be refused with it may answer.
    const Case cases[] = {
        { "the asker", 57, 1, false, 5, true, Config::Stored, true },
        { "system user 10000", 10000, 1, false, 5, false, Config::Stored, true },
        { "system user 20000", 20000, 1, false, 5, false, Config::Stored, true },
        { "user 9999", 9999, 1, false, 5, false, Config::Stored, false },
        { "user 20001", 20001, 1, false, 5, false, Config::Stored, false },
        { "counsellor", 57, 1, true, 5, false, Config::Stored, true },
        { "level 3 (the bar)", 57, 3, false, 5, false, Config::Stored, false },
        { "level 4", 57, 4, false, 5, false, Config::Stored, true },
        { "no reward", 57, 1, false, 0, false, Config::Stored, true },
        { "reward 1", 57, 1, false, 1, false, Config::Stored, false },
        { "configuration fetched", 57, 1, false, 5, false, Config::Fetched, false },
        { "configuration fetch failed", 57, 1, false, 5, false, Config::Failed, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        // Both the configuration kept in memory and the stored rows are dropped, otherwise the
        // rewardLevel of an earlier case would decide this one and the Fetched case would have
        // nothing to fetch.
        SysConfig::resetForTests();
        context().truncate<SysConfig>();
        context().truncate<Account>();
        // Signs in after the accounts are cleared, so level and counsellor flag are set on a fresh
        // account and not on one left from the case before.
        auto me = signIn(c.uid);
        me->setLevel(c.level);
        me->setIsCounsellor(c.counsellor);
        if (c.config == Config::Stored)
            storeConfig(3);
        else if (c.config == Config::Fetched)
            server.route("GET", kConfigPath, entitytest::ok(Json { { "rewardLevel", 3 }, { "seqId", 4 } }));
        else
            server.route("GET", kConfigPath, entitytest::serviceError(-500));
        // Any uid other than the user's makes the question someone else's; 300001 appears in no
        // case as the signed-in user.
        int32_t askerUid = c.asker ? c.uid : 300001;
        // The asker's row carries the same level and counsellor flag as the signed-in user, so in
        // the asker case both descriptions of uid 57 agree.
        routeQuestion(questionRow(5, { { "reward", c.reward },
                          { "user", { { "uid", askerUid }, { "nickname", "提问的妈妈" }, { "level", c.level },
                                        { "isCounsellor", c.counsellor } } } }),
            Json::array());
        auto page = openPage("q-5");
        ASSERT_TRUE(page && page->hasQuestionDetailView());
        auto& detail = body(*page);
        EXPECT_EQ(detail.mayAnswer(), c.allowed);
        auto& label = detail.enterToReplyView()->replyLabel();
        EXPECT_EQ(label->text(), c.allowed ? "输入回复" : refused);
        // The refusal is longer than the normal prompt, so the label has to be at least as wide as
        // the text it holds.
        EXPECT_GE(label->width(), label->sizeThatFits({ 0, 0 }).width) << "the whole text shows";
        // A stored configuration is used as it is, without a request to the service.
        if (c.config == Config::Stored) {
            EXPECT_EQ(server.requestCount(kConfigPath), 0u);
        }
        tapView(*detail.enterToReplyView());
        settle();
        if (c.allowed) {
            ASSERT_EQ(composersOpened(), 1u);
            EXPECT_EQ(performedNamed("ZAVOReplyViewController")[0].arguments.text("questionId"), "q-5");
            // The bar answers the question itself, so the composer is opened without a
            // referAnswer; replying to one answer passes it along.
            EXPECT_FALSE(performedNamed("ZAVOReplyViewController")[0].arguments.has("referAnswer"));
        } else {
            EXPECT_EQ(composersOpened(), 0u);
            // The level named in the message is one above rewardLevel: 3 is not enough, so the
            // text says below 4.
            EXPECT_EQ(hudText(), "您的等级小于4级，不能回答该问题，努力哦!");
        }
        // Takes the configuration reply away again, so a case sees only the reply it has routed
        // itself.
        server.removeRoute("GET", kConfigPath);
    }
}

TEST_F(ZAVOQuestionDetailViewControllerTest, AGuestGoesToLoginAndALoginRebuildsTheBarForTheNewUser)
{
    storeConfig(3);
    beGuest();
    routeQuestion(questionRow(5, { { "reward", 5 } }), Json::array());
    auto page = openPage("q-5");
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    auto& detail = body(*page);
    // With a reward of 5 and rewardLevel 3 the guest sees the refusal text, yet the tap leads to
    // login and not to the message about the level.
    EXPECT_EQ(detail.enterToReplyView()->replyLabel()->text(), "黄金顾问或顾问团才能回答悬赏");
    tapView(*detail.enterToReplyView());
    EXPECT_TRUE(loginPrompted());
    EXPECT_EQ(composersOpened(), 0u);
    ZAVOPromptLoginView::resetForTests();

    // Keeps the old bar alive after the page has let go of it, so the new one can be compared with
    // it and its missing superview checked.
    auto oldBar = detail.enterToReplyView();
    auto me = signIn(57);
    // Set before the notification is posted, because the bar is rebuilt in answer to it and judges
    // the user as stored at that moment: 5 is above the required 3.
    me->setLevel(5);
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogInFinish);
    settle();
    ASSERT_NE(detail.enterToReplyView(), oldBar);
    EXPECT_EQ(oldBar->superview(), nullptr);
    EXPECT_EQ(detail.enterToReplyView()->superview(), &detail);
    EXPECT_EQ(detail.enterToReplyView()->replyLabel()->text(), "输入回复");
    tapView(*detail.enterToReplyView());
    EXPECT_EQ(composersOpened(), 1u);
}

TEST_F(ZAVOQuestionDetailViewControllerTest, ThePromptIsOnlyShownNotRead)
{
    storeConfig(3);
    signIn(57)->setLevel(9);
    routeQuestion(questionRow(5, { { "reward", 5 } }), Json::array());
    auto page = openPage("q-5");
    ASSERT_TRUE(page);
    auto& bar = body(*page).enterToReplyView();
    // Level 9 may answer, so the refusal text put here contradicts the rule. The tap must still
    // open the composer, which shows that the decision does not depend on the label's text.
    bar->replyLabel()->setText("黄金顾问或顾问团才能回答悬赏");
    tapView(*bar);
    EXPECT_EQ(composersOpened(), 1u);
    EXPECT_EQ(hudText(), "");
}

TEST_F(ZAVOQuestionDetailViewControllerTest, DrawsThePageOfASampleQuestionWithAnOpenBar)
{
    signIn();
    storeConfig();
    auto page = openPage("1E27A1C0-8A6A-43EC-A4ED-E6A46B4CB242");
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    ASSERT_EQ(table(*page).numberOfSections(), 2);
    EXPECT_GE(body(*page).headView()->attachmentsArray().size(), 2u);
    auto cell = openBar(*page, 0, 0);
    ASSERT_TRUE(cell);
    // Moves the list back by 120 after the bar is opened, so the picture shows more of what lies
    // above the first answer.
    table(*page).setContentOffset({ 0, table(*page).contentOffset().y - 120 });
    waitSettling([this] { return delivered(); }, 5);
    settle();
    expectScreenshot("ZAVOQuestionDetailViewController");
}

// The sample questions with answers of every shape (pictures, quotes, an
// accepted one) as first shown: every row sits at its place with the height
// measured for its answer, unscaled, the rows of a section one below the
// other; a picture of each page is kept. Of a first display only the
// lowest row grows in, as when it scrolls into view; the rest stand still.
TEST_F(ZAVOQuestionDetailViewControllerTest, AnswerRowsTakeTheirMeasuredHeightsOnFirstDisplay)
{
    signIn();
    storeConfig();
    for (const char* id : { "072235C2-8FCD-4F40-B3C1-CD2C81F98B52", "174C77A2-DD02-4E92-A496-36A2FA7F0EAB",
             "03A56CC1-057A-40B2-A188-287E8C5C715F" }) {
        SCOPED_TRACE(id);
        auto page = openPage(id);
        ASSERT_TRUE(page && page->hasQuestionDetailView());
        waitSettling([this] { return delivered(); }, 5);
        settle();
        window->layoutForDisplay();
        auto& t = table(*page);
        auto rows = t.indexPathsForVisibleRows();
        ASSERT_GE(rows.size(), 2u);
        for (const auto& ip : rows) {
            // The last visible row may still be growing in, so it is left out here; the others
            // must have no transform from the start.
            if (ip != rows.back()) {
                EXPECT_TRUE(t.cellForRowAtIndexPath(ip)->transform().isIdentity())
                    << ip.section << "," << ip.row << " grows in on a first display";
            }
        }
        // After the full appear duration the lowest row has finished growing too, so from here on
        // every visible row is held to the same checks.
        settle(ZAVOListSupport::kAppearDuration);
        window->layoutForDisplay();
        for (const auto& ip : rows) {
            auto cell = std::dynamic_pointer_cast<ZAVOAnswerCell>(t.cellForRowAtIndexPath(ip));
            ASSERT_TRUE(cell);
            std::string where = std::to_string(ip.section) + "," + std::to_string(ip.row);
            EXPECT_TRUE(cell->transform().isIdentity()) << where;
            // The cell must lie where the table reckons its row to be, and its height must be the
            // one measured for its answer, so neither can drift from the other unnoticed.
            EXPECT_EQ(cell->frame(), t.rectForRowAtIndexPath(ip)) << where;
            EXPECT_DOUBLE_EQ(cell->frame().height(), ZAVOAnswerCell::heightForModel(cell->answer())) << where;
            if (ip.row > 0) {
                auto above = t.cellForRowAtIndexPath({ ip.section, ip.row - 1 });
                // A row above that has no cell at the moment has no frame to compare and is passed
                // over.
                if (above) {
                    EXPECT_DOUBLE_EQ(above->frame().maxY(), cell->frame().minY()) << where;
                }
            }
        }
        // The first eight characters of the id name the picture, for example 072235C2, so each of
        // the three pages keeps its own.
        expectScreenshot(std::string("ZAVOQuestionDetailViewController-") + std::string(id).substr(0, 8));
        backHome();
    }
}

// The sample lists and the sample question pages name the same author (a
// question without one has none on either), so the demo shows the same
// name in the list and on the page.
TEST_F(ZAVOQuestionDetailViewControllerTest, SampleListsAndPagesAgreeOnTheAuthor)
{
    namespace fs = std::filesystem;
    // A file that cannot be parsed gives a value that is not an object instead of an exception, so
    // a list like that is skipped below and a page like that fails its assertion.
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return Json::parse(in, nullptr, false);
    };
    // A missing author and an author without a nickname both give an empty string, so a list row
    // without an author matches a page without one.
    auto authorOf = [](const Json& question) -> std::string {
        auto it = question.find("user");
        return it != question.end() && it->is_object() ? it->value("nickname", std::string()) : std::string();
    };
    const fs::path folder = sampleData() / "rest" / "question";
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The detail files are the pages the lists are compared with, so they are not read as
        // lists themselves.
        if (!entry.is_regular_file() || name.starts_with("detail"))
            continue;
        Json reply = read(entry.path());
        // Rows are found in two shapes: directly as the array in "result", or in "result" under
        // "list". Anything else is skipped.
        const Json* rows = reply.is_object() && reply.contains("result") ? &reply["result"] : nullptr;
        if (rows && rows->is_object() && rows->contains("list"))
            rows = &(*rows)["list"];
        if (!rows || !rows->is_array())
            continue;
        for (const auto& row : *rows) {
            if (!row.is_object() || !row.contains("questionId") || !row["questionId"].is_string())
                continue;
            // The page's file name is built from the row's id: for q-1 it would be
            // detail~questionId=q-1.json, directly in the question folder. Rows without such a
            // page are left out of the comparison.
            fs::path page = folder / ("detail~questionId=" + row["questionId"].get<std::string>() + ".json");
            if (!fs::exists(page))
                continue;
            Json detail = read(page);
            ASSERT_TRUE(detail.is_object() && detail.contains("result")) << page;
            EXPECT_EQ(authorOf(row), authorOf(detail["result"])) << name << ": " << row["questionId"];
            ++compared;
        }
    }
    // Every mismatch in the reading above only skips, so without this minimum of 11 comparisons
    // the test would pass even if no row were found.
    EXPECT_GT(compared, 10);
}

} // namespace
