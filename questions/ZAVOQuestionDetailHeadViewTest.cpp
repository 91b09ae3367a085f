/*
 * Drives the header in a window against stored rows and a local service. Most tests store a
 * question with question(), lay it out with header(), then read the subviews or tap them. The
 * follow tests compare four things after a tap: the requests sent, the HUD's text, the stored
 * status and the button's look. Since the header does not watch the store, a test that changes the
 * status has to call setFollowStatus before the button shows it.
 */
#include "questions/ZAVOQuestionDetailTestFixture.h"

#include "frame/base/ZAVOQuickTapsTestFixture.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "frame/widgets/ZAVOToggleGuard.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "service/media/Attachment.h"

namespace {

using platform::Json;

class ZAVOQuestionDetailHeadViewTest : public ZAVOQuickTapsTestFixture<ZAVOQuestionDetailTestFixture> {
protected:
    static constexpr const char* kFollowPath = "/rest/follow/create.json";
    static constexpr const char* kUnfollowPath = "/rest/follow/delete.json";

    // A stored question by `askerUid` with `photos` attachments.
    std::shared_ptr<Question> question(int32_t askerUid, size_t photos, int32_t reward = 0, int16_t followStatus = 0)
    {
        // An asker already stored is reused, so several questions can share one account; her
        // follow status is set anew on each call.
        auto asker = Account::account(askerUid);
        if (!asker) {
            asker = context().insert<Account>();
            asker->setUid(askerUid);
            asker->setNickname("提问的妈妈");
        }
        asker->setFollowStatus(followStatus);
        auto q = context().insert<Question>();
        q->setQuestionId("q-head");
        q->setSeqId(1);
        // Holds an emoticon, one address of an allowed host and one of a foreign host; the link
        // test counts on exactly this mix.
        q->setContent("宝宝晚上总是醒[#微笑]，看了 https://item.taobao.com/item.htm?id=9 和 http://www.example.org/a 还是不行");
        q->setPostTime(platform::Date::now());
        q->setReward(reward);
        q->setAccount(asker);
        for (size_t i = 0; i < photos; ++i) {
            auto a = context().insert<Attachment>();
            // Numbering from 10 keeps the ids at two digits, so text order and number order agree:
            // seven photos run from att-10 to att-16. The files repeat after six, the seventh
            // using p1.jpg again.
            a->setAttId("att-" + std::to_string(10 + i));
            a->setFileUrl(server.url("legacy/q/p" + std::to_string(i % 6 + 1) + ".jpg"));
            q->addAttachmentsObject(a);
        }
        return q;
    }
    std::shared_ptr<ZAVOQuestionDetailHeadView> header(const std::shared_ptr<Question>& q)
    {
        auto head = ui::View::make<ZAVOQuestionDetailHeadView>(ui::Rect { 0, 0, 375, 100 }, q);
        // refresh comes first because the constructor makes no author row and places nothing for
        // the question. The height is then set from the static measure, as a table would size it.
        head->refresh();
        head->setHeight(ZAVOQuestionDetailHeadView::heightForQuestion(*q));
        window->addSubview(head);
        window->layoutForDisplay();
        return head;
    }
    static ui::PhotoBrowser* browserIn(ui::View& root)
    {
        // Searches depth first, since the browser may sit at any level below the root; null means
        // none is open.
        for (auto& v : root.subviews()) {
            if (auto* b = dynamic_cast<ui::PhotoBrowser*>(v.get()))
                return b;
            if (auto* inner = browserIn(*v))
                return inner;
        }
        return nullptr;
    }
};

TEST_F(ZAVOQuestionDetailHeadViewTest, HeightPhotosAndCoinsFollowTheQuestion)
{
    signIn(57);
    struct Case {
        size_t photos;
        int32_t reward;
        size_t views;
        double photoHeight;
    };
    // photoHeight is 185 for each drawn photo, so seven photos expect the same 1110 as six.
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 1, 5, 1, 185 },
        { 6, 0, 6, 1110 },
        { 7, 5, 6, 1110 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.photos) + " photos, reward " + std::to_string(c.reward));
        // Each round stores its question under the same id, so the one before must go first.
        context().truncate<Question>();
        auto q = question(300001, c.photos, c.reward);
        auto head = header(q);
        double text = ZAVOQuestionDetailHeadView::heightForContent(q->content());
        // Guards the checks below, which a text measured as zero on both sides would also pass.
        EXPECT_GT(text, 20);
        EXPECT_DOUBLE_EQ(ZAVOQuestionDetailHeadView::heightForQuestion(*q), text + c.photoHeight + 120);
        EXPECT_NEAR(head->detailLael()->height(), text, 0.01) << "drawn as measured";
        size_t views = 0;
        // Looks beyond the six allowed tags, up to 10009, so that a seventh photo drawn by mistake
        // would be counted.
        for (int64_t tag = 9999; tag < 10010; ++tag)
            views += head->viewWithTag(tag) != nullptr;
        EXPECT_EQ(views, c.views);
        if (c.views == 0) {
            EXPECT_NEAR(head->babyAgeLabel()->top(), head->detailLael()->bottom() + 10, 0.01);
        } else {
            // The last drawn photo's tag is the base plus the count less one: 10004 for six.
            auto* last = head->viewWithTag(9999 + int64_t(c.views) - 1);
            EXPECT_NEAR(last->top(), head->detailLael()->bottom() + 10 + 185 * double(c.views - 1), 0.01);
            EXPECT_NEAR(head->babyAgeLabel()->top(), last->bottom() + 10, 0.01);
        }
        EXPECT_EQ(head->coinsView()->isHidden(), c.reward == 0);
        if (c.reward > 0) {
            EXPECT_EQ(head->coinsView()->currentTitle(), std::to_string(c.reward));
            EXPECT_NEAR(head->coinsView()->left(), head->babyAgeLabel()->right() + 15, 0.01);
            EXPECT_NEAR(head->coinsView()->top(), head->babyAgeLabel()->top(), 0.01);
        }
        // Leaves the window empty for the next round's header.
        head->removeFromSuperview();
    }
}

