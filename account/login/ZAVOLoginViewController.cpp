/*
 * Runs the login screen: password login, QQ and Weibo login, password recovery and the way to
 * registration by phone. Taps wired in buildViews lead to executeLogin or socialLogin, which share
 * the flag m_loggingIn so that one login runs at a time. Both ways end in loginSuccess or
 * loginFailed, which free the buttons through endLogin and stop the repeating loading message. A
 * social login first waits for the outside app, watched by a guard timer and the app's return to
 * the foreground, and then for the service. Callbacks that touch the screen hold it weakly and do
 * nothing once it is gone.
 */
#include "account/login/ZAVOLoginViewController.h"

#include "account/login/ZAVOAccountFormSupport.h"
#include "account/login/ZAVOQuickLoginButton.h"
#include "frame/base/ZAVOEndEditingView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/sdk/MobClick.h"
#include "platform/sdk/TencentOAuth.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/social/ZAVOShareUtilities.h"

namespace Form = ZAVOAccountFormSupport;

namespace {

constexpr double kQuickRowHeight = 80;
constexpr double kQuickButtonWidth = 80;
// How long a social login's tap holds the buttons when its outside app
// answers without calling back.
constexpr double kHandOffGuardSeconds = 1.0;

ui::Color textGrey() { return ZAVOColor::purpleGrey(); }

std::shared_ptr<ui::TextField> makeLoginField(ui::Rect frame, const std::string& placeholder, const std::string& label)
{
    auto field = Form::textField(frame, placeholder, ui::Color::white(51 / 255.0), ui::Color::white(170 / 255.0));
    field->setBackgroundColor(ui::Color::clear());
    Form::setFieldLabel(*field, label, textGrey(), 20);
    return field;
}

std::shared_ptr<ZAVOQuickLoginButton> makeQuickButton(const std::string& imageName, const std::string& title)
{
    auto button = ui::View::make<ZAVOQuickLoginButton>(ui::Rect { 0, 0, kQuickButtonWidth, kQuickRowHeight });
    button->setImage(ui::Image::imageNamed(imageName));
    button->setTitle(title);
    button->setTitleColor(textGrey());
    return button;
}

} // namespace

ZAVOLoginViewController::ZAVOLoginViewController() = default;

ZAVOLoginViewController::~ZAVOLoginViewController()
{
    // The QQ timer holds the screen weakly; it ends with the screen.
    if (m_timer)
        m_timer->invalidate();
    if (m_handOffGuard)
        m_handOffGuard->invalidate();
}

// Works only while a shared_ptr owns the screen, so it must not be called from the constructor or
// destructor. The handlers here take their weak references from it.
std::shared_ptr<ZAVOLoginViewController> ZAVOLoginViewController::self()
{
    return std::static_pointer_cast<ZAVOLoginViewController>(shared_from_this());
}

void ZAVOLoginViewController::loadView()
{
    // A touch on the background ends editing.
    setView(ZAVOEndEditingView::makeRootView());
}

// The order matters: disposeQQQuickLogin hides a button and lays out a row that buildViews has to
// make first.
void ZAVOLoginViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    buildViews();
    disposeQQQuickLogin();
    titleView()->setHidden(true);
    view()->setBackgroundColor(ui::Color::whiteColor());
    registerForNotifications();
}

