#pragma once
// ZAVOBoardInfoView: the board card that slides up over a dimmed backdrop
// from a board page's "更多": the board (tile, subscribe button), its
// moderator ("版主"), its questions ("问答", with a dot when there are new
// ones) and the messages ("消息", with the count of new items, at most 99;
// a guest's count is left as it is), and "关闭".
//
// Adding it to a view slides the sheet in (a spring of 0.65 s, damping
// 0.63); disMiss slides it out over 0.65 s and then takes the card away
// (the board page keeps it for the next time). A tap on the backdrop, the
// board row or "关闭" runs the card's tap callback, which the board page
// sets to disMiss. The subscribe button toggles the board here; when the
// card has slid out, a changed followed set is uploaded.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/ZAVOCountBadge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <cstdint>
#include <functional>
#include <memory>

class Account;
class Board;
class ZAVOBoardForListView;

class ZAVOBoardInfoView : public ZAVOBaseView {
public:
    static constexpr double kSheetHeight = 295;
    static constexpr double kSlideDuration = 0.65;
    static constexpr double kSpringDamping = 0.63;
    static constexpr int32_t kMaxCount = 99;
    enum RowTag : int64_t { kMasterRow = 1, kAskRow = 2, kMessageRow = 3 };

    explicit ZAVOBoardInfoView(int64_t boardId);
    ~ZAVOBoardInfoView() override;

    // The count the badge shows for the six counters of new items: their
    // sum (each below 0 counted as 0), at most 99.
    static int32_t badgeCountForCounters();

    void showAskBage(bool show);
    void refreshBadgeCount();
    void disMiss();
    void viewTapAction(int64_t tag);

    int64_t boardId() const { return m_boardId; }
    const std::shared_ptr<Board>& board() const { return m_board; }
    const std::shared_ptr<Account>& masterAccount() const { return m_masterAccount; }
    void setGotoBoardAskBlock(std::function<void()> block) { m_gotoBoardAskBlock = std::move(block); }
    void setGotoMessageBlock(std::function<void()> block) { m_gotoMessageBlock = std::move(block); }
    void setGotoMaserBlock(std::function<void(int64_t uid)> block) { m_gotoMaserBlock = std::move(block); }

    // Made on first use.
    const std::shared_ptr<ui::View>& bottomView();
    const std::shared_ptr<ZAVOBaseView>& boardInfoView();
    const std::shared_ptr<ui::Button>& followButton();
    const std::shared_ptr<ZAVOBaseView>& masterView();
    const std::shared_ptr<ZAVOBaseView>& askView();
    const std::shared_ptr<ui::ImageView>& badgeView();
    const std::shared_ptr<ZAVOBaseView>& messageView();
    const std::shared_ptr<ZAVOCountBadge>& countBadgeView();
    const std::shared_ptr<ZAVOBaseView>& closeView();
    const std::shared_ptr<ZAVOBoardForListView>& boardTile() const { return m_boardTile; }

    std::string className() const override { return "ZAVOBoardInfoView"; }

protected:
    void didMoveToSuperview() override;

private:
    std::shared_ptr<ZAVOBaseView> makeRow(double top, double height, const char* title);
    void styleFollowButton();
    void followTapped();

    int64_t m_boardId;
    std::shared_ptr<Board> m_board;
    std::shared_ptr<Account> m_masterAccount;
    std::function<void()> m_gotoBoardAskBlock;
    std::function<void()> m_gotoMessageBlock;
    std::function<void(int64_t)> m_gotoMaserBlock;
    std::shared_ptr<ui::View> m_bottomView;
    std::shared_ptr<ZAVOBaseView> m_boardInfoView;
    std::shared_ptr<ZAVOBoardForListView> m_boardTile;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ZAVOBaseView> m_masterView;
    std::shared_ptr<ZAVOBaseView> m_askView;
    std::shared_ptr<ui::ImageView> m_badgeView;
    std::shared_ptr<ZAVOBaseView> m_messageView;
    std::shared_ptr<ZAVOCountBadge> m_countBadgeView;
    std::shared_ptr<ZAVOBaseView> m_closeView;
    bool m_dismissing = false;
};
