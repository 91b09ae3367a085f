/*
 * Runs the exchange from the first balance request to the return to the account page. Building the
 * form draws the cached balance, disables the controls and asks for the profile; the reply goes
 * through neededCame, which enables them once hasNeeded agrees. Typing is held to the balance and
 * mirrored in the red label. Confirming checks the amount, the subclass's further rule and the
 * code, in that order, before one application is sent. The balance is read from the current
 * account at each use, so a change there takes effect at the next check.
 */
#include "coins/account/ZAVOChangeCoinsViewController.h"

#include "coins/ZAVOCoinsInput.h"
#include "coins/account/ZAVOMyZACoinsViewController.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOFormFields.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/coins/UserPayExt.h"
#include "service/coins/ZCoinsPay.h"
#include "service/shop/ZAVOShopRequest.h"

#include <algorithm>

namespace {

ui::Color amountRed() { return ui::Color::rgb(243, 97, 90); }

} // namespace

ZAVOChangeCoinsViewController::ZAVOChangeCoinsViewController() = default;
ZAVOChangeCoinsViewController::~ZAVOChangeCoinsViewController() = default;

int16_t ZAVOChangeCoinsViewController::payType() const { return ZCoinsPay::kExchange; }

int64_t ZAVOChangeCoinsViewController::balance()
{
    auto me = Account::me();
    return me ? me->zcoins() : 0;
}

// Later calls return the same view and send no further profile request.
std::shared_ptr<ui::View> ZAVOChangeCoinsViewController::changeCoinsView()
{
    if (m_changeCoinsView)
        return m_changeCoinsView;
    const double width = view()->width();
    m_changeCoinsView = makeFormView();

    auto panel = makePanel(220);
    m_changeCoinsView->addSubview(panel);

    m_coinsLabel = ui::View::make<ui::Label>(ui::Rect { 15, 0, width - 30, 40 });
    m_coinsLabel->setBackgroundColor(ui::Color::clear());
    panel->addSubview(m_coinsLabel);
    panel->addSubview(ZAVOFormFields::separator(0, 40, width, ui::Color::white(230 / 255.0)));

    // The row is shared out from the left: the field starts at 15 and is width - 150 wide, then
    // come 70 for the mirror and 50 for the unit, which ends 15 before the right edge.
    m_coinsNumberTextField = makeField({ 15, 40.5, width - 150, kRowHeight }, "兑换:", "请输入禾币数", ui::KeyboardType::NumberPad);
    panel->addSubview(m_coinsNumberTextField);
    m_factCoinsLabel = ui::View::make<ui::Label>(ui::Rect { m_coinsNumberTextField->right(), 40.5, 70, kRowHeight });
    m_factCoinsLabel->setText("0");
    m_factCoinsLabel->setFont(ui::Font::systemFontOfSize(27));
    m_factCoinsLabel->setTextColor(amountRed());
    m_factCoinsLabel->setTextAlignment(ui::TextAlignment::Right);
    m_factCoinsLabel->setBackgroundColor(ui::Color::clear());
    panel->addSubview(m_factCoinsLabel);
    m_coinsPromptLabel = ui::View::make<ui::Label>(ui::Rect { m_factCoinsLabel->right(), 40.5, 50, kRowHeight });
    m_coinsPromptLabel->setText(unitText());
    m_coinsPromptLabel->setFont(ui::Font::systemFontOfSize(14));
    m_coinsPromptLabel->setTextColor(ui::Color::white(74 / 255.0));
    m_coinsPromptLabel->setBackgroundColor(ui::Color::clear());
    panel->addSubview(m_coinsPromptLabel);
    auto amountLine = underline(*m_coinsNumberTextField);
    // Stretched past the field so that it also runs under the mirror and the unit.
    amountLine->setWidth(width - amountLine->left() - 15);
    panel->addSubview(amountLine);

    double codeBottom = addCodeRow(*panel, amountLine->bottom());
    addConfirmButton(*panel, codeBottom + 22, "确定");
    m_hintLabel = addHint(*m_changeCoinsView, panel->bottom() + 15, hintText(), hintMaxHeight());

    // The field keeps this handler and the page keeps the field, so a strong reference here would
    // keep the page alive for good.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The start and end of editing count as well as changes, so an amount typed earlier is held to
    // a balance that has changed since.
    m_coinsNumberTextField->addAction([weak](ui::Control&) {
        if (auto self = selfIfAlive<ZAVOChangeCoinsViewController>(weak))
            self->coinsNumberChanged();
    }, ui::ControlEvent::EditingDidBegin | ui::ControlEvent::EditingChanged | ui::ControlEvent::EditingDidEnd
            | ui::ControlEvent::EditingDidEndOnExit);

    showBalance(balance());
    // Has to follow the making of both buttons and the field, since controls that do not exist yet
    // are skipped. Nothing has been answered at this point, so on a new page it disables them.
    offerFormWhenReady();
    if (isViewLoaded())
        HUDZAVOAddition::showLoading();
    retrieveProfileData();
    return m_changeCoinsView;
}

