// The recommended-shop card as the shop tab stacks it: its photos, and its
// follow button against the service stand-in.
#include "frame/widgets/ZAVOAvatarView.h"
#include "frame/base/ZAVOQuickTapsTestFixture.h"
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/merchant/ZAVOSingleRecommodShopView.h"

#include "frame/router/ZAVOPromptLoginView.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::serviceError;

// A follow is posted to the create path and an unfollow to the delete path, so the path of a
// request shows which way a tap went.
constexpr const char* kFollowPath = "/rest/follow/create.json";
constexpr const char* kUnfollowPath = "/rest/follow/delete.json";

// Puts cards straight into the window, with no shop page around them, and drives the follow button
// by taps.
class ZAVOSingleRecommodShopViewTest : public ZAVOQuickTapsTestFixture<ZAVOShopScreenTestFixture> {
protected:
    // The vendor id comes from the number of photos, so cards with equal numbers share vendor V0,
    // V3 and so on. The fans count is imported anew for each card, and a case does not start from
    // the count the last one left.
    std::shared_ptr<ZAVOSingleRecommodShopView> card(int photos, int followStatus = 0, int fans = 7)
    {
        Json pics = Json::array();
        // The pictures all use one file and differ only in their attachment id, which starts at 1.
        for (int i = 1; i <= photos; ++i)
            pics.push_back({ { "attId", std::to_string(i) }, { "fileName", "s.png" },
                { "fileUrl", server.url("images/shop/shop1a.png") }, { "type", 0 } });
        auto vendor = Vendor::importVendor({ { "vendorId", "V" + std::to_string(photos) }, { "uid", 20101 },
            { "shopName", "小橙子孕婴摄影" }, { "fansCount", fans }, { "shopPics", pics } });
        // The follow status lives on the account, not the vendor, so each card gets an account
        // with the status its test asks for.
        auto user = context().insert<Account>();
        user->setUid(20101);
        user->setFollowStatus(int16_t(followStatus));
        vendor->setUser(user);
        auto shop = context().insert<RecommendShop>();
        shop->setVendor(vendor);
        shop->setRecommendType(1);
        // Made last, because the constructor reads vendor, account and photos once and does not
        // look again by itself.
        auto view = ui::View::make<ZAVOSingleRecommodShopView>(shop);
        view->setLeft(15);
        view->setTop(100);
        window->addSubview(view);
        return view;
    }
    // Waits until everything has settled, so the checks after it see the answer applied. A test
    // that needs the request still running taps the button directly.
    void tapFollow(ZAVOSingleRecommodShopView& view)
    {
        tapView(*view.followButton());
        settleAll();
    }
};

TEST_F(ZAVOSingleRecommodShopViewTest, PhotosShowOnlyFromThreeOn)
{
    auto two = card(2);
    // The screen is 375 wide, less 30.
    EXPECT_EQ(two->width(), 345);
    EXPECT_EQ(two->height(), 150);
    settleAll();
    for (auto& view : two->imageViews()) {
        // With two photos none is requested, not even the two there are.
        EXPECT_FALSE(view->image());
        EXPECT_TRUE(view->subviews().empty()) << "no loading view";
    }
    two->removeFromSuperview();
    auto five = card(5);
    settleAll();
    // All five are kept although the card shows only the first three.
    ASSERT_EQ(five->picArray().size(), 5u);
    EXPECT_EQ(five->picArray()[0]->attId(), "5") << "greatest attId first";
    // The border of 1 is taken off on both sides: 130 - 2 = 128 for the large photo, (125 - 2) / 2
    // = 61.5 for a small one.
    EXPECT_EQ(five->imageViews()[0]->width(), 128);
    EXPECT_EQ(five->imageViews()[1]->width(), 61.5);
    for (auto& view : five->imageViews())
        EXPECT_TRUE(view->image());
    expectScreenshot("recommended-shop-card");
}

TEST_F(ZAVOSingleRecommodShopViewTest, WithoutPhotosTheShopTakesTheWholeCard)
{
    struct Case {
        int photos;
        bool framesShown;
    };
    // Two stands just below the limit and three right on it.
    for (const Case& c : { Case { 0, false }, Case { 2, false }, Case { 3, true } }) {
        SCOPED_TRACE(c.photos);
        auto view = card(c.photos);
        settleAll();
        for (auto& photo : view->imageViews())
            EXPECT_EQ(photo->isHidden(), !c.framesShown) << "no empty photo frames";
        // With photos the column ends at 140.5, so the middle is 70.25; without them the card's
        // 345 gives 172.5.
        double column = c.framesShown ? view->imageViews()[0]->left() : view->width();
        EXPECT_NEAR(view->nameLabel()->frame().midX(), column / 2, 0.5) << "centred in its column";
        EXPECT_NEAR(view->avatarView()->frame().midX(), column / 2, 0.5);
        EXPECT_NEAR(view->fansCountLabel()->frame().midX(), column / 2, 0.5);
        EXPECT_NEAR(view->followButton()->frame().midX(), column / 2, 0.5);
        view->removeFromSuperview();
    }
}

