// A follow or unfollow made on a user's page shows on every list of users
// she comes back to (a rank list, her follow and fans lists, the talents),
// and a row's follow button does what it shows: a row that says 关注
// follows, a followed row unfollows. Against the remembering stand-in, so
// the relation each reply shows is the one she made.
#include "account/lists/ZAVOFollowTableCell.h"
#include "account/profile/ZAVOAccountProfileViewController.h"
#include "account/rank/ZAVOBaseRankCell.h"
#include "app/AppRegistrationTestFixture.h"
#include "community/ZAVOMasterCell.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/lists/TableView.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"
#include "service/community/TalentDTO.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// 月亮船: on yesterday's coin rank, on her follow list, among her fans
// and the talents; she and 小雨妈妈 follow each other.
constexpr int64_t kHer = 103019;
constexpr const char* kFollowPath = "/rest/follow/create.json";
constexpr const char* kUnfollowPath = "/rest/follow/delete.json";

class AppRegistrationFollowStateTest : public AppRegistrationTestFixture {
protected:
    void SetUp() override
    {
        AppRegistrationTestFixture::SetUp();
        server.serveFiles(sampleData());
        devservice::ServiceMemory::install(server, sampleData(), &accounts);
        auto me = platform::store::Context::defaultContext().insert<Account>();
        me->setUid(100231);
        me->setNickname("小雨妈妈");
        Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
        platform::store::Context::defaultContext().save();
        nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        window->setRootViewController(nav);
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
        settle();
    }
    void TearDown() override
    {
        window->setRootViewController(nullptr);
        nav.reset();
        AppRegistrationTestFixture::TearDown();
    }