// The upper part is placed from the top down, each piece below the one before it, while the
// caption and the quick-login row are measured up from the bottom edge.
void ZAVOLoginViewController::buildViews()
{
    const double width = view()->width();
    const double height = view()->height();

    auto background = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width, 220 });
    background->setImage(ui::Image::imageNamed("登录页背景"));
    background->setContentMode(ui::ContentMode::ScaleToFill);
    view()->addSubview(background);

    auto title = ui::View::make<ui::Label>(ui::Rect { 0, 20, width, 44 });
    title->setText("登录");
    title->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 18));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(title);

    m_closeButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_closeButton->setFrame({ 8, 22, 40, 40 });
    m_closeButton->setImage(ui::Image::imageNamed("登录关闭"));
    view()->addSubview(m_closeButton);

    auto logo = ui::View::make<ui::ImageView>(ui::Rect { (width - 70) / 2, 90, 70, 70 });
    logo->setImage(ui::Image::imageNamed("Icon"));
    logo->setCornerRadius(14);
    logo->setClipsToBounds(true);
    view()->addSubview(logo);

    // Two rows and the 0.5 line between them; the password field starts 0.5 below the first row
    // for the same reason.
    auto panel = ui::View::make(ui::Rect { 20, 245, width - 40, 2 * Form::kRowHeight + 0.5 });
    panel->setBackgroundColor(ui::Color::whiteColor());
    panel->setBorderWidth(0.5);
    panel->setBorderColor(Form::lineGrey());
    panel->setCornerRadius(5);
    view()->addSubview(panel);

    // This pointer shares ownership with the screen but points at its delegate part, so the weak
    // reference held by the fields expires together with the screen.
    std::weak_ptr<ui::TextFieldDelegate> delegate = std::shared_ptr<ui::TextFieldDelegate>(shared_from_this(), this);
    m_ueserNameTextField = makeLoginField({ 12, 0, panel->width() - 24, Form::kRowHeight }, "手机号码或邮箱", "账号");
    m_ueserNameTextField->setKeyboardType(ui::KeyboardType::EmailAddress);
    m_ueserNameTextField->setReturnKeyType(ui::ReturnKeyType::Next);
    m_ueserNameTextField->setDelegate(delegate);
    panel->addSubview(m_ueserNameTextField);
    panel->addSubview(Form::separator(12, Form::kRowHeight, panel->width() - 24, Form::lineGrey()));

    m_passwordTextField = makeLoginField({ 12, Form::kRowHeight + 0.5, panel->width() - 24, Form::kRowHeight }, "请输入密码", "密码");
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setReturnKeyType(ui::ReturnKeyType::Done);
    m_passwordTextField->setDelegate(delegate);
    panel->addSubview(m_passwordTextField);

    m_loginButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_loginButton->setFrame({ 20, panel->bottom() + 20, width - 40, 44 });
    m_loginButton->setTitle("登录");
    m_loginButton->setTitleColor(ui::Color::whiteColor());
    m_loginButton->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    m_loginButton->setBackgroundImage(ui::Image::imageNamed(Form::kButtonBackgroundName));
    m_loginButton->setCornerRadius(5);
    m_loginButton->setClipsToBounds(true);
    view()->addSubview(m_loginButton);

    m_forgetPasswordButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_forgetPasswordButton->setFrame({ width - 20 - 90, m_loginButton->bottom() + 8, 90, 30 });
    m_forgetPasswordButton->setTitle("忘记密码？");
    m_forgetPasswordButton->setTitleColor(Form::themeColor());
    m_forgetPasswordButton->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    m_forgetPasswordButton->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
    view()->addSubview(m_forgetPasswordButton);

    // "其他方式登录" between two hair lines, above the quick-login row.
    const double captionTop = height - 40 - kQuickRowHeight - 40;
    // On a view 568 high the caption's top is 568 - 40 - 80 - 40 = 408, and the row starts 35
    // lower at 443 and ends at 523.
    auto caption = ui::View::make<ui::Label>(ui::Rect { 0, captionTop, width, 20 });
    caption->setText("其他方式登录");
    caption->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 13));
    caption->setTextColor(textGrey());
    caption->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(caption);
    // The lines sit at mid-height of the 20 high caption. With a width of 320 they run from 20 to
    // 110 and from 210 to 300, leaving a gap of 100 around the centre for the text.
    view()->addSubview(Form::separator(20, captionTop + 10, width / 2 - 70, Form::lineGrey()));
    view()->addSubview(Form::separator(width / 2 + 50, captionTop + 10, width / 2 - 70, Form::lineGrey()));

    // Only the top of this frame lasts: layoutQuickLoginRow sets the left edge and the width again
    // from the two margins.
    m_quickLoginRow = ui::View::make(ui::Rect { kMarginConstant, captionTop + 35, width - 2 * kMarginConstant, kQuickRowHeight });
    m_qqLoginButton = makeQuickButton("QQ", "QQ");
    m_weiboLoginButton = makeQuickButton("微博", "微博");
    m_phoneLoginButton = makeQuickButton("快捷登录手机", "手机注册");
    for (const auto& button : { m_qqLoginButton, m_weiboLoginButton, m_phoneLoginButton })
        m_quickLoginRow->addSubview(button);
    view()->addSubview(m_quickLoginRow);

    std::weak_ptr<ZAVOLoginViewController> weak = self();
    // Binds a button to a member function through the weak reference, so the buttons, which the
    // screen owns, don't keep it alive in turn.
    auto wire = [weak](const std::shared_ptr<ui::Button>& button, void (ZAVOLoginViewController::*action)()) {
        button->addAction([weak, action](ui::Control&) {
            if (auto screen = weak.lock())
                (screen.get()->*action)();
        }, ui::ControlEvent::TouchUpInside);
    };
    wire(m_loginButton, &ZAVOLoginViewController::LoginButtonOnClick);
    wire(m_forgetPasswordButton, &ZAVOLoginViewController::forgetPassword);
    wire(m_closeButton, &ZAVOLoginViewController::close);
    wire(m_qqLoginButton, &ZAVOLoginViewController::QQQuickLogin);
    wire(m_weiboLoginButton, &ZAVOLoginViewController::WeiboQuickLogin);
    wire(m_phoneLoginButton, &ZAVOLoginViewController::PhoneQuickLogin);
}

