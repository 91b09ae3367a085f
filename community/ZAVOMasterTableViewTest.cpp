// The talents: a board's talents page and the talents list with its follow
// buttons, driven by touch against the service stand-in.
#include "community/ZAVOMasterTableView.h"

#include "community/ZAVOBoardAction.h"
#include "community/ZAVOBoardTalentListViewController.h"
#include "community/ZAVOCommunityTestFixture.h"
#include "community/ZAVOMasterCell.h"
#include "community/ZAVOTalentTableCell.h"
#include "frame/base/ZAVOQuickTapsTestFixture.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"
#include "service/community/TalentDTO.h"
#include "testsupport/RowLayoutCheck.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::store::key;

constexpr const char* kTalentsPath = "/rest/talent/list.json";

// Supplies talent rows in the service's shape, opens the list through the router as the app does,
// and reads cells and stored relations back for the checks.
class ZAVOMasterTableViewTest : public ZAVOQuickTapsTestFixture<ZAVOCommunityTestFixture> {
protected:
    // The sequence number is given twice because the list uses both: the row's own seqId sorts the
    // table, and the nested talent's seqId becomes the load-more mark.
    static Json talentRow(int64_t seqId, int64_t uid, int level = 5)
    {
        return { { "seqId", seqId }, { "user", user(uid, "达人" + std::to_string(uid), level) },
            { "talent", { { "seqId", seqId }, { "uid", uid }, { "tag", "辅食达人" } } } };
    }
    // Sequence numbers fall while uids rise, so table row i shows firstUid + i. For example,
    // talentPage(3, 500) gives 500 with 200000, 499 with 200001 and 498 with 200002.
    static Json talentPage(int count, int64_t firstSeq, int64_t firstUid = 200000)
    {
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(talentRow(firstSeq - i, firstUid + i));
        return rows;
    }
    // The talents list on the router's plain page.
    std::shared_ptr<ZAVOMasterTableView> openTalents()
    {
        // Two rounds of waiting are needed because the talents' reply can itself start a second
        // request, for the user's follow list. The second round lets that reply and its redraw
        // finish before a test looks at the rows.
        router().goToMasterView();
        settle(0.5);
        waitDelivered();
        settle(0.6);
        waitDelivered();
        std::shared_ptr<ZAVOMasterTableView> list;
        for (auto& v : nav->topViewController()->view()->subviews())
            if (auto l = std::dynamic_pointer_cast<ZAVOMasterTableView>(v))
                list = l;
        // Null when the top page holds no such list; tests assert on it before using the rows.
        return list;
    }
    std::shared_ptr<ZAVOMasterCell> cellAt(ZAVOMasterTableView& list, int64_t row)
    {
        // Layout is forced first so that the table has made its cells for the current data before
        // one is asked for.
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOMasterCell>(list.tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    static std::shared_ptr<Account> stored(int32_t uid) { return context().findFirst<Account>(key("uid") == uid); }
    // Null means that no relation is stored, which the tests treat as different from a row with a
    // status.
    static std::shared_ptr<Follows> followRow(int32_t uid) { return context().findFirst<Follows>(key("toUid") == uid); }
};

TEST_F(ZAVOMasterTableViewTest, ABoardsTalentsPage)
{
    auto board = storeBoard(5, "孕期交流");
    std::vector<Account::Ptr> talents;
    // The uids are out of order on purpose, so the ascending order expected below can only come
    // from the page's own sorting.
    for (int32_t uid : { 100458, 100231, 103019, 102266, 100872 }) {
        auto a = context().insert<Account>();
        a->setUid(uid);
        a->setNickname("达人" + std::to_string(uid));
        talents.push_back(a);
    }
    board->setTalentList(talents);
    ZAVOBoardAction::goTOBoardTalentListViewControllerWithBoard(board);
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOBoardTalentListViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "达人推荐");
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
    auto& table = *page->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0) << "no moderators: an empty section";
    ASSERT_EQ(table.numberOfRowsInSection(1), 5);
    std::vector<int32_t> uids;
    for (auto& a : page->talentUserArray())
        uids.push_back(a->uid());
    EXPECT_EQ(uids, (std::vector<int32_t> { 100231, 100458, 100872, 102266, 103019 }));
    // The moderators' heading keeps its height and text even though its section has no rows.
    EXPECT_EQ(page->heightForHeaderInSection(table, 0), 50);
    auto header = page->viewForHeaderInSection(table, 0);
    EXPECT_EQ(std::static_pointer_cast<ui::Label>(header->subviews().front())->text(), "版主");

