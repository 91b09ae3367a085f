/*
 * Shows the draft's title and body and the board to post in, and lets each be changed by tapping
 * its row. A tap goes through cellViewTaped to an entry box or the board sheet. Entered text goes
 * to the draft, which is saved at once, and to the row's label when confirmed. Board choices,
 * whether given, picked by default or tapped, all pass through setSelectBoard, which keeps the
 * board, its id and the shown name in step. Boxes, sheets and the board request may answer after
 * the header is gone, so their callbacks check weak pointers first.
 */
#include "community/compose/ZAVOSendTopicHeadView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "frame/widgets/selectInfoSettingInfor.h"
#include "platform/store/Context.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Board.h"
#include "service/community/TopicDraft.h"

#include <algorithm>

using platform::store::Context;
using platform::store::key;
using platform::store::SortDescriptor;

namespace {

std::shared_ptr<Board> storedComposerBoard(int64_t boardId)
{
    return Context::defaultContext().findFirst<Board>(key("boardId") == boardId);
}

void saveDefaultContext() { Context::defaultContext().save(); }

} // namespace

ZAVOSendTopicHeadView::ZAVOSendTopicHeadView(int32_t boardId)
    : ZAVOBaseView(ui::Rect {})
    , m_initBoardId(boardId)
{
    setBackgroundColor(ui::Color::whiteColor());
    m_topicDraft = TopicDraft::getTopicDraft();

    m_titleView = makeRow(kTitleRow, 15);
    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
    m_titleLabel->setTextColor(ui::Color::white(85 / 255.0));
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    // Without a draft both rows show their placeholders, and editText later has nothing to write
    // to.
    std::string title = m_topicDraft ? m_topicDraft->title() : std::string();
    m_titleLabel->setText(title.empty() ? kTitlePlaceHolder : title);
    m_titleView->addSubview(m_titleLabel);

    m_contentView = makeRow(kContentRow, 45);
    auto pencil = ui::View::make<ui::ImageView>(ui::Rect { 15, (kRowHeight - 18) / 2, 18, 18 });
    pencil->setImage(ui::Image::imageNamed("topic_add_word"));
    m_contentView->addSubview(pencil);
    m_contentLabel = ui::View::make<ui::Label>();
    m_contentLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_contentLabel->setTextColor(ui::Color::black());
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    std::string content = m_topicDraft ? m_topicDraft->content() : std::string();
    m_contentLabel->setText(content.empty() ? kContentPlaceHolder : content);
    m_contentView->addSubview(m_contentLabel);

    if (boardId == -1) {
        m_boardView = makeRow(kBoardRow, 45);
        m_boardLabel = ui::View::make<ui::Label>();
        m_boardLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        m_boardLabel->setTextColor(ui::Color::black());
        m_boardLabel->setText(kBoardCaption);
        m_boardLabel->sizeToFit();
        m_boardLabel->setLeft(45);
        m_boardLabel->setCenterY(kRowHeight / 2);
        m_boardView->addSubview(m_boardLabel);
        // Has to exist before the boards are requested below: setSelectBoard writes the name only
        // into a label that is there.
        m_selectedBoardLabel = ui::View::make<ui::Label>();
        m_selectedBoardLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        m_selectedBoardLabel->setTextColor(ZAVOColor::red());
        m_boardView->addSubview(m_selectedBoardLabel);
        // Both answers show the boards stored by then.
        // Made inside the constructor: no weak pointer to hand out yet, so
        // the answers reach the header through a flag it clears on leaving.
        std::weak_ptr<bool> alive = m_alive;
        Board::retrieveAllSuccess(
            [this, alive] {
                if (alive.lock())
                    setAllBoard();
            },
            [this, alive](const platform::Error&) {
                if (alive.lock())
                    setAllBoard();
            });
    } else {
        // No board row here, so setSelectBoard runs without a label. A board that is not stored
        // leaves the selected id at 0, while m_initBoardId keeps the id given.
        setSelectBoard(storedComposerBoard(boardId));
    }
    // Comes after the rows, since the height depends on whether m_boardView was made. The width
    // stays 0 until the owner sets it, and layoutSubviews then spreads the rows.
    setFrame({ 0, 0, 0, headViewHeight() });
}

