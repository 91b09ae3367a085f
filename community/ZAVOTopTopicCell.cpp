/*
 * Draws a one-line title and its mark over a white rounded plate. The constructor makes the views
 * without frames, and refresh sets the text, measures it and places the mark from the measured
 * title, so those steps must keep their order.
 */
#include "community/ZAVOTopTopicCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/community/Topic.h"

ZAVOTopTopicCell::ZAVOTopTopicCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    m_backView = ui::View::make();
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    // Added first so that the title and the mark lie over the plate.
    contentView().addSubview(m_backView);

    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::systemFontOfSize(14));
    m_titleLabel->setTextColor(ZAVOColor::darkGrey());
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_titleLabel);

    m_topFlagImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("setTop"));
    m_topFlagImgView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_topFlagImgView);
}

ZAVOTopTopicCell::~ZAVOTopTopicCell() { setModel(nullptr); }

void ZAVOTopTopicCell::refresh()
{
    const double width = ui::Screen::main().bounds().width();
    auto topic = std::dynamic_pointer_cast<Topic>(model());
    m_titleLabel->setText(topic ? topic->title() : std::string());
    // The title starts at 15, so this bound ends it at W − 60 at the latest and leaves the mark
    // room on the plate.
    ui::Size title = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_titleLabel, { width - 75, 20 });
    // A title 17 high gets top 11.5 and so its centre at 20, which the mark then takes over.
    m_titleLabel->setFrame({ 15, ((35 - title.height) + 5) / 2, title.width, title.height });
    m_topFlagImgView->setLeft(m_titleLabel->right() + 10);
    m_topFlagImgView->setCenterY(m_titleLabel->centerY());
    m_backView->setFrame({ 5, 0, width - 10, 35 });
}