TEST_F(ZAVOQuestionDetailHeadViewTest, APhotoOpensTheBrowserOverEveryPhotoOnTheOneTapped)
{
    signIn(57);
    auto head = header(question(300001, 7));
    // All seven are kept for the browser although only six are drawn.
    ASSERT_EQ(head->attachmentsArray().size(), 7u);
    EXPECT_EQ(head->attachmentsArray().front()->attId(), "att-16") << "newest first";
    // 9999 + 2, the third photo, which the browser must open as index 2.
    auto* third = head->viewWithTag(10001);
    ASSERT_TRUE(third);
    tapView(*third);
    settle();
    auto* browser = browserIn(*window);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->photos().size(), 7u);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    EXPECT_EQ(browser->photos()[2]->url, head->attachmentsArray()[2]->fileUrl());
}

TEST_F(ZAVOQuestionDetailHeadViewTest, OnlyAllowedLinksOpenTheWebPage)
{
    signIn(57);
    recordScreens({ "ZAVOBaseWebViewController" });
    auto head = header(question(300001, 0));
    auto& links = head->detailLael()->links();
    ASSERT_EQ(links.size(), 1u) << "the foreign address stays text";
    EXPECT_EQ(links[0]->linkValue(), "https://item.taobao.com/item.htm?id=9");
    // Runs the label's block directly, so this checks where a link leads and not the touch on the
    // text.
    head->detailLael()->didClickLinkBlock()(links[0], links[0]->linkValue(), *head->detailLael());
    waitSettling([this] { return !performedNamed("ZAVOBaseWebViewController").empty(); }, 5);
    ASSERT_EQ(performedNamed("ZAVOBaseWebViewController").size(), 1u);
    EXPECT_EQ(performedNamed("ZAVOBaseWebViewController")[0].arguments.text("url"), links[0]->linkValue());
}