    window->layoutForDisplay();
    // Row 2 of the sorted talents is 100872, the uid the opened profile must receive.
    auto cell = table.cellForRowAtIndexPath({ 1, 2 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->height(), 65);
    tapView(*cell);
    auto profile = lastMade("ZAVOAccountProfileViewController");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->arguments().integer("uid"), 100872);
    EXPECT_EQ(profile->arguments().flag("showShop"), false);
}

// A board known only by id that could not be fetched: the failure with
// "点击重试" in place of headings over nothing; the retry brings the board's
// people once the service serves.
TEST_F(ZAVOMasterTableViewTest, TheTalentsOfABoardThatDidNotComeShowTheFailureAndRetryBringsThem)
{
    // The 503 makes the board's detail fail, and the page is given nothing but an id, so it has no
    // stored board to fall back on.
    server.route("GET", "/rest/board/detail.json", devservice::Reply(503, "text/plain", ""));
    ZAVOScreenArguments arguments;
    arguments.set("boardId", int64_t(3));
    auto page = ZAVOBoardTalentListViewController::makeWithArguments(arguments);
    ASSERT_TRUE(page);
    nav->pushViewController(page, false);
    waitSettling([this] { return delivered(); });
    settle(0.5);
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");

    server.removeRoute("GET", "/rest/board/detail.json");
    // Waits past the longest time a HUD can stay, so that the retry is tapped with no failure
    // message still on screen.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*failure->retryButton());
    waitSettling([this] { return delivered(); });
    settle(0.5);
    EXPECT_FALSE(shownFailure(*page));
    ASSERT_TRUE(page->board());
    auto& table = *page->tableView();
    // Only the sum is checked, because the people may be moderators, talents or both, depending on
    // the board that the service returns.
    EXPECT_GT(table.numberOfRowsInSection(0) + table.numberOfRowsInSection(1), 0);
}

TEST_F(ZAVOMasterTableViewTest, PagesOfTwentyKeepLoadMore)
{
    // A request with minSeqId gets the second page. Its uids start at 300000 so that none of them
    // equals one from the first page, 200000 to 200019, and the rows can be counted as distinct
    // talents.
    server.route("GET", kTalentsPath, [](const devservice::RecordedRequest& r) {
        return entitytest::ok(r.hasParam("minSeqId") ? talentPage(19, 480, 300000) : talentPage(20, 500));
    });
    auto list = openTalents();
    ASSERT_TRUE(list);
    // The first page is asked for with a seqId of 0, which is no talent's number here.
    EXPECT_EQ(server.lastRequest(kTalentsPath)->param("seqId"), "0");
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(list->tableview()->rowHeight(), 70);
    EXPECT_TRUE(loadMoreShowing(*list->tableview()));

    pullUp(*list->tableview());
    ASSERT_TRUE(waitSettling([&] { return server.requests(kTalentsPath).size() == 2 && delivered(); }));
    // Twenty rows counting down from 500 end at 481, so that is the mark the next page must
    // continue from.
    EXPECT_EQ(server.lastRequest(kTalentsPath)->param("minSeqId"), "481");
    settle(1);
    // 20 rows and 19 more make 39. The second page is one short of twenty, which is what takes
    // load-more away.
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 39);
    EXPECT_FALSE(loadMoreShowing(*list->tableview()));
}

