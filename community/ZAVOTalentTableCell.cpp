/*
 * Lays the row out once in the constructor and fills it in refresh, which reads the model as an
 * Account. Each refresh sets every shown value, with a neutral one when the model is no account,
 * so a reused row keeps nothing of the last user.
 */
#include "community/ZAVOTalentTableCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"

namespace {

constexpr double kTalentAvatarSide = 35;
// Must stay equal to what heightForModel returns, or the avatar and the name sit off the row's
// middle.
constexpr double kTalentCellHeight = 65;

} // namespace

ZAVOTalentTableCell::ZAVOTalentTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    m_avaterView = ui::View::make<ZAVOAvatarView>(
        ui::Rect { 15, (kTalentCellHeight - kTalentAvatarSide) / 2, kTalentAvatarSide, kTalentAvatarSide }, std::nullopt,
        false, false, 0);
    contentView().addSubview(m_avaterView);
    // From 15 after the avatar to 15 before the screen's edge: at width 320 it starts at 65 and is
    // 240 wide.
    m_nameLabel = UILabelZAVOAdditions::nameLabelWithFrame(
        { m_avaterView->right() + 15, 0, ui::Screen::main().bounds().width() - m_avaterView->right() - 30, 20 });
    m_nameLabel->setCenterY(kTalentCellHeight / 2);
    contentView().addSubview(m_nameLabel);
}

ZAVOTalentTableCell::~ZAVOTalentTableCell() { setModel(nullptr); }

void ZAVOTalentTableCell::refresh()
{
    auto user = std::dynamic_pointer_cast<Account>(model());
    m_avaterView->setImageUrlString(user ? user->profileImageOptional() : std::nullopt);
    m_avaterView->setIsConsultant(user && user->isCounsellor());
    m_avaterView->setUid(user ? user->uid() : 0);
    m_nameLabel->setText(user ? user->nickname() : std::string());
    m_nameLabel->setTextColor(user && user->isSystemUser() ? ZAVOColor::red() : ui::Color::black());
}
