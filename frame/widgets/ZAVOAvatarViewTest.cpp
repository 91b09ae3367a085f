/*
 * Checks the avatar and the author row by building real views in the fixture's window, tapping
 * them and reading back frames, images and texts. A recorder registered under the profile action's
 * name catches what a tap asks for, so no profile screen is needed. The row tests inherit the
 * avatar fixture, and with it the recorder and the window.
 */
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOAvatarView.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adds the recorder and an avatar factory to the widget fixture. The recorder captures this
// fixture, and its entries gather in opened until a test clears them.
class ZAVOAvatarViewTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        // A recorder in place of the router's profile operation.
        ZAVOScreenRegistry::shared().registerAction(ZAVOFrameActions::kGoToProfileViewController, [this](const ZAVOScreenArguments& args) {
            // A missing argument becomes -1 or true, values that the tests do not expect, so a
            // forgotten uid or showShop fails the comparison.
            opened.push_back({ args.integer("uid").value_or(-1), args.flag("showShop").value_or(true) });
        });
    }
    std::shared_ptr<ZAVOAvatarView> avatar(int32_t uid, bool consultant = false, bool big = false)
    {
        auto v = std::make_shared<ZAVOAvatarView>(ui::Rect { 20, 100, 40, 40 }, std::nullopt, consultant, big, uid);
        window->addSubview(v);
        return v;
    }
    std::vector<std::pair<int64_t, bool>> opened;
};

TEST_F(ZAVOAvatarViewTest, ATapOpensTheProfileExceptForGuests)
{
    // The avatar is given just a uid, so the guest mark has to be found through the stored
    // account. Uid 88 is otherwise an ordinary number, which separates this case from 0 and 1000.
    auto guest = account(88);
    guest->setIsGuest(1);
    struct Case {
        int32_t uid;
        bool opens;
    };
    for (Case c : { Case { 57, true }, Case { 0, false }, Case { 1000, false }, Case { 88, false } }) {
        SCOPED_TRACE(c.uid);
        opened.clear();
        // The flag is cleared before the tap, so the check at the end of the loop sees what this
        // tap did and not what an earlier case left behind.
        platform::UserDefaults::standard().setBool(ZAVOSystemSettingRead::kGotoSubController, false);
        auto v = avatar(c.uid);
        tapView(*v);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0], (std::pair<int64_t, bool> { 57, false }));
        }
        // A refused tap must leave the flag false too: tap() returns before it touches the
        // setting.
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey(ZAVOSystemSettingRead::kGotoSubController), c.opens);
    }
    // The avatar block is kept, never run.
    int ran = 0;
    auto v = avatar(57);
    v->setAvatarBlock([&] { ++ran; });
    tapView(*v);
    EXPECT_EQ(ran, 0);
}

TEST_F(ZAVOAvatarViewTest, WithoutTheRouterTheTapIsAskedByNameAndLoggedAsNotBuilt)
{
    // With the recorder gone, the registry still has to remember the request and its arguments,
    // marked as not built.
    ZAVOScreenRegistry::shared().unregister(ZAVOFrameActions::kGoToProfileViewController);
    auto v = avatar(57);
    tapView(*v);
    auto* request = ZAVOScreenRegistry::shared().lastRequest(ZAVOFrameActions::kGoToProfileViewController);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->built);
    EXPECT_EQ(request->arguments.integer("uid"), 57);
}

