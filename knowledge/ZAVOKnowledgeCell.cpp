/*
 * Builds an article row in two stages. The constructor creates the views once and gives them fixed
 * frames worked out from the screen width and the row height. After that only the contents change:
 * setArticle stores the article as the base cell's model, article() casts that model back, and
 * refresh copies its fields into the views.
 */
#include "knowledge/ZAVOKnowledgeCell.h"

#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/text/Font.h"
#include "service/knowledge/Article.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

namespace {

constexpr double kMargin = 10;
constexpr double kIconSide = 110;

std::shared_ptr<ui::Label> label(double size, const ui::Color& colour, int lines)
{
    auto l = ui::View::make<ui::Label>();
    l->setFont(ZAVOFont::w3(size));
    l->setTextColor(colour);
    l->setNumberOfLines(lines);
    l->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    l->setBackgroundColor(ui::Color::clear());
    return l;
}

} // namespace

ZAVOKnowledgeCell::ZAVOKnowledgeCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    // The width comes from the screen and not from the cell's own bounds, so the frames below suit
    // a row that spans the whole screen.
    const double w = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_imageIcon = ui::View::make<ui::ImageView>(ui::Rect { kMargin, kMargin, kIconSide, kIconSide });
    m_imageIcon->setContentMode(ui::ContentMode::ScaleAspectFill);
    // ScaleAspectFill lets a picture spill over its frame; clipping cuts it to the square and to
    // the rounded corners.
    m_imageIcon->setClipsToBounds(true);
    m_imageIcon->setCornerRadius(4);
    contentView().addSubview(m_imageIcon);

    // The picture ends at 10 + 110 = 120, so the texts start at 130; on a screen 320 wide they get
    // 320 - 130 - 10 = 180.
    const double left = m_imageIcon->right() + kMargin;
    const double width = w - left - kMargin;
    m_titleLabel = label(15, ui::Color::white(0.2), 1);
    m_titleLabel->setFrame({ left, 14, width, ZAVOFont::w3(15).lineHeight() });
    contentView().addSubview(m_titleLabel);

    m_detailLabel = label(12, ZAVOColor::purpleGrey(), 2);
    m_detailLabel->setFrame({ left, m_titleLabel->bottom() + 8, width, 2 * ZAVOFont::w3(12).lineHeight() });
    contentView().addSubview(m_detailLabel);

    m_timeLabel = label(11, ui::Color::white(0.6), 1);
    // Placed from the bottom up: the text ends at 130 - 10 - 6 = 114, which is 6 above the
    // picture's lower edge at 120, whatever the font's line height.
    m_timeLabel->setFrame({ left, kHeight - kMargin - 6 - ZAVOFont::w3(11).lineHeight(), width, ZAVOFont::w3(11).lineHeight() });
    contentView().addSubview(m_timeLabel);

    auto line = UIViewZAVOAddition::ZAVOLineView();
    // The divider starts at the left margin and runs to the right edge, in the last half point of
    // the row.
    line->setFrame({ kMargin, kHeight - 0.5, w - kMargin, 0.5 });
    contentView().addSubview(line);
}

// Null when the model is unset or is not an Article.
std::shared_ptr<Article> ZAVOKnowledgeCell::article() const { return std::dynamic_pointer_cast<Article>(model()); }

void ZAVOKnowledgeCell::setArticle(const std::shared_ptr<Article>& article) { setModel(article); }

void ZAVOKnowledgeCell::refresh()
{
    auto shown = article();
    // Without an article the views keep their present contents.
    if (!shown)
        return;
    m_titleLabel->setText(shown->title());
    ui::ImageLoader::setImage(m_imageIcon, shown->picUrl(), ui::Image::imageNamed("图片默认"));
    m_detailLabel->setText(shown->summaryTxt());
    m_timeLabel->setText(timeText(shown->updateTime()));
}

std::string ZAVOKnowledgeCell::timeText(const std::string& updateTime)
{
    // The service's "yyyy-MM-dd HH:mm:ss" reads as the app's other lists
    // write their times; a text of another form shows as it came.
    auto date = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(updateTime);
    return date ? NSDateZAVOAdditions::shortRelativeDate(*date) : updateTime;
}
