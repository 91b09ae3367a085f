/*
 * Lays out one photo row from a stored item and reports its taps. The number and the pencil are
 * centred in a 45 point band on the left; the picture area and the description start at its right
 * edge. The setters store values without redrawing, so refresh() has to run after them. Taps call
 * the composer's block, if set, and leave the item as it is. heightForContent measures the
 * description the way refresh() does, so a row's height can be had without a cell.
 */
#include "community/compose/ZAVOSendTopicAddPhotoTableCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

#include <algorithm>

namespace {

constexpr double kBand = 45;
// Shared by the tap area and the picture, so the picture covers the area exactly. It ends at 15 +
// 120 = 135, 20 above the description.
const ui::Rect kPictureArea { 45, 15, 160, 120 };

ui::Font descFont() { return ui::Font::fontWithName("HiraginoSansGB-W3", 14); }

// 45 for the band and 15 free on the right: a 320 point screen leaves 260.
double descWidth() { return ui::Screen::main().bounds().width() - 60; }

} // namespace

ZAVOSendTopicAddPhotoTableCell::ZAVOSendTopicAddPhotoTableCell()
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());

    m_indexLabel = ui::View::make<ui::Label>();
    m_indexLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 17));
    m_indexLabel->setTextColor(ui::Color::black());
    m_indexLabel->setTextAlignment(ui::TextAlignment::Center);
    m_indexLabel->setNumberOfLines(1);
    content.addSubview(m_indexLabel);

    m_photoContentView = ui::View::make<ui::View>(kPictureArea);
    m_photoContentView->setBackgroundColor(ui::Color::white(244 / 255.0));
    m_photoContentView->setUserInteractionEnabled(true);
    m_photoContentView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { addPhotoAction(); }));
    m_addPhotoImgView = ui::View::make<ui::ImageView>();
    m_addPhotoImgView->setImage(ui::Image::imageNamed("发帖添加图片"));
    m_addPhotoImgView->sizeToFit();
    m_addPhotoImgView->setCenter({ kPictureArea.width() / 2, kPictureArea.height() / 2 });
    m_photoContentView->addSubview(m_addPhotoImgView);
    content.addSubview(m_photoContentView);

    // Above the area; taps go through it to the area.
    m_descImgView = ui::View::make<ui::ImageView>(kPictureArea);
    // Filling keeps the proportions and overflows the area: a 640 x 960 picture is drawn 160 x
    // 240. Without the clipping it would run over the description.
    m_descImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_descImgView->setClipsToBounds(true);
    m_descImgView->setUserInteractionEnabled(false);

    m_explainLabel = ui::View::make<ui::Label>();
    m_explainLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_explainLabel->setTextColor(ZAVOColor::purpleGrey());
    m_explainLabel->setNumberOfLines(0);
    m_explainLabel->setOrigin({ 215, 15 });
    content.addSubview(m_explainLabel);

    m_addDescButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_addDescButton->setImage(ui::Image::imageNamed("topic_add_word"));
    m_addDescButton->sizeToFit();
    m_addDescButton->setCenterX(kBand / 2);
    m_addDescButton->setTop(155);
    m_addDescButton->addAction([this](ui::Control&) { addDescAcction(); }, ui::ControlEvent::TouchUpInside);
    content.addSubview(m_addDescButton);

    m_descLabel = ui::View::make<ui::Label>();
    m_descLabel->setFont(descFont());
    m_descLabel->setTextColor(ui::Color::black());
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setUserInteractionEnabled(true);
    m_descLabel->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { addDescAcction(); }));
    content.addSubview(m_descLabel);
}

std::string ZAVOSendTopicAddPhotoTableCell::hintText(int index)
{
    std::string text = kHintFormat;
    // Row 0 gives 8, row 7 gives 1. The format has to keep its "%ld": without it find returns npos
    // and replace throws.
    text.replace(text.find("%ld"), 3, std::to_string(8 - index));
    return text;
}

void ZAVOSendTopicAddPhotoTableCell::refresh()
{
    // The cell may have shown another item before; a picture left in place would cover the add
    // image of an item that has none.
    m_descImgView->removeFromSuperview();
    m_indexLabel->setText(std::to_string(m_cellIndex + 1));
    UILabelZAVOAdditions::setTextWithLineHeight(*m_explainLabel, hintText(m_cellIndex));
    if (m_item.image) {
        m_descImgView->setImage(m_item.image);
        contentView().addSubview(m_descImgView);
    }
    m_descLabel->setText(m_item.desc.value_or(""));

    ui::Size index = m_indexLabel->sizeThatFits({ kBand, 40 });
    m_indexLabel->setFrame({ 0, 15, std::min(index.width, kBand), std::min(index.height, 40.0) });
    m_indexLabel->setCenterX(kBand / 2);
    ui::Size hint = m_explainLabel->sizeThatFits({ 80, UILabelZAVOAdditions::kFloatMax });
    m_explainLabel->setFrame({ 215, 15, std::min(hint.width, 80.0), hint.height });
    ui::Size desc = m_descLabel->sizeThatFits({ descWidth(), UILabelZAVOAdditions::kFloatMax });
    m_descLabel->setFrame({ kBand, 155, std::min(desc.width, descWidth()), desc.height });
}

double ZAVOSendTopicAddPhotoTableCell::heightForContent(const Item& item)
{
    // Font, line count and width have to match m_descLabel, or the row's height no longer fits the
    // text refresh() lays out.
    auto label = ui::View::make<ui::Label>();
    label->setFont(descFont());
    label->setNumberOfLines(0);
    label->setText(item.desc.value_or(""));
    double height = label->sizeThatFits({ descWidth(), UILabelZAVOAdditions::kFloatMax }).height;
    // The text starts at 155, so 180 leaves 25 points under it: 50 points of text make a row of
    // 230. Shorter texts than 20 share the 200 that the sum gives at exactly 20.
    return height < 20 ? 200 : height + 180;
}

void ZAVOSendTopicAddPhotoTableCell::addPhotoAction()
{
    if (m_addPhotoBlock)
        m_addPhotoBlock();
}

void ZAVOSendTopicAddPhotoTableCell::addDescAcction()
{
    if (m_addDescBlock)
        m_addDescBlock();
}