TEST_F(ZAVOMasterTableViewTest, TalentsAlreadyFollowedShowAsFollowed)
{
    // Signing in comes before the follow row is made, because the list looks follow rows up by the
    // signed-in user's uid.
    signIn(57);
    server.route("GET", kTalentsPath, entitytest::ok(talentPage(3, 500)));

    // Follow rows stored: no request, the marked talent's button selected.
    auto followed = context().insert<Account>();
    followed->setUid(200001);
    auto fans = Fans::MakeFansWithToUser(followed);
    ASSERT_TRUE(fans);
    auto list = openTalents();
    ASSERT_TRUE(list);
    // The stored row alone must be enough for the marking, so the follow list is not requested.
    EXPECT_FALSE(server.lastRequest("/rest/follow/list.json"));
    ASSERT_TRUE(followRow(200001));
    EXPECT_EQ(followRow(200001)->status(), 1);
    EXPECT_EQ(stored(200001)->followStatus(), 1);
    // Uid 200001 is the second talent of the page, hence row 1. Row 0 is checked as well, to show
    // that the mark did not spread to its neighbour.
    EXPECT_TRUE(cellAt(*list, 1)->followButton()->isSelected());
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
    EXPECT_FALSE(followRow(200000)) << "showing talents stores no placeholder rows";
    // Without a stored relation the cell reports its own marker value instead of a status read
    // from a row.
    EXPECT_EQ(cellAt(*list, 0)->followStatus(), ZAVOMasterCell::kNoFollowRow);
    pop();

    // Without follow rows the user's follows are fetched first; a failure
    // marks nothing.
    context().truncate<Fans>();
    // The relations are cleared along with the follow rows; otherwise the row left by the first
    // opening would make the check for an empty Follows table fail.
    context().truncate<Follows>();
    server.route("GET", "/rest/follow/list.json", entitytest::serviceError(-1));
    list = openTalents();
    ASSERT_TRUE(server.lastRequest("/rest/follow/list.json"));
    // The follow list is asked for with the signed-in user's uid, not a talent's.
    EXPECT_EQ(server.lastRequest("/rest/follow/list.json")->param("uid"), "57");
    EXPECT_TRUE(context().fetch<Follows>().empty());
    pop();

    // In a follow row, user is the one who follows and toUser the one followed. Here 57 follows
    // 200002, the third talent, so row 2 is expected to be selected.
    Json follows = Json::array({ { { "seqId", 9 }, { "status", 1 }, { "user", user(57) }, { "toUser", user(200002) } } });
    // Replaces the failing reply. No follow rows were stored by the failed attempt, so opening the
    // list again asks the service once more.
    server.route("GET", "/rest/follow/list.json", entitytest::ok(follows));
    list = openTalents();
    ASSERT_TRUE(followRow(200002));
    EXPECT_TRUE(cellAt(*list, 2)->followButton()->isSelected());
}

TEST_F(ZAVOMasterTableViewTest, HerOwnRowOffersNoFollowButton)
{
    // The user is one of the talents (the second row).
    signIn(200001);
    // Of the uids 200000 to 200002 the middle one is the signed-in user. The follow list is empty,
    // so a hidden button cannot be put down to a follow mark.
    server.route("GET", kTalentsPath, entitytest::ok(talentPage(3, 500)));
    server.route("GET", "/rest/follow/list.json", entitytest::ok(Json::array()));
    auto list = openTalents();
    ASSERT_TRUE(list);
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isHidden());
    // The rows on both sides keep their buttons, which shows that hiding depends on the uid and
    // not on being signed in.
    EXPECT_TRUE(cellAt(*list, 1)->followButton()->isHidden());
    EXPECT_FALSE(cellAt(*list, 2)->followButton()->isHidden());
}

