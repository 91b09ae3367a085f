// The recommended-shop card stack as a user drags it through the window,
// on the manual clock: a card let go over its place snaps back, anywhere
// else it falls and the next shop comes up; taps open the vendor's shop or
// the owner's destination.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/merchant/ZAVOSingleRecommodShopView.h"
#include "shop/tab/ZAVORecommodShopView.h"

#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"

#include <cmath>

namespace {

using platform::Json;

// Each test builds its cards with stack(), moves them with drag() and rest(), and mostly reads the
// result from the name labels, where shop i shows as "好店 i".
class ZAVORecommodShopViewTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        recordScreens({ "ZAVOAccountProfileViewController" });
    }
    // Shop i gets the uid 40000 + i and the list order i + 1, so the number in a card's name also
    // tells its place in the stack and the profile it opens.
    static std::vector<std::shared_ptr<RecommendShop>> shops(int count)
    {
        std::vector<std::shared_ptr<RecommendShop>> out;
        for (int i = 0; i < count; ++i) {
            auto vendor = Vendor::importVendor({ { "vendorId", "S" + std::to_string(i) }, { "uid", 40000 + i },
                { "shopName", "好店 " + std::to_string(i) }, { "fansCount", 10 + i } });
            auto shop = context().insert<RecommendShop>();
            shop->setVendor(vendor);
            shop->setRecommendType(1);
            shop->setListOrder(int16_t(i + 1));
            out.push_back(shop);
        }
        return out;
    }
    // The stack hangs 100 points down the window; drag() takes points in the stack's own
    // coordinates, so the tests need not allow for it. A tap that reaches the stack's own block
    // counts in headerTaps.
    std::shared_ptr<ZAVORecommodShopView> stack(int count)
    {
        auto view = ui::View::make<ZAVORecommodShopView>(shops(count));
        view->setTop(100);
        view->setViewTapBlock([this] { ++headerTaps; });
        window->addSubview(view);
        window->layoutForDisplay();
        return view;
    }
    static std::string topName(const ZAVORecommodShopView& view)
    {
        auto& top = view.topSingleRecommodShopView();
        return top ? top->nameLabel()->text() : "(none)";
    }
    static std::string secondName(const ZAVORecommodShopView& view)
    {
        auto& second = view.secondSingleRecommodShopView();
        return second ? second->nameLabel()->text() : "(none)";
    }
    // A finger from `from` to `to` (the stack's coordinates) over a third of
    // a second, let go there.
    void drag(const ZAVORecommodShopView& view, ui::Point from, ui::Point to, bool letGo = true)
    {
        // Both ends are converted before the first touch. Twenty moves of 1/60 second make up the
        // third of a second, and the last one lands on b itself. Without letGo the finger stays
        // down, and the test has to send the Ended.
        ui::Point a = view.convertPointTo(from, nullptr), b = view.convertPointTo(to, nullptr);
        window->sendTouch(ui::TouchPhase::Began, a);
        for (int i = 1; i <= 20; ++i) {
            loop().advance(1.0 / 60);
            window->sendTouch(ui::TouchPhase::Moved, { a.x + (b.x - a.x) * i / 20, a.y + (b.y - a.y) * i / 20 });
        }
        if (letGo)
            window->sendTouch(ui::TouchPhase::Ended, b);
    }
    // Lets the card settle; at most `seconds`.
    void rest(const ZAVORecommodShopView& view, double seconds = 3)
    {
        // There is no animator until the first drag, hence the null test. The clock goes in steps
        // of 0.05 while the animator runs, so a stack at rest takes no time at all.
        for (double t = 0; t < seconds && view.animator() && view.animator()->isRunning(); t += 0.05)
            loop().advance(0.05);
    }
    int headerTaps = 0;
};

TEST_F(ZAVORecommodShopViewTest, LetGoOverItsPlaceTheCardSnapsBackWithinASecond)
{
    auto view = stack(3);
    EXPECT_EQ(view->height(), 255);
    // From a screen 375 wide: 255 - 175 = 80 for the top and 375 - 30 = 345 for the width.
    EXPECT_EQ(view->singleShopRect(), (ui::Rect { 20, 80, 345, 150 }));
    EXPECT_EQ(view->topSingleRecommodShopView()->frame(), view->singleShopRect());
    EXPECT_EQ(topName(*view), "好店 0");
    EXPECT_EQ(secondName(*view), "好店 1");

    // Grabbed near its right end and dragged far away, but let go over the
    // home frame: the release point alone decides.
    auto top = view->topSingleRecommodShopView();
    drag(*view, { 330, 150 }, { 330, 420 }, false);
    // The finger goes back to (200, 200), 7.5 and 45 from the home's middle (192.5, 155), within
    // its half sizes 172.5 and 75. That release snaps; one at (330, 420) would have let the card
    // fall.
    window->sendTouch(ui::TouchPhase::Moved, view->convertPointTo({ 200, 200 }, nullptr));
    loop().advance(1.0 / 60);
    EXPECT_GT(top->center().y, 180) << "the card hangs from the finger";
    window->sendTouch(ui::TouchPhase::Ended, view->convertPointTo({ 200, 200 }, nullptr));
    loop().advance(1);
    ui::Rect home = view->singleShopRect();
    EXPECT_NEAR(top->center().x, home.midX(), 0.5);
    EXPECT_NEAR(top->center().y, home.midY(), 0.5);
    EXPECT_NEAR(ui::DynamicAnimator::angleOf(*top), 0, 0.01);
    rest(*view);
    // A snap leaves the animator without a delegate, so its pause brings up no card.
    EXPECT_EQ(view->topSingleRecommodShopView(), top) << "no next card";
    EXPECT_EQ(view->currentIndex(), 0u);
}

