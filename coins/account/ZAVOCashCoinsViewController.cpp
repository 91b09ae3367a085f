/*
 * Turns the exchange form into the cash-out by adding a minimum, a pay type and a second thing to
 * wait for, the payout row. The balance and the payout row arrive on their own, in either order. A
 * reply with data ends in the base's neededCame, which asks hasNeeded and missesNeeded here; a
 * failure ends in neededFailed, whose retry runs loadMissing. Both flags have to be set before
 * those calls, because they decide whether the form is offered.
 */
#include "coins/account/ZAVOCashCoinsViewController.h"

#include "coins/ZAVOCoinsInput.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/coins/UserPayExt.h"
#include "service/coins/ZCoinsPay.h"

#include <fmt/format.h>

bool ZAVOCashCoinsViewController::checkCoinsNumber(const std::string& text)
{
    // Tested as "above 119": 119 fails and 120 passes.
    return ZAVOCoinsInput::amountValue(text) > kMinimumCoins - 1;
}

std::string ZAVOCashCoinsViewController::minimumMessage()
{
    return fmt::format("请输大于等于{}的禾币数!", kMinimumCoins);
}

std::string ZAVOCashCoinsViewController::hintText() const
{
    // Read on each call, so building the hint again after a fetch gives the new account. Without a
    // row the sentence ends after its colon.
    auto payExt = UserPayExt::curUserPayExt();
    std::string account = payExt ? payExt->account() : std::string();
    // The minimum is named before she tries less, not only in the refusal.
    return fmt::format("提示:\r\n每次至少兑换{}禾币.\r\n您的收款支付宝账户为: ", kMinimumCoins) + account
        + "\r\n1集分宝=1禾币, 集分宝可以淘宝购物时抵现, 兑换的申请将会在48小时内审核并放到您的支付宝账户上.";
}

void ZAVOCashCoinsViewController::viewDidLoad()
{
    ZAVOChangeCoinsViewController::viewDidLoad();
    auto me = Account::me();
    if (UserPayExt::curUserPayExt() || !me || Account::isGuestAccount())
        return;
    // Opened without the payout data stored (not through the account
    // page): the hint names the account once the service has said it.
    HUDZAVOAddition::showLoading();
    retrievePayExt();
}

void ZAVOCashCoinsViewController::retrievePayExt()
{
    auto me = Account::me();
    if (!me)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    UserPayExt::retrieveUserPayExtWithUid(me->uid(),
        [weak](const UserPayExt::Ptr&) {
            auto self = selfIfAlive<ZAVOCashCoinsViewController>(weak);
            if (!self)
                return;
            // The row itself is not looked at: an answer without one also counts as known, so the
            // form is offered with no account in the hint.
            self->m_payExtFailed = false;
            self->m_payExtKnown = true;
            if (self->hintLabel())
                setHintText(*self->hintLabel(), self->hintText(), self->hintMaxHeight());
            self->neededCame();
        },
        [weak](const platform::Error& error) {
            auto self = selfIfAlive<ZAVOCashCoinsViewController>(weak);
            if (!self)
                return;
            // No account to pay to: nothing of the form is offered.
            self->m_payExtFailed = error.code != platform::Error::kCancelled;
            // A cancelled request leaves the flag false, so loadMissing would not ask for the
            // payout row again.
            self->neededFailed(error);
        });
}

bool ZAVOCashCoinsViewController::hasNeeded() const
{
    // The stored row has to count by itself: viewDidLoad sends no request when there is one, and
    // m_payExtKnown then stays false.
    return (m_payExtKnown || UserPayExt::curUserPayExt()) && ZAVOChangeCoinsViewController::hasNeeded();
}

bool ZAVOCashCoinsViewController::missesNeeded() const
{
    return m_payExtFailed || ZAVOChangeCoinsViewController::missesNeeded();
}

void ZAVOCashCoinsViewController::loadMissing()
{
    // Both parts may have failed, so each is tested by itself and a part that came is not fetched
    // again.
    ZAVOChangeCoinsViewController::loadMissing();
    if (m_payExtFailed)
        retrievePayExt();
}

int16_t ZAVOCashCoinsViewController::payType() const { return ZCoinsPay::kCashOut; }

std::string ZAVOCashCoinsViewController::checkAmountFurther(int64_t amount) const
{
    return amount >= kMinimumCoins ? std::string() : minimumMessage();
}

void ZAVOCashCoinsViewController::showApplyFailure(const platform::Error& error)
{
    if (!error.localizedDescription().empty()) {
        if (error.code == kBelowMinimumCode) {
            // The loading HUD raised on confirming is still up and would otherwise stay over the
            // alert.
            HUDZAVOAddition::dismiss();
            showAlertViewWithMessage(minimumMessage());
            return;
        }
        errorBlock()(error);
        return;
    }
    ZAVOListSupport::showFailureMessage(error);
}