TEST_F(ZAVOMasterTableViewTest, FollowAndUnfollowATalent)
{
    // Levels 9 and 10 lie on the two sides of the width change, so the rows are expected to
    // measure 12 and 16.
    server.route("GET", kTalentsPath, entitytest::ok(Json::array({ talentRow(500, 200000, 9), talentRow(499, 200001, 10) })));
    server.route("GET", "/rest/follow/list.json", entitytest::ok(Json::array()));

    // Levels: a narrow mark below 10.
    beGuest();
    auto list = openTalents();
    ASSERT_TRUE(list);
    EXPECT_EQ(cellAt(*list, 0)->levelWidth(), 12);
    EXPECT_EQ(cellAt(*list, 1)->levelWidth(), 16);

    // A guest is asked to log in; nothing is sent.
    tapView(*cellAt(*list, 0)->followButton());
    EXPECT_TRUE(loginPrompted());
    EXPECT_FALSE(server.lastRequest("/rest/follow/create.json"));
    pop();
    // Clears the prompt's remembered state, so the guest part leaves nothing behind for the
    // signed-in part that follows.
    ZAVOPromptLoginView::resetForTests();

    signIn(57);
    // Opened again after signing in, so the rows and their marks belong to user 57 and not to the
    // guest.
    list = openTalents();
    tapView(*cellAt(*list, 0)->followButton());
    // Waits for the request and for its delivery. The request is recorded before its reply has
    // been handled, so checking the button on the request alone could be too early.
    ASSERT_TRUE(waitSettling([&] { return server.lastRequest("/rest/follow/create.json") && delivered(); }));
    EXPECT_EQ(server.lastRequest("/rest/follow/create.json")->param("toUid"), "200000");
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(cellAt(*list, 0)->followButton()->isSelected());
    // Besides the button, the user's own follow list must agree: after a follow, none of her rows
    // may have a status below 1.
    EXPECT_TRUE(context().fetch<Fans>(key("masterUid") == 57 && key("status") < 1).empty())
        << "no follow-list row reads her unfollowed";
    // Lets the message go away, so the next hudText check reads the result of the next tap and not
    // this one.
    settle(3);

    tapView(*cellAt(*list, 0)->followButton());
    ASSERT_TRUE(waitSettling([&] { return server.lastRequest("/rest/follow/delete.json") && delivered(); }));
    EXPECT_EQ(server.lastRequest("/rest/follow/delete.json")->param("toUid"), "200000");
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
    EXPECT_TRUE(context().fetch<Fans>(key("masterUid") == 57 && key("status") >= 1).empty())
        << "no follow-list row reads her following";
    // Unfollowing removes the relation row altogether; it is not kept with a lower status.
    EXPECT_FALSE(followRow(200000));
    settle(3);

    // Failures: the service's message; nothing changes. While the list's
    // page is away, no message at all.
    server.route("POST", "/rest/follow/create.json", entitytest::serviceError(-1001));
    tapView(*cellAt(*list, 1)->followButton());
    // The earlier successful follow was the first create request, so this failing one is the
    // second.
    ASSERT_TRUE(waitSettling([&] { return server.requests("/rest/follow/create.json").size() == 2 && delivered(); }));
    EXPECT_FALSE(hudText().empty());
    EXPECT_NE(hudText(), "加关注成功");
    // The button must stay unselected: the row is redrawn as followed only after the service
    // accepts the follow.
    EXPECT_FALSE(cellAt(*list, 1)->followButton()->isSelected());
    settle(3);
    list->setViewDissappear(true);
    tapView(*cellAt(*list, 1)->followButton());
    // The third request proves that the tap still acted. Only its message is held back by the flag
    // set above.
    ASSERT_TRUE(waitSettling([&] { return server.requests("/rest/follow/create.json").size() == 3 && delivered(); }));
    EXPECT_EQ(hudText(), "");
}

// 关注 tapped twice before the service answers: one follow. And the tap
// acts on what the row drew: a talent drawn not followed is followed, even
// when the store came to hold a follow since.
TEST_F(ZAVOMasterTableViewTest, ATalentsFollowTappedTwiceFollowsOnceAsTheRowShowsHer)
{
    // Two talents that are not followed, and an empty follow list, so the first row is drawn
    // unselected before the store is changed behind it.
    server.route("GET", kTalentsPath, entitytest::ok(Json::array({ talentRow(500, 200000), talentRow(499, 200001) })));
    server.route("GET", "/rest/follow/list.json", entitytest::ok(Json::array()));
    signIn(57);
    auto list = openTalents();
    ASSERT_TRUE(list);
    auto cell = cellAt(*list, 0);
    ASSERT_FALSE(cell->followButton()->isSelected());
    // Inserted directly into the store without redrawing the row, so the store says followed while
    // the button still says not followed.
    auto relation = context().insert<Follows>();
    relation->setToUid(200000);
    relation->setStatus(1);

    // Two taps must give one create request. A tap that trusted the store instead of the drawn
    // button would send a delete, which the next check rules out.
    EXPECT_EQ(requestsOfTwoQuickTaps(*cell->followButton(), "/rest/follow/create.json"), 1u);
    EXPECT_FALSE(server.lastRequest("/rest/follow/delete.json"));
    EXPECT_EQ(server.lastRequest("/rest/follow/create.json")->param("toUid"), "200000");
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(cellAt(*list, 0)->followButton()->isSelected());
    // Waits for the first message and the finished follow to pass, so the following taps count as
    // a new action.
    settle(3);

    // Once answered, the next tap unfollows, once.
    EXPECT_EQ(requestsOfTwoQuickTaps(*cellAt(*list, 0)->followButton(), "/rest/follow/delete.json"), 1u);
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
}

