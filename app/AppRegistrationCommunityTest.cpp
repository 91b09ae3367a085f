// The community's screens are wired into the app: `zavo --open` makes them
// by name, and what they name by id is fetched when the store lacks it.
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "community/ZAVOBoardTalentListViewController.h"
#include "community/ZAVOTalentTableCell.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/community/Board.h"

#include <gtest/gtest.h>

namespace {

class AppRegistrationCommunityTest : public AppRegistrationTestFixture {
};

TEST_F(AppRegistrationCommunityTest, TalentsOfABoardKnownOnlyByIdAreFetched)
{
    server.serveFiles(sampleData());
    // A fresh install: the board's details are asked for once, and the page
    // lists its moderators and talents once they came.
    std::string message;
    auto opened = AppLauncher::open("ZAVOBoardTalentListViewController?boardId=3", message);
    ASSERT_TRUE(opened) << message;
    window->setRootViewController(opened->root);
    loop().runUntilIdle();
    auto page = std::dynamic_pointer_cast<ZAVOBoardTalentListViewController>(opened->screen);
    ASSERT_TRUE(page);
    auto& table = *page->tableView();
    ASSERT_TRUE(settleUntil([&] { return table.numberOfRowsInSection(1) == 5; }));
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(server.requestCount("/rest/board/detail.json"), 1u);
    ASSERT_TRUE(page->board());
    EXPECT_EQ(page->board()->boardId(), 3);
    std::vector<std::string> masters;
    for (const auto& account : page->masterUserArray())
        masters.push_back(account->nickname());
    EXPECT_EQ(masters, (std::vector<std::string> { "禾苗育儿顾问", "糖糖麻麻" }));
    // The rows show them.
    window->layoutForDisplay();
    auto cell = std::dynamic_pointer_cast<ZAVOTalentTableCell>(table.cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "糖糖麻麻");
    window->setRootViewController(nullptr);

    // Now stored: nothing is asked for.
    server.clearRequests();
    auto again = AppLauncher::open("ZAVOBoardTalentListViewController?boardId=3", message);
    ASSERT_TRUE(again) << message;
    window->setRootViewController(again->root);
    loop().runUntilIdle();
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOBoardTalentListViewController>(again->screen)->talentUserArray().size(), 5u);
    EXPECT_EQ(server.requestCount("/rest/board/detail.json"), 0u);
    window->setRootViewController(nullptr);
}

} // namespace
