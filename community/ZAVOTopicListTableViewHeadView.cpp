/*
 * Builds the white card above a board's post list: a talents row if the stored board has talents,
 * then one tappable line for each topic passed in. Everything is laid out once, in the
 * constructor, with a running y that stacks the rows and finally sets the height of card and
 * header. With nothing to show the header collapses to height 0. Taps lead to a post's detail page
 * or to the board's talent list.
 */
#include "community/ZAVOTopicListTableViewHeadView.h"

#include "community/ZAVOBoardAction.h"
#include "community/topTopicView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/store/Context.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/Board.h"
#include "service/community/Topic.h"

namespace {

constexpr double kTalentRowHeight = 50;
constexpr double kLineBottom = 50.5;
constexpr size_t kTalentsShown = 3;

std::shared_ptr<Board> storedBoard(int64_t boardId)
{
    // Stored board ids are 32 bits wide. Without this check the cast below could wrap and find a
    // different board: 4294967297 would become 1.
    if (boardId < INT32_MIN || boardId > INT32_MAX)
        return nullptr;
    return platform::store::Context::defaultContext().findFirst<Board>(platform::store::key("boardId") == int32_t(boardId));
}

} // namespace

ZAVOTopicListTableViewHeadView::ZAVOTopicListTableViewHeadView(
    const std::optional<std::vector<std::shared_ptr<Topic>>>& topicArray, int64_t topicType, int64_t boardId)
    : ZAVOBaseView(ui::Rect { 0, 0, ZAVOScreen::width(), 55 })
    , m_boardId(boardId)
    , m_topicType(topicType)
    , m_board(storedBoard(boardId))
{
    setBackgroundColor(ui::Color::clear());
    const bool hasTalents = m_board && !m_board->talentList().empty();
    // No topic list at all collapses the header even if the board has talents, whereas an empty
    // list still leaves room for the talents row.
    if (!topicArray || (topicArray->empty() && !hasTalents)) {
        setHeight(0);
        return;
    }
    m_backView = ui::View::make(ui::Rect { 5, 0, width() - 10, 55 });
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    addSubview(m_backView);

    double y = 0;
    if (hasTalents) {
        m_backView->addSubview(talentUserView());
        m_lineView = UIViewZAVOAddition::ZAVOLineView();
        m_lineView->setBackgroundColor(ZAVOColor::lightGrey());
        // The card is 10 narrower than the screen, so this leaves 5 free on both sides. On a
        // screen 375 wide the line runs from 5 to 360 inside a card of 365.
        m_lineView->setFrame({ 5, 0, ZAVOScreen::width() - 20, 0.5 });
        // Moves the 0.5 high line to y = 50, directly under the talents row; the topics then start
        // at 50.5.
        m_lineView->setBottom(kLineBottom);
        m_backView->addSubview(m_lineView);
        y = m_lineView->bottom();
    }
    for (size_t i = 0; i < topicArray->size(); ++i) {
        const auto& topic = (*topicArray)[i];
        auto line = ui::View::make<topTopicView>(topic);
        line->setTag(kFirstTopicTag + int64_t(i));
        line->setFrame({ 0, y, m_backView->width(), line->height() });
        // The tap block keeps its own copy of the id, so it does not depend on the topic or the
        // array later. A null topic gives an empty id.
        std::string topicId = topic ? topic->topicId() : std::string();
        line->setViewTapBlock([topicId, topicType] {
            ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(topicId, topicType);
        });
        m_backView->addSubview(line);
        y += line->height();
    }
    // Adds 15 below the last row. Talents without topics give 50.5 + 15 = 65.5.
    m_backView->setHeight(y + 15);
    setHeight(y + 15);
}

const std::shared_ptr<ZAVOBaseView>& ZAVOTopicListTableViewHeadView::talentUserView()
{
    // The row is built on the first call and handed out again afterwards, so repeated calls add no
    // second set of avatars.
    if (m_talentUserView)
        return m_talentUserView;
    const double width = ZAVOScreen::width() - 10;
    m_talentUserView = ui::View::make<ZAVOBaseView>(ui::Rect { 0, 0, width, kTalentRowHeight });
    m_talentUserView->setBackgroundColor(ui::Color::whiteColor());

    double left = 10;
    if (m_board) {
        // Sorting by rising uid makes the choice stable: the three talents with the lowest uids
        // are shown.
        auto talents = Account::getSortedAccountWithSortDescriptor(platform::store::SortDescriptor("uid", true),
            m_board->talentList());
        for (size_t i = 0; i < talents.size() && i < kTalentsShown; ++i) {
            const auto& talent = talents[i];
            auto avatar = ui::View::make<ZAVOAvatarView>(ui::Rect { 0, 0, 30, 30 }, talent->profileImageOptional(),
                talent->isCounsellor(), false, talent->uid());
            avatar->setOrigin({ left, 10 });
            m_talentUserView->addSubview(avatar);
            // Each avatar takes 30 plus a gap of 5, so left goes 10, 45, 80, 115, and the label
            // then starts at 120. Without talents it stays at 10.
            left = avatar->right() + 5;
        }
        if (left > 10)
            left += 5; // 10 right of the last avatar
    }
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label->setTextColor(ZAVOColor::purpleGrey());
    label->setText(kTalentsText);
    // The size has to be set before the position, because centring uses the label's height.
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
    label->setLeft(left);
    label->setCenterY(kTalentRowHeight / 2);
    m_talentUserView->addSubview(label);

    auto arrow = UIButtonZAVOAdditions::gotoRightButton();
    // The arrow is only a sign here; with its own touch handling off, a tap on it goes to the
    // row's tap block.
    arrow->setUserInteractionEnabled(false);
    arrow->setRight(width - 15);
    arrow->setCenterY(kTalentRowHeight / 2);
    m_talentUserView->addSubview(arrow);

    // The row lives inside this header (it may be made while the header is
    // being built, before a weak reference to it exists).
    m_talentUserView->setViewTapBlock([this] { talentTap(); });
    return m_talentUserView;
}

void ZAVOTopicListTableViewHeadView::talentTap()
{
    ZAVOBoardAction::goTOBoardTalentListViewControllerWithBoard(m_board);
}
