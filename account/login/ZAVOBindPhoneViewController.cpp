/*
 * Binds a phone number with a code sent by text message. bindPhoneView() builds the form and
 * connects its buttons: one leads to retrieveValidateCode(), the other to bind(), which checks the
 * input and goes on to bindOrderPhone() or bindPayPhone(). m_bindType decides in both steps
 * whether ShopOrder or UserPayExt is asked, so it has to be set before a button is used. The
 * answers hold the page weakly, and m_binding keeps a second binding from starting while one is
 * under way.
 */
#include "account/login/ZAVOBindPhoneViewController.h"

#include "account/login/ZAVOAccountFormSupport.h"
#include "frame/base/ZAVOEndEditingView.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/widgets/ZAVOFormFields.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/coins/UserPayExt.h"
#include "service/shop/ShopOrder.h"

#include <algorithm>

namespace Form = ZAVOAccountFormSupport;

namespace {

// Tested only when binding the order phone fails.
constexpr long kWrongCode = -1032;
// Tested only when binding the payment phone fails.
constexpr long kBindRefused = -500;

std::shared_ptr<ui::TextField> makeBindPhoneField(ui::Rect frame, const std::string& label, const std::string& placeholder)
{
    auto field = Form::textField(frame, placeholder, ui::Color::white(102 / 255.0), ui::Color::white(204 / 255.0));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    Form::setFieldLabel(*field, label, ui::Color::white(74 / 255.0), 15);
    return field;
}

// The line under a field, from where its text starts to its right edge.
std::shared_ptr<ui::View> underline(const ui::TextField& field)
{
    // The field needs a left view here, which is why it gets its caption first. A field from 15 to
    // 305 with a caption 60 wide gets a line from 75 to 305.
    double start = field.left() + field.leftView()->width();
    return Form::separator(start, field.bottom(), field.right() - start, Form::lineGrey());
}

} // namespace

ZAVOBindPhoneViewController::ZAVOBindPhoneViewController() = default;
ZAVOBindPhoneViewController::~ZAVOBindPhoneViewController() = default;

void ZAVOBindPhoneViewController::loadView()
{
    setView(ZAVOEndEditingView::makeRootView());
}

void ZAVOBindPhoneViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(bindPhoneView());
}