TEST_F(ZAVOQuestionDetailHeadViewTest, FollowingAndUnfollowingTheAskerByTouch)
{
    signIn(57);
    server.route("POST", kFollowPath, entitytest::ok(Json()));
    server.route("POST", kUnfollowPath, entitytest::ok(Json()));
    auto q = question(300001, 0);
    auto head = header(q);
    ASSERT_TRUE(head->hasFollowButton());
    auto& follow = head->followButton();
    EXPECT_FALSE(follow->isSelected());
    // The constructor puts the button at a fixed top; this shows that refresh moved it level with
    // the author row.
    EXPECT_NEAR(follow->centerY(), head->avatarNameTimeView()->centerY(), 0.01);
    EXPECT_DOUBLE_EQ(follow->right(), 375 - ZAVOFollowButton::kEdgeInset) << "inset from the screen's edge";

    tapView(*follow);
    waitSettling([this] { return delivered(); }, 5);
    EXPECT_EQ(server.lastRequest(kFollowPath)->param("toUid"), "300001");
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(follow->isSelected());
    // The stored account changes along with the button, so other views reading it agree.
    EXPECT_EQ(q->account()->followStatus(), 1);

    ui::HUD::reset();
    settle(ZAVOToggleGuard::kSettleSeconds); // the button settles after a change
    tapView(*follow);
    waitSettling([this] { return delivered(); }, 5);
    EXPECT_EQ(server.requestCount(kUnfollowPath), 1u);
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(follow->isSelected());

    // Both ways, then unfollowed: she is no longer followed (that she still
    // follows the user is not this button's to show), never "已关注".
    q->account()->setFollowStatus(2);
    // The store was changed behind the header's back, so the button must be told to read it again.
    head->setFollowStatus();
    EXPECT_TRUE(follow->isSelected());
    EXPECT_EQ(follow->imageForState(ui::ControlState::Selected), ui::Image::imageNamed("互相关注"));
    settle(ZAVOToggleGuard::kSettleSeconds);
    tapView(*follow);
    waitSettling([this] { return delivered(); }, 5);
    EXPECT_EQ(server.requestCount(kUnfollowPath), 2u);
    EXPECT_EQ(q->account()->followStatus(), 0);
    EXPECT_FALSE(follow->isSelected());

    // One way: "已关注".
    q->account()->setFollowStatus(1);
    head->setFollowStatus();
    EXPECT_TRUE(follow->isSelected());
    EXPECT_EQ(follow->imageForState(ui::ControlState::Selected), ui::Image::imageNamed("已关注"));
    // Without this the check above could pass with both images missing, null being equal to null.
    EXPECT_NE(ui::Image::imageNamed("已关注"), nullptr);

    // A status the button does not know leaves it as it is.
    q->account()->setFollowStatus(7);
    // The button was selected under status 1, so staying selected shows that 7 changed nothing.
    head->setFollowStatus();
    EXPECT_TRUE(follow->isSelected());
}

// The asker's 关注 tapped twice before the service answers: one unfollow,
// as the button drew her (followed), though the store came to say she is
// not followed since.
TEST_F(ZAVOQuestionDetailHeadViewTest, TheAskersFollowTappedTwiceActsOnceAsDrawn)
{
    signIn(57);
    server.route("POST", kUnfollowPath, entitytest::ok(Json()));
    auto q = question(300001, 0, 0, 1);
    auto head = header(q);
    ASSERT_TRUE(head->hasFollowButton());
    ASSERT_TRUE(head->followButton()->isSelected());
    // Changed without a redraw on purpose: the button still shows followed while the store says 0,
    // and the tap must go by the button.
    q->account()->setFollowStatus(0);

    EXPECT_EQ(requestsOfTwoQuickTaps(*head->followButton(), kUnfollowPath), 1u);
    // A toggle going by the store would have sent a follow here.
    EXPECT_FALSE(server.lastRequest(kFollowPath));
    EXPECT_EQ(server.lastRequest(kUnfollowPath)->param("toUid"), "300001");
    EXPECT_EQ(hudText(), "取消关注成功");
    EXPECT_FALSE(head->followButton()->isSelected());
}

