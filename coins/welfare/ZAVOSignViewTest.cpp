// The daily check-in tile as a user meets it: taps through the window, the
// service stand-in's replies, the settings' record of the day on the
// manual clock, and the balance that follows the account's coins.
#include "coins/ZAVOCoinsScreenTestFixture.h"
#include "coins/welfare/ZAVOSignView.h"

#include "platform/foundation/UserDefaults.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::serviceError;

constexpr const char* kPath = "/rest/coin/daily/checkin.json";

class ZAVOSignViewTest : public ZAVOCoinsScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCoinsScreenTestFixture::SetUp();
        m_checkIns = platform::NotificationCenter::defaultCenter().observe(
            ZAVOSystemSettingRead::kUserCheckInNotification, [this](const platform::Notification&) { ++checkInPosts; });
    }
    // A tile as the welfare header places it, in the window.
    std::shared_ptr<ZAVOSignView> makeTile()
    {
        auto tile = ui::View::make<ZAVOSignView>();
        tile->setFrame({ 0, 100, 150, 200 });
        window->addSubview(tile);
        tiles.push_back(tile);
        window->layoutForDisplay();
        return tile;
    }
    void tapAndWait(ZAVOSignView& tile)
    {
        tapView(tile);
        waitDelivered();
        // Past the HUD's fade when it goes without a message.
        settle(0.3);
    }
    size_t sent() const { return server.requests(kPath).size(); }
    static platform::UserDefaults& settings() { return platform::UserDefaults::standard(); }

    int checkInPosts = 0;
    std::vector<std::shared_ptr<ZAVOSignView>> tiles;

private:
    platform::NotificationCenter::Token m_checkIns;
};

