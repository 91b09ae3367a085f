#include "community/ZAVOBoardsListCell.h"

#include "community/ZAVOBoardAction.h"
#include "community/ZAVOBoardForListView.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"
#include "service/community/Board.h"

ZAVOBoardsListCell::ZAVOBoardsListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    m_fllowButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_fllowButton->setFrame({ width - 15 - 60, 0, 60, 28 });
    m_fllowButton->setCornerRadius(5);
    m_fllowButton->setClipsToBounds(true);
    auto label = ui::View::make<ui::Label>();
    label->setTag(kFollowLabelTag);
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    label->setTextColor(ui::Color::whiteColor());
    label->setUserInteractionEnabled(false);
    m_fllowButton->addSubview(label);
    contentView().addSubview(m_fllowButton);
}

ZAVOBoardsListCell::~ZAVOBoardsListCell() { setModel(nullptr); }

std::shared_ptr<Board> ZAVOBoardsListCell::board() const { return std::dynamic_pointer_cast<Board>(model()); }

std::shared_ptr<ui::Label> ZAVOBoardsListCell::followLabel() const
{
    for (auto& sub : m_fllowButton->subviews())
        if (sub->tag() == kFollowLabelTag)
            return std::dynamic_pointer_cast<ui::Label>(sub);
    return nullptr;
}

void ZAVOBoardsListCell::styleFollowButton(ui::Button& button, bool followed)
{
    if (followed)
        button.setBackgroundColor(ui::Color::rgb(230, 220, 230));
    else
        button.setBackgroundColor(ui::Color::withPatternImage(ui::Image::imageNamed("首页头部背景")));
}

void ZAVOBoardsListCell::refresh()
{
    auto board = this->board();
    if (m_boardForListView)
        m_boardForListView->removeFromSuperview();
    m_boardForListView = ui::View::make<ZAVOBoardForListView>(board, ZAVOBoardForListView::kListRow);
    m_boardForListView->setOrigin({ 15, 15 });
    contentView().insertSubviewBelow(m_boardForListView, m_fllowButton.get());

    const bool followed = board && board->isSelected();
    if (auto label = followLabel()) {
        // The "-" is drawn larger and in the grey-purple: white and at 15
        // points it is a speck on the pale button of a subscribed board.
        label->setText(followed ? "-" : "+");
        label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", followed ? 24 : 15));
        label->setTextColor(followed ? ZAVOColor::purpleGrey() : ui::Color::whiteColor());
        label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
        // The mark's ink, not its line box, is centred on the button: a "-"
        // sits low in its line and read as dropped below the middle.
        ui::TextStyle style;
        style.font = label->font();
        const ui::TextLayout layout(label->text(), style, { ui::TextLayout::kUnbounded, ui::TextLayout::kUnbounded });
        const ui::Rect ink = layout.inkRect();
        const double dx = ink.width() > 0 ? ink.midX() - layout.size().width / 2 : 0;
        const double dy = ink.height() > 0 ? ink.midY() - layout.size().height / 2 : 0;
        label->setCenter({ m_fllowButton->width() / 2 - dx, m_fllowButton->height() / 2 - dy });
    }
    styleFollowButton(*m_fllowButton, followed);
    m_fllowButton->setTop((m_boardForListView->height() - m_fllowButton->height()) * 0.5 + 15);

    m_fllowButton->removeAllActions();
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_fllowButton->addAction([weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<ZAVOBoardsListCell>(weak.lock()))
            self->followTapped();
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOBoardsListCell::followTapped()
{
    auto board = this->board();
    if (!board || !ZAVOBoardAction::toggleSubscription(*board, true))
        return;
    // The list redraws the row from the changed board too; the button shows
    // the new state at once.
    refresh();
}