ZAVOSendTopicHeadView::~ZAVOSendTopicHeadView() = default;

// Three or two rows of kRowHeight; the numbers have to change along with it.
double ZAVOSendTopicHeadView::headViewHeight() const { return m_boardView ? 150 : 100; }

// Tags 100 and 101 repeat in every row, so layoutSubviews looks them up within a row, not from the
// header. Row tags have to stay clear of both.
std::shared_ptr<ui::View> ZAVOSendTopicHeadView::makeRow(int64_t tag, double lineLeft)
{
    auto row = ui::View::make<ui::View>();
    row->setBackgroundColor(ui::Color::whiteColor());
    row->setTag(tag);
    auto arrow = UIButtonZAVOAdditions::gotoRightButton();
    arrow->setTag(100);
    // The arrow is a button; with its interaction off, a tap on it counts as a tap on the row.
    arrow->setUserInteractionEnabled(false);
    row->addSubview(arrow);
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setTag(101);
    line->setLeft(lineLeft);
    row->addSubview(line);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this, tag](ui::GestureRecognizer&) { cellViewTaped(tag); });
    row->addGestureRecognizer(tap);
    addSubview(row);
    return row;
}

void ZAVOSendTopicHeadView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    double y = 0;
    for (auto* row : { m_titleView.get(), m_contentView.get(), m_boardView.get() }) {
        if (!row)
            continue;
        row->setFrame({ 0, y, width(), kRowHeight });
        y += kRowHeight;
        auto* arrow = row->viewWithTag(100);
        arrow->setRight(width() - 15);
        arrow->setCenterY(kRowHeight / 2);
        auto* line = row->viewWithTag(101);
        // Reads back the left edge makeRow gave the line, the only place that inset is kept.
        line->setFrame({ line->left(), kRowHeight - 0.5, width() - line->left(), 0.5 });
    }
    // The rows' arrows are alike, so the title row's serves for all. At width 320 with an arrow 10
    // wide this is 295: the title gets 280 points, the body 250, and the board name ends at 280.
    // The max calls below hold the widths at 0 while the header has no width yet.
    double arrowLeft = width() - 15 - m_titleView->viewWithTag(100)->width();
    m_titleLabel->setFrame({ 15, 0, std::max(0.0, arrowLeft - 15), kRowHeight });
    m_contentLabel->setFrame({ 45, 0, std::max(0.0, arrowLeft - 45), kRowHeight });
    if (m_selectedBoardLabel) {
        m_selectedBoardLabel->sizeToFit();
        m_selectedBoardLabel->setRight(arrowLeft - 15);
        m_selectedBoardLabel->setCenterY(kRowHeight / 2);
    }
}

std::vector<std::shared_ptr<Board>> ZAVOSendTopicHeadView::boardsToPostIn()
{
    auto rows = Context::defaultContext().fetch<Board>(key("isInitLocalBoard") == true, { SortDescriptor("orderId", true) });
    std::vector<std::shared_ptr<Board>> boards;
    for (auto& board : rows) {
        // Filtering after the sorted fetch keeps the order, which setAllBoard relies on when it
        // falls back to the first board.
        if (board->boardId() != 1 && board->boardId() != Board::kMusicBoard)
            boards.push_back(board);
    }
    return boards;
}

void ZAVOSendTopicHeadView::setAllBoard()
{
    m_sortedBoardsArray = boardsToPostIn();
    // Still -1 means nothing was chosen, so a default is picked; with no boards stored it stays -1
    // and a later call can pick. Otherwise the choice is kept and read again from the store by its
    // id, which also refreshes the name shown.
    if (m_selectboardId == -1) {
        // Her stage's board when it is offered (a mother of a baby posts in
        // the parenting board, not in the first by order), else the first.
        const int32_t hers = Board::boardOfStage(ZAVOLifeStageSettings::statusType());
        auto found = std::find_if(m_sortedBoardsArray.begin(), m_sortedBoardsArray.end(),
            [hers](const std::shared_ptr<Board>& board) { return board->boardId() == hers; });
        if (found != m_sortedBoardsArray.end())
            setSelectBoard(*found);
        else if (!m_sortedBoardsArray.empty())
            setSelectBoard(m_sortedBoardsArray.front());
    } else {
        setSelectBoard(storedComposerBoard(m_selectboardId));
    }
}