// Her double tap on the asker's 关注, the service answering between the
// two taps: one follow, 加关注成功, and the button reads followed.
TEST_F(ZAVOQuestionDetailHeadViewTest, ADoubleTapOnTheAskersFollowLeavesHerFollowing)
{
    signIn(57);
    server.route("POST", kFollowPath, entitytest::ok(Json()));
    server.route("POST", kUnfollowPath, entitytest::ok(Json()));
    auto head = header(question(300001, 0));
    ASSERT_TRUE(head->hasFollowButton());
    ASSERT_FALSE(head->followButton()->isSelected());

    // The counts stand in the order of the paths: one follow and no unfollow, so the second tap
    // did not undo the first.
    EXPECT_EQ(requestsOfADoubleTapAnsweredBetween(*head->followButton(), { kFollowPath, kUnfollowPath }),
        (std::vector<size_t> { 1, 0 }));
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(head->followButton()->isSelected());
}

TEST_F(ZAVOQuestionDetailHeadViewTest, AFailedFollowSaysWhyAndAGuestGoesToLogin)
{
    signIn(57);
    auto q = question(300001, 0);
    auto head = header(q);
    struct Case {
        const char* name;
        devservice::Reply reply;
        int16_t status;
        std::string hud;
    };
    // The first reply brings a message of its own, which the HUD shows; the -9 replies bring none,
    // so the text depends on whether a follow or an unfollow failed.
    const Case cases[] = {
        { "follow with a message", entitytest::serviceError(-1002), 0, "用户不存在" },
        { "follow without", entitytest::serviceError(-9), 0, "加关注失败" },
        { "unfollow without", entitytest::serviceError(-9), 1, "取消关注失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle(ZAVOToggleGuard::kSettleSeconds); // after the last answer
        ui::HUD::reset();
        // Both paths give the same reply; the status set below decides which one the tap calls.
        server.route("POST", kFollowPath, c.reply);
        server.route("POST", kUnfollowPath, c.reply);
        q->account()->setFollowStatus(c.status);
        head->setFollowStatus();
        tapView(*head->followButton());
        waitSettling([this] { return delivered(); }, 5);
        EXPECT_EQ(hudText(), c.hud);
        // A failure must leave both the store and the button as they were before the tap.
        EXPECT_EQ(q->account()->followStatus(), c.status);
        EXPECT_EQ(head->followButton()->isSelected(), c.status != 0);
    }

    // The rounds above have already sent requests, so the guest's tap is checked against this sum
    // and not against zero.
    size_t sent = server.requestCount(kFollowPath) + server.requestCount(kUnfollowPath);
    beGuest();
    tapView(*head->followButton());
    EXPECT_TRUE(loginPrompted());
    EXPECT_EQ(server.requestCount(kFollowPath) + server.requestCount(kUnfollowPath), sent);
}

TEST_F(ZAVOQuestionDetailHeadViewTest, APhotoAddressThatIsNoWebAddressKeepsThePlaceholder)
{
    signIn(57);
    auto q = question(300001, 1);
    // Has to be changed before header() runs, because refresh is what starts showing the picture.
    Attachment::getAttachmentArrayListFromNSSetArray(q->attachments())[0]->setFileUrl("file:///etc/hosts");
    auto head = header(q);
    auto* photo = dynamic_cast<ui::ImageView*>(head->viewWithTag(9999));
    ASSERT_TRUE(photo);
    // Gives a load time to finish, so that the placeholder is seen to stay and not merely to come
    // first.
    settle(1);
    EXPECT_EQ(photo->image(), ui::Image::imageNamed("图片默认"));
}

TEST_F(ZAVOQuestionDetailHeadViewTest, OnesOwnQuestionHasNoFollowButton)
{
    signIn(57);
    // The asker has the uid that is signed in, the one case in which the constructor adds no
    // button.
    auto head = header(question(57, 0));
    EXPECT_FALSE(head->hasFollowButton());
}

} // namespace