// Her double tap on a talent's 关注, the service answering between the two
// taps: one follow, 加关注成功, and the row reads followed; the next tap,
// once the row has settled, unfollows.
TEST_F(ZAVOMasterTableViewTest, ADoubleTapOnATalentsFollowLeavesHerFollowing)
{
    server.route("GET", kTalentsPath, entitytest::ok(Json::array({ talentRow(500, 200000) })));
    server.route("GET", "/rest/follow/list.json", entitytest::ok(Json::array()));
    // Both endpoints are given successful replies, so an unwanted unfollow would go through and
    // show up in the counts rather than fail unnoticed.
    server.route("POST", "/rest/follow/create.json", entitytest::ok(Json()));
    server.route("POST", "/rest/follow/delete.json", entitytest::ok(Json()));
    signIn(57);
    auto list = openTalents();
    ASSERT_TRUE(list);
    ASSERT_FALSE(cellAt(*list, 0)->followButton()->isSelected());

    // The counts follow the order of the paths: one create and no delete. If the second tap acted
    // on the newly drawn followed state, the result would be 1 and 1.
    EXPECT_EQ(requestsOfADoubleTapAnsweredBetween(*cellAt(*list, 0)->followButton(),
                  { "/rest/follow/create.json", "/rest/follow/delete.json" }),
        (std::vector<size_t> { 1, 0 }));
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(cellAt(*list, 0)->followButton()->isSelected());

    // After this pause a tap is a separate decision, no longer the second half of the double tap,
    // so it must be able to unfollow.
    settle(1);
    tapView(*cellAt(*list, 0)->followButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount("/rest/follow/delete.json") == 1 && delivered(); }));
    EXPECT_FALSE(cellAt(*list, 0)->followButton()->isSelected());
}

// Talents with names wider than their slot: each row keeps the name on one
// line, the level mark after it, the tag below and the follow button at
// the right, none over another.
TEST_F(ZAVOMasterTableViewTest, LongNamesKeepEveryPartOfATalentsRowInPlace)
{
    Json rows = Json::array();
    int64_t seq = 500;
    for (const auto& name : testsupport::longNames()) {
        // Each row gets its own uid from its number, the first being 200500. Level 12 is above the
        // width change, so the name has to leave room for the wider mark.
        Json row = talentRow(seq, 200000 + seq, 12);
        // The whole user is replaced, with the uid kept the same, because talentRow builds the
        // name from the uid.
        row["user"] = user(200000 + seq, name, 12);
        rows.push_back(row);
        --seq;
    }
    server.route("GET", kTalentsPath, entitytest::ok(rows));
    server.route("GET", "/rest/follow/list.json", entitytest::ok(Json::array()));
    signIn(57);
    auto list = openTalents();
    ASSERT_TRUE(list);
    for (size_t i = 0; i < testsupport::longNames().size(); ++i) {
        // Puts the tested name into any failure message, since every row runs through the same
        // checks.
        SCOPED_TRACE(testsupport::longNames()[i]);
        auto cell = cellAt(*list, int64_t(i));
        ASSERT_TRUE(cell);
        // The label must keep the full text; shortening may happen only in how it is drawn.
        EXPECT_EQ(cell->nameLabel()->text(), testsupport::longNames()[i]);
        testsupport::expectPartsInPlace(*cell,
            { { "avatar", cell->header().get() }, { "name", cell->nameLabel().get() }, { "level", cell->level().get() },
                { "tag", cell->tagLabel().get() }, { "follow", cell->followButton().get() } });
    }
    expectScreenshot("LongNamesOnTheTalentsRows");
}

} // namespace
