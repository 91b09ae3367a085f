// A user's level and medals as a user meets them: opened through the
// router, medals and level from the service stand-in, taps through the
// window; the level rules are a recorded web page.
#include "account/ZAVOAccountTestFixture.h"
#include "account/rank/ZAVOLevelReply.h"
#include "account/rank/ZAVOMedalInfoView.h"
#include "account/rank/ZAVOMedalListTableView.h"
#include "account/rank/ZAVOMedalListViewController.h"
#include "account/rank/ZAVOMedalTableCell.h"
#include "frame/base/ZAVOTitleView.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/lists/TableView.h"
#include "service/account/UserMedal.h"

namespace {

using platform::Json;

// Requests to this path are counted by the last test and get another reply in the one before it,
// so it has to match the address the list asks for.
constexpr const char* kMedalsPath = "/rest/medal/user/list.json";
constexpr const char* kLevelPath = "/rest/user/level.json";

// Takes every figure as Json rather than a number, so a case can also pass a text such as "7", a
// fraction such as 1.5 or a 64-bit limit.
Json level(Json cur, Json user, Json from, Json to)
{
    return { { "curLevel", cur }, { "userW", user }, { "curLevelW", from }, { "nextLevelW", to } };
}

// Whether every sampled pixel of a picture is grey.
bool isGrey(const ui::Image& image)
{
    // Only every third pixel in each direction is read. Pixels that are fully transparent are
    // skipped, so a picture with nothing visible counts as grey.
    for (int y = 0; y < image.pixelHeight(); y += 3)
        for (int x = 0; x < image.pixelWidth(); x += 3) {
            auto p = image.pixelAt(x, y);
            // Neighbouring channels may differ by 2, which leaves room for rounding: (120, 121,
            // 119) passes, (120, 125, 119) does not.
            if (p.a > 0 && (std::abs(int(p.r) - int(p.g)) > 2 || std::abs(int(p.g) - int(p.b)) > 2))
                return false;
        }
    return true;
}

// Whether a picture has a plainly coloured part (more than a tint).
bool isColoured(const ui::Image& image)
{
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            auto p = image.pixelAt(x, y);
            // The spread is the largest channel less the smallest: (200, 150, 100) gives 100 and
            // counts as coloured, (130, 120, 110) gives 20 and does not.
            int spread = std::max({ p.r, p.g, p.b }) - std::min({ p.r, p.g, p.b });
            if (p.a > 128 && spread > 80)
                return true;
        }
    return false;
}

class ZAVOMedalListTest : public ZAVOAccountTestFixture {
protected:
    // Goes through the router as the app does, then casts what ended up on top of the stack. The
    // result is null when another screen is there, so a test that uses the page should assert it
    // first.
    std::shared_ptr<ZAVOMedalListViewController> openMedals(int64_t uid)
    {
        router().goTOmedalViewController(uid);
        settle();
        return std::dynamic_pointer_cast<ZAVOMedalListViewController>(nav->topViewController());
    }
    bool loaded() { return waitSettling([this] { return delivered(); }); }
};

// Holds the level reply back to see the head while it waits, then lets it go and checks the
// figures. The order of the cases matters: 103019 comes last because the closing part relies on
// its reply being the stored one.
TEST_F(ZAVOMedalListTest, HeadTextsBeforeTheLevelReply)
{
    signIn(57);
    // The waiting text for another user takes the nickname from the store, so 100458 needs an
    // account there. None is inserted for 103019, whose case expects an empty text.
    auto other = context().insert<Account>();
    other->setUid(100458);
    other->setNickname("糖糖麻麻");
    // Figures stored for another user are not shown.
    defaults().setObject(ZAVOLevelReply::kSettingKey, ZAVOLevelReply::stored(100231, level(9, 10, 0, 100)));
    struct Case {
        int64_t uid;
        const char* text;
        const char* replied;
    };
    for (const Case& c : { Case { 57, "正在获取您的经验值...", "距离6级还差140经验" }, Case { 100458, "正在获取糖糖麻麻经验值...", "距离4级还差50经验" },
             Case { 103019, "", "距离6级还差140经验" } }) {
        SCOPED_TRACE(c.uid);
        // The hold must come before the page opens, since making the list already sends the
        // request and the reply could otherwise arrive before the waiting text is read.
        server.hold("GET", kLevelPath);
        auto page = openMedals(c.uid);
        ASSERT_TRUE(page);
        settle(0.3);
        auto& list = page->medalListTableView();
        EXPECT_EQ(list->experTextLabel()->text(), c.text);
        // "0" shows that neither the figures stored for 100231 nor those left by the previous case
        // are taken for this user.
        EXPECT_EQ(list->curLevelButton()->titleForState(ui::ControlState::Normal), "0");
        server.releaseAll();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(list->experTextLabel()->text(), c.replied) << "the sample level reply";
        nav->popToRootViewController(false);
        settle();
    }
    // Now this user's figures are stored: shown at once.
    server.hold("GET", kLevelPath);
    auto page = openMedals(103019);
    settle(0.3);
    // The reply is still held here, so the "5" can only come from the stored figures; it fits the
    // earlier text, which counts towards level 6.
    EXPECT_EQ(page->medalListTableView()->curLevelButton()->titleForState(ui::ControlState::Normal), "5");
    server.releaseAll();
    loaded();
}

