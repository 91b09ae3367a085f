/*
 * Fills and lays out one row of an account ranking, and carries out its follow button. setUp is
 * the way in: it stores what the row shows, installs the follow action and calls refresh. refresh
 * fills the views and also sets the level width and the coin offset, which layoutSubviews reads
 * afterwards to place them. A tap hands the status last drawn to the follow block, and a
 * successful change leads back to refresh, provided the row still shows the same account.
 */
#include "account/rank/ZAVOBaseRankCell.h"

#include "account/lists/ZAVOFollowRelation.h"
#include "account/rank/ZAVORankRows.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIImageViewZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOFollowAction.h"
#include "frame/widgets/ZAVOFollowButton.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"

#include <algorithm>

namespace {

constexpr double kPlaceLeft = 10;
constexpr double kPlaceSide = 30;
constexpr double kHeaderLeft = 48;
constexpr double kHeaderSide = 46;
// 48 + 46 + 10 puts the texts at 104, which is also where the separating line starts.
constexpr double kTextLeft = kHeaderLeft + kHeaderSide + 10;
constexpr double kCoinSide = 12;

std::string decimal(int64_t value)
{
    // A negative count is shown as 0.
    return std::to_string(std::max<int64_t>(value, 0));
}

// The row's faded views keep the alpha of the design (0.01 when out of
// sight) and are hidden as well, so drawing skips them instead of
// compositing an invisible layer for every row and frame.
void fade(ui::View& view, bool shown)
{
    view.setAlpha(shown ? 1 : 0.01);
    view.setHidden(!shown);
}

std::shared_ptr<ui::Label> label(double size, const ui::Color& colour)
{
    auto made = ui::View::make<ui::Label>();
    made->setFont(ui::Font::systemFontOfSize(size));
    made->setTextColor(colour);
    made->setNumberOfLines(1);
    return made;
}

} // namespace

ZAVOBaseRankCell::ZAVOBaseRankCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::whiteColor());
    auto& content = contentView();
    m_rankImageView = ui::View::make<ui::ImageView>(ui::Rect { kPlaceLeft, kHeight / 2 - kPlaceSide / 2, kPlaceSide, kPlaceSide });
    m_rankImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_rankNumberLabel = label(15, ZAVOColor::grey());
    m_rankNumberLabel->setTextAlignment(ui::TextAlignment::Center);
    // Picture and number share one frame because refresh shows just one of them at a time.
    m_rankNumberLabel->setFrame(m_rankImageView->frame());
    m_header = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_header->setFrame({ kHeaderLeft, kHeight / 2 - kHeaderSide / 2, kHeaderSide, kHeaderSide });
    // The button takes no touches itself, so a tap on the avatar is left to the row.
    m_header->setUserInteractionEnabled(false);
    // The avatar is drawn by an image view inside the button, which keeps a
    // scaled copy of the picture instead of scaling it at every frame.
    m_avatarImage = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, kHeaderSide, kHeaderSide });
    m_avatarImage->setUserInteractionEnabled(false);
    m_header->addSubview(m_avatarImage);
    // The crown runs from 78 to 98 across, 4 beyond the avatar's right edge at 94, and starts 6
    // above its top.
    m_royalCrown = ui::View::make<ui::ImageView>(ui::Rect { kHeaderLeft + kHeaderSide - 16, m_header->top() - 6, 20, 14 });
    m_royalCrown->setImage(ui::Image::imageNamed("皇冠"));
    fade(*m_royalCrown, false);
    m_nameLabel = label(15, ZAVOColor::darkGrey());
    m_level = ui::View::make<ui::ImageView>();
    m_consultantImageView = ui::View::make<ui::ImageView>();
    m_coinIcon = ui::View::make<ui::ImageView>();
    m_coinIcon->setImage(ui::Image::imageNamed("金币"));
    // The icon starts out of sight; refresh brings it in for the coin rankings, types 10 and 11.
    m_coinIcon->setAlpha(0);
    m_coinIcon->setHidden(true);
    m_numberLabel = label(13, ZAVOColor::grey());
    m_followButton = ZAVOFollowButton::make();
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { m_rankImageView, m_rankNumberLabel, m_header,
             m_royalCrown, m_nameLabel, m_level, m_consultantImageView, m_coinIcon, m_numberLabel, m_followButton })
        content.addSubview(view);
    auto line = ui::View::make<ui::View>(ui::Rect { kTextLeft, kHeight - 0.5, ui::Screen::main().bounds().width() - kTextLeft, 0.5 });
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    content.addSubview(line);
}

