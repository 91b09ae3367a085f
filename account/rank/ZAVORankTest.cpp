// The rank pages and tables as a user meets them: opened through the
// router, lists from the service stand-in, taps through the window; the
// profile page, the talents list and the login are recorders or prompts.
#include "account/ZAVOAccountTestFixture.h"
#include "account/rank/ZAVOBaseRankCell.h"
#include "account/rank/ZAVOBaseRankTableView.h"
#include "account/rank/ZAVOOtherRankTableView.h"
#include "account/rank/ZAVORankViewController.h"
#include "account/rank/ZAVOSubRankViewController.h"
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOQuickTapsTestFixture.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/lists/TableView.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"

#include <map>

namespace {

using entitytest::paramsOf;
using platform::Json;
using platform::store::key;

// Builds one user as the service's reply carries it. Entries of `extra` are written after the
// defaults and replace them on the same key: `{ "level", 10 }` turns the default level 5 into 10,
// while an empty object leaves the defaults alone.
Json rankUser(int uid, const std::string& nickname, Json extra)
{
    Json user = { { "uid", uid }, { "nickname", nickname }, { "level", 5 }, { "isCounsellor", false },
        { "profileImage", "http://127.0.0.1:8090/images/avatars/u2.jpg" } };
    for (auto& [k, v] : extra.items())
        user[k] = v;
    return user;
}

// Tests either open a page through the router or put a single table on the home page with
// showTable(). rows(), cellAt() and names() then read back what the table displays, so the checks
// run against cells and not against the reply.
class ZAVORankTest : public ZAVOQuickTapsTestFixture<ZAVOAccountTestFixture> {
protected:
    void SetUp() override
    {
        ZAVOQuickTapsTestFixture::SetUp();
        // With the profile page recorded, a row tap leaves an entry in `performed`, whose
        // arguments tell which user would have been opened.
        recordScreens({ "ZAVOAccountProfileViewController" });
    }
    // Tests that need an answer to go on assert the result. Where no request is expected, as on
    // the way back to a segment already loaded, the result is ignored and the request count is
    // checked instead.
    bool loaded() { return waitSettling([this] { return delivered(); }); }
    // A rank table on a plain page, as the router's single-list pages make it.
    template<class Table>
    std::shared_ptr<Table> showTable(const char* name, int16_t type)
    {
        // The type is widened because screen arguments carry whole numbers as int64_t. The frame
        // goes in through setAny and starts 64 down, where the categories page also begins when it
        // has no title view.
        ZAVOScreenArguments arguments { { "accountType", int64_t(type) } };
        arguments.setAny("frame", ui::Rect { 0, 64, 375, 603 });
        // The registry hands out plain views, so a name that makes another class ends as null
        // here. The helper then records a failure and returns null before touching the view.
        auto view = std::dynamic_pointer_cast<Table>(ZAVOScreenRegistry::shared().makeView(name, arguments));
        EXPECT_TRUE(view);
        if (!view)
            return nullptr;
        home->view()->addSubview(view);
        // This layout has to come before the wait: a coin list sends its request when its table
        // first counts its rows, so without a layout there would be nothing to wait for.
        window->layoutForDisplay();
        loaded();
        settle(0.6);
        // The second layout places the rows that came with the reply, so callers can read cells at
        // once.
        window->layoutForDisplay();
        return view;
    }
    static int64_t rows(ZAVOBaseViewWithTableView& list) { return list.tableview()->numberOfRowsInSection(0); }
    // Lays the table out first, so that a reload just before the call is already reflected in the
    // cells. The result is null if the table gives no cell for the row or one of another class;
    // names() counts on a rank cell in each row.
    static std::shared_ptr<ZAVOBaseRankCell> cellAt(ZAVOBaseViewWithTableView& list, int64_t row)
    {
        list.tableview()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZAVOBaseRankCell>(list.tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    // Reads the names from the top row down, so comparing the result with a list checks order and
    // length together.
    static std::vector<std::string> names(ZAVOBaseViewWithTableView& list)
    {
        std::vector<std::string> out;
        for (int64_t row = 0; row < rows(list); ++row)
            out.push_back(cellAt(list, row)->nameLabel()->text());
        return out;
    }
};

// Checks the grid's geometry, titles and pictures, then taps each button. Three rankings open as a
// single list and show up in `lists`; the other three open the segmented page and show up in
// `performed`.
TEST_F(ZAVORankTest, CategoryGridOpensEachRanking)
{
    std::vector<std::string> lists;
    // These makers replace the real tables and return no view, so the taps load nothing. Each logs
    // its name and type; a screen opened without an accountType logs 0, as the ZAVOMasterTableView
    // entry does.
    for (const char* name : { "ZAVOMasterTableView", "ZAVOBaseRankTableView", "ZAVOOtherRankTableView" })
        ZAVOScreenRegistry::shared().registerView(name, [&lists, name](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
            lists.push_back(std::string(name) + ":" + std::to_string(arguments.integer("accountType").value_or(0)));
            return nullptr;
        });
    recordScreens({ "ZAVOSubRankViewController" });
    router().goToRankViewController();
    settle();
    auto page = std::dynamic_pointer_cast<ZAVORankViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "排行榜");
    EXPECT_EQ(page->rankCategoriesView()->top(), 20);
    const auto& buttons = page->buttons();
    ASSERT_EQ(buttons.size(), 6u);
    const char* titles[] = { "禾禾达人", "宝妈顾问团", "金币排行榜", "回答排行榜", "今日回帖榜", "被采纳排行榜" };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The side is 375 / 3 = 125. Button 4, for example, has column 4 % 3 = 1 and row 4 / 3 =
        // 1, so its frame starts at (125, 125).
        EXPECT_EQ(buttons[i]->frame(), (ui::Rect { 125.0 * double(i % 3), 125.0 * double(i / 3), 125, 125 }));
        EXPECT_EQ(buttons[i]->titleForState(ui::ControlState::Normal), titles[i]);
        // The picture's name keeps the prefix that the title has lost.
        EXPECT_EQ(buttons[i]->imageForState(ui::ControlState::Normal), ui::Image::imageNamed(std::string("排行榜-") + titles[i]));
        int vertical = 0, horizontal = 0;
        for (const auto& line : buttons[i]->subviews()) {
            // A separator is recognised by its exact frame within the button; each match adds 1,
            // so a line drawn twice would also fail the counts below.
            vertical += line->frame() == ui::Rect { 124, 0, 1, 125 };
            horizontal += line->frame() == ui::Rect { 0, 124, 125, 1 };
        }
        // Six buttons end at column 2 and row 1. Buttons 2 and 5 therefore have no vertical line,
        // and buttons 3 to 5 no horizontal one.
        EXPECT_EQ(vertical, i % 3 != 2 ? 1 : 0);
        EXPECT_EQ(horizontal, i / 3 == 0 ? 1 : 0);
    }
    settle(1);
    expectScreenshot("account_rank_categories");