TEST_F(ZAVOAvatarViewTest, RoundPictureBadgeAndPlaceholder)
{
    auto v = avatar(57, true, false);
    EXPECT_EQ(v->avatarImageView()->cornerRadius(), 20);
    EXPECT_EQ(v->avatarImageView()->image(), nullptr); // no address yet: nothing
    auto badge = ui::Image::imageNamed("顾问团小");
    double q = badge->size().width / 4;
    // The 40-point frame gives the expected centre: a quarter of the badge's width in from the
    // right and bottom, and 3 points further up.
    EXPECT_EQ(v->consultantImageView()->center(), (ui::Point { 40 - q, 40 - q - 3 }));
    EXPECT_FALSE(v->consultantImageView()->isHidden());
    v->setIsConsultant(false);
    EXPECT_TRUE(v->consultantImageView()->isHidden());
    EXPECT_EQ(avatar(1, true, true)->consultantImageView()->image(), ui::Image::imageNamed("顾问团大"));

    // An empty address, a scheme that is not a web one and plain text must each give the
    // placeholder, both at once and after the loop has run whatever the loader queued.
    for (const char* bad : { "", "ftp://x/y.png", "没有地址" }) {
        SCOPED_TRACE(bad);
        v->setImageUrlString(std::string(bad));
        EXPECT_EQ(v->avatarImageView()->image(), ui::Image::imageNamed("默认头像"));
        loop().runUntilIdle();
        EXPECT_EQ(v->avatarImageView()->image(), ui::Image::imageNamed("默认头像"));
    }
    auto png = ui::Image::imageWithColor(0, 0.5, 0, 1, { 8, 8 })->pngData();
    server.route("GET", "/images/a.png", devservice::Reply(200, "image/png", png));
    v->setImageUrlString(server.url("images/a.png"));
    // The picture arrives later through the loader, so the test waits for the placeholder to be
    // replaced. The width of 8 pixels then shows that it is the served picture.
    ASSERT_TRUE(wait([&] { return v->avatarImageView()->image() != ui::Image::imageNamed("默认头像"); }));
    EXPECT_EQ(v->avatarImageView()->image()->pixelWidth(), 8);
}

class ZAVOAvatarNameTimeViewTest : public ZAVOAvatarViewTest {};

TEST_F(ZAVOAvatarNameTimeViewTest, SystemUsersAreRedAndNamesAreCut)
{
    // The red range is tested at both edges: 10000 and 20000 are inside, 9999 and 20001 outside.
    for (auto [uid, red] : std::vector<std::pair<int32_t, bool>> { { 9999, false }, { 10000, true }, { 20000, true }, { 20001, false } }) {
        SCOPED_TRACE(uid);
        ZAVOAvatarNameTimeView row(account(uid), std::string("刚刚"));
        EXPECT_EQ(row.nameLabel()->textColor(), red ? ui::Color::rgb(255, 76, 76) : ui::Color::black());
    }
    auto a = account(57, "一位名字非常非常非常长的妈妈用户");
    a->setLevel(3);
    ZAVOAvatarNameTimeView row(a, std::string("刚刚"));
    // Cut within 120 points (at a whole character).
    EXPECT_LE(row.nameLabel()->width(), 120);
    // The lower bound catches a name cut far too short, which the 120-point limit alone would let
    // pass.
    EXPECT_GT(row.nameLabel()->width(), 100);
    EXPECT_EQ(row.nameLabel()->left(), ZAVOAvatarNameTimeView::nameStartLeft());
    EXPECT_EQ(row.levelImgView()->left(), row.nameLabel()->right() + 5);
    EXPECT_EQ(row.levelImgView()->image(), ui::Image::imageNamed("lv3"));
    EXPECT_EQ(row.levelImgView()->height(), 12);
    EXPECT_EQ(row.askTimeLabel()->text(), "刚刚");
    EXPECT_EQ(row.height(), 40);
    EXPECT_NEAR(row.askTimeLabel()->top(), row.nameLabel()->bottom() + 5, 1e-9);
    EXPECT_GT(inkedPixels(row), 100);
}

