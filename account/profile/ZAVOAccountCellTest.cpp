// The user row: level badge widths, the fan count from the service
// stand-in, the adviser badge on reuse, and a late count after reuse.
#include "account/ZAVOAccountTestFixture.h"
#include "account/profile/ZAVOAccountCell.h"

namespace {

class ZAVOAccountCellTest : public ZAVOAccountTestFixture {
protected:
    // Inserts the account into the fixture's store context and returns it, so a test can still
    // change it, as the sample-data test does with the nickname.
    Account::Ptr user(int32_t uid, int16_t level, bool adviser)
    {
        auto account = context().insert<Account>();
        account->setUid(uid);
        account->setNickname("用户" + std::to_string(uid));
        account->setLevel(level);
        account->setIsCounsellor(adviser);
        return account;
    }
    // Call it after `refresh`: the fan line is written from the reply's callback, so checking the
    // label earlier would see the old text.
    bool loaded() { return waitSettling([this] { return delivered(); }); }
};

TEST_F(ZAVOAccountCellTest, LevelBadgeFansLineAndAdviserBadge)
{
    struct Case {
        int16_t level;
        double width;
        const char* reply;
        std::string line;
    };
    // Levels 9 and 10 sit on either side of the width change. A count of 0 still gives a line,
    // while -1 and a text in place of the number leave it empty.
    const Case cases[] = {
        { 9, 12, R"({"code":0,"result":{"fans":0,"fo":3}})", "0粉丝" },
        { 10, 16, R"({"code":0,"result":{"fans":25,"fo":3}})", "25粉丝" },
        { 3, 12, R"({"code":0,"result":{"fans":-1,"fo":3}})", "" },
        { 4, 12, R"({"code":0,"result":{"fans":"many"}})", "" },
    };
    for (const Case& c : cases) {
        server.route("GET", kFollowCountPath, devservice::Reply(200, "application/json", c.reply));
        // Every case needs a new cell. A refused count leaves the line as it was, so a shared cell
        // would still say "25粉丝" when the third case expects nothing.
        auto cell = std::make_shared<ZAVOAccountCell>();
        cell->setAccount(user(100 + c.level, c.level, c.level == 10));
        cell->refresh();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(cell->levelWidth(), c.width) << c.level;
        EXPECT_EQ(cell->dscLabel()->text(), c.line) << c.reply;
        EXPECT_EQ(cell->consultantImageView()->image() != nullptr, c.level == 10);
        EXPECT_FALSE(cell->header()->isUserInteractionEnabled());
        // Reused for an ordinary user: the adviser badge goes.
        cell->setAccount(user(200 + c.level, 1, false));
        cell->refresh();
        ASSERT_TRUE(loaded());
        EXPECT_EQ(cell->consultantImageView()->image(), nullptr);
    }
}

TEST_F(ZAVOAccountCellTest, ALateCountAfterReuseIsDropped)
{
    server.route("GET", kFollowCountPath, devservice::Reply(200, "application/json", R"({"code":0,"result":{"fans":7}})"));
    server.hold("GET", kFollowCountPath);
    auto cell = std::make_shared<ZAVOAccountCell>();
    cell->setAccount(user(301, 2, false));
    cell->refresh();
    // The first request must have reached the server before the account is swapped, or there would
    // be no late reply to test.
    ASSERT_TRUE(server.waitForHeld(1));
    // No `refresh` follows, so the one reply is the one for 301. It finds 302 in the cell, and the
    // empty line shows that the uid check dropped it.
    cell->setAccount(user(302, 2, false));
    server.releaseAll();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(cell->dscLabel()->text(), "") << "the reply asked for the earlier account";
}

TEST_F(ZAVOAccountCellTest, DrawsFromTheRegistryWithSampleData)
{
    server.route("GET", kFollowCountPath, devservice::Reply(200, "application/json", R"({"code":0,"result":{"fans":128}})"));
    // The registry is handed just the uid, so an account with that uid has to be in the store
    // before the view is made.
    user(100458, 10, true)->setNickname("糖糖麻麻");
    auto view = ZAVOScreenRegistry::shared().makeView("ZAVOAccountCell", { { "uid", int64_t(100458) } });
    auto cell = std::dynamic_pointer_cast<ZAVOAccountCell>(view);
    ASSERT_TRUE(cell);
    cell->setTop(80);
    home->view()->addSubview(cell);
    ASSERT_TRUE(loaded());
    settle();
    EXPECT_EQ(cell->dscLabel()->text(), "128粉丝");
    expectScreenshot("account_cell");
}

} // namespace