    for (size_t i = 0; i < 6; ++i) {
        tapView(*buttons[i]);
        settle(0.6);
        // Each tap pushes a page over the grid. Without going back, the next tap would not land on
        // the grid's buttons.
        nav->popToViewController(page.get(), false);
        settle(0.6);
    }
    // These come from buttons 0, 1 and 4, in tapping order; buttons 2, 3 and 5 make up the
    // recorded pages checked next.
    EXPECT_EQ(lists, (std::vector<std::string> { "ZAVOMasterTableView:0", "ZAVOBaseRankTableView:9", "ZAVOOtherRankTableView:6" }));
    auto subs = performedNamed("ZAVOSubRankViewController");
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0].arguments.text("rankName"), "金币排行榜");
    EXPECT_EQ(subs[1].arguments.text("rankName"), "回答排行榜");
    EXPECT_EQ(subs[2].arguments.text("rankName"), "被采纳排行榜");
}

// A segment's table is made when the segment is first shown and is kept from then on. Object
// identity and request counts prove it: the table at index 0 must stay the very same object
// through a segment change, a swipe and a visit to a profile.
TEST_F(ZAVORankTest, RankPageMakesEachSegmentsTableOnceAndKeepsItsTables)
{
    router().goToAnswerRankView();
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOSubRankViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded());
    settle(0.6);
    EXPECT_EQ(page->titleView()->title(), "回答排行榜");
    EXPECT_EQ(server.requestCount("/rest/user/tongji/answerList.json"), 1u);
    auto first = page->tableAtIndex(0);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZAVOOtherRankTableView>(first));
    // Segment 1 has not been selected yet, so it must have neither a table nor a request.
    EXPECT_FALSE(page->tableAtIndex(1));

    tapView(*page->segementView()->buttonArray()[1]);
    ASSERT_TRUE(loaded());
    settle(0.6);
    EXPECT_EQ(server.requestCount("/rest/user/tongji/allAnswerList.json"), 1u);
    ASSERT_TRUE(page->tableAtIndex(1));
    // One page is 375 wide, so segment 1 rests at an offset of 1 * 375.
    EXPECT_EQ(page->scrollView()->contentOffset().x, 375);
    settle(1);
    expectScreenshot("account_answers_rank_segment_1");

    // Back to segment 0: the same table, nothing asked.
    server.clearRequests();
    tapView(*page->segementView()->buttonArray()[0]);
    loaded();
    EXPECT_EQ(page->tableAtIndex(0), first);
    EXPECT_EQ(serviceRequestCount(), 0u);
    // A swipe that comes to rest on page 1 selects its segment.
    page->scrollView()->setContentOffset({ 375, 0 }, false);
    // Setting the offset in code involves no finger and no deceleration, so the callback that ends
    // a swipe is called by hand.
    page->scrollViewDidEndDecelerating(*page->scrollView());
    settle(0.3);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 1u);

    // Back from a profile: tables, rows and requests as they were.
    auto table = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(page->tableAtIndex(1));
    // The tap below needs a row to land on; an empty list would otherwise look like a broken
    // profile link.
    ASSERT_GT(rows(*table), 0);
    tapView(*cellAt(*table, 0));
    settle(0.6);
    ASSERT_EQ(performedNamed("ZAVOAccountProfileViewController").size(), 1u);
    nav->popToViewController(page.get(), false);
    settle(0.6);
    loaded();
    // The requests were last cleared before the return to segment 0, so this zero covers the swipe
    // and the return from the profile too.
    EXPECT_EQ(serviceRequestCount(), 0u);
    EXPECT_EQ(page->tableAtIndex(0), first);
}

