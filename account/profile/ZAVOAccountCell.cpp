/*
 * Builds a user row once and refills it as the row is reused. The constructor makes and adds the
 * subviews, `refresh` fills them from `m_account` and starts the counter request, and
 * `layoutSubviews` places them by the size of their texts. `setAccount` just stores the pointer,
 * so `refresh` has to follow it before the row shows the new user. `m_levelWidth` carries the
 * badge width from `refresh` to the next layout.
 */
#include "account/profile/ZAVOAccountCell.h"

#include "account/profile/ZAVOFollowCount.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "service/account/Account.h"

ZAVOAccountCell::ZAVOAccountCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_header = ui::View::make<ui::Button>(ui::Rect { 15, 15, 50, 50 });
    m_header->setUserInteractionEnabled(false);
    // The badge sits in the avatar's lower right corner: 51 + 14 = 65, where the avatar ends too
    // (15 + 50). It is added after the avatar below so that it draws on top.
    m_consultantImageView = ui::View::make<ui::ImageView>(ui::Rect { 51, 51, 14, 14 });
    m_nameLabel = ui::View::make<ui::Label>();
    m_nameLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    m_nameLabel->setTextColor(ui::Color::rgb(85, 85, 85));
    m_dscLabel = ui::View::make<ui::Label>();
    m_dscLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_dscLabel->setTextColor(ZAVOColor::purpleGrey());
    m_level = ui::View::make<ui::ImageView>();
    m_followButton = ui::View::make<ui::Button>();
    m_followButton->setHidden(true);
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>> { m_header, m_consultantImageView,
             m_nameLabel, m_dscLabel, m_level, m_followButton })
        contentView().addSubview(view);
}

void ZAVOAccountCell::refresh()
{
    UIButtonZAVOAdditions::setCircleHeader(m_header, m_account ? m_account->profileImage() : std::string());
    // A reused cell may still carry the previous user's badge, so it is cleared before the adviser
    // check.
    m_consultantImageView->setImage(nullptr);
    if (m_account && m_account->isCounsellor())
        m_consultantImageView->setImage(ui::Image::imageNamed("顾问团小"));
    m_nameLabel->setText(m_account ? m_account->nickname() : std::string());
    int level = m_account ? m_account->level() : 0;
    m_level->setImage(ui::Image::imageNamed("lv" + std::to_string(level)));
    m_levelWidth = level < 10 ? 12 : 16;
    if (m_account) {
        int32_t uid = m_account->uid();
        std::weak_ptr<ui::View> weak = weak_from_this();
        ZAVOFollowCount::retrieveWithUid(uid, [weak, uid](const ZAVOFollowCount::Counts& counts) {
            auto self = std::static_pointer_cast<ZAVOAccountCell>(weak.lock());
            // The count belongs to the row asked for, not to a reused cell.
            if (!self || !self->m_account || self->m_account->uid() != uid || !counts.fans.apply || counts.fans.text.empty())
                return;
            self->m_dscLabel->setText(counts.fans.text + "粉丝");
            // The new text has another width, and the label gets its frame from `sizeToFit` in
            // layout.
            self->setNeedsLayout();
        }, {});
    }
    setNeedsLayout();
}

void ZAVOAccountCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    m_nameLabel->sizeToFit();
    m_nameLabel->setFrame({ 80, 20, m_nameLabel->width(), m_nameLabel->height() });
    // Half the badge's height of 12 is taken off, which centres it on the name.
    m_level->setFrame({ m_nameLabel->right() + 5, m_nameLabel->frame().midY() - 6, m_levelWidth, 12 });
    m_dscLabel->sizeToFit();
    m_dscLabel->setFrame({ 80, m_nameLabel->bottom() + 8, m_dscLabel->width(), m_dscLabel->height() });
}
