#pragma once
// ZAVOMobieRegistViewController: "手机注册", registration with a phone number.
// The user asks for a code by text message (the code button then counts
// down 30 seconds), types it and a password, and registers; the new
// account becomes the current user and the personal data form opens in
// its first-setup form. A failed registration signs the social login out.
//
// The page's service callbacks and its count-down hold it strongly: a page
// closed early lives until its request has answered and its count-down has
// ended. While a code request or the registration runs, another tap of its
// button sends nothing.
//
// The number and the code are sent as typed (the registration does not
// check the number again); the password lives in a secure-entry field only.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOValidateCodeRequest.h"
#include "platform/ui/text/TextField.h"

#include <memory>
#include <string>

class ZAVOMobieRegistViewController : public ZAVOBaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "手机注册";

    ZAVOMobieRegistViewController();
    ~ZAVOMobieRegistViewController() override;

    const std::shared_ptr<ui::TextField>& mobileTextField() const { return m_mobileTextField; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return m_passwordTextField; }
    const std::shared_ptr<ui::TextField>& validTextField() const { return m_validTextField; }
    const std::shared_ptr<ui::Button>& reSendButton() const { return m_reSendButton; }
    const std::shared_ptr<ui::Button>& registerButton() const { return m_registerButton; }

    void appendRegistSubView();
    // The code request for the typed number.
    void retrieveValidateCode();
    // The registration (after checkRegisterInfo).
    void retrieveMobileRegist();
    bool checkRegisterInfo();
    void loginSuccess();
    void loginFailed();

    std::string className() const override { return "ZAVOMobieRegistViewController"; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOMobieRegistViewController> self();

    std::shared_ptr<ui::TextField> m_mobileTextField;
    std::shared_ptr<ui::TextField> m_passwordTextField;
    std::shared_ptr<ui::TextField> m_validTextField;
    std::shared_ptr<ui::Button> m_reSendButton;
    std::shared_ptr<ui::Button> m_registerButton;
    std::unique_ptr<ZAVOValidateCodeRequest> m_codeRequest;
    bool m_registering = false;
};