// Without QQ on the device its button is hidden and the row moves left by t, so that the other two
// buttons close up towards the left. On a screen 320 wide t is 280 * 0.33 = 92.4. One margin loses
// what the other gains, so the row keeps its width. The shift starts from the margins as they
// stand, which is why it is applied once, from viewDidLoad.
void ZAVOLoginViewController::disposeQQQuickLogin()
{
    const double t = (ui::Screen::main().bounds().width() - 40) * 0.33;
    if (platform::sdk::TencentOAuth::iphoneQQInstalled()) {
        m_leftMargin = kMarginConstant;
        m_rightMargin = kMarginConstant;
        m_qqLoginButton->setHidden(false);
    } else {
        m_qqLoginButton->setHidden(true);
        m_leftMargin -= t;
        m_rightMargin += t;
    }
    layoutQuickLoginRow();
}

void ZAVOLoginViewController::layoutQuickLoginRow()
{
    // The row spans the screen less its two margins; its three buttons sit
    // in equal columns, QQ first.
    const double width = view()->width();
    m_quickLoginRow->setFrame({ m_leftMargin, m_quickLoginRow->top(), width - m_leftMargin - m_rightMargin, kQuickRowHeight });
    const double column = m_quickLoginRow->width() / 3;
    // A hidden QQ button still takes the first column. In a row 280 wide the columns are about
    // 93.3 and the centres lie near 46.7, 140 and 233.3.
    size_t i = 0;
    for (const auto& button : { m_qqLoginButton, m_weiboLoginButton, m_phoneLoginButton }) {
        button->setCenter({ column * (double(i) + 0.5), kQuickRowHeight / 2 });
        ++i;
    }
}

void ZAVOLoginViewController::registerForNotifications()
{
    // The component's registrations end with the screen.
    m_keyboardAvoidance = std::make_unique<ui::KeyboardAvoidance>(view(), 0);
}

// Only a replacement that is exactly a line break counts as Return. It is refused, so it doesn't
// end up in the text, and goes the same way as textFieldShouldReturn.
bool ZAVOLoginViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::Range, const std::string& replacement)
{
    if (replacement != "\n")
        return true;
    returnPressedIn(field);
    return false;
}

bool ZAVOLoginViewController::textFieldShouldReturn(ui::TextField& field)
{
    returnPressedIn(field);
    return false;
}

void ZAVOLoginViewController::returnPressedIn(ui::TextField& field)
{
    // Return moves on to the password, and in the password only closes the
    // keyboard: it never starts the login.
    if (&field == m_ueserNameTextField.get())
        m_passwordTextField->becomeFirstResponder();
    else
        endEditing();
}

void ZAVOLoginViewController::LoginButtonOnClick() { executeLogin(); }

void ZAVOLoginViewController::executeLogin()
{
    // The flag is also set by socialLogin, so a password login can't start while a QQ or Weibo
    // login is under way, nor the other way round.
    if (m_loggingIn)
        return;
    // Only emptiness is checked: the name is sent as typed.
    const std::string userName = m_ueserNameTextField->text();
    if (userName.empty()) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kEmptyUserNameMessage);
        m_ueserNameTextField->becomeFirstResponder();
        return;
    }
    const std::string password = m_passwordTextField->text();
    // The length is counted in UTF-16 units, not in the bytes of the string: "一二" counts as 2,
    // though it takes 6 bytes in UTF-8. A password that is too short sends nothing and gets the
    // focus back.
    if (platform::utf16Length(password) < Form::kMinimumPasswordLength) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kShortPasswordMessage);
        m_passwordTextField->becomeFirstResponder();
        return;
    }
    endEditing();
    HUDZAVOAddition::showLoading();
    // Set before the request is handed over: if a callback ran at once, setting it afterwards
    // would undo the callback's reset and block the buttons.
    m_loggingIn = true;
    platform::log::info("login: password login for {}", maskedUserName(userName));
    std::weak_ptr<ZAVOLoginViewController> weak = self();
    Account::loginWithEmail(userName, password,
        [weak](const Account::Ptr&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_loggingIn = false;
            // The new user signs every request from here on, those of the
            // success sequence included.
            AppDelegate::shared().setHttpHeaderMD5();
            HUDZAVOAddition::dismiss();
            // Runs before the success message, so that a change of root or a newly opened form is
            // already in place when the HUD reports the result.
            screen->loginSuccess();
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, kLoginSucceededMessage);
        },
        [weak](const platform::Error& error) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_loggingIn = false;
            platform::log::info("login: password login failed ({})", error.code);
            screen->errorBlock()(error);
            screen->loginFailed();
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, kLoginFailedMessage);
        });
}