// The segments come from rankTableArray, split at the comma into two buttons, while the tables
// depend on rankName. A name that tableType() does not know yields no type, hence no table and no
// request, even after a tap.
TEST_F(ZAVORankTest, AnUnknownRankNameHasSegmentsWithoutTables)
{
    auto page = open<ZAVOSubRankViewController>("ZAVOSubRankViewController", { { "rankName", std::string("人气榜") },
        { "rankTableArray", std::string("本周,上周") } });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->segementView()->buttonArray().size(), 2u);
    tapView(*page->segementView()->buttonArray()[1]);
    EXPECT_TRUE(page->tableDic().empty());
    EXPECT_EQ(serviceRequestCount(), 0u);
}

// Runs the same five users through each list type. It checks the path and page size asked for, the
// order of the rows, the count's wording, the medals and the level badges.
TEST_F(ZAVORankTest, TablesAskTheirPathAndShowTheirCounts)
{
    // `counter` is the reply's key for the count this list shows, `text` the label expected for a
    // count of 42, and `coin` marks the lists that show the coin icon and drop users with 0 coins.
    struct Case {
        int16_t type;
        const char* path;
        int pagesize;
        const char* counter;
        const char* text;
        bool coin;
    };
    // Types 4 to 8 belong to ZAVOOtherRankTableView and ask for 1000 users; 9 to 11 belong to
    // ZAVOBaseRankTableView and ask for 100. Type 9 shares its class with the coin lists but
    // counts accepted answers.
    const Case cases[] = {
        { 4, "/rest/user/tongji/answerList.json", 1000, "answerNum", "回答数: 42", false },
        { 5, "/rest/user/tongji/allAnswerList.json", 1000, "answerNum", "回答数: 42", false },
        { 6, "/rest/user/tongji/postList.json", 1000, "postNum", "回帖数: 42", false },
        { 7, "/rest/user/tongji/appreciationList.json", 1000, "appreciationNum", "被采纳: 42", false },
        { 8, "/rest/user/tongji/allAppreciationList.json", 1000, "appreciationNum", "被采纳: 42", false },
        { 9, "/rest/user/counsellor/list.json", 100, "accInLastWeek", "被采纳: 42", false },
        { 10, "/rest/user/list/yesterday.json", 100, "coinsYesterday", " 42", true },
        { 11, "/rest/user/list.json", 100, "coins", " 42", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Equal counts keep the reply's order; 0 coins leave the coin lists.
        Json reply = Json::array({ rankUser(201, "一号", { { c.counter, 7 } }), rankUser(202, "二号", { { c.counter, 42 }, { "isCounsellor", true } }),
            rankUser(203, "三号", { { c.counter, 7 }, { "level", 10 } }), rankUser(204, "四号", { { c.counter, c.coin ? 0 : -3 } }),
            rankUser(205, "五号", { { c.counter, 1 }, { "level", 9 } }) });
        // The reply must be in place before showTable(), which makes the table, lays it out and
        // waits for the answer in one go.
        server.route("GET", c.path, entitytest::ok(reply));
        server.clearRequests();
        std::shared_ptr<ZAVOBaseViewWithTableView> list;
        if (c.type >= 9)
            list = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", c.type);
        else
            list = showTable<ZAVOOtherRankTableView>("ZAVOOtherRankTableView", c.type);
        ASSERT_TRUE(list);
        ASSERT_EQ(server.requestCount(c.path), 1u);
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)).value("pagesize", ""), std::to_string(c.pagesize));
        // Types from 9 up keep the reply's order, and the coin lists among them lose 四号 with its
        // 0. The others sort by count, highest first: 42, 7, 7, 1, -3 gives 二号, 一号, 三号, 五号, 四号,
        // the two sevens staying as they came.
        std::vector<std::string> expected;
        if (c.type >= 9)
            expected = c.coin ? std::vector<std::string> { "一号", "二号", "三号", "五号" } : std::vector<std::string> { "一号", "二号", "三号", "四号", "五号" };
        else
            expected = { "二号", "一号", "三号", "五号", "四号" };
        ASSERT_EQ(names(*list), expected);
        // This is the row of 二号, the user with 42: second in a list that keeps the reply's order,
        // first in a sorted one.
        auto top = cellAt(*list, c.type >= 9 ? 1 : 0);
        EXPECT_EQ(top->numberLabel()->text(), c.text);
        EXPECT_EQ(top->coinIcon()->alpha(), c.coin ? 1 : 0);
        // 二号 is the one user in the reply marked as a counsellor; the badge shows in each list but
        // type 9.
        EXPECT_EQ(top->consultantImageView()->image() != nullptr, c.type != 9) << "the counsellor badge";
        // Places: medals for 1 to 3 and the crown at 1; numbers from 4.
        for (int64_t row = 0; row < 4; ++row) {
            // Four rows are the fewest that show both sides of the change from medal to number,
            // and the coin lists have exactly four left. Parts not in use are faded to 0.01, not
            // to 0, so the checks name that value.
            auto cell = cellAt(*list, row);
            EXPECT_EQ(cell->royalCrown()->alpha(), row == 0 ? 1 : 0.01);
            EXPECT_EQ(cell->rankImageView()->alpha(), row < 3 ? 1 : 0.01);
            EXPECT_EQ(cell->rankNumberLabel()->alpha(), row < 3 ? 0.01 : 1);
        }
        EXPECT_EQ(cellAt(*list, 0)->rankImageView()->image(), ui::Image::imageNamed("第一"));
        EXPECT_EQ(cellAt(*list, 3)->rankNumberLabel()->text(), "4");
        // Level badges: 12 wide below 10, 16 from 10.
        for (int64_t row = 0; row < rows(*list); ++row) {
            auto cell = cellAt(*list, row);
            // Users are found by name because their rows differ between the sorted and the
            // unsorted lists.
            if (cell->nameLabel()->text() == "三号") {
                EXPECT_EQ(cell->levelWidth(), 16);
            }
            if (cell->nameLabel()->text() == "五号") {
                EXPECT_EQ(cell->levelWidth(), 12);
            }
            if (cell->nameLabel()->text() == "四号") {
                // Comparing the last character works whatever the label's wording: -3 must end in
                // 0, not 3. The coin lists never get here, as 四号 is not among their rows.
                EXPECT_EQ(cell->numberLabel()->text().back(), '0') << "a count below 0 shows 0";
            }
        }
        // The table and its message go before the next case, which would otherwise be laid out
        // together with this one's view.
        list->removeFromSuperview();
        ui::HUD::reset();
    }
}

