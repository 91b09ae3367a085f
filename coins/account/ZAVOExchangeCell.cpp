/*
 * Shows one coin payment as a table row: the amount with its unit left of a dashed divider, the
 * status and time to the right. The constructor creates the subviews once; setCoinsPay stores a
 * record, and refresh copies it into the labels and requests a layout. layoutSubviews then
 * measures the texts and places each part from the one before it, so the order of its steps
 * matters.
 */
#include "coins/account/ZAVOExchangeCell.h"

#include "coins/ZAVOCoinsPalette.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace {

constexpr double kHeight = 75;
constexpr double kDashX = 95;

std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, const ui::Color& colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

ui::Color red() { return ZAVOColor::coral(); }
using ZAVOCoinsPalette::grey;

} // namespace

ZAVOExchangeCell::ZAVOExchangeCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
    , m_dateFormatter("yyyy.MM.dd HH:mm:ss")
{
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    m_incomeLabel = makeLabel(ui::Font::boldSystemFontOfSize(16), red());
    m_flagLabel = makeLabel(ui::Font::systemFontOfSize(10), red());
    m_statusLabel = makeLabel(ui::Font::systemFontOfSize(14), ui::Color::white(51 / 255.0));
    m_dateLabel = makeLabel(ui::Font::systemFontOfSize(12), grey());
    m_descLabel = makeLabel(ui::Font::systemFontOfSize(12), grey());
    m_descLabel->setText("兑换");
    m_uprightImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed(kDashImageName));
    m_lineView = ui::View::make<ui::View>();
    m_lineView->setBackgroundColor(ui::Color::white(230 / 255.0));
    m_leftLineView = ui::View::make<ui::View>();
    m_leftLineView->setBackgroundColor(ui::Color::white(230 / 255.0));
    // The list type is spelled out because labels, image view and plain views have different
    // pointer types, from which no common type would be deduced.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { m_incomeLabel, m_flagLabel, m_statusLabel,
             m_dateLabel, m_descLabel, m_uprightImgView, m_lineView, m_leftLineView })
        content.addSubview(view);
}

ZAVOExchangeCell::~ZAVOExchangeCell() = default;

double ZAVOExchangeCell::heightForCoinsPay(const ZCoinsPay*) { return kHeight; }

void ZAVOExchangeCell::setCoinsPay(std::shared_ptr<ZCoinsPay> coinsPay)
{
    m_coinsPay = std::move(coinsPay);
    refresh();
}

void ZAVOExchangeCell::refresh()
{
    // Without a record the labels keep their present content and no layout is requested.
    if (!m_coinsPay)
        return;
    m_incomeLabel->setText(std::to_string(m_coinsPay->payAmount()));
    m_flagLabel->setText(m_coinsPay->payType() == ZCoinsPay::kCashOut ? "集分宝" : "金币");
    // A cell can be reused for another record, so each visible case sets hidden, text and colour
    // anew; a row that was hidden or green would otherwise carry that over. Values other than 0, 1
    // and -1 hide the label.
    switch (m_coinsPay->payStatus()) {
    case 0:
        m_statusLabel->setHidden(false);
        m_statusLabel->setText("审核中...");
        m_statusLabel->setTextColor(ui::Color::rgb(87, 199, 108));
        break;
    case 1:
    case -1:
        m_statusLabel->setHidden(false);
        m_statusLabel->setText(m_coinsPay->payStatus() == 1 ? "兑换成功" : "兑换失败");
        m_statusLabel->setTextColor(ui::Color::white(51 / 255.0));
        break;
    default:
        m_statusLabel->setHidden(true);
        break;
    }
    auto date = m_coinsPay->createTime();
    m_dateLabel->setText(date ? m_dateFormatter.stringFromDate(*date) : std::string());
    // The frames depend on the text sizes, so new text needs a new layout pass.
    setNeedsLayout();
}

void ZAVOExchangeCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    // Without the image a 1 x 50 size stands in, which puts the divider at y = 12.5 and its right
    // edge at 96.
    ui::Size dash = m_uprightImgView->image() ? m_uprightImgView->image()->size() : ui::Size { 1, 50 };
    m_uprightImgView->setFrame({ kDashX, (kHeight - dash.height) / 2, dash.width, dash.height });

    // The amount and its unit, centred together in the left part.
    const double leftWidth = m_uprightImgView->right();
    ui::Size amount = m_incomeLabel->sizeThatFits({ 0, 0 });
    ui::Size unit = m_flagLabel->sizeThatFits({ 0, 0 });
    // With the divider ending at 96, an amount 40 wide and a unit 20 wide start at x = 18. Texts
    // wider than the left part start at 0 rather than at a negative x.
    double x = std::max(0.0, (leftWidth - amount.width - unit.width) / 2);
    m_incomeLabel->setFrame({ x, (kHeight - amount.height) / 2, amount.width, amount.height });
    // The smaller unit text ends 3 points above the amount label's bottom, not level with it: for
    // an amount ending at 47.5, the unit ends at 44.5.
    m_flagLabel->setFrame({ m_incomeLabel->right(), m_incomeLabel->bottom() - 3 - unit.height, unit.width, unit.height });

    const double right = m_uprightImgView->right() + 20;
    ui::Size status = m_statusLabel->sizeThatFits({ 0, 0 });
    // The status is cut to leave 20 free at the right edge: in a 320-wide row with right at 116,
    // at most 184. It is placed even while hidden, since the date line hangs from its bottom.
    m_statusLabel->setFrame({ right, 20, std::min(status.width, width - right - 20), status.height });
    ui::Size date = m_dateLabel->sizeThatFits({ 0, 0 });
    m_dateLabel->setFrame({ right, m_statusLabel->bottom() + 5, date.width, date.height });
    ui::Size desc = m_descLabel->sizeThatFits({ 0, 0 });
    m_descLabel->setFrame({ m_dateLabel->right() + 5, m_dateLabel->top(), desc.width, date.height });

    // Two separators leave a gap under the divider: one runs from 0 to 75, the other from 116 to
    // 300 in that same row.
    m_leftLineView->setFrame({ 0, 74.5, 75, 0.5 });
    m_lineView->setFrame({ right, 74.5, std::max(0.0, width - right - 20), 0.5 });
}
