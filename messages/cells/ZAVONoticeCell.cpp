/*
 * Builds the views of a notice row once, then fills and places them at each refresh. The
 * constructor fixes fonts, colours and the prefix; refresh asks the subclass's noticeOf for the
 * person, text and time and sets what depends on them. The order there matters: the time and the
 * badge get their sizes first because they limit the name, and the name's size in turn decides
 * where the answer, the badge and the top of the time go.
 */
#include "messages/cells/ZAVONoticeCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"

using namespace ZAVOMessageRowSupport;

namespace {

std::shared_ptr<ui::Label> oneLineLabel(double size, const ui::Color& colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ZAVOFont::w3(size));
    label->setTextColor(colour);
    label->setNumberOfLines(1);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace

ZAVONoticeCell::ZAVONoticeCell(std::string prefix, ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
    , m_prefix(std::move(prefix))
{
    contentView().setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_backView = makeCardView();
    m_backView->setHeight(kHeight - 5);
    contentView().addSubview(m_backView);

    m_avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 15, (kHeight - 40) / 2, 40, 40 }, std::nullopt, false, false, 0);
    contentView().addSubview(m_avatarView);
    m_nameLabel = oneLineLabel(14, ui::Color::black());
    contentView().addSubview(m_nameLabel);
    m_levelImgView = ui::View::make<ui::ImageView>();
    contentView().addSubview(m_levelImgView);
    m_contentLabel = oneLineLabel(14, ZAVOColor::purpleGrey());
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_contentLabel->setText(m_prefix);
    contentView().addSubview(m_contentLabel);
    m_timeLabel = oneLineLabel(12, ZAVOColor::purpleGrey());
    contentView().addSubview(m_timeLabel);
}

double ZAVONoticeCell::heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

// With no notice the views keep what they last showed. A notice without a person still gives a
// row: no image, uid 0 and an empty name.
void ZAVONoticeCell::refresh()
{
    auto notice = noticeOf(model());
    if (!notice)
        return;
    const double width = ZAVOScreen::width();
    // The raw pointer stays valid because notice holds its shared_ptr until the method ends.
    const Account* person = notice->person.get();

    m_backView->setFrame({ 5, 5, width - 10, kHeight - 5 });
    m_avatarView->setImageUrlString(person ? std::optional(person->profileImage()) : std::nullopt);
    m_avatarView->setIsConsultant(person && person->isCounsellor());
    m_avatarView->setUid(person ? person->uid() : 0);
    m_avatarView->setFrame({ 15, (kHeight - 40) / 2, 40, 40 });

    // The time first: the name is cut where its badge would reach it.
    m_timeLabel->setText(shortRelativeText(notice->postTime));
    m_timeLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_timeLabel, {}));
    m_timeLabel->setRight(width - 15);

    m_nameLabel->setText(person ? person->nickname() : std::string());
    m_nameLabel->setTextColor(nameColour(person));
    setLevelBadge(*m_levelImgView, person);
    const double nameLeft = m_avatarView->right() + 15;
    // At width 375 a time 40 wide starts at 320; with a badge 20 wide and nameLeft at 70 the name
    // gets 320 - 5 - 20 - 5 - 70 = 220. The floor of 0 covers a row too narrow for a name.
    const double nameRoom = std::max(0.0, m_timeLabel->left() - 5 - m_levelImgView->width() - 5 - nameLeft);
    m_nameLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_nameLabel, { nameRoom, 100 }));
    m_nameLabel->setWidth(std::min(m_nameLabel->width(), nameRoom));

    m_contentLabel->setText(m_prefix + shownText(notice->answerContent));
    ui::Size content = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_contentLabel, { width - 180, 15 });
    m_contentLabel->setSize({ std::min(content.width, width - 180), std::min(content.height, 15.0) });

    const double nameHeight = m_nameLabel->height();
    m_nameLabel->setOrigin({ nameLeft, (kHeight - nameHeight - m_contentLabel->height()) / 2 });
    m_contentLabel->setOrigin({ m_nameLabel->left(), m_nameLabel->bottom() + 5 });

    m_levelImgView->setLeft(m_nameLabel->right() + 5);
    // A name without height offers no line to sit on, so the badge hangs from the avatar instead:
    // its top is 15, which puts the badge's bottom at 30.
    if (nameHeight > 0)
        m_levelImgView->setBottom(m_nameLabel->bottom() - 1);
    else
        m_levelImgView->setBottom(m_avatarView->top() + 15);

    // Comes last because it reads the final place of the badge, which the time follows when the
    // name is at most 10 high.
    m_timeLabel->setTop((nameHeight <= 10 ? m_levelImgView->top() : m_nameLabel->top()) + 3);
}
