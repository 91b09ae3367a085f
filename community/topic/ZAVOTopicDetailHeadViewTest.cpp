#include "community/topic/ZAVOTopicDetailTestFixture.h"

#include "frame/base/ZAVOQuickTapsTestFixture.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "frame/widgets/ZAVOToggleGuard.h"
#include "platform/ui/images/ImageView.h"

namespace {

using platform::Json;

class ZAVOTopicDetailHeadViewTest : public ZAVOQuickTapsTestFixture<ZAVOTopicDetailTestFixture> {
protected:
    static constexpr const char* kFollowPath = "/rest/follow/create.json";
    static constexpr const char* kUnfollowPath = "/rest/follow/delete.json";

    // The header of a post opened from a list of `type`, as the page made it.
    std::shared_ptr<ZAVOTopicDetailHeadView> headerOf(int64_t type, Json extra = Json::object())
    {
        routeTopic("t-7", 3, 0, std::move(extra));
        auto page = openPage("t-7", type);
        m_page = page;
        return page && page->hasTableView() ? list(*page).headerView() : nullptr;
    }

private:
    std::shared_ptr<ZAVOTopicDetailViewController> m_page;
};

TEST_F(ZAVOTopicDetailHeadViewTest, TheBoardLinkShowsForPostsFromOutsideABoardsLists)
{
    signIn(57);
    struct Case {
        int64_t type;
        bool link;
    };
    for (const Case& c : { Case { 1, false }, Case { 2, false }, Case { 3, false }, Case { 6, true }, Case { 5, true } }) {
        SCOPED_TRACE(c.type);
        nav->popToRootViewController(false);
        settle();
        auto head = headerOf(c.type);
        ASSERT_TRUE(head);
        double bodyBottom = head->imgtextView()->bottom();
        EXPECT_DOUBLE_EQ(head->height(), bodyBottom + (c.link ? 65 : 25));
        EXPECT_EQ(bool(head->fromButton()), c.link);
        if (!c.link)
            continue;
        ASSERT_TRUE(head->fromLabel()->superview());
        EXPECT_EQ(head->fromLabel()->text(), "进入辅食天地");
        EXPECT_NEAR(head->fromLabel()->centerX(), head->width() / 2, 0.5);
        EXPECT_DOUBLE_EQ(head->fromLabel()->top(), bodyBottom + 15);
        EXPECT_DOUBLE_EQ(head->leftLine()->right(), head->fromLabel()->left() - 10);
        EXPECT_DOUBLE_EQ(head->rightLine()->left(), head->fromLabel()->right() + 10);
        EXPECT_DOUBLE_EQ(head->leftLine()->width(), 70);
        EXPECT_NEAR(head->rightLine()->centerY(), head->fromLabel()->centerY(), 0.01);
        EXPECT_EQ(head->fromButton()->frame(), head->fromLabel()->frame());
        EXPECT_EQ(server.lastRequest(kBoardPath)->param("boardId"), "5");
        tapView(*head->fromButton());
        auto* asked = registry().lastRequest("ZAVOBoardTopicListViewController");
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->arguments.integer("boardId"), 5);
    }
}

TEST_F(ZAVOTopicDetailHeadViewTest, WithoutTheBoardsDetailsTheLinksSpaceStaysEmpty)
{
    signIn(57);
    server.route("GET", kBoardPath, entitytest::serviceError(-500));
    auto head = headerOf(6);
    ASSERT_TRUE(head && head->fromButton());
    EXPECT_FALSE(head->fromLabel()->superview());
    EXPECT_FALSE(head->leftLine());
    EXPECT_DOUBLE_EQ(head->height(), head->imgtextView()->bottom() + 65);
    // The clear button still takes a tap.
    tapView(*head->fromButton());
    EXPECT_TRUE(registry().lastRequest("ZAVOBoardTopicListViewController"));
}