// The common end of password and social logins. A first launch is finished before anything else is
// opened, since the steps after it may need the main screens. An account with a regTime counts as
// a returning user and gets its settings loaded; one without is taken as newly registered and is
// led to the personal data form.
void ZAVOLoginViewController::loginSuccess()
{
    // The first launch's root swap takes this screen off the window: it
    // stays until the sequence has ended.
    auto keep = self();
    endLogin();
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(AppDelegate::kNotFirstLaunchKey))
        Form::finishFirstLaunch();
    auto me = Account::me();
    auto& app = AppDelegate::shared();
    if (me && me->regTime()) {
        platform::sdk::MobClick::event("finishLogin");
        app.handleStautsWithAccount(me);
        app.initBaseSetting();
        invalidateTimer();
    } else {
        platform::sdk::MobClick::event("finishRegister");
        // Stopped before the form opens, so that no further tick can put the loading message over
        // it.
        invalidateTimer();
        app.handleStautsWithAccount(me);
        ZAVOViewControllerTransManage::sharedInstance().goToPersonalDataViewControllerShowFinishButton(true);
    }
    // Posted last on both branches, so observers find the root, the counted event and any opened
    // form as the login leaves them.
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogInFinish);
}

// Shared by password and social failures, so a wrong password runs the social logout too. It shows
// nothing itself: the message is up to the callers.
void ZAVOLoginViewController::loginFailed()
{
    endLogin();
    invalidateTimer();
    ZAVOShareUtilities::logout();
}

// Run on every tick of the QQ timer, which puts the loading message back if something else has
// replaced it, until invalidateTimer stops the ticks.
void ZAVOLoginViewController::checkStatusHUD()
{
    ui::HUD::showWithStatus(kSocialLoadingMessage, ui::HUDMaskType::Clear);
}

// May be called with no timer set, as happens after a password or Weibo login.
void ZAVOLoginViewController::invalidateTimer()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

// Lets go of what keeps the login buttons busy: the flag, the guard and the wait for the app to
// become active. The loading timer is not part of it; callers that end a login stop that one with
// invalidateTimer.
void ZAVOLoginViewController::endLogin()
{
    m_loggingIn = false;
    if (m_handOffGuard) {
        m_handOffGuard->invalidate();
        m_handOffGuard.reset();
    }
    m_becomeActiveObservation = {};
}

void ZAVOLoginViewController::QQQuickLogin() { socialLogin(ZAVOShareUtilities::kLoginTypeQQ); }

void ZAVOLoginViewController::WeiboQuickLogin() { socialLogin(ZAVOShareUtilities::kLoginTypeWeibo); }

