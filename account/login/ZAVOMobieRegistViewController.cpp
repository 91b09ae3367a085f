/*
 * Builds the phone registration form and runs its two requests, one for a text-message code and
 * one for the registration itself. Loading the view lays out the fields and ties each button's tap
 * to its request. A code tap checks the number and hands it to ZAVOValidateCodeRequest; a register
 * tap checks the code and the password, and its reply ends in loginSuccess or loginFailed. The
 * button actions hold the page weakly, the running requests strongly, so closing the page does not
 * cut a request off from it.
 */
#include "account/login/ZAVOMobieRegistViewController.h"

#include "account/login/ZAVOAccountFormSupport.h"
#include "frame/base/ZAVOEndEditingView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/social/ZAVOShareUtilities.h"

namespace Form = ZAVOAccountFormSupport;

namespace {

// The double divisor matters: 240 / 255.0 gives about 0.94, while integer division would give 0.
ui::Color registrationGrey() { return ui::Color::white(240 / 255.0); }

// The registration's fields have no background of their own but the code's.
std::shared_ptr<ui::TextField> makeRegistField(ui::Rect frame, const std::string& placeholder)
{
    auto field = Form::textField(frame, placeholder, Form::fieldGrey(), Form::fieldGrey());
    field->setBackgroundColor(ui::Color::clear());
    return field;
}

// The look of the form's two red buttons.
std::shared_ptr<ui::Button> makeFormButton(ui::Rect frame, const std::string& title, double cornerRadius)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    button->setBackgroundImage(ui::Image::imageNamed(Form::kButtonBackgroundName));
    button->setCornerRadius(cornerRadius);
    // Without clipping, the background image would fill the rounded corners.
    button->setClipsToBounds(true);
    button->setBorderWidth(0.5);
    button->setBorderColor(Form::themeColor());
    return button;
}

} // namespace

ZAVOMobieRegistViewController::ZAVOMobieRegistViewController() = default;
ZAVOMobieRegistViewController::~ZAVOMobieRegistViewController() = default;

std::shared_ptr<ZAVOMobieRegistViewController> ZAVOMobieRegistViewController::self()
{
    // Needs a shared_ptr that already owns the page, so it cannot be called from the constructor.
    // The cast is unchecked, which is enough because the object is this one.
    return std::static_pointer_cast<ZAVOMobieRegistViewController>(shared_from_this());
}

void ZAVOMobieRegistViewController::loadView()
{
    // This root view ends editing on a touch outside the fields, which matters for the phone and
    // number pads, as they have no return key.
    setView(ZAVOEndEditingView::makeRootView());
}

void ZAVOMobieRegistViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->setBackgroundColor(registrationGrey());
    platform::sdk::MobClick::event("userMobileRegist");
    appendRegistSubView();
}

