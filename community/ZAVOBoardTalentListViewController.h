#pragma once
// ZAVOBoardTalentListViewController: a board's talents page "达人推荐": the
// board's moderators ("版主") and active talents ("活跃达人") in two
// sections, each by uid, from what the store holds for the board; a board
// known only by id is fetched, under the page's loading form and without
// the headings until it came, and a fetch that fails shows the standard
// failure, whose "点击重试" (or a pull) asks again. A row opens the user's
// profile.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/lists/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Account;
class Board;
class ZAVOScreenArguments;

class ZAVOBoardTalentListViewController : public ZAVOBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "达人推荐";

    // "board" (the stored board) or "boardId" (looked up in the store, else
    // fetched, the page filling when it came); a missing or malformed id is
    // no board: two empty sections.
    static std::shared_ptr<ZAVOBoardTalentListViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    const std::shared_ptr<Board>& board() const { return m_board; }
    // On a loaded page the sections follow the new board.
    void setBoard(std::shared_ptr<Board> board);
    const std::vector<std::shared_ptr<Account>>& masterUserArray() const { return m_masterUserArray; }
    const std::vector<std::shared_ptr<Account>>& talentUserArray() const { return m_talentUserArray; }
    // Made on first use.
    const std::shared_ptr<ui::TableView>& tableView();

    std::shared_ptr<Account> getAccountFromIndexpath(const ui::IndexPath& indexPath) const;

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOBoardTalentListViewController"; }

protected:
    void viewDidLoad() override;

private:
    void fillFromBoard();
    void fetchBoard(int32_t boardId);
    void showFetchFailure();
    void showFetching();

    std::shared_ptr<Board> m_board;
    std::shared_ptr<ui::TableView> m_tableView;
    std::vector<std::shared_ptr<Account>> m_masterUserArray;
    std::vector<std::shared_ptr<Account>> m_talentUserArray;
    // The board asked for and why it did not come, until it comes.
    std::optional<std::pair<int32_t, platform::Error>> m_fetchFailure;
    bool m_fetching = false;
};
