/*
 * Shows a board's card: a dimmed full-screen view with a white sheet that slides up from the
 * bottom edge. The constructor finds the board and its first master, then builds the sheet's rows
 * from them, so a later change of either is not picked up by rows already made. Row taps go out
 * through callbacks, except the follow button, which toggles the subscription itself. Being added
 * to a superview starts the slide in; disMiss slides the sheet out, removes the card and only then
 * uploads changed subscriptions. A notification keeps the message count current in between.
 */
#include "community/ZAVOBoardInfoView.h"

#include "community/ZAVOBoardAction.h"
#include "community/ZAVOBoardForListView.h"
#include "community/ZAVOBoardsListCell.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/community/Board.h"

#include <algorithm>

namespace {

// The rows stack from these two heights: the board at 0, then tops at 90, 140, 190 and 240, the
// last ending at 290.
constexpr double kBoardRowHeight = 90;
constexpr double kRowHeight = 50;
constexpr const char* kCounters[] = { ZAVOCountChangeUtilities::kNewMailCount, ZAVOCountChangeUtilities::kNewAnswerCount,
    ZAVOCountChangeUtilities::kNewAppreciationCount, ZAVOCountChangeUtilities::kNewAcceptedAnswerCount,
    ZAVOCountChangeUtilities::kNewMessageCount, ZAVOCountChangeUtilities::kNewTopicReplyCount };

std::shared_ptr<ui::Label> rowLabel(const std::string& text, double left, double rowHeight,
    ui::Color colour = ui::Color::black())
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ZAVOFont::w3(14));
    label->setTextColor(colour);
    label->setText(text);
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
    // The size is set before the position, because centring needs the label's final height.
    label->setLeft(left);
    label->setCenterY(rowHeight / 2);
    return label;
}

} // namespace

ZAVOBoardInfoView::ZAVOBoardInfoView(int64_t boardId)
    : ZAVOBaseView(ui::Rect { 0, 0, ZAVOScreen::width(), ZAVOScreen::height() })
    , m_boardId(boardId)
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.6));
    // The stored id has 32 bits. Without this check 4294967312 (2^32 + 16) would be cut down to 16
    // and show the wrong board; as it is, such an id leaves the card without a board.
    if (boardId >= INT32_MIN && boardId <= INT32_MAX)
        m_board = platform::store::Context::defaultContext().findFirst<Board>(platform::store::key("boardId") == int32_t(boardId));
    if (m_board) {
        auto masters = Account::getSortedAccountWithSortDescriptor(platform::store::SortDescriptor("uid", true),
            m_board->masterList());
        if (!masters.empty())
            m_masterAccount = masters.front();
    }
    // Building the sheet reads m_board and m_masterAccount, so both have to be settled before this
    // call.
    addSubview(bottomView());
    // Removed in the destructor, so the card may be held plainly.
    platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOCountChangeUtilities::kChangedNotification,
        [this](const platform::Notification&) { refreshBadgeCount(); });
}

// The observer's callback holds a bare pointer to the card, and a notification after destruction
// would use it if it were still registered.
ZAVOBoardInfoView::~ZAVOBoardInfoView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

int32_t ZAVOBoardInfoView::badgeCountForCounters()
{
    auto& defaults = platform::UserDefaults::standard();
    int64_t sum = 0;
    for (const char* key : kCounters)
        sum += std::clamp<int64_t>(defaults.integerForKey(key), 0, kMaxCount);
    return int32_t(std::min<int64_t>(sum, kMaxCount));
}

std::shared_ptr<ZAVOBaseView> ZAVOBoardInfoView::makeRow(double top, double height, const char* title)
{
    auto row = ui::View::make<ZAVOBaseView>(ui::Rect { 0, top, ZAVOScreen::width(), height });
    row->setBackgroundColor(ui::Color::whiteColor());
    // Rows that bring their own content pass null and get no title.
    if (title)
        row->addSubview(rowLabel(title, 30, height));
    return row;
}

const std::shared_ptr<ui::View>& ZAVOBoardInfoView::bottomView()
{
    if (!m_bottomView) {
        // Starts with its top at the screen's height, just out of sight below; didMoveToSuperview
        // moves it up from there.
        m_bottomView = ui::View::make(ui::Rect { 0, ZAVOScreen::height(), ZAVOScreen::width(), kSheetHeight });
        m_bottomView->setBackgroundColor(ui::Color::whiteColor());
        m_bottomView->addSubview(boardInfoView());
        m_bottomView->addSubview(masterView());
        m_bottomView->addSubview(askView());
        m_bottomView->addSubview(messageView());
        m_bottomView->addSubview(closeView());
    }
    return m_bottomView;
}

