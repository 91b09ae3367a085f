#pragma once
// ZAVOLoginViewController: the login screen, always shown in a navigation
// controller of its own with the bar hidden (presented by the router's
// login route and by the first-launch guide). Four ways in: a user name (a
// phone number or an e-mail address) with a password, QQ, Weibo, and
// registration by phone; and password recovery, by phone through the
// reset page or by e-mail through the service.
//
// Every successful login runs the same success sequence (loginSuccess): on
// a first launch the main tab bar becomes the window's root at once; an
// account that existed already resets the app for its user
// (initBaseSetting, which dismisses this screen), an account a first
// social login has just made opens the personal data form in its
// first-setup form over this screen; "ZAVOUserLogInFinish" is posted last.
// Every failed login signs the social login out.
//
// One login at a time: while a password, QQ or Weibo login runs, the login
// button and the quick-login buttons send nothing. A social login is
// running from the tap until its success or failure; an outside app that
// answers without calling back (a refused Weibo authorisation) frees the
// buttons when the app becomes active again, or after a second at most.
//
// The service and social callbacks hold the screen weakly; while one runs
// the success sequence it holds the screen, which the first launch's root
// swap takes off the window mid-sequence. The password lives only in its
// secure field and the request body; the log sees the user name masked.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/text/KeyboardAvoidance.h"
#include "platform/ui/text/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOQuickLoginButton;

class ZAVOLoginViewController : public ZAVOBaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kEmptyUserNameMessage = "输入正确的手机号码或是邮箱地址";
    static constexpr const char* kShortPasswordMessage = "密码小于6位";
    static constexpr const char* kLoginSucceededMessage = "登录成功";
    static constexpr const char* kLoginFailedMessage = "登录失败";
    static constexpr const char* kSocialLoadingMessage = "登录中";
    static constexpr const char* kRecoveryPrompt = "请输入邮箱或手机号码";
    static constexpr const char* kRecoveryMailSentMessage = "更改密码邮件已发送至该邮箱，请于邮件中打开更改链接";
    static constexpr const char* kRecoveryFailedMessage = "取回密码失败，请重试";
    static constexpr const char* kEmailPattern = "[A-Z0-9a-z\\._%+-]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2,4}";
    static constexpr double kSocialLoadingInterval = 0.1;
    static constexpr double kMarginConstant = 20;
    // (e-mail, phone): exactly one is set.
    using RecoveryBlock = std::function<void(const std::optional<std::string>& email, const std::optional<std::string>& phone)>;

    ZAVOLoginViewController();
    ~ZAVOLoginViewController() override;

    const std::shared_ptr<ui::TextField>& ueserNameTextField() const { return m_ueserNameTextField; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return m_passwordTextField; }
    const std::shared_ptr<ZAVOQuickLoginButton>& qqLoginButton() const { return m_qqLoginButton; }
    const std::shared_ptr<ZAVOQuickLoginButton>& weiboLoginButton() const { return m_weiboLoginButton; }
    const std::shared_ptr<ZAVOQuickLoginButton>& phoneLoginButton() const { return m_phoneLoginButton; }
    const std::shared_ptr<ui::Button>& loginButton() const { return m_loginButton; }
    const std::shared_ptr<ui::Button>& forgetPasswordButton() const { return m_forgetPasswordButton; }
    const std::shared_ptr<ui::Button>& closeButton() const { return m_closeButton; }
    // The outer margins of the quick-login row (its leading and trailing
    // space to the screen's edges).
    double leftMargin() const { return m_leftMargin; }
    double rightMargin() const { return m_rightMargin; }
    const std::shared_ptr<ui::View>& quickLoginRow() const { return m_quickLoginRow; }
    // The QQ login's repeating loading timer while it runs.
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }
    const ui::KeyboardAvoidance* keyboardAvoidance() const { return m_keyboardAvoidance.get(); }
    // Whether a login is under way (its buttons send nothing meanwhile).
    bool isLoggingIn() const { return m_loggingIn; }

    void disposeQQQuickLogin();
    void registerForNotifications();
    void LoginButtonOnClick();
    void executeLogin();
    void loginSuccess();
    void loginFailed();
    void checkStatusHUD();
    void forgetPassword();
    void showEmailAddressAlertViewWithSuccessBlock(RecoveryBlock block);
    // The whole text is an e-mail address by the login's pattern; empty is
    // no address.
    static bool checkrEmailAddress(const std::string& text);
    void QQQuickLogin();
    void WeiboQuickLogin();
    void PhoneQuickLogin();
    void close();

    // A user name as the log may show it: a phone number masked, an e-mail
    // address as its domain.
    static std::string maskedUserName(const std::string& userName);

    bool shouldChangeCharactersInRange(ui::TextField& field, ui::Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::string className() const override { return "ZAVOLoginViewController"; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOLoginViewController> self();
    void buildViews();
    void layoutQuickLoginRow();
    void returnPressedIn(ui::TextField& field);
    void socialLogin(int16_t loginType);
    void socialFailed(const std::optional<platform::Error>& error);
    void invalidateTimer();
    void endLogin();

    std::shared_ptr<ui::TextField> m_ueserNameTextField;
    std::shared_ptr<ui::TextField> m_passwordTextField;
    std::shared_ptr<ZAVOQuickLoginButton> m_qqLoginButton;
    std::shared_ptr<ZAVOQuickLoginButton> m_weiboLoginButton;
    std::shared_ptr<ZAVOQuickLoginButton> m_phoneLoginButton;
    std::shared_ptr<ui::Button> m_loginButton;
    std::shared_ptr<ui::Button> m_forgetPasswordButton;
    std::shared_ptr<ui::Button> m_closeButton;
    std::shared_ptr<ui::View> m_quickLoginRow;
    double m_leftMargin = kMarginConstant;
    double m_rightMargin = kMarginConstant;
    std::unique_ptr<ui::KeyboardAvoidance> m_keyboardAvoidance;
    std::shared_ptr<platform::Timer> m_timer;
    // A social login that has not heard back from its outside app yet.
    std::shared_ptr<platform::Timer> m_handOffGuard;
    platform::NotificationCenter::Token m_becomeActiveObservation;
    platform::NotificationCenter::Token m_recoveryObservation;
    bool m_loggingIn = false;
};