TEST_F(ZAVOTopicDetailHeadViewTest, TitleCountersAndBodyAreLaidOutInOrder)
{
    signIn(57);
    auto head = headerOf(1,
        { { "title", "\n\n  宝宝辅食[#微笑] http://www.example.org/a  \n" }, { "viewCount", -4 }, { "commentCount", 12 },
            { "content", "开头的话{#ZAVO class=image value=att-1/ZAVO#}结尾" },
            { "attachmentList", Json::array({ attachment("att-1", "http://127.0.0.1:1/p.jpg") }) } });
    ASSERT_TRUE(head);
    EXPECT_EQ(head->titleLabel()->text(), "宝宝辅食[#微笑] http://www.example.org/a");
    EXPECT_TRUE(head->titleLabel()->links().empty()) << "the title has no links";
    EXPECT_DOUBLE_EQ(head->titleLabel()->top(), head->lineView()->bottom() + 20);
    EXPECT_DOUBLE_EQ(head->titleLabel()->width(), head->width() - 30);
    EXPECT_DOUBLE_EQ(head->lineView()->top(), 60);
    EXPECT_EQ(head->viewCountLabel()->text(), "阅读 0");
    EXPECT_EQ(head->replyCountLabel()->text(), "评论 12");
    EXPECT_DOUBLE_EQ(head->replyCountLabel()->left(), head->viewCountLabel()->right() + 15);
    EXPECT_DOUBLE_EQ(head->viewCountLabel()->top(), head->titleLabel()->bottom());
    EXPECT_DOUBLE_EQ(head->imgtextView()->top(), head->viewCountLabel()->bottom() + 15);
    EXPECT_TRUE(head->imgtextView()->viewWithTag(ZAVOImageTextManage::kPictureTagBase));
    EXPECT_NEAR(head->avatarNameTimeView()->centerY(), 30, 0.01);
    EXPECT_NEAR(head->followButton()->centerY(), 30, 0.01);
    EXPECT_DOUBLE_EQ(head->followButton()->right(), head->width() - ZAVOFollowButton::kEdgeInset);

    // Let go by the list: the body and its reader go.
    head->relaseReusorce();
    EXPECT_FALSE(head->imgtextView());
    EXPECT_FALSE(head->imageTextManage());
}

TEST_F(ZAVOTopicDetailHeadViewTest, AVideoTagShowsThePlayer)
{
    signIn(57);
    auto head = headerOf(1, { { "content", "看视频{#ZAVO class=video value=att-v-1/ZAVO#}" },
                                { "attachmentList", Json::array({ attachment("att-v-1", "http://127.0.0.1:1/v.file.mp4") }) } });
    ASSERT_TRUE(head);
    ASSERT_TRUE(head->imageTextManage()->playerView());
    EXPECT_EQ(head->imageTextManage()->playerView()->superview(), head->imgtextView().get());
}

TEST_F(ZAVOTopicDetailHeadViewTest, TheFollowButtonFollowsTheAuthorsStatus)
{
    signIn(57);
    server.route("POST", kFollowPath, entitytest::ok(Json()));
    server.route("POST", kUnfollowPath, entitytest::ok(Json()));
    auto head = headerOf(1);
    ASSERT_TRUE(head && head->hasFollowButton());
    auto author = head->topic()->account();
    auto& follow = head->followButton();
    struct Case {
        int16_t status;
        bool selected;
        const char* image;
    };
    for (const Case& c : { Case { 0, false, "已关注" }, Case { 1, true, "已关注" }, Case { 2, true, "互相关注" },
             Case { 9, true, "互相关注" } }) {
        SCOPED_TRACE(c.status);
        author->setFollowStatus(c.status);
        head->setFollowStatus();
        EXPECT_EQ(follow->isSelected(), c.selected);
        EXPECT_EQ(follow->imageForState(ui::ControlState::Selected), ui::Image::imageNamed(c.image));
        EXPECT_EQ(follow->imageForState(ui::ControlState::Normal), ui::Image::imageNamed("关注"));
    }

    author->setFollowStatus(0);
    head->setFollowStatus();
    tapView(*follow);
    waitSettling([this] { return delivered(); }, 5);
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(follow->isSelected());
    ui::HUD::reset();
    settle(ZAVOToggleGuard::kSettleSeconds); // the button settles after a change
    tapView(*follow);
    waitSettling([this] { return delivered(); }, 5);
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(follow->isSelected());
    EXPECT_EQ(server.lastRequest(kUnfollowPath)->param("toUid"), std::to_string(author->uid()));
}

// The author's 关注 tapped twice before the service answers: one follow,
// as the button drew her (not followed), though the store came to say
// she is followed since.
TEST_F(ZAVOTopicDetailHeadViewTest, TheAuthorsFollowTappedTwiceFollowsOnceAsDrawn)
{
    signIn(57);
    server.route("POST", kFollowPath, entitytest::ok(Json()));
    auto head = headerOf(1);
    ASSERT_TRUE(head && head->hasFollowButton());
    auto author = head->topic()->account();
    author->setFollowStatus(0);
    head->setFollowStatus();
    author->setFollowStatus(1);

    EXPECT_EQ(requestsOfTwoQuickTaps(*head->followButton(), kFollowPath), 1u);
    EXPECT_FALSE(server.lastRequest(kUnfollowPath));
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(head->followButton()->isSelected());
}

TEST_F(ZAVOTopicDetailHeadViewTest, OnesOwnPostHasNoFollowButton)
{
    signIn(100007); // the author of topicRow(7)
    auto head = headerOf(1);
    ASSERT_TRUE(head);
    EXPECT_FALSE(head->hasFollowButton());
}

} // namespace