const std::shared_ptr<ui::View>& ZAVOBindPhoneViewController::bindPhoneView()
{
    // Returning early keeps the form from being built twice, which would also replace the code
    // request and drop what was typed.
    if (m_bindPhoneView)
        return m_bindPhoneView;
    const double width = view()->width();
    m_bindPhoneView = ui::View::make<ui::View>(getFullFrameWithoutTitleView());
    m_bindPhoneView->setBackgroundColor(ui::Color::clear());
    m_bindPhoneView->setClipsToBounds(true);

    // The rows take 50 + 50 + 20 + 35 = 155 plus the two separators, and the rest of the 180 is
    // margin below the confirm button. Taller rows need a taller panel.
    auto panel = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 180 });
    panel->setBackgroundColor(ui::Color::whiteColor());
    m_bindPhoneView->addSubview(panel);

    m_phoneTextField = makeBindPhoneField({ 15, 0, width - 30, Form::kRowHeight }, "手机号:", "请输入手机号码");
    panel->addSubview(m_phoneTextField);
    auto phoneLine = underline(*m_phoneTextField);
    panel->addSubview(phoneLine);

    // The narrower width leaves room for the code button. On a page 320 wide the field runs from
    // 15 to 170 and the button from 190 to 300.
    m_validateTextField = makeBindPhoneField({ 15, phoneLine->bottom(), width - 165, Form::kRowHeight }, "验证码:", "请输入验证码");
    panel->addSubview(m_validateTextField);
    auto codeLine = underline(*m_validateTextField);
    panel->addSubview(codeLine);

    // 17.5 is half the button's height of 35, which centres it on the code field.
    m_codeButton = ZAVOFormFields::roundButton({ m_validateTextField->right() + 20, m_validateTextField->centerY() - 17.5, 110, 35 },
        ZAVOValidateCodeRequest::kReadyTitle, readyColor());
    m_codeButton->setBackgroundImage(UIImageImageColor::imageWithColor(ui::Color::rgb(69, 159, 86)), ui::ControlState::Highlighted);
    panel->addSubview(m_codeButton);

    m_confirmButton = ZAVOFormFields::roundButton({ (width - 290) / 2, codeLine->bottom() + 20, 290, 35 }, "确定绑定", waitingColor());
    panel->addSubview(m_confirmButton);

    auto hint = ui::View::make<ui::Label>();
    hint->setFont(ui::Font::systemFontOfSize(13));
    hint->setTextColor(ui::Color::white(153 / 255.0));
    hint->setBackgroundColor(ui::Color::clear());
    hint->setNumberOfLines(0);
    hint->setText("提示:\r\n为了保障您的帐号安全，兑换集分宝或兑换金币或下单服务商品之前请先绑定手机号码。");
    ui::Size fit = hint->sizeThatFits({ width - 50, 70 });
    // The hint is centred by its fitted width and never higher than 70, even if the text would
    // need more.
    hint->setFrame({ (width - fit.width) / 2, panel->bottom() + 15, fit.width, std::min(fit.height, 70.0) });
    m_bindPhoneView->addSubview(hint);

    // Works on the code button, so it is made after it, and before the tap action that uses it is
    // connected.
    m_codeRequest = std::make_unique<ZAVOValidateCodeRequest>(m_codeButton);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Each action locks the page anew and does nothing once it is gone. The page owns the buttons
    // and they own their actions, so a strong pointer would keep all of them alive. The static
    // cast holds because the pointer was taken from this very page.
    auto page = [weak] { return std::static_pointer_cast<ZAVOBindPhoneViewController>(weak.lock()); };
    m_validateTextField->addAction([page](ui::Control&) {
        if (auto self = page())
            self->textFieldDidChange();
    }, ui::ControlEvent::EditingChanged);
    m_codeButton->addAction([page](ui::Control&) {
        if (auto self = page())
            self->retrieveValidateCode();
    }, ui::ControlEvent::TouchUpInside);
    m_confirmButton->addAction([page](ui::Control&) {
        if (auto self = page())
            self->bind();
    }, ui::ControlEvent::TouchUpInside);
    return m_bindPhoneView;
}

void ZAVOBindPhoneViewController::textFieldDidChange()
{
    // Only the colour depends on this. The button can still be tapped with an incomplete code, so
    // bind() checks the length again.
    bool complete = platform::utf16Length(m_validateTextField->text()) == kCodeLength;
    m_confirmButton->setBackgroundColor(complete ? readyColor() : waitingColor());
}