const std::shared_ptr<ZAVOBaseView>& ZAVOBoardInfoView::boardInfoView()
{
    if (!m_boardInfoView) {
        m_boardInfoView = makeRow(0, kBoardRowHeight, nullptr);
        m_boardInfoView->setBackgroundColor(ui::Color::rgb(250, 248, 250));
        m_boardTile = ui::View::make<ZAVOBoardForListView>(m_board, ZAVOBoardForListView::kInfoCard);
        m_boardTile->setOrigin({ 15, 15 });
        m_boardTile->boardImageView()->setBorderWidth(1);
        m_boardTile->boardImageView()->setBorderColor(ZAVOColor::red());
        m_boardInfoView->addSubview(m_boardTile);
        m_boardInfoView->addSubview(followButton());
        // The card's own tap block is looked up when the tap comes, so one installed after
        // construction works too, and none means nothing happens.
        m_boardInfoView->setViewTapBlock([this] {
            if (viewTapBlock())
                viewTapBlock()();
        });
    }
    return m_boardInfoView;
}

const std::shared_ptr<ui::Button>& ZAVOBoardInfoView::followButton()
{
    if (!m_followButton) {
        m_followButton = UIButtonZAVOAdditions::createZAVOButton();
        m_followButton->setSize({ 60, 28 });
        // Placed by its right edge, which needs the width set first: on a screen 375 wide the
        // button runs from 300 to 360.
        m_followButton->setRight(ZAVOScreen::width() - 15);
        m_followButton->setCenterY(kBoardRowHeight / 2);
        m_followButton->setCornerRadius(5);
        m_followButton->setClipsToBounds(true);
        m_followButton->titleLabel()->setFont(ZAVOFont::w3(15));
        m_followButton->setTitleColor(ui::Color::whiteColor());
        styleFollowButton();
        // The card owns the button.
        m_followButton->addAction([this](ui::Control&) { followTapped(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_followButton;
}

// Sets title and look from the board's current state, and "+" when there is no board. It uses
// m_followButton directly, so the button has to exist already; followButton calls it after
// creating the button.
void ZAVOBoardInfoView::styleFollowButton()
{
    const bool followed = m_board && m_board->isSelected();
    m_followButton->setTitle(followed ? "-" : "+");
    ZAVOBoardsListCell::styleFollowButton(*m_followButton, followed);
}

void ZAVOBoardInfoView::followTapped()
{
    // Passes false for the guest check, so no login prompt comes from here. When the guard turns a
    // quick second tap down, the state has not changed and the button is left as it is.
    if (!m_board || !ZAVOBoardAction::toggleSubscription(*m_board, false))
        return;
    styleFollowButton();
}

const std::shared_ptr<ZAVOBaseView>& ZAVOBoardInfoView::masterView()
{
    if (!m_masterView) {
        m_masterView = makeRow(kBoardRowHeight, kRowHeight, "版主");
        m_masterView->setTag(kMasterRow);
        // Without a master the row keeps its title only, and viewTapAction ignores its tap.
        if (m_masterAccount)
            m_masterView->addSubview(rowLabel(m_masterAccount->nickname(), 90, kRowHeight));
        m_masterView->setViewTapBlock([this] { viewTapAction(kMasterRow); });
    }
    return m_masterView;
}

const std::shared_ptr<ZAVOBaseView>& ZAVOBoardInfoView::askView()
{
    if (!m_askView) {
        m_askView = makeRow(kBoardRowHeight + kRowHeight, kRowHeight, "问答");
        m_askView->setTag(kAskRow);
        m_askView->addSubview(badgeView());
        m_askView->setViewTapBlock([this] { viewTapAction(kAskRow); });
    }
    return m_askView;
}

const std::shared_ptr<ui::ImageView>& ZAVOBoardInfoView::badgeView()
{
    if (!m_badgeView) {
        m_badgeView = ui::View::make<ui::ImageView>(ui::Rect { 90, (kRowHeight - 10) / 2, 10, 10 });
        m_badgeView->setBackgroundColor(ZAVOColor::red());
        m_badgeView->setCornerRadius(5);
        m_badgeView->setClipsToBounds(true);
        // Hidden until showAskBage turns it on; the counters have no part in this dot.
        m_badgeView->setHidden(true);
    }
    return m_badgeView;
}

const std::shared_ptr<ZAVOBaseView>& ZAVOBoardInfoView::messageView()
{
    if (!m_messageView) {
        m_messageView = makeRow(kBoardRowHeight + 2 * kRowHeight, kRowHeight, "消息");
        m_messageView->setTag(kMessageRow);
        m_messageView->addSubview(countBadgeView());
        m_messageView->setViewTapBlock([this] { viewTapAction(kMessageRow); });
        // Fetches the first count, since the notification only tells of later changes.
        refreshBadgeCount();
    }
    return m_messageView;
}

const std::shared_ptr<ZAVOCountBadge>& ZAVOBoardInfoView::countBadgeView()
{
    if (!m_countBadgeView) {
        m_countBadgeView = ZAVOCountBadge::badgeWithCount(0);
        m_countBadgeView->setLeft(90);
        m_countBadgeView->setCenterY(kRowHeight / 2);
    }
    return m_countBadgeView;
}

const std::shared_ptr<ZAVOBaseView>& ZAVOBoardInfoView::closeView()
{
    if (!m_closeView) {
        m_closeView = makeRow(kBoardRowHeight + 3 * kRowHeight, kRowHeight, nullptr);
        m_closeView->setBackgroundColor(ui::Color::rgb(250, 248, 250));
        m_closeView->addSubview(rowLabel("关闭", 30, kRowHeight, ZAVOColor::red()));
        m_closeView->setViewTapBlock([this] {
            if (viewTapBlock())
                viewTapBlock()();
        });
    }
    return m_closeView;
}

void ZAVOBoardInfoView::showAskBage(bool show) { badgeView()->setHidden(!show); }

void ZAVOBoardInfoView::refreshBadgeCount()
{
    // For a guest the badge is not touched: it stays at the 0 it was made with, or at the last
    // count set.
    if (Account::isGuestAccount())
        return;
    countBadgeView()->setCount(badgeCountForCounters());
    // Centred again after each count, so the badge stays in the middle of the row whatever size
    // the new number gives it.
    countBadgeView()->setCenterY(kRowHeight / 2);
}

// Turns a row's tag into its callback. A callback that was not set makes the tap do nothing, and
// the master row also needs a master, whose uid it hands over. The card is not dismissed here;
// that is left to whoever set the callbacks.
void ZAVOBoardInfoView::viewTapAction(int64_t tag)
{
    switch (tag) {
    case kMasterRow:
        if (m_masterAccount && m_gotoMaserBlock)
            m_gotoMaserBlock(m_masterAccount->uid());
        break;
    case kAskRow:
        if (m_gotoBoardAskBlock)
            m_gotoBoardAskBlock();
        break;
    case kMessageRow:
        if (m_gotoMessageBlock)
            m_gotoMessageBlock();
        break;
    default:
        break;
    }
}

void ZAVOBoardInfoView::didMoveToSuperview()
{
    ZAVOBaseView::didMoveToSuperview();
    // Also called when the card is taken out of its superview, when there is nothing to slide in.
    if (!superview())
        return;
    // Calls off a dismissal still under way: if the card is added again while its sheet slides
    // out, the older completion finds the flag cleared and leaves the card in place.
    m_dismissing = false;
    auto sheet = bottomView();
    const double height = ZAVOScreen::height();
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseIn;
    // Brings the sheet's bottom edge to the screen's: on a screen 800 high its top starts at 800
    // and its bottom ends at 800. The block holds the sheet itself, not the card.
    ui::Animator::animateWithSpring(kSlideDuration, 0, kSpringDamping, 0, options, [sheet, height] { sheet->setBottom(height); });
}

void ZAVOBoardInfoView::disMiss()
{
    // A second call during the slide, or one on a card that is not shown, is ignored, so one
    // dismissal runs one completion.
    if (m_dismissing || !superview())
        return;
    m_dismissing = true;
    auto sheet = bottomView();
    const double height = ZAVOScreen::height();
    // A weak pointer, so that the animation does not keep the card alive; if the card is gone by
    // the end, the completion does nothing.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::Animator::animate(kSlideDuration, [sheet, height] { sheet->setTop(height); }, [weak](bool) {
        auto self = std::static_pointer_cast<ZAVOBoardInfoView>(weak.lock());
        if (!self || !self->m_dismissing)
            return;
        self->m_dismissing = false;
        // Removal may drop the superview's hold on the card, and the local self keeps it alive
        // until the block ends. The flag is cleared first, so the card can be shown and dismissed
        // again.
        self->removeFromSuperview();
        // A toggle made on the card reaches the service now.
        if (Board::followedBoardsChanged())
            Board::asynUploadAcccountFollowBoards();
    });
}