// Covers three outcomes of a coin list: error -999 is silent, error -1 shows a message and a
// retry, and an empty reply shows the empty picture without asking over and over.
TEST_F(ZAVORankTest, FailuresAndAnEmptyReplyAskedOnce)
{
    server.route("GET", "/rest/user/list.json", entitytest::serviceError(-999));
    auto cancelled = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    // -999 is the code of a cancelled request, which is not reported to the user.
    EXPECT_EQ(hudText(), "");
    cancelled->removeFromSuperview();

    server.route("GET", "/rest/user/list.json", entitytest::serviceError(-1));
    auto failed = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    EXPECT_EQ(hudText(), "获取排行榜列表失败");
    // The rows' place says the list failed, not that it is empty, and asks again.
    ASSERT_TRUE(failed->loadFailureView());
    EXPECT_EQ(failed->tableview()->tableFooterView(), failed->loadFailureView());
    EXPECT_EQ(failed->loadFailureView()->message(), "网络不给力");
    ASSERT_TRUE(failed->loadFailureView()->pullArea()) << "a list without a pull lets its failure be pulled";
    server.route("GET", "/rest/user/list.json", entitytest::ok(Json::array({ rankUser(301, "甲", Json::object()) })));
    // Waits out the longest time a message may stay up, so that it is gone when the retry button
    // is tapped.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    // The count is taken just before the tap, so the check measures the retry alone, however many
    // requests the failed load made.
    const size_t askedBefore = server.requestCount("/rest/user/list.json");
    tapView(*failed->loadFailureView()->retryButton());
    loaded();
    settle(0.6);
    EXPECT_FALSE(failed->loadFailureView());
    EXPECT_EQ(server.requestCount("/rest/user/list.json"), askedBefore + 1) << "the retry asked again";
    failed->removeFromSuperview();
    ui::HUD::reset();

    server.route("GET", "/rest/user/list/yesterday.json", entitytest::ok(Json::array()));
    server.clearRequests();
    auto empty = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 10);
    // Each reload counts the rows again, the very step that sends the first request. The count of
    // 1 below shows that an empty answer is remembered as an answer and not taken for a list still
    // to be loaded.
    for (int i = 0; i < 3; ++i) {
        empty->tableview()->reloadData();
        window->layoutForDisplay();
        loaded();
    }
    EXPECT_EQ(server.requestCount("/rest/user/list/yesterday.json"), 1u);
    EXPECT_TRUE(empty->nocontentImgView());
}