void ZAVOBaseRankCell::setAccount(std::shared_ptr<Account> account)
{
    // The model is set first because the move on the next line leaves the parameter empty.
    setModel(account);
    m_account = std::move(account);
}

void ZAVOBaseRankCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    double width = contentView().width();
    // The button is placed before the texts, since both the name's room and the count's width are
    // measured from its left edge.
    m_followButton->setFrame({ width - ZAVOFollowButton::kSide - 10, kHeight / 2 - ZAVOFollowButton::kSide / 2,
        ZAVOFollowButton::kSide, ZAVOFollowButton::kSide });
    // Keeps space for the widest level picture (16), the adviser badge (14) and 12 for gaps. The
    // longest name is followed by 5 + 16 + 5 + 14 = 40, which leaves 2 of the 42 before the follow
    // button.
    double nameRoom = m_followButton->left() - kTextLeft - 16 - 14 - 12;
    ui::Size name = m_nameLabel->sizeThatFits({ nameRoom, 20 });
    // The width is capped as well, in case the label asks for more than the room it was offered.
    m_nameLabel->setFrame({ kTextLeft, 14, std::min(name.width, nameRoom), 20 });
    m_level->setFrame({ m_nameLabel->right() + 5, m_nameLabel->top() + 4, m_levelWidth, 12 });
    m_consultantImageView->setFrame({ m_level->right() + 5, m_nameLabel->top() + 3, 14, 14 });
    m_coinIcon->setFrame({ kTextLeft, 43, kCoinSide, kCoinSide });
    m_numberLabel->setFrame({ kTextLeft + m_coinLabelLeft, 40, m_followButton->left() - kTextLeft - m_coinLabelLeft, 18 });
}

// A count given with the row goes before the account's own figure, but only for types 4 to 8: type
// 6 with a count of 12 gives "回帖数: 12", and without one it uses postNum. Types 9 to 11 read the
// account and ignore the count. An unknown type gives an empty text.
std::string ZAVOBaseRankCell::countText(int16_t accountType, const Account& account, std::optional<int64_t> count)
{
    switch (accountType) {
    case 4:
    case 5:
        return "回答数: " + decimal(count.value_or(account.answerNum()));
    case 6:
        return "回帖数: " + decimal(count.value_or(account.postNum()));
    case 7:
    case 8:
        return "被采纳: " + decimal(count.value_or(account.appreciationNum()));
    case 9:
        return "被采纳: " + decimal(account.accInLastWeek());
    case 10:
        // The coin rankings have no word before the figure, as the coin icon stands there.
        return " " + decimal(account.coinsYesterday());
    case 11:
        return " " + decimal(account.coins());
    default:
        return "";
    }
}

// A stored relation decides whenever there is one. Otherwise a positive status of the account is
// passed on, and everything else, 0 or a missing account included, becomes -1.
int32_t ZAVOBaseRankCell::followStatus() const
{
    if (m_follow)
        return m_follow->status();
    // No relation stored (the follow list was never loaded since login):
    // the row's own state, as the service sent it and the follow
    // operations keep it.
    return m_account && m_account->followStatus() > 0 ? m_account->followStatus() : -1;
}

