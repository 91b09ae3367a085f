/*
 * Draws the check-in tile and runs its request. The constructor shows the account's coins and
 * today's record, then subscribes to store changes and check-in notices. A tap goes to checkIn,
 * whose reply ends in checkInSucceeded or checkInFailed, and both use recordCheckIn when the day
 * counts as done. The success path does not write the label: it sets the account's coins, and the
 * store observer carries the new balance to showCoins.
 */
#include "coins/welfare/ZAVOSignView.h"

#include "coins/ZAVOCoinLedger.h"
#include "coins/ZAVOCoinsPalette.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/support/ZAVOEntityListImport.h"

namespace {

using ZAVOCoinsPalette::grey;

} // namespace

ZAVOSignView::ZAVOSignView()
    : ZAVOBaseView()
{
    m_accountMe = Account::me();
    ZAVOWeakRef<ZAVOSignView> weak(this, m_token);
    if (m_accountMe) {
        // The tile owns the account through m_accountMe; the observer watches it weakly and so
        // adds no second owner.
        std::weak_ptr<Account> watched = m_accountMe;
        m_coinsObservation = platform::store::Context::defaultContext().observeChanges(
            [weak, watched](const platform::store::Context::Changes& changes) {
                auto* self = weak.get();
                auto account = watched.lock();
                if (!self || !account)
                    return;
                // Objects are compared by identity, so changes to other accounts pass by, and the
                // first match ends the scan.
                for (const auto& object : changes.updated)
                    if (object.get() == account.get()) {
                        self->showCoins(account->coins());
                        return;
                    }
            });
    }
    setBackgroundColor(ui::Color::whiteColor());

    m_goldImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("金币图标"));
    m_goldImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(m_goldImgView);
    m_goldCoinCountLabel = ui::View::make<ui::Label>();
    m_goldCoinCountLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
    m_goldCoinCountLabel->setTextColor(grey());
    addSubview(m_goldCoinCountLabel);
    // Sizes the label as well as filling it, so the layout below has a size to work with. Without
    // an account it shows 0.
    showCoins(m_accountMe ? m_accountMe->coins() : 0);

    bool signedIn = ZAVOSystemSettingRead::isUserSignIn();
    m_signInImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed(signedIn ? "welfrareSigninSuccess" : "welfrareSignin"));
    m_signInImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(m_signInImgView);
    autoLayoutSubViews();

    m_checkedIn = signedIn;
    // A tile made checked in gets no tap block, so checkIn cannot be reached from it.
    if (!signedIn)
        setViewTapBlock([weak] {
            if (auto* self = weak.get())
                self->checkIn();
        });
    // Another tile (the welfare page opened twice) may record today's
    // check-in: this one then shows it and sends nothing.
    m_checkInObservation = platform::NotificationCenter::defaultCenter().observe(ZAVOSystemSettingRead::kUserCheckInNotification,
        [weak](const platform::Notification&) {
            if (auto* self = weak.get(); self && !self->m_checkedIn)
                self->showCheckedIn();
        });
}

ZAVOSignView::~ZAVOSignView() = default;

void ZAVOSignView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    autoLayoutSubViews();
}

// Works from the views' current sizes. With an icon 20 wide, its right edge is at 35 and the label
// starts at 40.
void ZAVOSignView::autoLayoutSubViews()
{
    m_goldImgView->setOrigin({ 15, 15 });
    m_goldCoinCountLabel->setOrigin({ m_goldImgView->right() + 5, m_goldImgView->top() });
    m_signInImgView->setCenter({ bounds().midX(), bounds().midY() });
}

// m_shownCoins is empty until the first call, so a first balance of 0 is still written. After
// that, a change report that leaves the coins alone costs no new text or resize.
void ZAVOSignView::showCoins(int32_t coins)
{
    if (m_shownCoins == coins)
        return;
    m_shownCoins = coins;
    m_goldCoinCountLabel->setText(std::to_string(coins));
    m_goldCoinCountLabel->sizeToFit();
}

void ZAVOSignView::checkIn()
{
    // Once a day: nothing while a request runs or after today is recorded.
    if (m_checkingIn || m_checkedIn)
        return;
    // Set before the request goes out, so a second tap returns above. Both reply handlers clear
    // it.
    m_checkingIn = true;
    HUDZAVOAddition::showLoading();
    ZAVOWeakRef<ZAVOSignView> weak(this, m_token);
    Account::retrieveCheckInCoinsSuccess(
        [weak](const platform::Json& result) {
            if (auto* self = weak.get())
                self->checkInSucceeded(result);
        },
        [weak](const platform::Error& error) {
            if (auto* self = weak.get())
                self->checkInFailed(error);
        });
}

// Nothing is recorded until the amount is read and the new balance fits. With 1260 coins a reply
// of 5 gives 1265; with 2147483000 a reply of 1000 would pass 2147483647, so there is no balance
// and the reply ends as a failure. Without an account the amount alone decides.
void ZAVOSignView::checkInSucceeded(const platform::Json& result)
{
    m_checkingIn = false;
    auto amount = ZAVOCoinLedger::checkInAmount(result);
    std::optional<int32_t> balance;
    if (amount && m_accountMe)
        balance = ZAVOCoinLedger::balanceAfter(m_accountMe->coins(), *amount);
    if (!amount || (m_accountMe && !balance)) {
        // The replace handler makes dump write a substitute for invalid UTF-8; the default one
        // would throw here.
        platform::log::warn("check-in reply refused: {}", result.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
        checkInFailed(ZAVOEntityListImport::badReplyError());
        return;
    }
    HUDZAVOAddition::showResult(ui::HUDStyle::Success, "恭喜您获得" + std::to_string(*amount) + "金币");
    recordCheckIn();
    auto& settings = platform::UserDefaults::standard();
    settings.setInteger(kSignInCoinsKey, *amount);
    settings.synchronize();
    if (m_accountMe && balance)
        m_accountMe->setCoins(*balance);
}

// The order of the tests matters. "Already checked in" records the day but grants nothing. Next,
// an error's own text is shown, even for a cancel; a cancel without text just takes the loading
// HUD down, and what remains gets the general message.
void ZAVOSignView::checkInFailed(const std::optional<platform::Error>& error)
{
    m_checkingIn = false;
    if (error && error->code == kAlreadyCheckedIn) {
        recordCheckIn();
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, "您今天已经签到过了");
        return;
    }
    std::string message = error ? error->localizedDescription() : std::string();
    if (!message.empty())
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
    else if (error && error->code == platform::Error::kCancelled)
        HUDZAVOAddition::dismiss();
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, "签到失败");
}

// Recording the day also posts the check-in notice that other tiles follow. This tile listens too,
// and running showCheckedIn twice leaves the same state.
void ZAVOSignView::recordCheckIn()
{
    ZAVOSystemSettingRead::setUserSignIn();
    showCheckedIn();
}

void ZAVOSignView::showCheckedIn()
{
    m_checkedIn = true;
    m_signInImgView->setImage(ui::Image::imageNamed("welfrareSigninSuccess"));
    // The new picture may differ in size, so it is resized first and then centred again.
    m_signInImgView->sizeToFit();
    autoLayoutSubViews();
    // The recogniser stays; an empty block makes taps do nothing.
    setViewTapBlock({});
}
