/*
 * Draws one mail as a chat bubble and works out its row height without needing a cell. The
 * constructor makes the views once with provisional frames, and refresh fills and places them for
 * the current model, with isMine choosing the side. The static height functions measure with the
 * same style functions, text cut and width that refresh draws with, so a change to one of these
 * must reach both. Within refresh the label is fitted first, since the bubble and the avatar take
 * their places from it.
 */
#include "messages/cells/ZAVOMailDetailCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/messages/Mail.h"

#include <algorithm>
#include <cmath>

using namespace ZAVOMessageRowSupport;

namespace {

// On a screen 375 wide this is 245. A label of theirs starts at 85 and so ends at 330 at the
// latest.
double mailTextWidth() { return ZAVOScreen::width() - 130; }

void styleMessageLabel(MLLinkLabel& label)
{
    // The shared style comes first because it turns line breaks inside links off, which the next
    // setting reverses for mails.
    styleLinkLabel(label);
    // A whole mail is shown, so an address longer than a line breaks
    // rather than running out of its bubble.
    label.setAllowLineBreakInsideLinks(true);
    // Zero lines means no limit, so the label grows with the text.
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
}
void styleTheirs(MLLinkLabel& label)
{
    styleMessageLabel(label);
    label.setFont(ZAVOFont::w3(14));
}
void styleMine(MLLinkLabel& label)
{
    styleMessageLabel(label);
    label.setFont(ZAVOFont::w3(15));
}

} // namespace

ZAVOMailDetailCell::ZAVOMailDetailCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double width = ZAVOScreen::width();
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 10, 45, 40, 40 }, std::nullopt, false, false, 0);
    contentView().addSubview(m_avatarView);

    m_msgBgImageView = ui::View::make<ui::View>(ui::Rect { 70, 40, width - 85, 46 });
    m_msgBgImageView->setBackgroundColor(ui::Color::whiteColor());
    m_msgBgImageView->setCornerRadius(10);
    m_msgBgImageView->setClipsToBounds(true);
    contentView().addSubview(m_msgBgImageView);

    m_messageLabel = ui::View::make<MLLinkLabel>(ui::Rect { 90, 46, mailTextWidth(), 0 });
    styleMine(*m_messageLabel);
    m_messageLabel->setTextColor(ui::Color::whiteColor());
    contentView().addSubview(m_messageLabel);

    m_talkImageView = ui::View::make<ui::ImageView>(ui::Rect { 250, 45, 20, 20 });
    contentView().addSubview(m_talkImageView);

    m_messageTimeLabel = UILabelZAVOAdditions::nameLabelWithFrame({ 300, 10, 100, 20 });
    m_messageTimeLabel->setTextColor(ui::Color::rgb(102, 102, 102));
    m_messageTimeLabel->setFont(ui::Font::systemFontOfSize(10));
    contentView().addSubview(m_messageTimeLabel);
}

ZAVOMailDetailCell::~ZAVOMailDetailCell() = default;

// A model that is no mail, or a mail without a sender, counts as the other person's and is drawn
// on the left.
bool ZAVOMailDetailCell::isMine(const platform::store::ObjectPtr& model)
{
    auto mail = std::dynamic_pointer_cast<Mail>(model);
    auto sender = mail ? mail->fromUser() : nullptr;
    return sender && std::to_string(sender->uid()) == currentUidText();
}

double ZAVOMailDetailCell::heightContent(const std::string& text, bool mine)
{
    // The style function is passed in so that measuring uses the drawing font, 15 pt for mine and
    // 14 pt for theirs. A height of 17.9 becomes 20, one of 53.7 becomes 53.
    double height = MLLinkLabel::heightOfText(mine ? &styleMine : &styleTheirs, shownText(text), mailTextWidth());
    return std::max(20.0, std::floor(height));
}

double ZAVOMailDetailCell::heightForModel(const platform::store::ObjectPtr& model)
{
    auto mail = std::dynamic_pointer_cast<Mail>(model);
    // The label starts at 46 and the bubble ends 7 below it, so 60 leaves about 7 points free
    // under the bubble.
    return heightContent(mail ? mail->content() : std::string(), isMine(model)) + 60;
}

void ZAVOMailDetailCell::refresh()
{
    auto mail = std::dynamic_pointer_cast<Mail>(model());
    if (!mail)
        return;
    const double width = ZAVOScreen::width();
    auto sender = mail->fromUser();
    m_avatarView->setImageUrlString(sender ? std::optional(sender->profileImage()) : std::nullopt);
    m_avatarView->setUid(sender ? sender->uid() : 0);

    // A mail without a sender takes the restricted branch. The style functions called below leave
    // the allow-list alone, so it can be set before them.
    if (sender && sender->isSystemUser())
        m_messageLabel->setAllowLinkArray(std::nullopt);
    else
        m_messageLabel->setAllowLinkArray(ZAVOImageTextManage::linkAllowList());

    const bool mine = isMine(model());
    if (mine) {
        // Style and colour are set on each refresh because a reused cell may last have shown a
        // mail of the other side.
        styleMine(*m_messageLabel);
        m_messageLabel->setTextColor(ui::Color::whiteColor());
    } else {
        styleTheirs(*m_messageLabel);
        m_messageLabel->setTextColor(ui::Color::black());
    }
    m_messageLabel->setText(shownText(mail->content()));
    // The full width is restored before fitting, since an earlier refresh may have shrunk the
    // label to a shorter text.
    m_messageLabel->setFrame({ 0, 46, mailTextWidth(), 0 });
    ui::Size fitted = m_messageLabel->sizeThatFits({ mailTextWidth(), 0 });
    m_messageLabel->setSize({ std::min(fitted.width, mailTextWidth()), fitted.height });

    if (mine) {
        m_avatarView->setLeft(width - 50);
        m_talkImageView->setLeft(width - 70);
        m_talkImageView->setImage(ui::Image::imageNamed("蓝两点"));
        m_msgBgImageView->setBackgroundColor(ui::Color::rgb(94, 202, 241));
        // The right edge stays 85 from the screen's edge: at 375, a label 100 wide starts at 190
        // and ends at 290.
        m_messageLabel->setLeft(width - m_messageLabel->width() - 85);
    } else {
        m_avatarView->setLeft(10);
        m_talkImageView->setLeft(50);
        m_talkImageView->setImage(ui::Image::imageNamed("两点"));
        m_msgBgImageView->setBackgroundColor(ui::Color::whiteColor());
        m_messageLabel->setLeft(85);
    }
    m_avatarView->setTop(m_messageLabel->height() < 40 ? 40 : 45);

    ui::Rect label = m_messageLabel->frame();
    // This needs the label's final frame. For a label 20 high, from 46 to 66, the bubble first
    // spans 36 to 76, and the shift below moves it to 33 to 73.
    m_msgBgImageView->setFrame({ label.x() - 15, label.y() - 10, label.width() + 30, label.height() + 20 });
    m_msgBgImageView->setCenterY(m_messageLabel->centerY() - 3);

    m_messageTimeLabel->setText(shortRelativeText(mail->postTime()));
    ui::Size time = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_messageTimeLabel, { 0, 0 });
    m_messageTimeLabel->setLeft((width - time.width) / 2);
}
