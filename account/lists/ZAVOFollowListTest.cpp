// The follow and fans lists as a user meets them: opened through the
// router, rows from the service stand-in, the follow buttons tapped through
// the window; the profile page is a recorder.
#include "account/ZAVOAccountTestFixture.h"
#include "account/lists/ZAVOFollowListTableView.h"
#include "account/lists/ZAVOFollowListViewController.h"
#include "account/lists/ZAVOFollowTableCell.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/lists/TableView.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"

namespace {

using platform::Json;
using platform::store::key;

constexpr const char* kFollowListPath = "/rest/follow/list.json";
constexpr const char* kFansListPath = "/rest/follow/fans/list.json";
constexpr const char* kCreatePath = "/rest/follow/create.json";
constexpr const char* kDeletePath = "/rest/follow/delete.json";
constexpr int32_t kMe = 57;

Json user(int uid, const char* nickname)
{
    return { { "uid", uid }, { "nickname", nickname }, { "level", 5 }, { "status", 3 },
        { "babyBirthday", "2025-03-18 00:00:00" }, { "profileImage", "http://127.0.0.1:8090/images/avatars/u2.jpg" } };
}

// One relation of `owner`'s list: on a follow list the owner follows
// `other`, on a fans list `other` follows the owner.
Json relation(bool fans, int owner, int other, int seqId, int status)
{
    // The owner has the same nickname in both directions; only the place in "user" or "toUser"
    // changes with the list type.
    Json me = user(owner, "小雨妈妈");
    Json them = user(other, other == 100458 ? "糖糖麻麻" : "月亮船");
    return { { "seqId", seqId }, { "status", status }, { "followTime", "2026-11-02 20:15:00" },
        { "user", fans ? them : me }, { "toUser", fans ? me : them } };
}

class ZAVOFollowListTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        recordScreens({ "ZAVOAccountProfileViewController" });
        server.route("GET", "/rest/follow/uid/list.json", entitytest::ok(Json::array()));
    }
    // Opens the list through the router as a tap elsewhere would, waits until the replies are
    // delivered, then settles once more so that the rows are laid out before a test reads them.
    std::shared_ptr<ZAVOFollowListViewController> openList(int32_t uid, bool fans)
    {
        if (fans)
            router().goToAccountFansViewController(uid);
        else
            router().goToAccountFollowViewController(uid);
        settle();
        auto page = std::dynamic_pointer_cast<ZAVOFollowListViewController>(nav->topViewController());
        EXPECT_TRUE(waitSettling([this] { return delivered(); }));
        settle(0.6);
        return page;
    }
    static int64_t rows(ZAVOFollowListViewController& page)
    {
        // Counts through the list's own data source method, so this is what the table would show
        // and not what the store holds.
        auto& list = page.followListTableView();
        return list->numberOfRowsInSection(*list->tableview(), 0);
    }
    static std::shared_ptr<ZAVOFollowTableCell> cellAt(ZAVOFollowListViewController& page, int64_t row)
    {
        auto& list = page.followListTableView();
        // Laid out before the cell is asked for, since a row changed after the last layout may not
        // have its cell yet.
        list->tableview()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZAVOFollowTableCell>(list->tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    static std::shared_ptr<Fans> rowAt(ZAVOFollowListViewController& page, int64_t row)
    {
        return std::dynamic_pointer_cast<Fans>(page.followListTableView()->objectAtIndexPath({ 0, row }));
    }
    static std::shared_ptr<Follows> followsOf(int32_t uid)
    {
        // A deleted row that the fetch still returns counts as no relation.
        for (auto& row : context().fetch<Follows>(key("toUid") == uid))
            if (!row->isDeleted())
                return row;
        return nullptr;
    }
    // What the button shows: "" hidden, else its picture's name.
    static std::string buttonLook(const ZAVOFollowTableCell& cell)
    {
        const auto& button = *cell.followButton();
        if (button.isHidden())
            return "";
        auto shown = button.currentImage();
        for (const char* name : { "关注", "已关注", "互相关注" })
            if (shown == ui::Image::imageNamed(name))
                return name;
        // A picture outside the three known ones gives "?", which differs from the hidden button's
        // empty string and so fails a comparison with either.
        return "?";
    }
    bool tapFollow(ZAVOFollowListViewController& page, int64_t row)
    {
        // The cell is used without a null check, so callers first make sure the row exists.
        tapView(*cellAt(page, row)->followButton());
        return waitSettling([this] { return delivered(); });
    }
};

TEST_F(ZAVOFollowListTest, FollowActionTable)
{
    struct Case {
        bool fans;
        // What the row shows when the button is tapped; together with the list type it decides
        // between a follow and an unfollow.
        int status;
        // What the list reply carries. It differs from status only for follow rows starting at 0,
        // where the test sets the row itself after opening.
        int foreStatus;
        bool serviceFails;
        const char* path;
        int newStatus;
        // Whether a Follows row for the user exists at the end. After a failed unfollow it is
        // true, because the row stored beforehand must remain.
        bool followsStored;
        const char* message;
        const char* look;
    };
    const Case cases[] = {
        { true, 1, 1, false, kCreatePath, 2, true, "加关注成功", "互相关注" },
        { true, 2, 2, false, kDeletePath, 1, false, "取消关注成功", "关注" },
        { false, 0, 2, false, kCreatePath, 2, true, "加关注成功", "互相关注" },
        { false, 0, 1, false, kCreatePath, 1, true, "加关注成功", "已关注" },
        { false, 1, 1, false, kDeletePath, 0, false, "取消关注成功", "关注" },
        { false, 2, 2, false, kDeletePath, 0, false, "取消关注成功", "关注" },
        // Failures change nothing.
        { true, 1, 1, true, kCreatePath, 1, false, "未能加关注", "关注" },
        { false, 2, 2, true, kDeletePath, 2, true, "未能取消关注", "互相关注" },
    };
    signIn(kMe);
    for (const Case& c : cases) {
        // Names the case in a failure message. A failed ASSERT ends the whole test, so the cases
        // after it are not run.
        SCOPED_TRACE(std::string(c.fans ? "fans " : "follow ") + std::to_string(c.status) + (c.serviceFails ? " failing" : ""));
        // The service sends the relation as it was; the row's status starts
        // there (a follow-list row at 0 was unfollowed on this page before).
        Json row = relation(c.fans, kMe, 100458, 88420, c.foreStatus);
        server.route("GET", c.fans ? kFansListPath : kFollowListPath, entitytest::ok(Json::array({ row })));
        // Both paths are routed in every case, so a tap that sends the wrong request still gets an
        // answer and shows up in the request count below.
        server.route("POST", kCreatePath, c.serviceFails ? entitytest::serviceError(-1) : entitytest::ok(Json()));
        server.route("POST", kDeletePath, c.serviceFails ? entitytest::serviceError(-1) : entitytest::ok(Json()));
        // The relation the profile, asked again after the change, gives.
        const int relation = c.fans ? (c.path == std::string(kCreatePath) ? 2 : 0) : c.newStatus;
        server.route("GET", "/rest/user/profile/view.json",
            entitytest::ok(Json { { "uid", 100458 }, { "nickname", "豆豆妈" }, { "followStatus", relation } }));
        // Removes what the previous case stored, so that the Follows check at the end speaks for
        // this case alone.
        context().truncate<Follows>();
        // The current user follows the other one already in each case but two kinds: a fan at
        // status 1 and a follow row at 0. Only then is a relation stored beforehand.
        if (c.status > 0 && !(c.fans && c.status == 1)) {
            auto follows = context().insert<Follows>();
            follows->setToUid(100458);
            follows->setStatus(1);
        }
        auto page = openList(kMe, c.fans);
        ASSERT_TRUE(page);
        ASSERT_EQ(rows(*page), 1);
        // The cell's block captured the status it was bound with. For the case that arrives as 2
        // and is set to 0, a tap before the cell is bound again would send an unfollow, so the
        // page settles first.
        if (rowAt(*page, 0)->status() != c.status) {
            rowAt(*page, 0)->setStatus(static_cast<int16_t>(c.status));
            settle(0.6);
        }
        // Drops the requests made while opening, so that the count below covers the tap only.
        server.clearRequests();
        ASSERT_TRUE(tapFollow(*page, 0));
        ASSERT_EQ(server.requestCount(c.path), 1u);
        EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(c.path)).value("toUid", ""), "100458");
        EXPECT_EQ(hudText(), c.message);
        settle(0.6);
        // Read from the stored row, while the button check below reads the cell: both have to
        // agree with the table.
        EXPECT_EQ(rowAt(*page, 0)->status(), c.newStatus);
        EXPECT_EQ(followsOf(100458) != nullptr, c.followsStored);
        EXPECT_EQ(buttonLook(*cellAt(*page, 0)), c.look);
        // The page is left before the next case, which opens a new list; making that list deletes
        // the cached rows of the same owner and type.
        nav->popToRootViewController(false);
        settle(2);
    }
}

