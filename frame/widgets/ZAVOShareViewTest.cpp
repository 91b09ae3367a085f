#include "frame/widgets/ZAVOShareView.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/ui/core/Screen.h"

#include <gtest/gtest.h>

namespace {

using platform::sdk::QQApiInterface;
using platform::sdk::WXApi;
using platform::UserDefaults;

// The window is the phone's screen, which the sheet covers.
class ZAVOShareViewTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        platform::sdk::resetStandInsForTests();
        ZAVOShareView::resetForTests();
    }
    void TearDown() override
    {
        ZAVOShareView::resetForTests();
        platform::sdk::resetStandInsForTests();
        ZAVOFrameTestFixture::TearDown();
    }
    // The login is just a record in the user defaults, and it counts only for a sheet made after
    // this call.
    static void loginWeibo(bool on)
    {
        if (on)
            UserDefaults::standard().setObject("KAppUserInfoKey", { { "uid", "1" }, { "access_token", "t" } });
        else
            UserDefaults::standard().removeObjectForKey("KAppUserInfoKey");
    }
    // Where the sheet's top rests once it has slid away, and where the panel's bottom lies while
    // it is shown.
    double H() const { return ui::Screen::main().bounds().size.height; }
};

TEST_F(ZAVOShareViewTest, TargetsFromWhatIsInstalledAndLoggedIn)
{
    struct Case {
        bool weibo, wechatUsable, qq;
        std::vector<std::string> targets;
    };
    // All eight combinations of the three flags. In the fourth row QQ is installed, the Weibo
    // login takes "QQ空间" away and WeChat cannot share, which leaves "QQ" alone. Without QQ the
    // login changes nothing, as "QQ空间" is missing anyway.
    const Case cases[] = {
        { false, true, true, { "QQ", "QQ空间", "微信", "朋友圈" } },
        { true, true, true, { "QQ", "微信", "朋友圈" } },
        { false, false, true, { "QQ", "QQ空间" } },
        { true, false, true, { "QQ" } },
        { false, true, false, { "微信", "朋友圈" } },
        { true, true, false, { "微信", "朋友圈" } },
        { false, false, false, {} },
        { true, false, false, {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "weibo " << c.weibo << " wechat " << c.wechatUsable << " qq " << c.qq);
        ZAVOShareView::resetForTests();
        loginWeibo(c.weibo);
        QQApiInterface::script().installed = c.qq;
        // "Usable" either way: not installed, or installed without the interface.
        WXApi::script().installed = c.wechatUsable || c.qq;
        // In the third and fourth rows WeChat is installed but lacks the interface; in the last
        // two it is not installed at all. Both must hide "微信" and "朋友圈".
        WXApi::script().supportsApi = c.wechatUsable;
        // Made only now, after the login and both scripts are set, because the target list is
        // fixed at this point.
        auto sheet = ZAVOShareView::sharedView();
        EXPECT_EQ(sheet->targets(), c.targets);
        EXPECT_FALSE(sheet->targetButton("微博"));
    }
}

TEST_F(ZAVOShareViewTest, TheTargetListStaysAsAtTheFirstShowing)
{
    loginWeibo(true);
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    settle();
    EXPECT_EQ(ZAVOShareView::sharedView()->targets(), (std::vector<std::string> { "QQ", "微信", "朋友圈" }));
    ZAVOShareView::dismiss();
    settle();
    // Logging out would add "QQ空间" if the list were built again, so the same three targets below
    // show that the second showing reuses the first list.
    loginWeibo(false);
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    settle();
    EXPECT_EQ(ZAVOShareView::sharedView()->targets(), (std::vector<std::string> { "QQ", "微信", "朋友圈" }));
}

TEST_F(ZAVOShareViewTest, ATargetRunsItsCallbackBeforeTheSheetSlidesAway)
{
    auto sheet = ZAVOShareView::sharedView();
    std::vector<std::string> calls;
    // -1 is neither the shown top (0) nor the hidden one (H()), so finding 0 at the end proves
    // that the callback ran, and ran before the sheet had moved.
    double topWhenCalled = -1;
    sheet->setQQBlock([&] {
        calls.push_back("QQ");
        topWhenCalled = sheet->top();
    });
    sheet->setQQSpaceBlock([&] { calls.push_back("QQ空间"); });
    sheet->setWeixinBlock([&] { calls.push_back("微信"); });
    sheet->setFriendsBlock([&] { calls.push_back("朋友圈"); });
    // A tap closes the sheet, so each round shows it again. The four callbacks stay set
    // throughout, and the order of `calls` shows that each button ran its own.
    for (const char* title : { "QQ", "QQ空间", "微信", "朋友圈" }) {
        ZAVOShareView::showInShareViewWithShowFavorite(false);
        settle();
        EXPECT_EQ(sheet->top(), 0);
        EXPECT_NEAR(sheet->alphaView()->alpha(), 0.3, 1e-9);
        tapView(*sheet->targetButton(title), 0);
        // Checked without a settle() after the tap: the sheet leaves the window only when the
        // slide has ended, not at the tap itself.
        EXPECT_EQ(sheet->window(), window.get()); // still sliding
        settle();
        EXPECT_EQ(sheet->window(), nullptr);
        EXPECT_EQ(sheet->top(), H());
        EXPECT_EQ(sheet->alphaView()->alpha(), 0);
    }
    EXPECT_EQ(calls, (std::vector<std::string> { "QQ", "QQ空间", "微信", "朋友圈" }));
    EXPECT_EQ(topWhenCalled, 0);

    // Another caller leaves the QQ callback unset: "QQ" only closes.
    ZAVOShareView::resetForTests();
    // A callback stays on its sheet, so only a new sheet has an unset one. `calls` still holds the
    // four entries of the loop, and a size of 4 means that this tap added none.
    auto fresh = ZAVOShareView::sharedView();
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    settle();
    tapView(*fresh->targetButton("QQ"), 0);
    settle();
    EXPECT_EQ(fresh->window(), nullptr);
    EXPECT_EQ(calls.size(), 4u);
}

// One sheet goes through showings with different settings, so whatever a showing fails to set
// again would carry over from the one before and be caught here.
TEST_F(ZAVOShareViewTest, FavouriteAndPagingRowsAsEachCallerAsks)
{
    auto sheet = ZAVOShareView::sharedView();
    int favourites = 0, pages = 0;
    sheet->setFavoriteBlock([&] { ++favourites; });
    sheet->setPagingBlock([&] { ++pages; });

    // The topic detail: favourite (already one) and paging.
    ZAVOShareView::showInShareViewWithFavorite(true, true);
    settle();
    EXPECT_TRUE(sheet->favoriteButton()->isSelected());
    EXPECT_FALSE(sheet->pagingButton()->isHidden());
    EXPECT_EQ(sheet->contentVew()->height(), 305);
    tapView(*sheet->pagingButton(), 0);
    settle();
    EXPECT_EQ(pages, 1);

    // The question detail: not a favourite; the state is exactly as passed.
    ZAVOShareView::showInShareViewWithFavorite(false, false);
    settle();
    // The button was selected in the showing before; passing false has to clear that, not merely
    // leave it as it was.
    EXPECT_FALSE(sheet->favoriteButton()->isSelected());
    EXPECT_TRUE(sheet->pagingButton()->isHidden());
    tapView(*sheet->favoriteButton(), 0);
    settle();
    EXPECT_EQ(favourites, 1);

    // The commodity detail after the topic: 190 points, no paging, no favourite.
    ZAVOShareView::showInShareViewWithFavorite(true, true);
    settle();
    ZAVOShareView::dismiss();
    settle();
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    settle();
    EXPECT_EQ(sheet->contentVew()->height(), 190);
    // The shorter panel still ends at the screen's bottom, so its top lies at H() - 190.
    EXPECT_EQ(sheet->contentVew()->bottom(), H());
    EXPECT_TRUE(sheet->pagingButton()->isHidden());
    EXPECT_TRUE(sheet->pagingLabel()->isHidden());
    EXPECT_TRUE(sheet->favoriteButton()->isHidden());
    EXPECT_TRUE(sheet->favoriteLabel()->isHidden());
}

TEST_F(ZAVOShareViewTest, CancelAndTouchesOutsideTheButtonsClose)
{
    auto sheet = ZAVOShareView::sharedView();
    // Each way closes the sheet, so every round starts with a new showing; `how` in the failure
    // message tells which way failed.
    for (int how = 0; how < 3; ++how) {
        ZAVOShareView::showInShareViewWithShowFavorite(true);
        settle();
        // The second and third ways tap a point of the window, so the views must lie in their
        // final places before the tap.
        window->layoutForDisplay();
        // The favourite row is shown, so the panel is 305 points high, and (100, 100) lies above
        // it only on a screen higher than 405 points. The last point is measured from the panel's
        // top and keeps to the right of the buttons.
        if (how == 0)
            tapView(*sheet->cancelButton(), 0);
        else if (how == 1)
            window->tap({ 100, 100 }); // the dimmed area
        else
            window->tap({ 360, sheet->contentVew()->top() + 100 }); // the panel's background
        settle();
        EXPECT_EQ(sheet->window(), nullptr) << how;
    }
}

// The order matters: the key window is taken away before the sheet is made and given back before
// it is shown, so only the showing can have added the dimmed view.
TEST_F(ZAVOShareViewTest, MadeBeforeAKeyWindowItsDimViewJoinsWhenShown)
{
    ui::Window::resetKeyWindow();
    auto sheet = ZAVOShareView::sharedView();
    EXPECT_EQ(sheet->alphaView()->window(), nullptr);
    window->makeKeyAndVisible();
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    settle();
    EXPECT_EQ(sheet->alphaView()->window(), window.get());
}

TEST_F(ZAVOShareViewTest, DrawsHeadless)
{
    // Favourite and paging are both on, so the picture covers the panel at its fullest.
    ZAVOShareView::showInShareViewWithFavorite(true, true);
    settle();
    expectScreenshot("ZAVOShareView");
}

} // namespace