TEST_F(ZAVOMedalListTest, LevelTable)
{
    // The page's own level reply is awaited first; arriving later it would overwrite the figures
    // the cases apply by hand.
    auto page = openMedals(100231);
    ASSERT_TRUE(loaded());
    auto& list = page->medalListTableView();
    // The slot picture is drawn for a screen 320 wide and is scaled to the 375 of the test screen.
    const double slot = ui::Image::imageNamed("经验槽")->size().width * 375 / 320;
    struct Case {
        Json reply;
        const char* cur;
        const char* next;
        const char* text;
        double share;
        bool marker;
    };
    // The share is (user - from) / (to - from), held to 0..1: 150 in 100..200 gives 0.5. An empty
    // range such as 150..150 gives 0 instead of dividing by zero. The missing experience is to -
    // user, not below 0, so 50 in 100..200 still lacks 150 although its share is 0. The marker is
    // expected only when the share lies strictly between the ends.
    const Case cases[] = {
        { level(3, 150, 100, 200), "3", "4", "距离4级还差50经验", 0.5, true },
        { level(3, 150, 150, 150), "3", "4", "距离4级还差0经验", 0, false },
        { level(3, 200, 100, 200), "3", "4", "距离4级还差0经验", 1, false },
        // Decimal texts read; experience past the range is held to it.
        { level("7", "900", "100", "500"), "7", "8", "距离8级还差0经验", 1, false },
        { level(2, 50, 100, 200), "2", "3", "距离3级还差150经验", 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        list->updateLevel(c.reply);
        EXPECT_EQ(list->curLevelButton()->titleForState(ui::ControlState::Normal), c.cur);
        EXPECT_EQ(list->nextLevelButton()->titleForState(ui::ControlState::Normal), c.next);
        EXPECT_EQ(list->experTextLabel()->text(), c.text);
        // The matrix view covers the unfilled part. Its left edge moves with the share while its
        // right edge stays at slot + 30: at 0.5 it starts half a slot after 30 and is half a slot
        // wide.
        EXPECT_DOUBLE_EQ(list->matrixImgView()->width(), (1 - c.share) * slot);
        EXPECT_DOUBLE_EQ(list->matrixImgView()->left(), c.share * slot + 30);
        EXPECT_EQ(!list->transitionImgView()->isHidden(), c.marker);
    }
    // A value that is no integer changes nothing.
    list->updateLevel(level("x", 1, 2, 3));
    list->updateLevel(level(1.5, 1, 2, 3));
    // "2" is the level of the last case in the table, so both unreadable replies left the head as
    // it was.
    EXPECT_EQ(list->curLevelButton()->titleForState(ui::ControlState::Normal), "2");
    // 64-bit figures do not overflow.
    auto huge = ZAVOLevelReply::read(level(INT64_MAX, INT64_MIN, 0, INT64_MAX));
    ASSERT_TRUE(huge);
    // Both figures stop at the 64-bit limit: the next level would be INT64_MAX + 1, and INT64_MAX
    // - INT64_MIN does not fit either.
    EXPECT_EQ(ZAVOLevelReply::experienceText(*huge), "距离9223372036854775807级还差9223372036854775807经验");
    EXPECT_EQ(ZAVOLevelReply::share(*huge), 0);
    // On a screen 320 wide the unfilled part spans the slot from 30.
    auto bar = ZAVOLevelReply::bar(0, 260, 8, 1);
    EXPECT_EQ(bar.matrixLeft, 30);
    EXPECT_EQ(bar.matrixWidth, 260);
    EXPECT_FALSE(bar.markerShown);
    // A stored value that is no dictionary is absent.
    EXPECT_FALSE(ZAVOLevelReply::storedReply(Json("text"), 1));
    EXPECT_FALSE(ZAVOLevelReply::storedReply(level(1, 2, 3, 4), 1)) << "a reply stored without its uid";

    // The head opens the level rules.
    recordScreens({ "ZAVOBaseWebViewController" });
    tapView(*list->levelButton());
    ASSERT_TRUE(waitSettling([this] { return !performedNamed("ZAVOBaseWebViewController").empty(); }));
    EXPECT_EQ(performedNamed("ZAVOBaseWebViewController")[0].arguments.text("title"), "等级规则");
}

TEST_F(ZAVOMedalListTest, SectionsGreyMedalsAndTheCard)
{
    auto page = openMedals(100231);
    ASSERT_TRUE(loaded());
    // The extra time lets the table take up the delivered medals before sections and cells are
    // read.
    settle(0.6);
    auto& list = page->medalListTableView();
    auto& table = *list->tableview();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(list->titleOfSection(0), "已拥有");
    EXPECT_EQ(list->titleOfSection(1), "未拥有");
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    table.layoutIfNeeded();
    auto notOwned = std::dynamic_pointer_cast<ZAVOMedalTableCell>(table.cellForRowAtIndexPath({ 1, 0 }));
    ASSERT_TRUE(notOwned);
    EXPECT_EQ(notOwned->nameLabel()->text(), std::dynamic_pointer_cast<UserMedal>(notOwned->model())->title());
    ASSERT_TRUE(notOwned->medalImgView()->image());
    // This has to be read before the wait below, while the placeholder may still be in place; the
    // later check covers the picture that replaces it.
    EXPECT_TRUE(isGrey(*notOwned->medalImgView()->image())) << "the placeholder";
    ASSERT_TRUE(waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; }));
    settle(0.6);
    ASSERT_TRUE(notOwned->medalImgView()->image());
    EXPECT_TRUE(isGrey(*notOwned->medalImgView()->image())) << "the loaded picture";
    auto owned = std::dynamic_pointer_cast<ZAVOMedalTableCell>(table.cellForRowAtIndexPath({ 0, 0 }));
    // The counterpart to the grey checks: without it, a cell that turned every medal grey would
    // pass.
    EXPECT_TRUE(isColoured(*owned->medalImgView()->image())) << "an owned medal shows in its colours";

    // A row lays the card over the window at a quarter of its height; a
    // tap anywhere closes it.
    tapView(*owned);
    settle(0.6);
    std::shared_ptr<ZAVOMedalInfoView> card;
    // The card is a subview of the window, not of the page, so it is looked for there by type.
    for (const auto& view : window->subviews())
        if (auto found = std::dynamic_pointer_cast<ZAVOMedalInfoView>(view))
            card = found;
    ASSERT_TRUE(card);
    // The test screen is 667 high, which puts the card's top at 166.75.
    EXPECT_EQ(card->background()->top(), 667.0 / 4);
    ASSERT_TRUE(waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; }));
    settle(1);
    expectScreenshot("account_medals_card");
    window->tap({ 187, 300 });
    settle(0.3);
    // The local pointer keeps the card alive, so its missing superview shows that it was taken off
    // the window.
    EXPECT_FALSE(card->superview());
}