// A statistics list (今日回帖榜) that fails with nothing cached says so in
// its rows' place, not with the empty picture, and its 点击重试 asks again.
TEST_F(ZAVORankTest, AStatisticsListsFailureIsToldInItsRowsPlaceAndRetried)
{
    const char* path = "/rest/user/tongji/postList.json";
    server.route("GET", path, entitytest::serviceError(-1));
    auto failed = showTable<ZAVOOtherRankTableView>("ZAVOOtherRankTableView", 6);
    ASSERT_TRUE(failed);
    EXPECT_EQ(hudText(), "获取排行榜列表失败");
    ASSERT_TRUE(failed->loadFailureView());
    EXPECT_EQ(failed->tableview()->tableFooterView(), failed->loadFailureView());
    EXPECT_EQ(failed->loadFailureView()->message(), "网络不给力");
    EXPECT_FALSE(failed->loadFailureView()->isHidden());

    // The route is replaced before the retry, so the same table goes from failure to one row
    // without being made anew.
    server.route("GET", path, entitytest::ok(Json::array({ rankUser(301, "甲", { { "postNum", 3 } }) })));
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    const size_t askedBefore = server.requestCount(path);
    tapView(*failed->loadFailureView()->retryButton());
    loaded();
    settle(0.6);
    EXPECT_EQ(server.requestCount(path), askedBefore + 1) << "the retry asked again";
    EXPECT_FALSE(failed->loadFailureView());
    EXPECT_EQ(rows(*failed), 1);
    failed->removeFromSuperview();
    ui::HUD::reset();
}