void ZAVOChangeCoinsViewController::showBalance(int64_t value)
{
    std::string digits = std::to_string(value);
    ui::TextAttributes prefix;
    prefix.font = ui::Font::systemFontOfSize(14);
    prefix.foregroundColor = ui::Color::white(102 / 255.0);
    // Copied from the prefix so that the two parts differ in colour alone.
    ui::TextAttributes amount = prefix;
    amount.foregroundColor = amountRed();
    ui::AttributedString text("我的禾币: ", prefix);
    text.append(digits, amount);
    m_coinsLabel->setAttributedText(text);
    // The label is narrowed to its text, keeping its left edge and its height of 40.
    ui::Size fit = m_coinsLabel->sizeThatFits({ 0, 0 });
    m_coinsLabel->setFrame({ m_coinsLabel->left(), 0, fit.width, 40 });
}

void ZAVOChangeCoinsViewController::retrieveProfileData()
{
    // Without an account nothing is asked, m_balanceKnown stays false and the form stays disabled.
    auto me = Account::me();
    if (!me)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Account::retrieveProfileWithUid(me->uid(),
        [weak](const Account::Ptr&) {
            if (auto self = selfIfAlive<ZAVOChangeCoinsViewController>(weak)) {
                // Both flags are set before neededCame, which reads them through hasNeeded. The
                // balance line is drawn from the current account, not from the profile passed in.
                self->m_balanceFailed = false;
                self->m_balanceKnown = true;
                self->showBalance(balance());
                self->neededCame();
            }
        },
        [weak](const platform::Error& error) {
            if (auto self = selfIfAlive<ZAVOChangeCoinsViewController>(weak)) {
                // A cancelled request is not marked as failed, so loadMissing does not repeat it.
                self->m_balanceFailed = error.code != platform::Error::kCancelled;
                self->neededFailed(error);
            }
        });
}

// Matters where two parts load, as on the cash-out page. If the balance comes after the payout row
// failed, the loading HUD is dismissed, as no reply is left to end it; if the payout row is still
// on its way, neither branch runs.
void ZAVOChangeCoinsViewController::neededCame()
{
    // A part still on its way keeps the loading form.
    if (hasNeeded())
        objectCame();
    else if (missesNeeded())
        HUDZAVOAddition::dismiss();
    offerFormWhenReady();
}

void ZAVOChangeCoinsViewController::offerFormWhenReady()
{
    const bool ready = hasNeeded();
    // The casts give the three controls one pointer type, which the braced list needs.
    for (ui::Control* control : { static_cast<ui::Control*>(codeButton().get()), static_cast<ui::Control*>(confirmButton().get()),
             static_cast<ui::Control*>(m_coinsNumberTextField.get()) })
        if (control)
            control->setEnabled(ready);
    // The code button is drawn as it acts: grey until the form is offered
    // (the confirm button follows the fields, grey until they are filled).
    if (auto& code = codeButton())
        code->setBackgroundColor(ready ? readyColor() : waitingColor());
}

void ZAVOChangeCoinsViewController::neededFailed(const platform::Error& error)
{
    // Editing ends first, so the keyboard does not stay up for a field that the failure covers.
    endEditing();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The retry goes through the virtual loadMissing, so a subclass can ask again for its own part
    // as well.
    firstLoadFailed(error, [weak] {
        if (auto self = selfIfAlive<ZAVOChangeCoinsViewController>(weak))
            self->loadMissing();
    });
}

