// The community's screens are wired into the app: `zavo --open` makes them
// by name, and what they name by id is fetched when the store lacks it.
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/base/ZAVOTitleView.h"
#include "account/lists/ZAVOAccountTopicsViewController.h"
#include "community/ZAVOBoardTalentListViewController.h"
#include "community/ZAVOTalentTableCell.h"
#include "community/compose/ZAVOSendTopicHeadView.h"
#include "community/compose/ZAVOSendTopicViewController.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/community/Board.h"
#include "service/community/Topic.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

namespace {

class AppRegistrationCommunityTest : public AppRegistrationTestFixture {
protected:
    // Types into the entry box a tapped field opened, and confirms it.
    void enterText(const std::string& text)
    {
        std::shared_ptr<ZAVOEnterView> box;
        for (auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<ZAVOEnterView>(view))
                box = found;
        ASSERT_TRUE(box) << "no entry box is open";
        auto& input = *box->contentTextView();
        if (!input.isFirstResponder())
            input.becomeFirstResponder();
        while (!input.text().empty() && input.text() != box->placeHolder().value_or(""))
            input.deleteBackward();
        input.insertText(text);
        settle(0.1);
        tapView(*box->sureButton());
        settle(1);
    }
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

// A post written in the composer, against the remembering stand-in, heads
// the writer's 我的发帖 when she opens it next.
TEST_F(AppRegistrationCommunityTest, APostWrittenInTheComposerHeadsMyPosts)
{
    server.serveFiles(sampleData());
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    auto me = platform::store::Context::defaultContext().insert<Account>();
    me->setUid(100231);
    me->setNickname("小雨妈妈");
    // With a token the stand-in issued her.
    Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
    // The boards the app stored at its first start.
    auto board = platform::store::Context::defaultContext().insert<Board>();
    board->setBoardId(3);
    board->setBoardName("备孕交流");
    board->setIsInitLocalBoard(true);
    platform::store::Context::defaultContext().save();

    std::string message;
    auto opened = AppLauncher::open("ZAVOSendTopicViewController?boardId=3", message);
    ASSERT_TRUE(opened) << message;
    window->setRootViewController(opened->root);
    loop().runUntilIdle();
    settle(0.5);
    auto composer = std::dynamic_pointer_cast<ZAVOSendTopicViewController>(opened->screen);
    ASSERT_TRUE(composer);
    tapView(*composer->headView()->titleView());
    enterText("备孕半年终于等到两条杠");
    tapView(*composer->headView()->contentView());
    enterText("谢谢姐妹们一直以来的鼓励，分享一下我的备孕经验。");
    tapView(*composer->rightButton());
    ASSERT_TRUE(settleUntil([&] {
        auto create = server.lastRequest("/rest/topic/create.json");
        return create && create->answerOrder != 0;
    }));
    settle(3);
    window->setRootViewController(nullptr);

    auto mine = AppLauncher::open("ZAVOAccountTopicsViewController?uid=100231", message);
    ASSERT_TRUE(mine) << message;
    window->setRootViewController(mine->root);
    loop().runUntilIdle();
    auto* page = dynamic_cast<ZAVOBaseViewController*>(mine->screen.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "我的发帖");
    auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(
        static_cast<ZAVOAccountTopicsViewController*>(page)->TopicListtableView());
    ASSERT_TRUE(list);
    auto titles = [&] {
        std::vector<std::string> shown;
        for (auto& row : list->fetchedResultsController()->fetchedObjects())
            shown.push_back(std::static_pointer_cast<Topic>(row)->title());
        return shown;
    };
    // The new one heads every post of hers the service holds, newest
    // first, her pinned posts among them by their times.
    const std::vector<std::string> expected { "备孕半年终于等到两条杠", "宝宝一岁八个月，夜里突然醒了就哭要紧吗？", "【置顶】辅食添加时间表，按月龄收藏",
        "辅食添加时间表，建议收藏", "杭州西湖区有推荐的儿童游泳馆吗", "我的唐筛经历：临界风险做了无创", "辅食加蛋黄从多少开始", "宝宝辅食不吃怎么办，一喂就吐" };
    EXPECT_TRUE(settleUntil([&] { return titles() == expected; })) << testing::PrintToString(titles());
    auto sent = server.lastRequest("/rest/topic/list/his.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("queryUid"), "100231");
    window->setRootViewController(nullptr);
}

} // namespace