TEST_F(ZAVOFollowListTest, ButtonTableOnOnesOwnListsAndNoneOnAnothers)
{
    signIn(kMe);
    // The seqIds fix the order: 3 comes before 2, so row 0 is user 100458 at status 1 and row 1 is
    // user 103019 at status 2.
    Json follows = Json::array({ relation(false, kMe, 100458, 3, 1), relation(false, kMe, 103019, 2, 2) });
    server.route("GET", kFollowListPath, entitytest::ok(follows));
    auto page = openList(kMe, false);
    ASSERT_EQ(rows(*page), 2);
    EXPECT_EQ(page->titleView()->title(), "关注列表");
    EXPECT_FALSE(entitytest::paramsOf(*server.lastRequest(kFollowListPath)).contains("queryUid")) << "one's own list";
    EXPECT_EQ(buttonLook(*cellAt(*page, 0)), "已关注");
    EXPECT_EQ(buttonLook(*cellAt(*page, 1)), "互相关注");
    // The button stands in from the screen's edge, its border whole.
    const auto& follow = *cellAt(*page, 0)->followButton();
    // Converted with a null target, the button's right edge is compared in screen terms: 375 wide,
    // less the inset.
    EXPECT_DOUBLE_EQ(follow.convertRectTo(follow.bounds(), nullptr).maxX(), 375 - ZAVOFollowButton::kEdgeInset);
    // Unfollowing the mutual row keeps it as "关注"; following again makes
    // it mutual again, since it came mutual.
    server.route("POST", kDeletePath, entitytest::ok(Json()));
    server.route("POST", kCreatePath, entitytest::ok(Json()));
    // Row 1 is at status 2, so this tap unfollows; the tap after it finds status 0 and follows.
    ASSERT_TRUE(tapFollow(*page, 1));
    settle(0.6);
    // Still two rows, because the follow list's request accepts status 0 as well.
    ASSERT_EQ(rows(*page), 2);
    EXPECT_EQ(buttonLook(*cellAt(*page, 1)), "关注");
    ASSERT_TRUE(tapFollow(*page, 1));
    settle(0.6);
    EXPECT_EQ(buttonLook(*cellAt(*page, 1)), "互相关注");

    // Another user's fans list: no buttons; a row opens the profile.
    Json fans = Json::array({ relation(true, 103019, 100458, 9, 1) });
    server.route("GET", kFansListPath, entitytest::ok(fans));
    // The signed-in user is 57 and the list belongs to 103019, so isOwnList is false and the cell
    // gets no follow block.
    auto other = openList(103019, true);
    ASSERT_EQ(rows(*other), 1);
    EXPECT_EQ(other->titleView()->title(), "粉丝列表");
    EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kFansListPath)).value("queryUid", ""), "103019");
    auto cell = cellAt(*other, 0);
    EXPECT_EQ(buttonLook(*cell), "");
    ASSERT_TRUE(cell->avatarView());
    // On a fans list the cell shows the relation's "user", here 100458, and not the owner.
    EXPECT_EQ(cell->avatarView()->nameLabel()->text(), "糖糖麻麻");
    tapView(*cell);
    settle(0.6);
    auto opened = performedNamed("ZAVOAccountProfileViewController");
    ASSERT_EQ(opened.size(), 1u);
    // The profile opened must be the fan's, not that of the list's owner.
    EXPECT_EQ(opened[0].arguments.integer("uid"), 100458);
}