void ZAVOSendTopicHeadView::setSelectBoard(const std::shared_ptr<Board>& board)
{
    m_selectBoard = board;
    // 0 and not -1 for a missing board, so setAllBoard does not take it as "nothing chosen yet"
    // and pick a default.
    m_selectboardId = board ? board->boardId() : 0;
    if (m_selectedBoardLabel) {
        m_selectedBoardLabel->setText(board ? board->boardName() : std::string());
        // The name is sized and right-aligned in layoutSubviews, so a name of another length needs
        // a new pass.
        setNeedsLayout();
    }
}

void ZAVOSendTopicHeadView::editText(bool title)
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    auto label = title ? m_titleLabel : m_contentLabel;
    std::weak_ptr<ui::Label> weakLabel = label;
    // Weak, so an open box keeps neither the label nor the draft alive.
    std::weak_ptr<TopicDraft> weakDraft = m_topicDraft;
    auto keep = [weakDraft, title](const std::string& text) {
        auto draft = weakDraft.lock();
        // The draft can be gone or deleted while the box is open; the text is then not stored.
        if (!draft || draft->isDeleted())
            return;
        if (title)
            draft->setTitle(text);
        else
            draft->setContent(text);
        saveDefaultContext();
    };
    auto box = ui::View::make<ZAVOEnterView>(title ? "帖子标题" : "帖子正文",
        title ? kTitlePlaceHolder : kContentPlaceHolder, label->text(), title ? 30 : 6000, 2,
        [weakLabel, keep](const std::string& text) {
            if (auto l = weakLabel.lock())
                l->setText(text);
            keep(text);
        });
    // Changes reported while typing reach the draft only; the label waits for the confirmation
    // above.
    box->setTextChangeBlock(keep);
    window->addSubview(box);
}

void ZAVOSendTopicHeadView::showBoardSheet(const std::vector<std::shared_ptr<Board>>& boards,
    std::function<void(const std::shared_ptr<Board>& board)> chosen, int64_t currentBoardId)
{
    ZAVOItemInfo::Objects objects(boards.begin(), boards.end());
    auto rows = ZAVOItemInfo::GetItemArrayFromObjArry(objects).value_or(ZAVOItemInfo::Rows {});
    // The board chosen so far shows marked.
    selectInfoSettingInfor settings { true, false, true };
    // The position in `boards` serves as the row's index, so the rows have to keep the order of
    // the boards.
    for (size_t i = 0; i < boards.size(); ++i)
        if (boards[i] && boards[i]->boardId() == currentBoardId)
            settings.selectedIndex = static_cast<int64_t>(i);
    ZAVOViewControllerTransManage::sharedInstance().showSelectItemViewWithItemInfoArray(rows, settings, kBoardSheetTitle,
        [boards, chosen = std::move(chosen)](const std::vector<int64_t>& indexes) {
            // An empty or out-of-range answer leaves the choice as it was.
            if (indexes.empty() || indexes.front() < 0 || size_t(indexes.front()) >= boards.size())
                return;
            chosen(boards[size_t(indexes.front())]);
        });
}

void ZAVOSendTopicHeadView::cellViewTaped(int64_t tag)
{
    switch (tag) {
    case kTitleRow:
        editText(true);
        break;
    case kContentRow:
        editText(false);
        break;
    case kBoardRow: {
        // The sheet can outlive the header, so `this` is used only once the weak pointer locks.
        std::weak_ptr<ui::View> weak = weak_from_this();
        showBoardSheet(
            m_sortedBoardsArray,
            [this, weak](const std::shared_ptr<Board>& board) {
                if (weak.lock())
                    setSelectBoard(board);
            },
            m_selectboardId);
        break;
    }
    default:
        break;
    }
}
