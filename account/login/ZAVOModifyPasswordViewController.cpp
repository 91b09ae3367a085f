/*
 * Builds a form for a texted code and a new password, and carries a successful reset through to a
 * finished login. viewDidLoad calls appendModifySubView, which creates the fields, the buttons and
 * the code request; retrieveValidateEvent and handleLoginEvent use these unchecked, so they may
 * run only afterwards. The first appearance and the resend button lead to retrieveValidateEvent,
 * the done button to handleLoginEvent. A successful reset ends in finishLogin, a failed one in a
 * logout, whether or not the page still exists.
 */
#include "account/login/ZAVOModifyPasswordViewController.h"

#include "account/login/ZAVOAccountFormSupport.h"
#include "frame/base/ZAVOEndEditingView.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/social/ZAVOShareUtilities.h"

namespace Form = ZAVOAccountFormSupport;

namespace {

constexpr double kButtonWidth = 130;

ui::Color buttonOrange() { return ui::Color::rgb(255, 89, 0); }

std::shared_ptr<ui::TextField> makeModifyPasswordField(ui::Rect frame, const std::string& label, const std::string& placeholder)
{
    auto field = Form::textField(frame, placeholder, Form::fieldGrey(), Form::fieldGrey());
    field->setCornerRadius(3);
    // The divisor is written 255.0 because 83 / 255 in integers would be 0 and lose the grey.
    Form::setFieldLabel(*field, label, ui::Color::white(83 / 255.0), 12);
    return field;
}

} // namespace

ZAVOModifyPasswordViewController::ZAVOModifyPasswordViewController() = default;
ZAVOModifyPasswordViewController::~ZAVOModifyPasswordViewController() = default;

void ZAVOModifyPasswordViewController::loadView()
{
    setView(ZAVOEndEditingView::makeRootView());
}

void ZAVOModifyPasswordViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::white(240 / 255.0));
    platform::sdk::MobClick::event("userMobileLogin");
    appendModifySubView();
}