// A social login passes through two waits. First the outside app is asked, and while
// m_handOffGuard is set the buttons can be freed by the guard or by the app's return. Once the app
// answers, the guard goes and only the outcome of the service login, success or failure, frees
// them.
void ZAVOLoginViewController::socialLogin(int16_t loginType)
{
    if (m_loggingIn)
        return;
    m_loggingIn = true;
    std::weak_ptr<ZAVOLoginViewController> weak = self();
    // An outside app that answers without calling back (a refused Weibo
    // authorisation) must not hold the buttons: they are free again when
    // the app becomes active, or after the guard's second.
    auto release = [weak] {
        // The guard doubles as the mark of the first wait. Without this check, an activation
        // arriving after the answer would free the buttons in the middle of the service login.
        auto screen = weak.lock();
        if (screen && screen->m_handOffGuard)
            screen->endLogin();
    };
    // Guard and observation are in place before the outside app is asked, so an answer that comes
    // at once finds them and can clear them.
    m_handOffGuard = platform::Timer::scheduled(kHandOffGuardSeconds, false, [release](platform::Timer&) { release(); });
    m_becomeActiveObservation = platform::NotificationCenter::defaultCenter().observe(
        ui::Application::kDidBecomeActiveNotification, [release](const platform::Notification&) { release(); });

    const bool qq = loginType == ZAVOShareUtilities::kLoginTypeQQ;
    ZAVOShareUtilities::loginWithLoginType(
        loginType,
        [weak, qq] {
            auto screen = weak.lock();
            if (!screen)
                return;
            // The outside app has answered: the service login runs.
            if (screen->m_handOffGuard) {
                screen->m_handOffGuard->invalidate();
                screen->m_handOffGuard.reset();
            }
            screen->m_becomeActiveObservation = {};
            // Set again because the app's return to the foreground may have released the buttons
            // before this answer came in.
            screen->m_loggingIn = true;
            // Weibo gets its loading message once, while QQ has it renewed by a repeating timer.
            if (!qq) {
                ui::HUD::showWithStatus(kSocialLoadingMessage, ui::HUDMaskType::Clear);
                return;
            }
            // Ends a timer still left from an earlier attempt; replacing the pointer alone might
            // leave the old one ticking.
            screen->invalidateTimer();
            std::weak_ptr<ZAVOLoginViewController> timerTarget = screen;
            screen->m_timer = platform::Timer::scheduled(kSocialLoadingInterval, true, [timerTarget](platform::Timer& timer) {
                // The timer repeats, so it has to stop itself when it finds the screen gone.
                auto target = timerTarget.lock();
                if (!target) {
                    timer.invalidate();
                    return;
                }
                target->checkStatusHUD();
            });
        },
        [weak] {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Takes the loading message down first; unlike the password login, this way adds no
            // success message of its own.
            HUDZAVOAddition::dismiss();
            screen->loginSuccess();
        },
        [weak](const std::optional<platform::Error>& error) {
            if (auto screen = weak.lock())
                screen->socialFailed(error);
        });
}

void ZAVOLoginViewController::socialFailed(const std::optional<platform::Error>& error)
{
    // A refusal carries no error: the HUD only goes.
    if (error)
        errorBlock()(*error);
    else
        HUDZAVOAddition::dismiss();
    // Stops the QQ timer as well, whose next tick would otherwise cover the error or bring back
    // the loading message just dismissed.
    loginFailed();
}

// Does nothing if the screen has no navigation controller or the registry can't make the page.
void ZAVOLoginViewController::PhoneQuickLogin()
{
    auto regist = ZAVOScreenRegistry::shared().makeScreen("ZAVOMobieRegistViewController");
    if (auto* nav = navigationController(); nav && regist)
        nav->pushViewController(regist, true);
}

// The alert hands over either an e-mail address or a phone number, with the other left unset. A
// phone opens the page for a new password with the number filled in as its argument; an address
// asks the service to send a mail.
void ZAVOLoginViewController::forgetPassword()
{
    std::weak_ptr<ZAVOLoginViewController> weak = self();
    showEmailAddressAlertViewWithSuccessBlock([weak](const std::optional<std::string>& email,
                                                  const std::optional<std::string>& phone) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (phone && !phone->empty()) {
            platform::sdk::MobClick::event("retrievePassword");
            auto reset = ZAVOScreenRegistry::shared().makeScreen("ZAVOModifyPasswordViewController", { { ZAVOArgumentKeys::kPhoneNumber, *phone } });
            if (auto* nav = screen->navigationController(); nav && reset)
                nav->pushViewController(reset, true);
            return;
        }
        platform::log::info("login: password mail for {}", maskedUserName(email.value_or("")));
        // These two callbacks hold nothing of the screen, so the result is shown even if the user
        // has left it meanwhile. A cancelled request only clears the HUD, since it is no failure
        // to report.
        Account::findPasswordWithEmail(email.value_or(""),
            [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, kRecoveryMailSentMessage); },
            [](const platform::Error& error) {
                if (error.code == platform::Error::kCancelled)
                    HUDZAVOAddition::dismiss();
                else
                    HUDZAVOAddition::showResult(ui::HUDStyle::Error, kRecoveryFailedMessage);
            });
    });
}

