/*
 * Draws a Fans record as one conversation row, seen from the side of the other party. The
 * constructor creates the views with their fixed styles and gives the avatar and the unread dot
 * their lasting places. refresh then works in order: time size, badge, name width, and last the
 * parts placed from the name's frame. Whether the dot shows is not read from the model but looked
 * up by the other party's uid at each refresh.
 */
#include "messages/cells/ZAVOPrivateMessageCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/messages/ZAVOUnreadConversations.h"

#include <algorithm>

using namespace ZAVOMessageRowSupport;

namespace {
// Where the name and the last message start, and the gap between parts.
constexpr double kConversationTextLeft = 60;
constexpr double kConversationGap = 5;
} // namespace

ZAVOPrivateMessageCell::ZAVOPrivateMessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_backView = makeCardView();
    m_backView->setHeight(kHeight - 5);
    contentView().addSubview(m_backView);

    m_avatarImgView = ui::View::make<ZAVOAvatarView>(ui::Rect { 10, 15, 40, 40 }, std::nullopt, false, false, 0);
    contentView().addSubview(m_avatarImgView);

    // The avatar's right edge is 50 and its top 15, so the dot lies at 43, 12 over the corner;
    // radius 5 on a 10 point square makes it a circle. Being added after the avatar, it is drawn
    // on top.
    m_unreadDot = ui::View::make<ui::View>(ui::Rect { m_avatarImgView->right() - 7, m_avatarImgView->top() - 3, 10, 10 });
    m_unreadDot->setBackgroundColor(ZAVOColor::red());
    m_unreadDot->setCornerRadius(5);
    m_unreadDot->setHidden(true);
    contentView().addSubview(m_unreadDot);

    m_nameLabel = ui::View::make<ui::Label>(ui::Rect { 60, m_avatarImgView->top() + 2, 0, 0 });
    m_nameLabel->setFont(ZAVOFont::w3(14));
    m_nameLabel->setTextColor(ui::Color::black());
    m_nameLabel->setNumberOfLines(1);
    m_nameLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_nameLabel);

    m_levelImgView = ui::View::make<ui::ImageView>();
    contentView().addSubview(m_levelImgView);

    m_timeLabel = ui::View::make<ui::Label>();
    m_timeLabel->setFont(ZAVOFont::w3(11));
    m_timeLabel->setTextColor(ZAVOColor::grey());
    m_timeLabel->setNumberOfLines(1);
    m_timeLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_timeLabel);

    m_contentLabel = ui::View::make<MLLinkLabel>(ui::Rect { 60, 0, 0, 0 });
    styleLinkLabel(*m_contentLabel);
    m_contentLabel->setFont(ZAVOFont::w3(12));
    m_contentLabel->setTextColor(ZAVOColor::purpleGrey());
    m_contentLabel->setNumberOfLines(1);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_contentLabel->setAllowLinkArray(std::vector<std::string> { ZAVOReplyView::kNoHost });
    contentView().addSubview(m_contentLabel);
}

ZAVOPrivateMessageCell::~ZAVOPrivateMessageCell() = default;

double ZAVOPrivateMessageCell::heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

// A model that is null or not a Fans leaves the row as it was. Without another party the row is
// still drawn, with no image, uid 0, the blank name and the dot hidden.
void ZAVOPrivateMessageCell::refresh()
{
    auto fans = std::dynamic_pointer_cast<Fans>(model());
    if (!fans)
        return;
    const double width = ZAVOScreen::width();
    m_backView->setFrame({ 5, 5, width - 10, kHeight - 5 });

    auto other = otherParty(*fans);
    m_avatarImgView->setImageUrlString(other ? std::optional(other->profileImage()) : std::nullopt);
    m_avatarImgView->setIsConsultant(other && other->isCounsellor());
    m_avatarImgView->setUid(other ? other->uid() : 0);
    m_unreadDot->setHidden(!other || !ZAVOUnreadConversations::isUnread(other->uid()));

    // The time first: the name is cut where it would reach the badge's
    // place before the time.
    m_timeLabel->setText(shortRelativeText(dateOfMilliseconds(fans->lastMessageTime())));
    ui::Size timeSize = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_timeLabel, { 100, 50 });
    m_timeLabel->setSize({ std::min(timeSize.width, 100.0), std::min(timeSize.height, 50.0) });
    m_timeLabel->setRight(width - 15);

    std::string name = other ? other->nickname() : std::string();
    // The blanks give the label some text to measure, which matters because the badge, the time
    // and the last mail are placed from the name's frame.
    m_nameLabel->setText(name.empty() ? kNoName : name);
    m_nameLabel->setTextColor(nameColour(other.get()));
    setLevelBadge(*m_levelImgView, other.get());
    // With the time's left edge at 320 and a badge 20 wide, 320 - 5 - 20 - 5 - 60 = 230 is cut to
    // 120. With the edge at 205 and a badge 30 wide the result is 105, and a negative result
    // becomes 0.
    const double nameRoom = std::clamp(m_timeLabel->left() - kConversationGap - m_levelImgView->width() - kConversationGap - kConversationTextLeft, 0.0, 120.0);
    ui::Size nameSize = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_nameLabel, { nameRoom, 100 });
    m_nameLabel->setFrame({ kConversationTextLeft, m_avatarImgView->top() + 2, std::min(nameSize.width, nameRoom), std::min(nameSize.height, 100.0) });

    m_levelImgView->setOrigin({ m_nameLabel->right() + kConversationGap, m_nameLabel->top() + 2 });
    // A name 17 high from top 17 ends at 34, so the time starts at 27 and the last mail at 39.
    m_timeLabel->setTop(m_nameLabel->bottom() - 7);

    m_contentLabel->setText(shownText(fans->lastMessageContent()));
    // Ends before the time, which reaches down beside it.
    const double contentWidth = std::max(0.0, m_timeLabel->left() - kConversationGap - kConversationTextLeft);
    // The fit supplies just the height; the label keeps the full width, such as 320 - 5 - 60 =
    // 255, and longer text is cut at its tail.
    ui::Size fitted = m_contentLabel->sizeThatFits({ contentWidth, 0 });
    m_contentLabel->setFrame({ kConversationTextLeft, m_nameLabel->bottom() + 5, contentWidth, fitted.height });
}
