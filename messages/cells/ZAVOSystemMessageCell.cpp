/*
 * Lays out the bubble row once in the constructor, then on each refresh changes only texts,
 * heights and vertical places. Row height and drawn text height both come from heightForContent,
 * which measures with a label styled by the same function as the visible one. A change to the text
 * style, the shown text or the spacing therefore has to reach both the measuring and the drawing.
 */
#include "messages/cells/ZAVOSystemMessageCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/messages/Message.h"

using namespace ZAVOMessageRowSupport;

namespace {

// Shared by the visible label and the measuring label; a font or wrapping set on just one of them
// would make the measured height wrong for the drawn text.
void styleSystemLabel(ui::Label& label)
{
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    label.setBackgroundColor(ui::Color::clear());
    label.setFont(ui::Font::systemFontOfSize(15));
    label.setTextColor(ZAVOColor::darkGrey());
}

} // namespace

ZAVOSystemMessageCell::ZAVOSystemMessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double width = ZAVOScreen::width();
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_avatarView = ui::View::make<ui::ImageView>(ui::Rect { 10, 40, 40, 40 });
    m_avatarView->setImage(ui::Image::imageNamed("sharelogo"));
    m_avatarView->setCornerRadius(20);
    m_avatarView->setClipsToBounds(true);
    contentView().addSubview(m_avatarView);

    m_twoDotView = ui::View::make<ui::ImageView>(ui::Rect { 50, 40, 20, 20 });
    m_twoDotView->setImage(ui::Image::imageNamed("两点"));
    contentView().addSubview(m_twoDotView);

    m_msgBgImageView = ui::View::make<ui::View>(ui::Rect { 70, 40, width - 105, 50 });
    m_msgBgImageView->setBackgroundColor(ui::Color::whiteColor());
    m_msgBgImageView->setCornerRadius(10);
    m_msgBgImageView->setClipsToBounds(true);
    contentView().addSubview(m_msgBgImageView);

    // The label lies 15 inside the bubble's left edge and 10 inside its right. On a screen 320
    // wide it is 190 wide, equal to kMeasuredWidth.
    m_messageLabel = ui::View::make<ui::Label>(ui::Rect { 85, 40, width - 130, 50 });
    styleSystemLabel(*m_messageLabel);
    contentView().addSubview(m_messageLabel);

    m_messageTimeLabel = UILabelZAVOAdditions::nameLabelWithFrame({ width / 2, 10, 150, 20 });
    m_messageTimeLabel->setTextAlignment(ui::TextAlignment::Center);
    m_messageTimeLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    m_messageTimeLabel->setFont(ui::Font::systemFontOfSize(10));
    contentView().addSubview(m_messageTimeLabel);
}

ZAVOSystemMessageCell::~ZAVOSystemMessageCell() = default;

double ZAVOSystemMessageCell::heightForContent(const std::string& text)
{
    if (text.empty())
        return 0;
    // One label is made at the first non-empty text and reused by later calls, so measuring must
    // stay on one thread.
    static std::shared_ptr<ui::Label> measure;
    if (!measure) {
        measure = ui::View::make<ui::Label>();
        styleSystemLabel(*measure);
    }
    measure->setText(shownText(text));
    return measure->sizeThatFits({ kMeasuredWidth, 0 }).height;
}

double ZAVOSystemMessageCell::heightForModel(const platform::store::ObjectPtr& model)
{
    // A null model or one of another class measures as empty text and gets a row of 80.
    auto message = std::dynamic_pointer_cast<Message>(model);
    return heightForContent(message ? message->contentObject() : std::string()) + 80;
}

void ZAVOSystemMessageCell::refresh()
{
    auto message = std::dynamic_pointer_cast<Message>(model());
    if (!message)
        return;
    const double width = ZAVOScreen::width();
    std::string text = message->contentObject();
    m_messageLabel->setText(shownText(text));
    m_messageLabel->setHeight(heightForContent(text));

    m_messageTimeLabel->setText(shortRelativeText(dateOfMilliseconds(message->timestamp())));
    m_messageTimeLabel->setCenterX(width / 2);

    // The bubble needs the label's new height, and the label is centred on the finished bubble, so
    // this order matters. Text 20 high gives a bubble from 37 to 87 in a row of 100.
    m_msgBgImageView->setTop(m_messageTimeLabel->bottom() + 7);
    m_msgBgImageView->setHeight(m_messageLabel->height() + 30);
    m_messageLabel->setCenterY(m_msgBgImageView->centerY());
}