TEST_F(ZAVOMedalListTest, CardSitsAtAFifthOnSmallScreensAndNoMedalsOwnedReadsNotOwned)
{
    // The profile is shared by the whole process, so the height is put back before the page opens.
    // The check in between is an EXPECT, which does not leave the test on failure and so cannot
    // skip that step.
    auto& profile = platform::DeviceProfile::current();
    const double height = profile.screenHeight;
    profile.screenHeight = 568;
    auto medal = context().insert<UserMedal>();
    medal->setMedalId(3);
    medal->setTitle("热心妈妈");
    auto card = ui::View::make<ZAVOMedalInfoView>(ui::Rect { 0, 0, 375, 568 }, medal);
    EXPECT_EQ(card->background()->top(), 568.0 / 5);
    profile.screenHeight = height;

    Json none = Json::array({ { { "medalId", 3 }, { "title", "热心妈妈" }, { "uid", 0 }, { "sortBy", 30 } },
        { { "medalId", 5 }, { "title", "知识达人" }, { "uid", 0 }, { "sortBy", 50 } } });
    // Both medals carry uid 0, and the route must be set before the page opens and asks for them.
    server.route("GET", kMedalsPath, entitytest::ok(none));
    auto page = openMedals(100872);
    ASSERT_TRUE(loaded());
    auto& list = page->medalListTableView();
    // An empty owned section is left out rather than shown empty, so section 0 holds the medals
    // not owned. A title chosen by index alone would read "已拥有" here.
    ASSERT_EQ(list->tableview()->numberOfSections(), 1);
    EXPECT_EQ(list->titleOfSection(0), "未拥有");
}

TEST_F(ZAVOMedalListTest, WithoutAUserNothingIsSent)
{
    // The uid arrives as text, as from a link, and is negative, so the page makes its list without
    // loading it.
    auto page = open<ZAVOMedalListViewController>("ZAVOMedalListViewController", { { "userUid", std::string("-4") } });
    ASSERT_TRUE(page);
    // The result is not asserted, as no reply is expected; the wait gives a wrongly sent request
    // time to be counted.
    loaded();
    EXPECT_EQ(page->titleView()->title(), "勋章列表");
    EXPECT_EQ(server.requestCount(kMedalsPath), 0u);
    EXPECT_EQ(server.requestCount(kLevelPath), 0u);
    EXPECT_EQ(page->medalListTableView()->experTextLabel()->text(), "");
}

} // namespace