    // How each list shows a user's row.
    struct List {
        const char* name;
        std::function<void()> open;
        // The user's row among the rows shown (the first), null while it is
        // not shown.
        std::function<std::shared_ptr<ui::TableViewCell>(ui::TableView&, int64_t uid)> row;
        std::function<ui::Button&(ui::TableViewCell&)> button;
    };
    template<class Cell>
    static std::vector<std::shared_ptr<ui::TableViewCell>> rowsOf(ui::TableView& table, int64_t uid,
        const std::function<int64_t(Cell&)>& uidOf)
    {
        std::vector<std::shared_ptr<ui::TableViewCell>> rows;
        for (auto& cell : table.visibleCells())
            if (auto row = std::dynamic_pointer_cast<Cell>(cell); row && uidOf(*row) == uid)
                rows.push_back(row);
        return rows;
    }
    template<class Cell>
    static std::shared_ptr<ui::TableViewCell> rowOf(ui::TableView& table, int64_t uid, const std::function<int64_t(Cell&)>& uidOf)
    {
        auto rows = rowsOf(table, uid, uidOf);
        return rows.empty() ? nullptr : rows.front();
    }
    static int64_t followRowUid(ZAVOFollowTableCell& cell)
    {
        auto account = std::dynamic_pointer_cast<Account>(cell.model());
        return account ? int64_t(account->uid()) : 0;
    }
    // The lists that show her: 金币排行榜, her 关注列表 and 粉丝列表, 禾禾达人.
    enum { kRankList, kFollowList, kFansList, kTalentList };
    std::vector<List> lists()
    {
        auto& router = ZAVOViewControllerTransManage::sharedInstance();
        auto followList = [this](int64_t type) {
            return [this, type] {
                auto page = ZAVOScreenRegistry::shared().makeScreen("ZAVOFollowListViewController",
                    { { ZAVOArgumentKeys::kUid, int64_t(100231) }, { ZAVOArgumentKeys::kFollowType, type } });
                ASSERT_TRUE(page);
                nav->pushViewController(page, false);
            };
        };
        auto followRow = [](ui::TableView& table, int64_t uid) { return rowOf<ZAVOFollowTableCell>(table, uid, followRowUid); };
        auto followButton = [](ui::TableViewCell& cell) -> ui::Button& { return *static_cast<ZAVOFollowTableCell&>(cell).followButton(); };
        return {
            { "金币排行榜", [&router] { router.goToGoldRankView(); },
                [](ui::TableView& table, int64_t uid) {
                    return rowOf<ZAVOBaseRankCell>(table, uid,
                        [](ZAVOBaseRankCell& cell) { return cell.account() ? int64_t(cell.account()->uid()) : 0; });
                },
                [](ui::TableViewCell& cell) -> ui::Button& { return *static_cast<ZAVOBaseRankCell&>(cell).followButton(); } },
            { "关注列表", followList(0), followRow, followButton },
            { "粉丝列表", followList(1), followRow, followButton },
            { "禾禾达人", [&router] { router.goToMasterView(); },
                [](ui::TableView& table, int64_t uid) {
                    return rowOf<ZAVOMasterCell>(table, uid, [](ZAVOMasterCell& cell) {
                        auto user = cell.talentDTO() ? cell.talentDTO()->user() : nullptr;
                        return user ? int64_t(user->uid()) : 0;
                    });
                },
                [](ui::TableViewCell& cell) -> ui::Button& { return *static_cast<ZAVOMasterCell&>(cell).followButton(); } },
        };
    }
    // Opens a list on top and waits for the user's row.
    void openAndWaitForRow(const List& list, int64_t uid = kHer)
    {
        list.open();
        // Scrolled down a half page at a time to where the row shows.
        auto found = [&] {
            window->layoutForDisplay();
            auto* table = shownTable();
            if (!table)
                return false;
            for (double y = table->minimumContentOffset().y; !herRow(list, uid); y += table->bounds().height() / 2) {
                if (y > table->maximumContentOffset().y)
                    return false;
                table->setContentOffset({ table->contentOffset().x, y });
                window->layoutForDisplay();
            }
            return true;
        };
        ASSERT_TRUE(settleUntil(found, 20)) << "the row never showed";
        ASSERT_TRUE(quiet());
    }
    // Back to the first page, then the list opened there: whether her row
    // showed.
    bool openOverTheRoot(const List& list)
    {
        nav->popToRootViewController(false);
        settle();
        openAndWaitForRow(list);
        return !HasFatalFailure();
    }
    ui::TableView* shownTable()
    {
        std::function<ui::TableView*(ui::View&)> walk = [&](ui::View& view) -> ui::TableView* {
            if (auto* table = dynamic_cast<ui::TableView*>(&view); table && !table->visibleCells().empty())
                return table;
            for (auto& child : view.subviews())
                if (auto* found = walk(*child))
                    return found;
            return nullptr;
        };
        return walk(*nav->topViewController()->view());
    }
    // Her row (or the user's) as the shown list draws it now.
    std::shared_ptr<ui::TableViewCell> herRow(const List& list, int64_t uid = kHer)
    {
        window->layoutForDisplay();
        auto* table = shownTable();
        return table ? list.row(*table, uid) : nullptr;
    }
    bool shownFollowed(const List& list, int64_t uid = kHer)
    {
        auto row = herRow(list, uid);
        EXPECT_TRUE(row) << "the row is not shown";
        return row && list.button(*row).isSelected();
    }
    static std::string shownMessage()
    {
        auto* hud = ui::HUD::current();
        return hud && ui::HUD::isVisible() ? hud->status() : std::string();
    }
    // Until no message or loading form shows: a message goes on the clock
    // alone, a loading form when its replies came.
    bool quiet()
    {
        for (int step = 0; step < 20 && ui::HUD::isVisible(); ++step)
            settle(0.25);
        return settleUntil([] { return !ui::HUD::isVisible(); }, 15);
    }
    // Taps her row's follow button: which request it sent.
    std::string tapRowButton(const List& list)
    {
        auto row = herRow(list);
        EXPECT_TRUE(row);
        if (!row)
            return {};
        const size_t follows = server.requestCount(kFollowPath), unfollows = server.requestCount(kUnfollowPath);
        tapView(list.button(*row), 0);
        // Its result, once the reply came.
        EXPECT_TRUE(settleUntil([] { return !shownMessage().empty(); }, 15)) << "no result shown";
        quiet();
        return server.requestCount(kFollowPath) > follows ? "关注" : server.requestCount(kUnfollowPath) > unfollows ? "取消关注" : "";
    }
    // Opens her page from her row, 关注 or 取消关注 there, and back.
    void changeOnHerPage(const List& list, bool follow)
    {
        auto row = herRow(list);
        ASSERT_TRUE(row);
        const size_t pages = nav->viewControllers().size();
        tapViewAt(*row, { row->bounds().width() * 0.45, row->bounds().midY() }, 0);
        ASSERT_TRUE(settleUntil([&] { return nav->viewControllers().size() == pages + 1; })) << "her page did not open";
        auto page = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        ASSERT_TRUE(settleUntil([&] { return page->followButton()->superview() && page->followButton()->isSelected() != follow; }));
        ASSERT_TRUE(quiet());
        const char* path = follow ? kFollowPath : kUnfollowPath;
        const size_t sent = server.requestCount(path);
        tapView(*page->followButton(), 0);
        ASSERT_TRUE(settleUntil([&] { return server.requestCount(path) == sent + 1 && page->followButton()->isSelected() == follow; }));
        ASSERT_TRUE(quiet());
        nav->popViewController(false);
        settle(1);
    }