TEST_F(ZAVORecommodShopViewTest, ThrownTheCardFallsAndTheNextShopsComeUpInTurn)
{
    auto view = stack(3);
    auto thrown = view->topSingleRecommodShopView();
    // Let go 245 below the home's middle, well past the 75 that would still snap.
    drag(*view, { 100, 150 }, { 100, 400 });
    EXPECT_TRUE(view->droping());
    loop().advance(0.1);
    EXPECT_GT(thrown->top(), view->singleShopRect().y());
    rest(*view);
    EXPECT_FALSE(view->droping());
    EXPECT_EQ(thrown->superview(), nullptr) << "the fallen card is gone";
    EXPECT_EQ(topName(*view), "好店 1");
    EXPECT_EQ(secondName(*view), "好店 2");
    EXPECT_EQ(view->currentIndex(), 1u);
    EXPECT_EQ(view->topSingleRecommodShopView()->frame(), view->singleShopRect());

    // The shops cycle: 2 on top with 0 beneath, then 0 again.
    for (const auto& [top, second] : { std::pair { "好店 2", "好店 0" }, std::pair { "好店 0", "好店 1" } }) {
        // Up works as well as down: y 30 is 125 above the home's middle, more than 75, so this
        // card falls too.
        drag(*view, { 100, 150 }, { 300, 30 });
        rest(*view);
        EXPECT_EQ(topName(*view), top);
        EXPECT_EQ(secondName(*view), second);
    }
}

TEST_F(ZAVORecommodShopViewTest, ADragDuringAFallDropsTheFallingCardAtOnce)
{
    auto view = stack(3);
    auto thrown = view->topSingleRecommodShopView();
    drag(*view, { 100, 150 }, { 100, 400 });
    // Short enough that the card is still on its way when the next drag starts; the flag is
    // checked to be sure of it.
    loop().advance(0.05);
    ASSERT_TRUE(view->droping());
    // The finger lands on the card beneath, at home.
    auto next = view->secondSingleRecommodShopView();
    drag(*view, { 300, 200 }, { 250, 210 }, false);
    EXPECT_EQ(thrown->superview(), nullptr);
    EXPECT_EQ(view->topSingleRecommodShopView(), next);
    EXPECT_FALSE(view->droping());
    EXPECT_EQ(secondName(*view), "好店 2");
    // 57.5 and 55 from the home's middle: the second card snaps back and stays on top.
    window->sendTouch(ui::TouchPhase::Ended, view->convertPointTo({ 250, 210 }, nullptr));
    rest(*view);
    EXPECT_EQ(view->topSingleRecommodShopView(), next);
}

TEST_F(ZAVORecommodShopViewTest, TwoShopsAlternateOneReturnsAndNoneLeavesTheHeader)
{
    struct Case {
        int shops;
        std::vector<std::string> tops;
        std::string second;
    };
    // Two shops take turns, ending on shop 1 with shop 0 beneath. One shop comes back as a new
    // card each time, with none beneath.
    const Case cases[] = {
        { 2, { "好店 1", "好店 0", "好店 1" }, "好店 0" },
        { 1, { "好店 0", "好店 0" }, "(none)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shops);
        // shops() inserts into the store the cases share, so the earlier case's shops are cleared
        // first.
        context().truncate<RecommendShop>();
        auto view = stack(c.shops);
        for (const auto& top : c.tops) {
            drag(*view, { 100, 150 }, { 100, 420 });
            rest(*view);
            EXPECT_EQ(topName(*view), top);
        }
        EXPECT_EQ(secondName(*view), c.second);
        view->removeFromSuperview();
    }

    auto empty = stack(0);
    EXPECT_EQ(empty->topSingleRecommodShopView(), nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), "好店推荐");
    EXPECT_EQ(empty->contentLabel()->text(), ZAVORecommodShopView::kSlogan);
    // A drag on the empty stack does nothing.
    drag(*empty, { 100, 150 }, { 100, 420 });
    EXPECT_EQ(empty->topSingleRecommodShopView(), nullptr);
}

TEST_F(ZAVORecommodShopViewTest, ACardTapOpensTheVendorsShopAndTheHeaderTheOwnersDestination)
{
    auto view = stack(3);
    expectScreenshot("shop-card-stack");
    tapView(*view->topSingleRecommodShopView()->nameLabel());
    auto profile = lastMade("ZAVOAccountProfileViewController");
    ASSERT_TRUE(profile);
    // 40000 is the uid of shop 0, the card on top.
    EXPECT_EQ(profile->arguments().integer("uid"), 40000);
    EXPECT_EQ(profile->arguments().flag("showShop"), true);
    EXPECT_EQ(headerTaps, 0);
    nav->popViewController(false);
    settle();
    tapView(*view->titleLabel());
    EXPECT_EQ(headerTaps, 1);

    // Mid-drag, for the eye.
    drag(*view, { 330, 150 }, { 250, 260 }, false);
    loop().advance(0.2);
    expectScreenshot("shop-card-stack-dragged");
    // 105 below the home's middle, so the card falls; nothing is checked after it.
    window->sendTouch(ui::TouchPhase::Ended, view->convertPointTo({ 250, 260 }, nullptr));
}

} // namespace