// 乙 (302) is in both replies, with 2 answers today and 90 in all. Were the count kept once per
// user, the second reply would overwrite the first and both tables would show 90.
TEST_F(ZAVORankTest, AUserInTodaysAndTheAllTimeListShowsInBothWithEachCount)
{
    server.route("GET", "/rest/user/tongji/answerList.json",
        entitytest::ok(Json::array({ rankUser(301, "甲", { { "answerNum", 3 } }), rankUser(302, "乙", { { "answerNum", 2 } }) })));
    server.route("GET", "/rest/user/tongji/allAnswerList.json",
        entitytest::ok(Json::array({ rankUser(302, "乙", { { "answerNum", 90 } }), rankUser(303, "丙", { { "answerNum", 80 } }) })));
    router().goToAnswerRankView();
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOSubRankViewController>(nav->topViewController());
    ASSERT_TRUE(loaded());
    // The all-time table is made only now, after today's reply has been taken in, so its answer is
    // the later one.
    tapView(*page->segementView()->buttonArray()[1]);
    ASSERT_TRUE(loaded());
    settle(0.6);
    auto today = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(page->tableAtIndex(0));
    auto ever = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(page->tableAtIndex(1));
    ASSERT_EQ(names(*today), (std::vector<std::string> { "甲", "乙" }));
    ASSERT_EQ(names(*ever), (std::vector<std::string> { "乙", "丙" }));
    EXPECT_EQ(cellAt(*today, 1)->numberLabel()->text(), "回答数: 2");
    EXPECT_EQ(cellAt(*ever, 0)->numberLabel()->text(), "回答数: 90");
}

TEST_F(ZAVORankTest, OnesOwnRowHasNoFollowButtonAndTheGuestRowItsName)
{
    signIn(57);
    // The three rows are another user, the signed-in user herself (57) and a user with an empty
    // nickname, who is shown under the guest name. Level 0 checks that a level chip is still drawn
    // at the low end.
    Json reply = Json::array({ rankUser(401, "丁丁", { { "coins", 50 } }), rankUser(57, "我自己", { { "coins", 40 } }),
        rankUser(1000, "", { { "coins", 30 }, { "level", 0 } }) });
    server.route("GET", "/rest/user/list.json", entitytest::ok(reply));
    auto list = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    ASSERT_EQ(rows(*list), 3);
    struct Row {
        const char* name;
        bool followable;
    };
    // Her own row shows her account as stored (an import leaves it alone).
    const std::string own = Account::me()->nickname();
    const Row expected[] = { { "丁丁", true }, { own.c_str(), false }, { "禾禾访客", true } };
    for (int64_t row = 0; row < 3; ++row) {
        auto cell = cellAt(*list, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLabel()->text(), expected[row].name) << row;
        EXPECT_EQ(!cell->followButton()->isHidden(), expected[row].followable) << row;
        // The level chip keeps its picture's proportions, 12 high.
        cell->layoutIfNeeded();
        auto chip = cell->level()->image();
        ASSERT_TRUE(chip) << row;
        // Ratios are compared instead of sizes, so the check holds for a picture of whatever
        // resolution.
        EXPECT_NEAR(cell->level()->width() / cell->level()->height(), chip->size().width / chip->size().height, 0.01)
            << row;
    }
}