// Asks for one text and works out while the user types whether it is a phone number or an e-mail
// address. The observer writes the shared kind and the "确定" handler reads it, so the text is
// handed over as it was last judged, without a second check.
void ZAVOLoginViewController::showEmailAddressAlertViewWithSuccessBlock(RecoveryBlock block)
{
    // System 9.0: the alert controller.
    enum class Kind { Undecided, Phone, Email };
    auto kind = std::make_shared<Kind>(Kind::Undecided);
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kRecoveryPrompt),
        ui::AlertControllerStyle::Alert);
    // The alert owns its actions, so a strong reference to it inside their handlers would be a
    // cycle that keeps it alive.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    std::weak_ptr<ZAVOLoginViewController> weak = self();
    alert->addTextFieldWithConfigurationHandler([](ui::TextField& field) { field.setKeyboardType(ui::KeyboardType::EmailAddress); });
    auto cancel = ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel, [weak](ui::AlertAction&) {
        if (auto screen = weak.lock()) {
            screen->m_recoveryObservation = {};
            screen->endEditing();
        }
    });
    auto ok = ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak, weakAlert, kind, block](ui::AlertAction&) {
        auto screen = weak.lock();
        auto shown = weakAlert.lock();
        if (!screen || !shown || shown->textFields().empty())
            return;
        // The observation ends before the block runs, because the block may open another screen.
        screen->m_recoveryObservation = {};
        screen->endEditing();
        std::string text = shown->textFields().front()->text();
        if (*kind == Kind::Phone)
            block(std::nullopt, text);
        else
            block(text, std::nullopt);
    });
    // The field starts empty, which is neither a phone number nor an address, and no change has
    // been observed yet that could disable the button.
    ok->setEnabled(false);
    alert->addAction(cancel);
    alert->addAction(ok);

    // Every change decides the kind again; "确定" only for a phone number
    // or an e-mail address.
    std::weak_ptr<ui::AlertAction> weakOk = ok;
    // The address serves only to pick out this field's notifications, so typing in the login
    // fields doesn't reach the observer. The text field must have been added by now, or front()
    // would have nothing to return.
    const void* field = alert->textFields().front().get();
    m_recoveryObservation = platform::NotificationCenter::defaultCenter().observe(ui::TextField::kTextDidChangeNotification,
        [weakAlert, weakOk, kind](const platform::Notification&) {
            auto shown = weakAlert.lock();
            auto action = weakOk.lock();
            if (!shown || !action || shown->textFields().empty())
                return;
            std::string text = shown->textFields().front()->text();
            *kind = Kind::Undecided;
            // Disabled first on every change, so a text that was valid a keystroke ago and no
            // longer is turns the button off again. The phone check comes first and wins if a text
            // passes both.
            action->setEnabled(false);
            if (checkPhoneNumber(text)) {
                *kind = Kind::Phone;
                action->setEnabled(true);
            } else if (checkrEmailAddress(text)) {
                *kind = Kind::Email;
                action->setEnabled(true);
            }
        },
        field);
    presentViewController(alert, true);
}

// The whole text has to match, so an address with anything before or after it is refused. The
// pattern is compiled on the first call and kept; if it can't be compiled, every text is refused.
bool ZAVOLoginViewController::checkrEmailAddress(const std::string& text)
{
    if (text.empty())
        return false;
    static const auto pattern = platform::Regex::make(kEmailPattern);
    return pattern && pattern->matchesWhole(text);
}

// The router goes back to the main screens only if the first launch is over. Over the first-launch
// guide there is no main tab bar yet, as the first login makes it, so the router is left alone.
void ZAVOLoginViewController::close()
{
    if (platform::UserDefaults::standard().boolForKey(AppDelegate::kNotFirstLaunchKey))
        ZAVOViewControllerTransManage::sharedInstance().initTopViewController();
    auto* nav = navigationController();
    // When the screen sits in a navigation controller, that controller is what was presented, so
    // it is the one asked for a presenter.
    bool presented = nav ? nav->presentingViewController() != nullptr : presentingViewController() != nullptr;
    if (presented) {
        dismissViewController(true);
    } else if (nav && nav->viewControllers().size() > 1) {
        // Opened by name onto a tab (zavo --open): it goes back.
        nav->popViewController(true);
    }
}

std::string ZAVOLoginViewController::maskedUserName(const std::string& userName)
{
    if (auto at = userName.rfind('@'); at != std::string::npos)
        return "***" + userName.substr(at);
    return platform::maskPhoneNumber(userName);
}