void ZAVOBaseRankCell::setFollowBlock(std::function<void(int32_t status)> block)
{
    m_followBlock = std::move(block);
    // A cell can be set up again for another row. Without this each set-up would add one more
    // action, and a single tap would run the block several times.
    m_followButton->removeAllActions();
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_followButton->addAction([weak](ui::Control&) {
        auto self = std::dynamic_pointer_cast<ZAVOBaseRankCell>(weak.lock());
        // The block gets the status that refresh last drew, so the tap acts on what the user saw
        // even if the stored relation has changed since.
        if (self && self->m_followBlock)
            self->m_followBlock(self->m_shownStatus);
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOBaseRankCell::refresh()
{
    if (!m_account)
        return;
    UIImageViewZAVOAdditions::setCircleHeader(m_avatarImage, m_account->profileImage());
    // Cleared first, because a reused cell may still carry the badge of the account it showed
    // before.
    m_consultantImageView->setImage(nullptr);
    // Type 9 shows no badge, not even for an adviser.
    if (m_accountType != 9 && m_account->isCounsellor())
        m_consultantImageView->setImage(ui::Image::imageNamed("顾问团小"));
    // The guest's local row carries no name (the service's row names it).
    m_nameLabel->setText(m_account->shownNickname());
    m_numberLabel->setText(countText(m_accountType, *m_account, m_count));
    if (m_accountType == 10 || m_accountType == 11) {
        m_coinLabelLeft = kCoinLabelLeft;
        m_coinIcon->setAlpha(1);
        m_coinIcon->setHidden(false);
    }
    m_level->setImage(ui::Image::imageNamed("lv" + std::to_string(m_account->level())));
    // From level 10 on the picture is given 16 instead of 12; level 9 is the last narrow one. The
    // width takes effect in the layout requested at the end.
    m_levelWidth = m_account->level() < 10 ? 12 : 16;
    // Looked up anew at every refresh and before followStatus, which reads it. A follow or
    // unfollow made elsewhere thus shows at the next refresh.
    m_follow = ZAVOFollowRelation::storedRelation(m_account->uid());
    m_shownStatus = followStatus();
    // The button knows two states: any status from 1 up counts as followed, while 0 and -1 both
    // count as not followed.
    ZAVOFollowButton::applyStatus(*m_followButton, m_shownStatus >= 1 ? 1 : 0);
    // No one follows herself: her own row has no follow button.
    auto me = Account::me();
    m_followButton->setHidden(me && me->uid() == m_account->uid());
    fade(*m_royalCrown, m_index == 1);
    static const char* const kMedals[] = { "第一", "第二", "第三" };
    // Places count from 1. The range also guards the array access: place 3 reads kMedals[2], and
    // place 4 or a stray 0 is shown as a number.
    const bool medal = m_index >= 1 && m_index <= 3;
    fade(*m_rankImageView, medal);
    fade(*m_rankNumberLabel, !medal);
    if (medal)
        m_rankImageView->setImage(ui::Image::imageNamed(kMedals[m_index - 1]));
    else
        m_rankNumberLabel->setText(std::to_string(m_index));
    // Name, level width and coin offset may all have changed, and the frames are worked out only
    // in layoutSubviews.
    setNeedsLayout();
}

// The values are stored before the closing refresh, which reads them all. muted must hold a
// function, as it is called without a check; it is asked when the reply arrives and not at the
// tap.
void ZAVOBaseRankCell::setUp(ZAVOBaseRankCell& cell, const std::shared_ptr<Account>& account, int16_t accountType,
    int32_t index, std::optional<int64_t> count, std::function<bool()> muted)
{
    cell.setIndex(index);
    cell.setAccount(account);
    cell.setAccountType(accountType);
    cell.setCount(count);
    std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
    // By the time the reply comes the cell may be gone or may show someone else. The weak pointer
    // covers the first, the comparison of accounts the second, so a late reply does not redraw a
    // foreign row.
    auto redraw = [weakCell, account] {
        auto shown = std::dynamic_pointer_cast<ZAVOBaseRankCell>(weakCell.lock());
        if (shown && shown->account() == account)
            shown->refresh();
    };
    // Account's follow and unfollow keep every stored copy of her relation
    // in step (her follow list's rows included) before the row hears of it.
    cell.setFollowBlock([account, redraw, muted](int32_t status) {
        // The status is the one before the tap, so a positive one means that this tap unfollows: 1
        // leads to "取消关注成功", -1 to "加关注成功".
        const bool followed = status > 0;
        ZAVOFollowAction::perform(account ? account->uid() : 0, followed,
            [redraw, muted, message = followed ? "取消关注成功" : "加关注成功"] {
                // The row is redrawn even when muted, which silences only the message.
                redraw();
                if (!muted())
                    HUDZAVOAddition::showResult(ui::HUDStyle::Success, message);
            },
            [muted, followed](const platform::Error& error) {
                if (muted())
                    return;
                // This description is replaced only when following; the same words after an
                // unfollow go through the general failure message.
                if (!followed && error.localizedDescription() == "参数错误")
                    HUDZAVOAddition::showResult(ui::HUDStyle::Error, "不能关注访客用户");
                else
                    ZAVOListSupport::showFailureMessage(error, followed ? "取消关注失败" : "加关注失败");
            });
    });
    cell.refresh();
}