// Follows one button through its states: guest, not followed, followed, stored relations of 2 and
// 0, and a refusal by the service. Row 0 is an ordinary user, row 1 bears the guest's name and row
// 2 has none; the last two serve the refusal and the row taps at the end.
TEST_F(ZAVORankTest, FollowButtonFollowsAndUnfollowsOnce)
{
    Json reply = Json::array({ rankUser(401, "丁丁", { { "coins", 50 } }), rankUser(402, "禾禾访客", { { "coins", 40 } }),
        rankUser(403, "", { { "coins", 30 } }) });
    server.route("GET", "/rest/user/list.json", entitytest::ok(reply));
    server.route("POST", "/rest/follow/create.json", entitytest::ok(Json()));
    server.route("POST", "/rest/follow/delete.json", entitytest::ok(Json()));

    // A guest goes to login; nothing is sent.
    auto asGuest = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    ASSERT_EQ(rows(*asGuest), 3);
    tapView(*cellAt(*asGuest, 0)->followButton());
    settle(0.6);
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(server.requestCount("/rest/follow/create.json"), 0u);
    // The guest's table and the login prompt are taken away before signing in; a prompt still
    // showing would cover the next table.
    asGuest->removeFromSuperview();
    ZAVOPromptLoginView::resetForTests();

    signIn(57);
    auto list = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    auto cell = cellAt(*list, 0);
    EXPECT_FALSE(cell->followButton()->isSelected());
    EXPECT_FALSE(cell->follow()) << "a row never followed stores no relation";
    // A double tap sends one request.
    server.hold("POST", "/rest/follow/create.json");
    tapView(*cell->followButton());
    tapView(*cell->followButton());
    server.releaseAll();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.requestCount("/rest/follow/create.json"), 1u);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/follow/create.json")).value("toUid", ""), "401");
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(cellAt(*list, 0)->followButton()->isSelected());
    // The new relation is saved before the store is queried for it.
    context().save();
    EXPECT_TRUE(context().fetch<Follows>(key("status") == -1).empty());
    ASSERT_TRUE(context().findFirst<Follows>(key("toUid") == 401));
    EXPECT_TRUE(context().fetch<Fans>(key("toUser.uid") == 401 && key("status") < 1).empty())
        << "no follow-list row reads her unfollowed";

    // Followed (1) unfollows; the relation and the row's follow go.
    settle(2);
    tapView(*cellAt(*list, 0)->followButton());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.requestCount("/rest/follow/delete.json"), 1u);
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
    EXPECT_FALSE(context().findFirst<Follows>(key("toUid") == 401));

    // A stored relation of 2 unfollows; of 0 follows.
    for (const auto& [status, path] : std::map<int, const char*> { { 2, "/rest/follow/delete.json" }, { 0, "/rest/follow/create.json" } }) {
        auto row = context().insert<Follows>();
        row->setToUid(401);
        row->setStatus(static_cast<int16_t>(status));
        // The relation was inserted behind the table's back; the reload makes the row's button
        // take up the new status before the tap.
        list->tableview()->reloadData();
        settle(2);
        server.clearRequests();
        tapView(*cellAt(*list, 0)->followButton());
        ASSERT_TRUE(loaded());
        EXPECT_EQ(server.requestCount(path), 1u) << status;
        // Removes the inserted relation and whatever the tap stored, so that the next pass has
        // exactly one relation for user 401.
        context().truncate<Follows>();
    }

    // "参数错误" says the guest cannot be followed.
    server.route("POST", "/rest/follow/create.json", entitytest::serviceError(-501));
    settle(2);
    tapView(*cellAt(*list, 1)->followButton());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(hudText(), "不能关注访客用户");

    // Rows of the guest and of a user without a name open nothing.
    performed.clear();
    tapView(*cellAt(*list, 1));
    tapView(*cellAt(*list, 2));
    settle(0.6);
    EXPECT_TRUE(performed.empty());
    tapView(*cellAt(*list, 0));
    settle(0.6);
    ASSERT_EQ(performedNamed("ZAVOAccountProfileViewController").size(), 1u);
    EXPECT_EQ(performed[0].arguments.integer("uid"), 401);
}

