// Follows from rows: home's talents, once she takes them, read followed on
// 金币排行榜; a talent's 关注 on 禾禾达人 tapped twice before the service
// answers follows her once, and her row, 金币排行榜 and 关注列表 agree; an
// unfollow from the talents' row is seen on 金币排行榜.
#include "journeys/JourneyTestFixture.h"

#include "frame/widgets/ZAVOFollowButton.h"
#include "home/ZAVOHomeViewController.h"

namespace {

constexpr const char* kFollowPath = "/rest/follow/create.json";
constexpr const char* kUnfollowPath = "/rest/follow/delete.json";

} // namespace

TEST_F(Journeys, Follows)
{
    const std::vector<std::string> followPictures { ZAVOFollowButton::kFollowImageName, ZAVOFollowButton::kFollowedImageName,
        ZAVOFollowButton::kBothFollowImageName };
    auto rowShows = [&](const std::string& name) { return rowPicture(name, followPictures).second; };
    // The row's follow button tapped twice while the service holds the
    // answer at `path`; once it says `says`, the requests sent there.
    auto requestsOfTwoTapsOnTheRow = [&](const std::string& name, const char* path, const char* says) {
        const size_t before = server.requests(path).size();
        withTheAnswerHeld(path, [&] {
            auto* button = rowPicture(name, followPictures).first;
            ASSERT_TRUE(button) << "a follow button on the row of " << name;
            tapView(*button);
            tapView(*button);
        });
        EXPECT_TRUE(see(says));
        quiet();
        return server.requests(path).size() - before;
    };
    auto openTheRanks = [&](const char* list, const std::string& name) {
        tapTab("我");
        tap("排行榜");
        tap(list);
        ASSERT_TRUE(see(name));
        quiet();
    };

    // The demo account's login; back on home the talents offered to her,
    // taken.
    launchAndLogIn(true);
    ASSERT_TRUE(see(ZAVOHomeViewController::kTalentTitle));
    ASSERT_TRUE(see("二宝爸爸"));
    tap("确定");
    EXPECT_TRUE(see(ZAVOHomeViewController::kFollowedMessage));
    quiet();

    // 金币排行榜 reads home's talents followed.
    openTheRanks("金币排行榜", "糖糖麻麻");
    for (const char* talent : { "糖糖麻麻", "月亮船" })
        EXPECT_NE(rowShows(talent), ZAVOFollowButton::kFollowImageName) << talent << " reads followed";
    backToTab();

    // 禾禾达人: a talent she does not follow, 关注 tapped twice before the
    // service answers: one follow, 加关注成功, her row reads followed.
    const std::string talent = "初为人母";
    openTheRanks("禾禾达人", talent);
    ASSERT_EQ(rowShows(talent), ZAVOFollowButton::kFollowImageName);
    EXPECT_EQ(requestsOfTwoTapsOnTheRow(talent, kFollowPath, "加关注成功"), 1u) << "two taps, one follow";
    EXPECT_EQ(rowShows(talent), ZAVOFollowButton::kFollowedImageName);

    // An unfollow from the talents' row, once for two taps: 金币排行榜
    // offers 关注 on his row.
    EXPECT_EQ(requestsOfTwoTapsOnTheRow("糖糖麻麻", kUnfollowPath, "取消关注成功"), 1u) << "two taps, one unfollow";
    EXPECT_EQ(rowShows("糖糖麻麻"), ZAVOFollowButton::kFollowImageName);
    backToTab();
    openTheRanks("金币排行榜", "糖糖麻麻");
    EXPECT_EQ(rowShows("糖糖麻麻"), ZAVOFollowButton::kFollowImageName) << "the rank row heard the unfollow";
    backToTab();

    // Her 关注列表 holds the talent she followed from the row.
    tapTab("我");
    tap("小雨妈妈");
    ASSERT_TRUE(see("粉丝"));
    tap("关注");
    ASSERT_TRUE(see("关注列表"));
    EXPECT_TRUE(see(talent));
    EXPECT_NE(rowShows(talent), ZAVOFollowButton::kFollowImageName) << talent << " reads followed";
    EXPECT_FALSE(shows("糖糖麻麻")) << "unfollowed, she is gone from 关注列表";
}
