/*
 * Builds the header block once for the width the screen has at construction. Each tile is tied to
 * one of the three block members, and a tap runs whatever block that member holds at that moment.
 * Nothing here lays the tiles out again later.
 */
#include "home/ZAVOHomeHeadView.h"

#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "platform/ui/core/Screen.h"

ZAVOHomeHeadView::ZAVOHomeHeadView()
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kHeight })
{
    setBackgroundColor(ui::Color::clear());
    setClipsToBounds(true);

    // From -64 and 129 high the picture ends at 65, the block's own bottom edge; clipping leaves
    // just its lower 65 visible.
    m_backimageview = ui::View::make<ui::ImageView>(ui::Rect { 0, -64, width(), 129 });
    m_backimageview->setBackgroundColor(ui::Color::clear());
    m_backimageview->setImage(ui::Image::imageNamed(kBackgroundImageName));
    addSubview(m_backimageview);

    m_askQuestionButton = makeTile("问达人", &ZAVOHomeHeadView::m_askQuestionBlock);
    m_askQuestionButton->setOrigin({ 45, 5 });
    m_zavoBoardButton = makeTile("禾禾帮", &ZAVOHomeHeadView::m_zavoBoardBlock);
    m_zavoBoardButton->setTop(5);
    m_zavoBoardButton->setRight(width() - 45);
    m_askDoctorButton = makeTile("问医生", &ZAVOHomeHeadView::m_askDoctorBlock);
    m_askDoctorButton->setOrigin({ (width() - m_askDoctorButton->width()) * 0.5, 5 });
}

std::shared_ptr<ui::Button> ZAVOHomeHeadView::makeTile(const char* name, Block ZAVOHomeHeadView::*block)
{
    auto tile = UIButtonZAVOAdditions::homeTabButtonWithImageName(name, name);
    // Drops any action the factory attached, so a tap runs only the block below.
    tile->removeAllActions();
    // The view outlives its tiles' calls: the tiles are its subviews.
    tile->addAction([this, block](ui::Control&) {
        if (this->*block)
            (this->*block)();
    }, ui::ControlEvent::TouchUpInside);
    addSubview(tile);
    return tile;
}
