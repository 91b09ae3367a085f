/*
 * Lays out an article card once, in the constructor, with frames worked out from the screen width;
 * refresh() later only fills in the texts and the picture. Each view is placed from the one before
 * it, so the order of construction matters: the title fixes the reader count and the picture, and
 * the picture fixes the summary.
 */
#include "knowledge/ZAVOKnowLedgeTableCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/text/Font.h"
#include "service/knowledge/Article.h"

namespace {

constexpr double kCardLeft = 10;
constexpr double kCardTop = 5;
constexpr double kCardHeight = 234;
// Measured from the card's edge, not the cell's: text starts at 10 + 15 = 25.
constexpr double kInset = 15;

} // namespace

ZAVOKnowLedgeTableCell::ZAVOKnowLedgeTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    // Leaves 10 points on either side: a 320-point screen gives a 300-point card.
    const double cardWidth = ui::Screen::main().bounds().width() - 20;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());

    m_bgImageView = ui::View::make<ui::ImageView>(ui::Rect { kCardLeft, kCardTop, cardWidth, kCardHeight });
    m_bgImageView->setImage(ui::Image::imageNamed("问题背景"));
    contentView().addSubview(m_bgImageView);

    const double left = kCardLeft + kInset;
    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ZAVOFont::w3(16));
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    // The 130 makes room for the reader count. On a 300-point card the title spans 25 to 195, and
    // the count, 100 wide and ending at 295, begins at 195, so the two meet without overlapping at
    // any card width.
    m_titleLabel->setFrame({ left, kCardTop + 10, cardWidth - 130, ZAVOFont::w3(16).lineHeight() });
    contentView().addSubview(m_titleLabel);

    m_readerLabel = ui::View::make<ui::Label>();
    m_readerLabel->setFont(ZAVOFont::w3(10));
    m_readerLabel->setTextColor(ZAVOColor::grey());
    m_readerLabel->setTextAlignment(ui::TextAlignment::Right);
    m_readerLabel->setBackgroundColor(ui::Color::clear());
    // The size comes first, because the next two calls position the label by its right edge and
    // its centre.
    m_readerLabel->setFrame({ 0, 0, 100, ZAVOFont::w3(10).lineHeight() });
    m_readerLabel->setRight(kCardLeft + cardWidth - kInset);
    m_readerLabel->setCenterY(m_titleLabel->centerY());
    contentView().addSubview(m_readerLabel);

    m_photoImageView = ui::View::make<ui::ImageView>(ui::Rect { left, m_titleLabel->bottom() + 8, cardWidth - 60, 135 });
    m_photoImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture of other proportions spill past its frame; clipping keeps it off
    // the title and the summary.
    m_photoImageView->setClipsToBounds(true);
    contentView().addSubview(m_photoImageView);

    m_articleLabel = ui::View::make<ui::Label>();
    m_articleLabel->setFont(ZAVOFont::w3(12));
    m_articleLabel->setTextColor(ui::Color::black());
    m_articleLabel->setNumberOfLines(2);
    m_articleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_articleLabel->setBackgroundColor(ui::Color::clear());
    // Two line heights, to match the two-line limit above.
    m_articleLabel->setFrame({ left, m_photoImageView->bottom() + 9, cardWidth - 60, 2 * ZAVOFont::w3(12).lineHeight() });
    contentView().addSubview(m_articleLabel);
}

std::string ZAVOKnowLedgeTableCell::readerText(int64_t count)
{
    return std::to_string(count) + "人阅读";
}

void ZAVOKnowLedgeTableCell::refresh()
{
    // With a model that is absent or not an Article, the cell keeps whatever it showed before.
    auto article = std::dynamic_pointer_cast<Article>(model());
    if (!article)
        return;
    m_titleLabel->setText(article->title());
    m_readerLabel->setText(readerText(article->count()));
    ui::ImageLoader::setImage(m_photoImageView, article->picUrl(), ui::Image::imageNamed("图片默认"));
    m_articleLabel->setText(article->summaryTxt());
}