TEST_F(ZAVOAvatarNameTimeViewTest, ShopTagLevelsAndTimes)
{
    // Types 1 and 2 are the shop users; 0 and 3 on either side must get no tag view at all, hence
    // the null check instead of a hidden one.
    for (int16_t type : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(type);
        auto a = account(100 + type);
        a->setUserType(type);
        a->setLevel(5);
        ZAVOAvatarNameTimeView row(a, platform::Date::now());
        bool shop = type == 1 || type == 2;
        ASSERT_EQ(row.shopTagImgView() != nullptr, shop);
        if (shop) {
            EXPECT_EQ(row.shopTagImgView()->left(), row.levelImgView()->right() + 5);
            EXPECT_NEAR(row.shopTagImgView()->centerY(), row.levelImgView()->centerY(), 1e-9);
            EXPECT_GE(row.width(), row.shopTagImgView()->right());
        }
        EXPECT_EQ(row.askTimeLabel()->text(), "刚刚");
    }
    // No name, picture or level: an empty name, the placeholder, no mark.
    auto bare = account(300, "");
    // There is no picture for level 99, so the mark must shrink to zero width and not leave a gap
    // of its own size.
    bare->setLevel(99);
    // A time 120 seconds back is two whole minutes, which the row words as "2分钟前".
    ZAVOAvatarNameTimeView row(bare, platform::Date(platform::Date::now().timeIntervalSince1970() - 120));
    EXPECT_EQ(row.nameLabel()->text(), "");
    EXPECT_EQ(row.levelImgView()->image(), nullptr);
    EXPECT_EQ(row.levelImgView()->width(), 0);
    EXPECT_EQ(row.avatarView()->avatarImageView()->image(), ui::Image::imageNamed("默认头像"));
    EXPECT_EQ(row.askTimeLabel()->text(), "2分钟前");
    EXPECT_EQ(row.height(), 40);

    // The row's avatar opens the author's profile.
    auto author = account(57);
    auto shown = std::make_shared<ZAVOAvatarNameTimeView>(author, std::string("刚刚"));
    shown->setAvatarBlock([] { FAIL() << "the block is never run"; });
    window->addSubview(shown);
    tapView(*shown->avatarView());
    EXPECT_EQ(opened, (std::vector<std::pair<int64_t, bool>> { { 57, false } }));
}

// A row tells whether one made now would show the same: any field it shows
// changed (a list refreshing a row keeps it only when none did).
TEST_F(ZAVOAvatarNameTimeViewTest, ARowShowsTheSameUntilAFieldItShowsChanges)
{
    auto a = account(57, "小雨妈妈");
    a->setLevel(3);
    ZAVOAvatarNameTimeView row(a, std::string("3分钟前发帖"));
    EXPECT_TRUE(row.showsSameAs(a.get(), "3分钟前发帖"));
    EXPECT_FALSE(row.showsSameAs(a.get(), "4分钟前发帖"));
    EXPECT_FALSE(row.showsSameAs(nullptr, "3分钟前发帖"));
    // The same name under another uid counts as a different row, since a tap on it would open
    // another profile.
    EXPECT_FALSE(row.showsSameAs(account(58, "小雨妈妈").get(), "3分钟前发帖"));
    struct Change {
        const char* name;
        std::function<void(Account&)> apply;
    };
    const Change changes[] = {
        { "name", [](Account& x) { x.setNickname("小雨"); } },
        { "level", [](Account& x) { x.setLevel(4); } },
        { "picture", [](Account& x) { x.setProfileImage("https://example.com/a.jpg"); } },
        { "shop", [](Account& x) { x.setUserType(1); } },
        { "consultant", [](Account& x) { x.setIsCounsellor(true); } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        auto other = account(57, "小雨妈妈");
        other->setLevel(3);
        // The row is built before the change and compared with the same account object after it.
        // This passes only if the row recorded what it showed when it was made, because reading
        // the account again would find both sides equal.
        ZAVOAvatarNameTimeView before(other, std::string("刚刚"));
        EXPECT_TRUE(before.showsSameAs(other.get(), "刚刚"));
        c.apply(*other);
        EXPECT_FALSE(before.showsSameAs(other.get(), "刚刚"));
    }
    ZAVOAvatarNameTimeView timed(a, platform::Date(platform::Date::now().timeIntervalSince1970() - 120));
    // A row made from a date is compared by its worded time, so the date itself need not be known
    // to the caller.
    EXPECT_TRUE(timed.showsSameAs(a.get(), "2分钟前"));
}

} // namespace