    std::shared_ptr<devservice::AccountState> accounts;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(AppRegistrationFollowStateTest, AFollowOnAProfileShowsOnTheListsOnComingBack)
{
    for (const auto& list : lists()) {
        SCOPED_TRACE(list.name);
        if (!openOverTheRoot(list))
            return;
        ASSERT_TRUE(shownFollowed(list)) << "they follow each other";

        // 取消关注 on her page: back on the list her row says 关注, and its
        // tap follows.
        changeOnHerPage(list, false);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(shownFollowed(list)) << "the unfollow on her page";
        EXPECT_EQ(tapRowButton(list), "关注");
        EXPECT_TRUE(shownFollowed(list));

        // Unfollowed from the row, 关注 on her page: back on the list her
        // row shows her followed, and its tap unfollows.
        EXPECT_EQ(tapRowButton(list), "取消关注");
        EXPECT_FALSE(shownFollowed(list));
        changeOnHerPage(list, true);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(shownFollowed(list)) << "the follow on her page";
        EXPECT_EQ(tapRowButton(list), "取消关注");
        // As they were for the next list.
        changeOnHerPage(list, true);
        if (HasFatalFailure())
            return;
    }
}

// A follow made on a rank or talent row, with her follow list open beneath:
// back on the list her one row reads followed (a row written with no
// status would read 关注 until the list was opened again).
TEST_F(AppRegistrationFollowStateTest, AFollowFromARowIsKeptOnHerFollowList)
{
    const auto all = lists();
    const List& followList = all[kFollowList];
    for (const List& row : { all[kRankList], all[kTalentList] }) {
        SCOPED_TRACE(row.name);
        if (!openOverTheRoot(followList))
            return;
        ASSERT_TRUE(shownFollowed(followList));
        openAndWaitForRow(row);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(tapRowButton(row), "取消关注");
        EXPECT_EQ(tapRowButton(row), "关注");
        EXPECT_TRUE(shownFollowed(row));

        nav->popViewController(false);
        settle(1);
        EXPECT_TRUE(shownFollowed(followList)) << "her row on 关注列表";
        auto* table = shownTable();
        ASSERT_TRUE(table);
        EXPECT_EQ(rowsOf<ZAVOFollowTableCell>(*table, kHer, followRowUid).size(), 1u) << "one row for her";
    }
}

// A row's tap does what its button showed when drawn, even when her stored
// relation changed since without the row being drawn again.
TEST_F(AppRegistrationFollowStateTest, ARowsTapActsOnTheStatusItShows)
{
    const auto all = lists();
    for (const List& list : { all[kRankList], all[kTalentList] }) {
        SCOPED_TRACE(list.name);
        if (!openOverTheRoot(list))
            return;
        ASSERT_TRUE(shownFollowed(list));
        // Her relation reads "not followed" in the store, unsaved, and the
        // row is not drawn again.
        auto& context = platform::store::Context::defaultContext();
        for (auto& row : context.fetch<Follows>(platform::store::key("toUid") == kHer))
            row->setStatus(0);
        if (auto account = Account::account(kHer))
            account->setFollowStatus(0);
        EXPECT_EQ(tapRowButton(list), "取消关注") << "the button showed her followed";
        EXPECT_FALSE(shownFollowed(list));
        EXPECT_EQ(tapRowButton(list), "关注");
    }
}

} // namespace