// Her double tap on 已关注 in 金币排行榜, the service answering between the
// two taps: one unfollow, 取消关注成功, and the row reads 关注 (the second
// tap does not follow her again).
TEST_F(ZAVORankTest, ADoubleTapOnAFollowedRowLeavesHerUnfollowed)
{
    server.route("GET", "/rest/user/list.json", entitytest::ok(Json::array({ rankUser(401, "丁丁", { { "coins", 50 } }) })));
    server.route("POST", "/rest/follow/create.json", entitytest::ok(Json()));
    server.route("POST", "/rest/follow/delete.json", entitytest::ok(Json()));
    signIn(57);
    // The relation is stored before the table is made, so the button starts out selected and the
    // first tap is an unfollow.
    auto relation = context().insert<Follows>();
    relation->setToUid(401);
    relation->setStatus(1);
    auto list = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    ASSERT_EQ(rows(*list), 1);
    ASSERT_TRUE(cellAt(*list, 0)->followButton()->isSelected());

    // The counts come back in the order of the paths given: one delete, no create. A second tap
    // acting on the updated button would make it { 1, 1 }.
    EXPECT_EQ(requestsOfADoubleTapAnsweredBetween(*cellAt(*list, 0)->followButton(),
                  { "/rest/follow/delete.json", "/rest/follow/create.json" }),
        (std::vector<size_t> { 1, 0 }));
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
    EXPECT_FALSE(context().findFirst<Follows>(key("toUid") == 401));
}

TEST_F(ZAVORankTest, AfterLoggingInAgainTheRowsShowWhomSheFollowsFromTheReply)
{
    // A logout emptied her stored relations and the login filled none:
    // the reply's own follow states tell the buttons.
    signIn(57);
    // Makes sure the buttons below can have their state from nowhere but the reply.
    ASSERT_TRUE(context().fetch<Follows>({}).empty());
    // States 1 and 2 both count as followed; 0 does not.
    Json reply = Json::array({ rankUser(401, "丁丁", { { "coins", 50 }, { "followStatus", 1 } }),
        rankUser(402, "糖糖麻麻", { { "coins", 40 }, { "followStatus", 2 } }),
        rankUser(403, "乐乐妈", { { "coins", 30 }, { "followStatus", 0 } }) });
    server.route("GET", "/rest/user/list.json", entitytest::ok(reply));
    server.route("POST", "/rest/follow/create.json", entitytest::ok(Json()));
    server.route("POST", "/rest/follow/delete.json", entitytest::ok(Json()));
    auto list = showTable<ZAVOBaseRankTableView>("ZAVOBaseRankTableView", 11);
    ASSERT_EQ(rows(*list), 3);
    const bool followed[] = { true, true, false };
    for (int64_t row = 0; row < 3; ++row)
        EXPECT_EQ(cellAt(*list, row)->followButton()->isSelected(), followed[row]) << row;

    // A followed row's button unfollows, and then offers to follow again.
    tapView(*cellAt(*list, 0)->followButton());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.requestCount("/rest/follow/delete.json"), 1u);
    EXPECT_EQ(server.requestCount("/rest/follow/create.json"), 0u);
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
    settle(2);
    // The reply still says followStatus 1 for this row. The unfollow has to outweigh it, or this
    // tap would send a second delete instead of a create.
    tapView(*cellAt(*list, 0)->followButton());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.requestCount("/rest/follow/create.json"), 1u);
    EXPECT_TRUE(cellAt(*list, 0)->followButton()->isSelected());
}

TEST_F(ZAVORankTest, GoldAndCounsellorPagesScreenshots)
{
    // A coin list is asked for when its table first counts its rows.
    router().goToGoldRankView();
    settle();
    window->layoutForDisplay();
    ASSERT_TRUE(loaded());
    settle(2);
    expectScreenshot("account_gold_rank");
    // Goes back to the root first, so that the counsellor page opens from the same place as the
    // gold one.
    nav->popToRootViewController(false);
    settle();
    router().goToConsultantRankView();
    settle();
    window->layoutForDisplay();
    ASSERT_TRUE(loaded());
    // The pause lets the page's push and its pictures come to rest, so the screenshot does not
    // catch them halfway.
    settle(2);
    expectScreenshot("account_counsellor_rank");
}

} // namespace
