/*
 * Builds the button and the separator once, in the constructor, and rebuilds the avatar view at
 * each refresh(). The setters for list type and status only store their values, so they show at
 * the next refresh(); set them, the model and the follow block before calling it.
 */
#include "account/lists/ZAVOFollowTableCell.h"

#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"

ZAVOFollowTableCell::ZAVOFollowTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    double width = ui::Screen::main().bounds().width();
    m_followButton = ZAVOFollowButton::make();
    // In from the screen's edge: the picture's border runs to its own edge.
    m_followButton->setFrame({ width - ZAVOFollowButton::kSide - ZAVOFollowButton::kEdgeInset, kHeight / 2 - ZAVOFollowButton::kSide / 2,
        ZAVOFollowButton::kSide, ZAVOFollowButton::kSide });
    m_followButton->setHidden(true);
    contentView().addSubview(m_followButton);
    m_lineView = UIViewZAVOAddition::ZAVOLineView();
    // The line fills the last half point of the row, from 64.5 to 65.
    m_lineView->setFrame({ 0, kHeight - 0.5, width, 0.5 });
    contentView().addSubview(m_lineView);
}

void ZAVOFollowTableCell::setFollowBlock(std::function<void()> block)
{
    m_followBlock = std::move(block);
    // Without clearing, a reused cell would run the blocks of earlier rows as well on one tap.
    m_followButton->removeAllActions();
    if (m_followBlock)
        m_followButton->addAction([block = m_followBlock](ui::Control&) { block(); }, ui::ControlEvent::TouchUpInside);
}

ZAVOAvatarNameTimeView* ZAVOFollowTableCell::avatarView() const
{
    return dynamic_cast<ZAVOAvatarNameTimeView*>(const_cast<ZAVOFollowTableCell*>(this)->contentView().viewWithTag(kAvatarTag));
}

void ZAVOFollowTableCell::refresh()
{
    // The avatar view is found by its tag alone, so the old one has to go before another is added,
    // or the two would lie on top of each other.
    if (auto old = contentView().viewWithTag(kAvatarTag))
        old->removeFromSuperview();
    auto account = std::dynamic_pointer_cast<Account>(model());
    if (account) {
        auto avatar = ui::View::make<ZAVOAvatarNameTimeView>(account, account->relativeBirthday());
        avatar->setLeft(15);
        avatar->setTop(kHeight / 2 - avatar->height() / 2);
        avatar->setTag(kAvatarTag);
        // Index 0 puts it beneath the button and the separator.
        contentView().insertSubview(avatar, 0);
    }
    if (!m_followBlock) {
        m_followButton->setHidden(true);
        return;
    }
    // On the fans list a one-way fan is someone one does not follow back.
    int32_t shown = m_status;
    // A fans row with status 1 is passed on as 0 and one with 2 stays 2; the follow list passes
    // its status unchanged.
    if (m_followType == kFansList)
        shown = m_status == 2 ? 2 : 0;
    ZAVOFollowButton::applyStatus(*m_followButton, shown);
    m_followButton->setHidden(false);
}