TEST_F(ZAVOSignViewTest, RepliesDecideWhatTheUserSeesAndWhatIsRecorded)
{
    struct Case {
        const char* name;
        devservice::Reply reply;
        int32_t balance;
        std::string hud;       // "" : nothing shows
        bool recorded;         // today counts as checked in
        std::optional<int64_t> granted; // stored under USER_SIGN_IN_COINS
        int32_t after;
    };
    const Case cases[] = {
        { "five", ok(5), kCoins, "恭喜您获得5金币", true, 5, 1265 },
        { "zero", ok(0), kCoins, "恭喜您获得0金币", true, 0, kCoins },
        { "numeric text", ok(Json("12")), kCoins, "恭喜您获得12金币", true, 12, 1272 },
        { "the most", ok(100000), kCoins, "恭喜您获得100000金币", true, 100000, 101260 },
        { "already checked in", serviceError(-1013), kCoins, "您今天已经签到过了", true, std::nullopt, kCoins },
        { "a message of the service", serviceError(-1002), kCoins, "用户不存在", false, std::nullopt, kCoins },
        { "cancelled without a message", serviceError(-999), kCoins, "", false, std::nullopt, kCoins },
        { "no message", serviceError(-5), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "a failed status", devservice::Reply(500, "text/plain", "down"), kCoins, "Request failed: internal server error (500)", false, std::nullopt, kCoins },
        { "negative", ok(-3), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "negative text", ok(Json("-3")), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "exponent text", ok(Json("1e9")), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "a fraction", ok(2.5), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "too many", ok(100001), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "no result", ok(Json()), kCoins, "签到失败", false, std::nullopt, kCoins },
        { "past 32 bits", ok(1000), 2147483000, "签到失败", false, std::nullopt, 2147483000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings().removeObjectForKey(ZAVOSystemSettingRead::kUserSignInFlag);
        settings().removeObjectForKey(ZAVOSystemSettingRead::kUserSignInDate);
        settings().removeObjectForKey(ZAVOSignView::kSignInCoinsKey);
        // The last case's HUD and its timers go first.
        settle(ui::HUD::kMaximumDisplayTime + 1);
        me->setCoins(c.balance);
        checkInPosts = 0;
        server.route("POST", kPath, c.reply);
        auto tile = makeTile();
        ASSERT_TRUE(shows(*tile->signInImgView(), "welfrareSignin"));
        size_t before = sent();
        tapAndWait(*tile);
        ASSERT_EQ(sent(), before + 1);
        EXPECT_EQ(hudText(), c.hud);
        EXPECT_EQ(ZAVOSystemSettingRead::isUserSignIn(), c.recorded);
        EXPECT_EQ(checkInPosts, c.recorded ? 1 : 0);
        EXPECT_EQ(shows(*tile->signInImgView(), c.recorded ? "welfrareSigninSuccess" : "welfrareSignin"), true);
        EXPECT_EQ(settings().hasKey(ZAVOSignView::kSignInCoinsKey), c.granted.has_value());
        if (c.granted) {
            EXPECT_EQ(settings().integerForKey(ZAVOSignView::kSignInCoinsKey), *c.granted);
        }
        EXPECT_EQ(me->coins(), c.after);
        settle(0.1);
        EXPECT_EQ(tile->goldCoinCountLabel()->text(), std::to_string(c.after));
        tile->removeFromSuperview();
    }
}

TEST_F(ZAVOSignViewTest, CoinsComeOnceADay)
{
    server.route("POST", kPath, ok(5));
    server.hold("POST", kPath);
    auto tile = makeTile();
    EXPECT_EQ(tile->goldCoinCountLabel()->text(), "1260");
    // A double tap while the request runs sends one request.
    tapView(*tile);
    tapView(*tile);
    ASSERT_TRUE(waitSettling([this] { return sent() == 1; }));
    EXPECT_TRUE(tile->isCheckingIn());
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    waitDelivered();
    settle(0.1);
    EXPECT_EQ(me->coins(), 1265);
    EXPECT_EQ(tile->goldCoinCountLabel()->text(), "1265");
    EXPECT_EQ(settings().stringForKey(ZAVOSystemSettingRead::kUserSignInDate), ZAVOSystemSettingRead::nowDateString());
    // A tap after the success sends nothing, even if the service would
    // grant again.
    settle(3);
    tapAndWait(*tile);
    EXPECT_EQ(sent(), 1u);
    EXPECT_EQ(me->coins(), 1265);

    // A second tile the same day starts checked in and has no tap.
    auto second = makeTile();
    EXPECT_TRUE(shows(*second->signInImgView(), "welfrareSigninSuccess"));
    EXPECT_TRUE(second->isCheckedIn());
    tapAndWait(*second);
    EXPECT_EQ(sent(), 1u);

    // Past midnight the old tile stays as it was; a new one may check in.
    settle(secondsToMidnight() + 60);
    EXPECT_TRUE(shows(*second->signInImgView(), "welfrareSigninSuccess"));
    tapAndWait(*second);
    EXPECT_EQ(sent(), 1u);
    auto tomorrow = makeTile();
    EXPECT_TRUE(shows(*tomorrow->signInImgView(), "welfrareSignin"));
    tapAndWait(*tomorrow);
    EXPECT_EQ(sent(), 2u);
    EXPECT_EQ(me->coins(), 1270);
    for (auto& tile : tiles)
        EXPECT_EQ(tile->goldCoinCountLabel()->text(), "1270");
}

TEST_F(ZAVOSignViewTest, TwoTilesMadeBeforeTheCheckInBothFollowIt)
{
    server.route("POST", kPath, ok(5));
    // The welfare page opened twice: two tiles, neither checked in.
    auto first = makeTile();
    auto second = makeTile();
    EXPECT_FALSE(second->isCheckedIn());
    tapAndWait(*first);
    EXPECT_EQ(sent(), 1u);
    EXPECT_TRUE(first->isCheckedIn());
    EXPECT_TRUE(second->isCheckedIn());
    EXPECT_TRUE(shows(*second->signInImgView(), "welfrareSigninSuccess"));
    tapAndWait(*second);
    EXPECT_EQ(sent(), 1u);
    EXPECT_EQ(me->coins(), 1265);
}

TEST_F(ZAVOSignViewTest, TheBalanceFollowsTheAccountUntilTheTileGoes)
{
    auto tile = makeTile();
    // The exchange or the share reward changing the coins elsewhere.
    me->setCoins(960);
    settle(0.1);
    EXPECT_EQ(tile->goldCoinCountLabel()->text(), "960");
    // Another account changing does not move it.
    auto other = platform::store::Context::defaultContext().insert<Account>();
    other->setUid(777);
    other->setCoins(5);
    settle(0.1);
    EXPECT_EQ(tile->goldCoinCountLabel()->text(), "960");

    // A reply after the tile went changes nothing.
    server.route("POST", kPath, ok(5));
    server.hold("POST", kPath);
    tapView(*tile);
    ASSERT_TRUE(waitSettling([this] { return sent() == 1; }));
    tile->removeFromSuperview();
    tiles.clear();
    tile.reset();
    server.releaseAll();
    waitDelivered();
    settle(0.1);
    EXPECT_EQ(me->coins(), 960);
    EXPECT_FALSE(ZAVOSystemSettingRead::isUserSignIn());
}

TEST_F(ZAVOSignViewTest, TheSampleServiceGrantsFiveAndKnowsAUserAlreadyCheckedIn)
{
    auto tile = makeTile();
    tapAndWait(*tile);
    EXPECT_EQ(hudText(), "恭喜您获得5金币");
    EXPECT_EQ(me->coins(), 1265);
    tile->removeFromSuperview();

    settings().removeObjectForKey(ZAVOSystemSettingRead::kUserSignInFlag);
    auto other = signIn(103002);
    other->setCoins(300);
    auto second = makeTile();
    tapAndWait(*second);
    EXPECT_EQ(hudText(), "您今天已经签到过了");
    EXPECT_EQ(other->coins(), 300);
    EXPECT_TRUE(ZAVOSystemSettingRead::isUserSignIn());
}

} // namespace