void ZAVOBindPhoneViewController::showAlertViewWithMessage(const std::string& message)
{
    // System 9.0: the alert controller.
    auto alert = ui::AlertController::alertControllerWithTitle(kAlertTitle, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
    presentViewController(alert, true);
}

void ZAVOBindPhoneViewController::retrieveValidateCode()
{
    endEditing();
    // One code request at a time: a tap while it runs is ignored, before the number is even
    // checked.
    if (m_codeRequest->isRunning())
        return;
    std::string phone = m_phoneTextField->text();
    if (!checkPhoneNumber(phone)) {
        showAlertViewWithMessage(kBadPhoneMessage);
        return;
    }
    Form::logRequest("binding code", phone);
    // Number and type are copied into the request, so later edits to the page do not change what
    // is asked.
    bool order = m_bindType == kOrderPhone;
    m_codeRequest->send(
        [phone, order](ZAVOSuccess success, ZAVOFailure failure) {
            if (order) {
                ShopOrder::getValidateCodeWithPhoneNumber(phone, std::move(success), std::move(failure));
                return;
            }
            // A change of the payment phone is confirmed on the phone bound
            // before: she is told where to look.
            UserPayExt::retrieveValidateCodeWithPhoneNumber(phone,
                [phone, success = std::move(success)] {
                    // The callback may be empty, and calling an empty std::function throws.
                    if (success)
                        success();
                    HUDZAVOAddition::showResult(ui::HUDStyle::Info, codeSentText(phone), kCodeSentNoticeSeconds);
                },
                std::move(failure));
        },
        [](const platform::Error& error) { ZAVOListSupport::showFailureMessage(error); });
}

std::string ZAVOBindPhoneViewController::codeSentText(const std::string& typedPhone)
{
    // Read when the code has been sent, not when the button was tapped. Without a payment record,
    // or with no phone in it, the notice falls back to the number typed.
    auto payment = UserPayExt::curUserPayExt();
    const std::string bound = payment ? payment->cashPhone() : std::string();
    return std::string(kCodeSentPrefix) + platform::maskPhoneNumber(bound.empty() ? typedPhone : bound);
}

void ZAVOBindPhoneViewController::bind()
{
    endEditing();
    // A second tap while an answer is awaited is dropped, so the same code is not sent twice.
    if (m_binding)
        return;
    std::string phone = m_phoneTextField->text();
    if (!checkPhoneNumber(phone)) {
        showAlertViewWithMessage(kBadPhoneMessage);
        return;
    }
    std::string code = m_validateTextField->text();
    // The length must match exactly; a longer code is refused like a shorter one.
    if (platform::utf16Length(code) != kCodeLength) {
        showAlertViewWithMessage(kBadCodeMessage);
        return;
    }
    HUDZAVOAddition::showLoading();
    // Set only after both checks, so that a refused form can be sent again at once. Each path has
    // to clear it on success and on failure, or the button would stay dead for as long as the page
    // lives.
    m_binding = true;
    Form::logRequest("binding", phone);
    if (m_bindType == kOrderPhone)
        bindOrderPhone(phone, code);
    else
        bindPayPhone(phone, code);
}

void ZAVOBindPhoneViewController::bindOrderPhone(const std::string& phone, const std::string& code)
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ShopOrder::bindOrderPhoneNumberWithPhoneNumber(phone, code,
        [weak, phone] {
            auto self = std::static_pointer_cast<ZAVOBindPhoneViewController>(weak.lock());
            if (!self)
                return;
            self->m_binding = false;
            // Runs before the page closes, so its receiver has the new number before the page is
            // left.
            if (self->m_returnNewPhoneNumberBlock)
                self->m_returnNewPhoneNumberBlock(phone);
            // The HUD goes when the page disappears.
            if (auto* nav = self->navigationController())
                nav->popViewController(true);
            else
                self->dismissViewController(true);
        },
        [weak](const platform::Error& error) {
            auto self = std::static_pointer_cast<ZAVOBindPhoneViewController>(weak.lock());
            if (!self)
                return;
            self->m_binding = false;
            // Only the wrong code has a text of its own here; other errors go to the page's common
            // error block.
            if (error.code == kWrongCode)
                HUDZAVOAddition::showResult(ui::HUDStyle::Error, "验证码错误");
            else
                self->errorBlock()(error);
        });
}

void ZAVOBindPhoneViewController::bindPayPhone(const std::string& phone, const std::string& code)
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Copied now, so that a later change of m_bindType does not alter where this binding leads.
    int16_t type = m_bindType;
    UserPayExt::retrieveBindPhoneWithPhoneNumber(phone, code,
        [weak, phone, type] {
            // Comes before the test for the page, so that the loading form goes away even if the
            // page is already closed.
            HUDZAVOAddition::dismiss();
            auto self = std::static_pointer_cast<ZAVOBindPhoneViewController>(weak.lock());
            if (!self)
                return;
            self->m_binding = false;
            // Brings the signed-in account's number up to date on the device; with no account
            // there is nothing to update.
            if (auto me = Account::me())
                me->setPhoneNumber(phone);
            auto& router = ZAVOViewControllerTransManage::sharedInstance();
            // Goes on to what the binding was needed for. With a type other than these two the
            // page simply stays.
            if (type == kCoinExchange)
                router.goToChangeCoinsViewController();
            else if (type == kCashOut)
                router.goToBindAliPayForCoinsViewController();
        },
        [weak](const platform::Error& error) {
            // Only the flag needs the page; the message below is shown even when the page is gone.
            if (auto self = std::static_pointer_cast<ZAVOBindPhoneViewController>(weak.lock()))
                self->m_binding = false;
            // Both conditions must hold: kBindRefused with an empty description goes to the
            // general failure message, as does a described error with another code.
            if (!error.localizedDescription().empty() && error.code == kBindRefused)
                HUDZAVOAddition::showResult(ui::HUDStyle::Error, "绑定失败");
            else
                ZAVOListSupport::showFailureMessage(error);
        });
}
