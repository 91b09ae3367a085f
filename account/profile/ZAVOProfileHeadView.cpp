#include "account/profile/ZAVOProfileHeadView.h"

#include "account/profile/ZAVOProfileStatusLine.h"
#include "account/rank/ZAVORankRows.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "service/account/Account.h"

namespace {

std::shared_ptr<ui::Label> headLabel(double size, ui::Color colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", size));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace

ZAVOProfileHeadView::ZAVOProfileHeadView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ui::Color::white(1));
    m_avatarImgView = ui::View::make<ZAVOAvatarView>(ui::Rect { 0, 0, kAvatarSide, kAvatarSide }, std::nullopt, false, true, 0);
    m_nameLabel = headLabel(16, ui::Color::rgb(85, 85, 85));
    m_locationAndBabyInfoLabel = headLabel(12, ZAVOColor::purpleGrey());
    m_uidLabel = headLabel(12, ZAVOColor::purpleGrey());
    m_rightImgView = ui::View::make<ui::ImageView>();
    m_rightImgView->setImage(ui::Image::imageNamed(kArrowImage));
    if (auto image = m_rightImgView->image())
        m_rightImgView->setFrame({ 0, 0, image->size().width, image->size().height });
    addSubview(m_uidLabel);
    addSubview(m_avatarImgView);
    addSubview(m_locationAndBabyInfoLabel);
    addSubview(m_nameLabel);
    addSubview(m_rightImgView);
    loadData();
}

void ZAVOProfileHeadView::loadData()
{
    m_account = Account::me();
    // A guest has no picture of her own: the one the service hands every
    // guest registration is no face, so she gets the default avatar.
    const bool anonymous = !m_account || m_account->isGuest() != 0 || m_account->uid() == Account::kGuestUid;
    m_avatarImgView->setImageUrlString(anonymous ? std::nullopt : std::optional<std::string>(m_account->profileImage()));
    m_avatarImgView->setIsConsultant(m_account && m_account->isCounsellor());
    m_avatarImgView->setUid(m_account ? m_account->uid() : 0);
    bool guest = Account::isGuestAccount();
    // A guest's row has no name of its own: she is named as the service
    // names guests, and the line under it invites her to log in (a tap on
    // the header opens the login).
    m_uidLabel->setHidden(false);
    m_uidLabel->setText(guest ? std::string(kGuestLoginHint) : "uid: " + std::to_string(m_account ? m_account->uid() : 0));
    std::string name = m_account ? m_account->nickname() : std::string();
    if (guest && name.empty())
        name = ZAVORankRows::kGuestName;
    m_nameLabel->setText(name);
    m_locationAndBabyInfoLabel->setText(m_account ? ZAVOProfileStatusLine::lineForAccount(*m_account) : std::string());
    setNeedsLayout();
}

void ZAVOProfileHeadView::autolayoutSubviews()
{
    double height = bounds().height();
    ui::Rect avatar { 15, (height - kAvatarSide) / 2, kAvatarSide, kAvatarSide };
    m_avatarImgView->setFrame(avatar);
    ui::Size arrow = m_rightImgView->size();
    m_rightImgView->setFrame({ bounds().width() - 15 - arrow.width, avatar.midY() - arrow.height / 2, arrow.width, arrow.height });
    double left = avatar.maxX() + 15;
    // Her lines end before the arrow: a long name is cut there.
    const double room = m_rightImgView->left() - 10 - left;
    m_locationAndBabyInfoLabel->sizeToFit(room);
    ui::Size line = m_locationAndBabyInfoLabel->size();
    m_locationAndBabyInfoLabel->setFrame({ left, avatar.midY() - line.height / 2, line.width, line.height });
    m_nameLabel->sizeToFit(room);
    ui::Size name = m_nameLabel->size();
    m_nameLabel->setFrame({ left, m_locationAndBabyInfoLabel->top() - 5 - name.height, name.width, name.height });
    m_uidLabel->sizeToFit(room);
    ui::Size uid = m_uidLabel->size();
    m_uidLabel->setFrame({ left, m_locationAndBabyInfoLabel->bottom() + 5, uid.width, uid.height });
}