void ZAVOModifyPasswordViewController::appendModifySubView()
{
    const double width = view()->width();
    // Both buttons hang from the panel, so this value moves the whole form: with 64 they start at
    // 64 + 100 + 20 = 184, with 44 at 164.
    const double top = platform::DeviceProfile::current().systemVersionNumber() >= 7.0 ? 64 : 44;
    auto panel = ui::View::make<ui::View>(ui::Rect { 0, top, width, 100 });
    panel->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(panel);

    m_validTextField = makeModifyPasswordField({ 15, 0, width - 30, Form::kRowHeight }, "输入验证码:", "请输入收到的验证码");
    m_validTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    panel->addSubview(m_validTextField);
    panel->addSubview(Form::separator(15, m_validTextField->bottom(), width, ui::Color::white(240 / 255.0)));

    m_passwordTextField = makeModifyPasswordField({ 15, m_validTextField->bottom(), width - 30, Form::kRowHeight }, "输入密码:",
        "新密码仅限于: 6-20位, 字母和数字");
    m_passwordTextField->setKeyboardType(ui::KeyboardType::EmailAddress);
    m_passwordTextField->setSecureTextEntry(true);
    panel->addSubview(m_passwordTextField);

    m_doneButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Centres the two buttons and their gap of 10 as one block. For a width of 320 the left edge
    // is (320 - 260 - 10) / 2 = 25, the second button runs from 165 to 295, and 25 remain on the
    // right.
    m_doneButton->setFrame({ (width - 2 * kButtonWidth - 10) / 2, panel->bottom() + 20, kButtonWidth, 40 });
    m_doneButton->setTitle("完成");
    m_doneButton->setTitleColor(ui::Color::whiteColor());
    m_doneButton->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    m_doneButton->setBackgroundImage(UIImageImageColor::imageWithColor(buttonOrange()));
    m_doneButton->setBackgroundImage(UIImageImageColor::imageWithColor(ui::Color::rgb(204, 71, 0)), ui::ControlState::Highlighted);
    m_doneButton->setCornerRadius(3);
    m_doneButton->setClipsToBounds(true);
    view()->addSubview(m_doneButton);

    m_reSendButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_reSendButton->setFrame({ m_doneButton->right() + 10, m_doneButton->top(), kButtonWidth, 40 });
    m_reSendButton->setTitle(kFirstButtonTitle);
    m_reSendButton->setTitleColor(buttonOrange());
    m_reSendButton->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    m_reSendButton->setCornerRadius(3);
    m_reSendButton->setBorderWidth(0.5);
    m_reSendButton->setBorderColor(Form::themeColor());
    view()->addSubview(m_reSendButton);

    // Takes the resend button, so it can only be made once that button exists.
    m_codeRequest = std::make_unique<ZAVOValidateCodeRequest>(m_reSendButton);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The page owns the buttons and the buttons own these actions, so a strong capture would be a
    // cycle that keeps the page alive. A page already gone gives null here, and the tap does
    // nothing.
    auto page = [weak] { return std::static_pointer_cast<ZAVOModifyPasswordViewController>(weak.lock()); };
    m_doneButton->addAction([page](ui::Control&) {
        if (auto self = page())
            self->handleLoginEvent();
    }, ui::ControlEvent::TouchUpInside);
    m_reSendButton->addAction([page](ui::Control&) {
        if (auto self = page()) {
            self->endEditing();
            self->retrieveValidateEvent();
        }
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOModifyPasswordViewController::viewDidAppear(bool animated)
{
    ZAVOBaseViewController::viewDidAppear(animated);
    if (m_askedOnOpening)
        return;
    // Set before the asking, so a malformed number uses up the automatic request too; after that
    // only the button asks. Coming back to the page sends no second message.
    m_askedOnOpening = true;
    retrieveValidateEvent();
}

void ZAVOModifyPasswordViewController::retrieveValidateEvent()
{
    if (m_codeRequest->isRunning())
        return;
    if (!checkPhoneNumber(m_phoneNumber)) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, Form::kBadPhoneMessage);
        return;
    }
    Form::logRequest("password code", m_phoneNumber);
    // The first callable starts the service call with the handlers it is given, the second reports
    // an error. Number and error block are captured by value, so neither callable reads the page
    // later.
    m_codeRequest->send(
        [phone = m_phoneNumber](ZAVOSuccess success, ZAVOFailure failure) {
            Account::getValidateCodeWithPhoneNumber(phone, Form::newDeviceId(), std::move(success), std::move(failure));
        },
        [block = errorBlock()](const platform::Error& error) { block(error); });
}

bool ZAVOModifyPasswordViewController::checkRegisterInfo()
{
    return Form::checkCodeAndPassword(m_validTextField->text(), m_passwordTextField->text());
}

void ZAVOModifyPasswordViewController::handleLoginEvent()
{
    endEditing();
    if (m_resetting)
        return;
    // Shown before the check, whose message for a refused field then takes its place in the HUD.
    HUDZAVOAddition::showLoading();
    if (!checkRegisterInfo())
        return;
    // Set only once the check has passed, so a refused form can be corrected and sent again. Both
    // callbacks clear it when the page is still there; without that, a failed reset would block
    // every later tap.
    m_resetting = true;
    Form::logRequest("password reset", m_phoneNumber);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Account::retrievePasswordByPhoneNumber(m_phoneNumber, Form::newDeviceId(), m_validTextField->text(),
        m_passwordTextField->text(),
        [weak](const Account::Ptr&) {
            // The user signs every request from here on.
            AppDelegate::shared().setHttpHeaderMD5();
            platform::sdk::MobClick::event("finishRetrievePassword");
            auto self = std::static_pointer_cast<ZAVOModifyPasswordViewController>(weak.lock());
            // finishLogin is static for this case: the account is already logged in, and the app
            // must follow even though no page is left to call loginSuccess on.
            if (!self) {
                finishLogin();
                return;
            }
            self->m_resetting = false;
            self->loginSuccess();
        },
        [weak](const platform::Error& error) {
            auto self = std::static_pointer_cast<ZAVOModifyPasswordViewController>(weak.lock());
            ZAVOBaseView::standardErrorBlock()(error);
            if (!self) {
                // Does what loginFailed does for a living page, so a failure logs out either way.
                ZAVOShareUtilities::logout();
                return;
            }
            self->m_resetting = false;
            self->loginFailed();
        });
}

void ZAVOModifyPasswordViewController::loginSuccess()
{
    endEditing();
    finishLogin();
}

void ZAVOModifyPasswordViewController::finishLogin()
{
    Form::finishFirstLaunch();
    platform::sdk::MobClick::event("finishLogin");
    auto& app = AppDelegate::shared();
    // No account is passed in; the current user is read from Account, so this may run only after
    // the reset has succeeded.
    app.handleStautsWithAccount(Account::me());
    // Closes the login screens, this page with them.
    app.initBaseSetting();
    HUDZAVOAddition::dismiss();
    // A login like any other: home, a question and a profile open beneath
    // hear it as they hear the login screen's.
    auto& center = platform::NotificationCenter::defaultCenter();
    // Posted last, when settings are applied and the HUD is down, so observers meet the app in its
    // logged-in state.
    center.post(ZAVONotifications::kUserLogInFinish);
    center.post(ZAVONotifications::kLoginFinishNotify);
}

void ZAVOModifyPasswordViewController::loginFailed() { ZAVOShareUtilities::logout(); }