void ZAVOChangeCoinsViewController::loadMissing()
{
    if (m_balanceFailed)
        retrieveProfileData();
}

void ZAVOChangeCoinsViewController::coinsNumberChanged()
{
    // With a balance of 500, typing 800 puts 500 in both field and mirror, and 320 stays as it is.
    // Full-width digits stay in the field while the mirror shows 0.
    auto mirror = ZAVOCoinsInput::mirrorAmount(m_coinsNumberTextField->text(), balance());
    std::string shown = std::to_string(mirror.amount);
    if (mirror.replaced && m_coinsNumberTextField->text() != shown)
        m_coinsNumberTextField->setText(shown);
    m_factCoinsLabel->setText(shown);
    // Long amounts shrink to fit the mirror.
    double size = 27;
    // Starts from 27 again on every change, so the figure grows back when the amount gets shorter.
    // The loop takes off one point at a time until the text fits or the size is 10.
    m_factCoinsLabel->setFont(ui::Font::systemFontOfSize(size));
    while (size > 10 && m_factCoinsLabel->sizeThatFits({ 0, 0 }).width > m_factCoinsLabel->width())
        m_factCoinsLabel->setFont(ui::Font::systemFontOfSize(--size));
}

// The amount is not checked here: a code can be asked for while the field is still empty.
void ZAVOChangeCoinsViewController::codeButtonTapped()
{
    sendCode([](ZAVOSuccess success, ZAVOFailure failure) {
        UserPayExt::retrieveCashOrChangeValidateCodeSuccess(std::move(success), std::move(failure));
    },
        errorBlock());
}

void ZAVOChangeCoinsViewController::confirmTapped()
{
    const std::string amountText = m_coinsNumberTextField->text();
    if (amountText.empty()) {
        showAlertViewWithMessage(kEmptyAmountMessage);
        return;
    }
    // The amount is read as typed: the field may hold more than the balance
    // now shown when the balance fell since it was last edited.
    if (!ZAVOCoinsInput::isAcceptedAmount(amountText, balance())) {
        showAlertViewWithMessage(kBadAmountMessage);
        return;
    }
    // An empty message means the amount passed.
    if (auto message = checkAmountFurther(ZAVOCoinsInput::amountValue(amountText)); !message.empty()) {
        showAlertViewWithMessage(message);
        return;
    }
    const std::string code = validateTextField()->text();
    if (!ZAVOShopRequest::isValidateCode(code)) {
        showAlertViewWithMessage(kBadCodeMessage);
        return;
    }
    // Refuses a second tap while an application runs. It comes after the checks, because their
    // early returns would leave the request marked as running; both callbacks end it.
    if (!beginRequest())
        return;
    const int64_t amount = ZAVOCoinsInput::amountValue(m_factCoinsLabel->text());
    HUDZAVOAddition::showLoading();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ZCoinsPay::retrieveCashOrChangeWithCountNumber(amount, payType(), code,
        [weak, amount] {
            auto self = selfIfAlive<ZAVOChangeCoinsViewController>(weak);
            if (self) {
                self->endRequest();
                // Draws the expected rest without changing the account: 500 less 120 shows 380.
                // The lower bound of 0 covers a balance that fell while the request ran.
                self->showBalance(std::max<int64_t>(balance() - amount, 0));
            }
            // The result and the notification do not depend on the page, so they also go out when
            // it is gone. The HUD is set first, so observers of the notification already find the
            // result showing.
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSuccessMessage);
            platform::NotificationCenter::defaultCenter().post(ZAVOMyZACoinsViewController::kCashChangeFinishNotification);
            if (self)
                self->popToAccountPage();
        },
        [weak](const platform::Error& error) {
            if (auto self = selfIfAlive<ZAVOChangeCoinsViewController>(weak)) {
                self->endRequest();
                self->showApplyFailure(error);
            } else {
                // No page is left to show the error, but the loading HUD still has to go.
                HUDZAVOAddition::dismiss();
            }
        });
}

void ZAVOChangeCoinsViewController::showApplyFailure(const platform::Error& error)
{
    errorBlock()(error);
}
