// Profile and relations: an unfollow and a follow on a profile opened from
// the coin rank list, and the same from the list's row, each seen on the
// row's button, on her page and on her follow list and count when she
// comes back; a guest's 关注 asking for a login; a logout and a login
// keeping her coins; a password reset through 忘记密码 heard by the page
// she was on.
#include "journeys/JourneyTestFixture.h"

#include "frame/widgets/ZAVOAvatarView.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "home/ZAVOHomeViewController.h"

namespace {

constexpr const char* kFollowPath = "/rest/follow/create.json";
constexpr const char* kUnfollowPath = "/rest/follow/delete.json";

} // namespace

TEST_F(Journeys, Profile)
{
    const std::string friendName = "月亮船";
    const std::string herName = "小雨妈妈";
    // The picture her friend's row shows on its follow button.
    auto rowShows = [&] {
        return rowPicture(friendName,
            { ZAVOFollowButton::kFollowImageName, ZAVOFollowButton::kFollowedImageName, ZAVOFollowButton::kBothFollowImageName })
            .second;
    };
    // 我 → 排行榜 → 金币排行榜, her friend's row shown.
    auto openTheRankList = [&] {
        tapTab("我");
        tap("排行榜");
        tap("金币排行榜");
        ASSERT_TRUE(see(friendName));
        quiet();
    };
    // A guest's 关注 on a profile → 马上登录 → 忘记密码 → 修改密码 with the
    // code texted to her and a new password: the reset logs her in.
    auto resetFromAGuestsFollow = [&](const char* password) {
        tap("关注", 1);
        tap("马上登录");
        tap("忘记密码？");
        type(kDemoPhone);
        tap("确定");
        ASSERT_TRUE(see("请输入收到的验证码"));
        fill("请输入收到的验证码", codeTextedTo(kDemoPhone));
        fill("新密码仅限于: 6-20位, 字母和数字", password);
        closeKeyboard();
        tap("完成");
        ASSERT_TRUE(waitUntil([] { return !isGuest(); }, "logged in by the reset"));
    };
    auto openFriendFromTheRankList = [&] {
        openTheRankList();
        tap(friendName);
        ASSERT_TRUE(see("TA的发帖"));
        quiet();
    };
    // 我 → her own page, with the count her page shows over "关注", then
    // 关注列表: whether her friend is on it.
    auto friendOnHerFollowList = [&](const std::string& follows) {
        tapTab("我");
        tap(herName);
        EXPECT_TRUE(see("我的发帖"));
        quiet();
        auto shown = shownReadings();
        std::string count;
        for (size_t i = 0; i + 1 < shown.size(); ++i)
            if (shown[i + 1].first == "关注")
                count = shown[i].first;
        EXPECT_EQ(count, follows) << "her follow count";
        tap("关注");
        EXPECT_TRUE(see("关注列表"));
        quiet();
        bool on = shows(friendName);
        if (on) {
            EXPECT_NE(rowShows(), ZAVOFollowButton::kFollowImageName) << "her row on 关注列表 reads followed";
        }
        backToTab();
        return on;
    };

    launchAndLogIn();
    ASSERT_TRUE(friendOnHerFollowList("5"));

    // An unfollow on her page: 取消关注成功, one fan fewer, 关注 offered;
    // back on the rank list her row offers 关注 too.
    openFriendFromTheRankList();
    EXPECT_TRUE(shows("互相关注"));
    EXPECT_TRUE(shows("2")) << "粉丝 2";
    withTheAnswerHeld(kUnfollowPath, [&] { tap("互相关注"); });
    EXPECT_TRUE(see("取消关注成功"));
    quiet();
    EXPECT_FALSE(shows("互相关注"));
    EXPECT_TRUE(shows("1")) << "粉丝 1";
    back();
    ASSERT_TRUE(see("金币排行榜"));
    EXPECT_EQ(rowShows(), ZAVOFollowButton::kFollowImageName) << "the row heard the unfollow";
    backToTab();
    EXPECT_FALSE(friendOnHerFollowList("4")) << "unfollowed, she is gone from 关注列表";

    // And the other way round: the button reads 关注 (the count's caption
    // comes first).
    openFriendFromTheRankList();
    withTheAnswerHeld(kFollowPath, [&] { tap("关注", 1); });
    EXPECT_TRUE(see("加关注成功"));
    quiet();
    EXPECT_TRUE(shows("互相关注"));
    EXPECT_TRUE(shows("2")) << "粉丝 2";
    back();
    ASSERT_TRUE(see("金币排行榜"));
    // A row tells followed from not (互相关注 is her page's alone).
    EXPECT_EQ(rowShows(), ZAVOFollowButton::kFollowedImageName) << "the row heard the follow";
    backToTab();
    EXPECT_TRUE(friendOnHerFollowList("5")) << "followed, she is on 关注列表";

    // From the row: an unfollow, then a follow, each seen on her page and
    // on 关注列表.
    struct FromTheRow {
        const char* path;
        const char* says;
        const char* rowAfter;
        bool both; // her page reads 互相关注
        const char* follows;
    };
    for (FromTheRow step : { FromTheRow { kUnfollowPath, "取消关注成功", ZAVOFollowButton::kFollowImageName, false, "4" },
             FromTheRow { kFollowPath, "加关注成功", ZAVOFollowButton::kFollowedImageName, true, "5" } }) {
        SCOPED_TRACE(step.says);
        openTheRankList();
        withTheAnswerHeld(step.path, [&] {
            EXPECT_FALSE(tapRowPicture(friendName,
                { ZAVOFollowButton::kFollowImageName, ZAVOFollowButton::kFollowedImageName, ZAVOFollowButton::kBothFollowImageName })
                             .empty());
        });
        EXPECT_TRUE(see(step.says));
        quiet();
        EXPECT_EQ(rowShows(), step.rowAfter);
        tap(friendName);
        ASSERT_TRUE(see("TA的发帖"));
        quiet();
        EXPECT_EQ(shows("互相关注"), step.both) << screenTexts();
        backToTab();
        EXPECT_EQ(friendOnHerFollowList(step.follows), step.both);
    }

    // A logout and a login keep her coins.
    tapTab("我");
    ASSERT_TRUE(see("1260"));
    logOut(herName);

    // A guest's 关注 on a profile asks for a login; the login keeps her coins.
    openFriendFromTheRankList();
    tap("关注", 1);
    ASSERT_TRUE(see("亲～～ 需要登录后才能使用哦!"));
    tap("马上登录");
    logIn(kDemoPhone, kDemoPassword);
    ASSERT_TRUE(waitUntil([] { return !isGuest(); }, "logged in"));
    ASSERT_TRUE(see("TA的发帖"));
    quiet();
    EXPECT_TRUE(shows("互相关注")) << "her friend's page heard the login";
    backToTab();
    tapTab("我");
    EXPECT_TRUE(see("1260")) << "her coins kept";

    // A reset through 忘记密码 → 修改密码, a guest again on her friend's
    // page: the reset logs her in and the page hears it.
    logOut(herName);
    openFriendFromTheRankList();
    EXPECT_FALSE(shows("互相关注"));
    resetFromAGuestsFollow("newpass1");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(see("TA的发帖"));
    quiet();
    EXPECT_TRUE(shows("互相关注")) << "her friend's page heard the reset's login";

    // The same reset from a profile opened from a search result: the search
    // and the login close together and home shows again, logged in.
    backToTab();
    logOut(herName);
    tapTab("首页");
    auto home = std::dynamic_pointer_cast<ZAVOHomeViewController>(topScreen());
    ASSERT_TRUE(home);
    tapView(*home->searchButon());
    type("湿疹");
    pressReturn();
    ASSERT_TRUE(seePart("搜索到的提问"));
    tap("豆豆妈");
    tapFirstShown<ZAVOAvatarView>("an answerer's avatar");
    ASSERT_TRUE(see("TA的发帖"));
    resetFromAGuestsFollow("newpass2");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(see("禾禾育儿")) << "home shows again after the reset";
}
