#include "messages/tab/ZAVOMainMessageViewCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOCountBadge.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

#include <charconv>

namespace {

int32_t countOf(const std::string& text)
{
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

} // namespace

ZAVOMainMessageViewCell::ZAVOMainMessageViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double width = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::whiteColor());
    contentView().setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_cellImgView = ui::View::make<ui::ImageView>(ui::Rect { 15, 12.5, 30, 30 });
    m_cellImgView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_cellImgView);

    m_titleLabel = ui::View::make<ui::Label>(ui::Rect { 60, 12.5, 180, 20 });
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    m_titleLabel->setTextColor(ui::Color::black());
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    contentView().addSubview(m_titleLabel);

    m_lineView = ui::View::make<ui::View>(ui::Rect { m_titleLabel->left(), 49.5, width, 0.5 });
    m_lineView->setBackgroundColor(ZAVOColor::lightGrey());
    m_lineView->setHidden(true);
    contentView().addSubview(m_lineView);

    m_gotoImgView = ui::View::make<ui::ImageView>();
    auto arrow = ui::Image::imageNamed("右边箭头");
    m_gotoImgView->setImage(arrow);
    m_gotoImgView->setSize(arrow ? arrow->size() : ui::Size { 0, 0 });
    m_gotoImgView->setRight(width - 15);
    m_gotoImgView->setCenterY(kHeight / 2);
    contentView().addSubview(m_gotoImgView);

    m_countBadge = ZAVOCountBadge::badgeWithCount(0);
    m_countBadge->countBackgroundView()->setImage(ui::Image::imageNamed("大角标"));
    m_countBadge->countLabel()->setFont(ui::Font::systemFontOfSize(11));
    m_countBadge->setTop(m_titleLabel->top());
    m_countBadge->setRight(m_gotoImgView->left() - 10);
    contentView().addSubview(m_countBadge);
}

ZAVOMainMessageViewCell::~ZAVOMainMessageViewCell() = default;

void ZAVOMainMessageViewCell::setInfoDic(InfoDic info)
{
    m_infoDic = std::move(info);
    refresh();
}

void ZAVOMainMessageViewCell::refresh()
{
    m_cellImgView->setImage(ui::Image::imageNamed(m_infoDic.cellImgName));
    m_cellImgView->setCenterY(kHeight / 2);
    m_titleLabel->setText(m_infoDic.title);
    m_titleLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_titleLabel, {}));
    m_titleLabel->setCenterY(kHeight / 2);

    int32_t count = countOf(m_infoDic.count);
    if (count != 0) {
        m_countBadge->setCount(count, { 18, 18 });
        m_countBadge->setSize({ 18, 18 });
        m_countBadge->setTop(m_titleLabel->top());
        m_countBadge->setRight(m_gotoImgView->left() - 10);
        m_countBadge->setHidden(false);
    } else {
        m_countBadge->setHidden(true);
    }
}