void ZAVOMobieRegistViewController::appendRegistSubView()
{
    const double width = view()->width();
    const double top = platform::DeviceProfile::current().systemVersionNumber() >= 7.0 ? 64 : 44;
    auto panel = ui::View::make<ui::View>(ui::Rect { 0, top, width, 150 });
    panel->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(panel);

    // The aliasing constructor shares the page's ownership but points at its TextFieldDelegate
    // part. The fields get it weak, since the page owns them and a strong pointer would close a
    // cycle.
    std::weak_ptr<ui::TextFieldDelegate> delegate = std::shared_ptr<ui::TextFieldDelegate>(shared_from_this(), this);
    m_mobileTextField = makeRegistField({ 15, 0, width - 30, Form::kRowHeight }, "输入手机号码");
    m_mobileTextField->setKeyboardType(ui::KeyboardType::PhonePad);
    m_mobileTextField->setReturnKeyType(ui::ReturnKeyType::Next);
    m_mobileTextField->setInputAccessoryView(getInputAccessoryView());
    m_mobileTextField->setDelegate(delegate);
    panel->addSubview(m_mobileTextField);
    panel->addSubview(Form::separator(15, m_mobileTextField->bottom(), width - 30, registrationGrey()));

    // Starts half a point under the row above, which leaves a gap for the separator. The width
    // leaves room for the code button: on a 320 point page the field spans 15 to 190 and the
    // button 205 to 305.
    m_validTextField = makeRegistField({ 15, m_mobileTextField->bottom() + 0.5, width - 145, Form::kRowHeight }, "请输入收到的验证码");
    m_validTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    m_validTextField->setBackgroundColor(ui::Color::whiteColor());
    m_validTextField->setCornerRadius(3);
    panel->addSubview(m_validTextField);

    m_reSendButton = makeFormButton({ width - 15 - 100, m_validTextField->centerY() - 20, 100, 40 },
        ZAVOValidateCodeRequest::kReadyTitle, 3);
    // A press swaps the colours: a theme-coloured title on white instead of a white one on the
    // background image.
    m_reSendButton->setTitleColor(Form::themeColor(), ui::ControlState::Highlighted);
    m_reSendButton->setBackgroundImage(UIImageImageColor::imageWithColor(ui::Color::whiteColor()), ui::ControlState::Highlighted);
    panel->addSubview(m_reSendButton);
    panel->addSubview(Form::separator(15, m_validTextField->bottom(), m_validTextField->width(), registrationGrey()));

    m_passwordTextField = makeRegistField({ 15, m_validTextField->bottom() + 0.5, width - 30, Form::kRowHeight }, "登录密码");
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    m_passwordTextField->setInputAccessoryView(getInputAccessoryView());
    m_passwordTextField->setDelegate(delegate);
    panel->addSubview(m_passwordTextField);

    // This button goes into the page's view, not the panel, so its y builds on the panel's bottom
    // in that view: 64 + 150 + 10 = 224 from system 7.0 on.
    m_registerButton = makeFormButton({ 15, panel->bottom() + 10, width - 30, 40 }, "注册", 5);
    view()->addSubview(m_registerButton);

    // Made after the button it is given and before a tap can come, since retrieveValidateCode uses
    // it without a null check.
    m_codeRequest = std::make_unique<ZAVOValidateCodeRequest>(m_reSendButton);
    // A strong capture would make a cycle of page, button and action, and the page would never be
    // freed.
    std::weak_ptr<ZAVOMobieRegistViewController> weak = self();
    m_reSendButton->addAction([weak](ui::Control&) {
        if (auto page = weak.lock()) {
            page->endEditing();
            page->retrieveValidateCode();
        }
    }, ui::ControlEvent::TouchUpInside);
    m_registerButton->addAction([weak](ui::Control&) {
        if (auto page = weak.lock())
            page->retrieveMobileRegist();
    }, ui::ControlEvent::TouchUpInside);

    m_mobileTextField->becomeFirstResponder();
}

void ZAVOMobieRegistViewController::retrieveValidateCode()
{
    // Comes before the number check, so a tap during a running request shows no message either.
    if (m_codeRequest->isRunning())
        return;
    std::string phone = m_mobileTextField->text();
    if (!checkPhoneNumber(phone)) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, Form::kBadPhoneMessage);
        return;
    }
    Form::logRequest("registration code", phone);
    // The number is captured by value, so the one that passed the check is sent even if the field
    // changes meanwhile.
    m_codeRequest->send(
        [phone](ZAVOSuccess success, ZAVOFailure failure) {
            Account::getValidateCodeWithPhoneNumber(phone, Form::newDeviceId(), std::move(success), std::move(failure));
        },
        [block = errorBlock()](const platform::Error& error) { block(error); }, self());
}

bool ZAVOMobieRegistViewController::checkRegisterInfo()
{
    return Form::checkCodeAndPassword(m_validTextField->text(), m_passwordTextField->text());
}

void ZAVOMobieRegistViewController::retrieveMobileRegist()
{
    // The flag is tested first, so a second tap during a registration does not even check the
    // form.
    if (m_registering || !checkRegisterInfo())
        return;
    // Both callbacks have to clear this again; otherwise the button would do nothing for as long
    // as the page lives.
    m_registering = true;
    HUDZAVOAddition::showLoading();
    Form::logRequest("registration", m_mobileTextField->text());
    auto page = self();
    Account::registerWithPhoneNumber(m_mobileTextField->text(), Form::newDeviceId(), m_validTextField->text(),
        m_passwordTextField->text(),
        [page](const Account::Ptr&) {
            page->m_registering = false;
            // The new user signs every request from here on, the first-setup
            // profile upload included.
            AppDelegate::shared().setHttpHeaderMD5();
            HUDZAVOAddition::dismiss();
            page->loginSuccess();
        },
        [page](const platform::Error& error) {
            page->m_registering = false;
            page->errorBlock()(error);
            page->loginFailed();
        });
}

// Reads the user from Account::me(), so it may run only once the registration has made the new
// account the current one. The true asks the personal data page for its finish button.
void ZAVOMobieRegistViewController::loginSuccess()
{
    Form::finishFirstLaunch();
    platform::sdk::MobClick::event("finishRegister");
    AppDelegate::shared().handleStautsWithAccount(Account::me());
    ZAVOViewControllerTransManage::sharedInstance().goToPersonalDataViewControllerShowFinishButton(true);
}

void ZAVOMobieRegistViewController::loginFailed() { ZAVOShareUtilities::logout(); }
