#pragma once
// ZAVOBoardsListCell: a board in the boards page's list, 95 high: the
// board's list-row tile and at the right the subscribe button, "-" on
// (230, 220, 230) for a followed board and "+" on the "首页头部背景"
// pattern for the others. A tap sends a guest to login; anyone else
// toggles the board (ZAVOBoardAction::toggleSubscription), which the
// service hears when the page is left.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Board;
class ZAVOBoardForListView;

class ZAVOBoardsListCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "BoardCell";
    static constexpr int64_t kFollowLabelTag = 2;
    static constexpr double kRowHeight = 95;

    explicit ZAVOBoardsListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOBoardsListCell() override;

    static double heightForModel(const platform::store::ObjectPtr&) { return kRowHeight; }
    // The subscribe button's look for a board followed or not.
    static void styleFollowButton(ui::Button& button, bool followed);

    void refresh() override;

    std::shared_ptr<Board> board() const;
    const std::shared_ptr<ZAVOBoardForListView>& boardForListView() const { return m_boardForListView; }
    const std::shared_ptr<ui::Button>& fllowButton() const { return m_fllowButton; }
    std::shared_ptr<ui::Label> followLabel() const;

    std::string className() const override { return "ZAVOBoardsListCell"; }

private:
    void followTapped();

    std::shared_ptr<ZAVOBoardForListView> m_boardForListView;
    std::shared_ptr<ui::Button> m_fllowButton;
};