TEST_F(ZAVOFollowListTest, OpeningKeepsOtherListsRowsAndADoubleTapSendsOneRequest)
{
    signIn(kMe);
    // A conversation and another owner's follow row are cached.
    auto conversation = context().insert<Fans>();
    // Same owner as the list about to open but another type; the row after it differs in both
    // owner and type. Deleting by only one of the two keys would remove the conversation.
    conversation->setFansType(Fans::kConversations);
    conversation->setMasterUid(kMe);
    conversation->setSeqId(1);
    auto others = context().insert<Fans>();
    others->setFansType(Fans::kFollows);
    others->setMasterUid(103019);
    others->setSeqId(2);
    context().save();
    server.route("GET", kFansListPath, entitytest::ok(Json::array({ relation(true, kMe, 100458, 7, 1) })));
    auto page = openList(kMe, true);
    ASSERT_EQ(rows(*page), 1);
    EXPECT_FALSE(conversation->isDeleted());
    EXPECT_FALSE(others->isDeleted());
    EXPECT_EQ(context().fetch<Fans>(key("fansType") == int16_t(Fans::kConversations)).size(), 1u);

    // The reply is held back so that the second tap falls while the first request is still
    // running; it has to end at the busy check.
    server.hold("POST", kCreatePath);
    auto button = cellAt(*page, 0)->followButton();
    tapView(*button);
    tapView(*button);
    settle(0.3);
    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    EXPECT_EQ(server.requestCount(kCreatePath), 1u);
    settle(0.6);
    // The one request took the fan from status 1 to 2, which the button shows as mutual.
    EXPECT_EQ(buttonLook(*cellAt(*page, 0)), "互相关注");
}

TEST_F(ZAVOFollowListTest, WithoutAUidNothingIsSent)
{
    // The text "abc" gives no usable uid, and type 7 is neither of the two known types, so the
    // page has to fall back to the follow list.
    auto page = open<ZAVOFollowListViewController>("ZAVOFollowListViewController", { { "uid", std::string("abc") }, { "followType", int64_t(7) } });
    ASSERT_TRUE(page);
    // The result is ignored on purpose: with no request expected there may be nothing to deliver.
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(page->titleView()->title(), "关注列表");
    // refresh returns before asking the service when the uid is below 1.
    EXPECT_EQ(server.requestCount(kFollowListPath), 0u);
    EXPECT_EQ(rows(*page), 0);
}

TEST_F(ZAVOFollowListTest, OnesOwnFansListScreenshot)
{
    signIn(100231);
    auto page = openList(100231, true);
    ASSERT_TRUE(page);
    // This test routes no list reply of its own, so it first makes sure that rows came; an empty
    // page would make the picture meaningless.
    ASSERT_GT(rows(*page), 0);
    settle(2);
    expectScreenshot("account_own_fans_list");
}

} // namespace