TEST_F(ZAVOSingleRecommodShopViewTest, FollowAndUnfollowCountAlreadyDoneAsDone)
{
    struct Case {
        int followStatus;
        devservice::Reply reply;
        bool changes;
    };
    // The first four change the card, by a plain success or by the already code for their own
    // direction. The last answers a follow with the code meant for an unfollow, and nothing may
    // change.
    const Case cases[] = {
        { 0, ok(Json::object()), true },
        { 0, serviceError(-1021), true },
        { 1, serviceError(-1022), true },
        { 1, ok(Json::object()), true },
        { 0, serviceError(-1022), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.followStatus);
        // The starting status decides the way of the tap: a card at 0 posts to the create path,
        // one at 1 to the delete path.
        server.route("POST", c.followStatus ? kUnfollowPath : kFollowPath, c.reply);
        auto view = card(0, c.followStatus, 7);
        tapFollow(*view);
        auto user = view->recommendShop()->vendor()->user();
        // A change turns the starting status round: from 1 the card ends not followed with 7 - 1 =
        // 6 fans. The last case starts at 0, stays not followed and keeps 7.
        bool followed = c.changes ? c.followStatus == 0 : c.followStatus != 0;
        EXPECT_EQ(view->isFollowed(), followed);
        EXPECT_EQ(view->fansCountLabel()->text(), c.changes ? (c.followStatus ? "6粉丝" : "8粉丝") : "7粉丝");
        EXPECT_EQ(view->followButton()->imageForState(ui::ControlState::Normal),
            ui::Image::imageNamed(followed ? "按钮已关注" : "按钮关注"));
        view->removeFromSuperview();
    }
    // A network failure changes nothing and shows nothing.
    server.route("POST", kFollowPath, devservice::Reply(503, "text/plain", "busy"));
    auto view = card(0, 0, 7);
    tapFollow(*view);
    EXPECT_FALSE(view->isFollowed());
    EXPECT_EQ(view->fansCountLabel()->text(), "7粉丝");
    EXPECT_FALSE(styledAlert());
}

TEST_F(ZAVOSingleRecommodShopViewTest, ADoubleTapSendsOneRequestAndGuestsLogInFirst)
{
    server.route("POST", kFollowPath, ok(Json::object()));
    // Keeps the first request running while the second tap comes. Once the first was answered the
    // card would look followed, and the second tap would be an unfollow.
    server.hold("POST", kFollowPath);
    auto view = card(0, 0, 7);
    tapView(*view->followButton());
    ASSERT_TRUE(server.waitForHeld(1));
    tapView(*view->followButton());
    server.releaseAll();
    settleAll();
    EXPECT_EQ(server.requests(kFollowPath).size(), 1u);
    // One fan more and not two, for the two taps.
    EXPECT_EQ(view->fansCountLabel()->text(), "8粉丝");
    view->removeFromSuperview();

    beGuest();
    // Both paths are added up, so that a request in either direction would be noticed.
    size_t sent = server.requests(kFollowPath).size() + server.requests(kUnfollowPath).size();
    auto guest = card(0, 0, 7);
    tapFollow(*guest);
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(server.requests(kFollowPath).size() + server.requests(kUnfollowPath).size(), sent);
    EXPECT_FALSE(guest->isFollowed());
    // Takes the prompt down, as it would otherwise still be showing when the test ends.
    ZAVOPromptLoginView::dismiss();
}

// The card acts on the look it shows: drawn not followed, a tap follows,
// once for two taps, though the store came to say she is followed since.
TEST_F(ZAVOSingleRecommodShopViewTest, TheFollowActsOnTheLookTheCardShows)
{
    server.route("POST", kFollowPath, ok(Json::object()));
    auto view = card(0, 0, 7);
    // Changes the account behind the card's back: isFollowed is now true while the button still
    // shows not followed.
    view->recommendShop()->vendor()->user()->setFollowStatus(1);
    EXPECT_EQ(requestsOfTwoQuickTaps(*view->followButton(), kFollowPath), 1u);
    // Had the tap gone by the stored status, it would have sent an unfollow here.
    EXPECT_FALSE(server.lastRequest(kUnfollowPath));
    // The count rises from 7 to 8 once, even though the stored status was already 1 before the
    // tap.
    EXPECT_EQ(view->fansCountLabel()->text(), "8粉丝");
    EXPECT_EQ(view->followButton()->imageForState(ui::ControlState::Normal), ui::Image::imageNamed("按钮已关注"));
}

} // namespace
