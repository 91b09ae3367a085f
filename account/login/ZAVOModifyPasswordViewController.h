#pragma once
// ZAVOModifyPasswordViewController: "修改密码", a new password for an account
// registered with a phone number. The login screen hands over the number
// (`phoneNumber`); the page asks for a code by text message as soon as it
// has appeared (and on every tap of its code button; not while it is built,
// where the page beneath, disappearing, would dismiss what the HUD says), the user types the code and
// a new password, and the reset logs the user in: the login screens close
// and the login is told as the login screen tells it (the pages that show
// her state load again), then "LOGIN_FINISH_NOTIFY". A failed reset signs
// the social login out.
//
// The service callbacks and the count-down hold the page weakly; the steps
// of a finished reset that belong to the app (headers, settings, closing
// the login screens) run even when the page has gone meanwhile. While a
// code request or the reset runs, another tap sends nothing.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOValidateCodeRequest.h"
#include "platform/ui/text/TextField.h"

#include <memory>
#include <string>

class ZAVOModifyPasswordViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "修改密码";
    static constexpr const char* kFirstButtonTitle = "重新发送";

    ZAVOModifyPasswordViewController();
    ~ZAVOModifyPasswordViewController() override;

    const std::string& phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(std::string phoneNumber) { m_phoneNumber = std::move(phoneNumber); }

    const std::shared_ptr<ui::TextField>& validTextField() const { return m_validTextField; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return m_passwordTextField; }
    const std::shared_ptr<ui::Button>& reSendButton() const { return m_reSendButton; }
    const std::shared_ptr<ui::Button>& doneButton() const { return m_doneButton; }

    void appendModifySubView();
    // The reset: the done button's action.
    void handleLoginEvent();
    // The code request for `phoneNumber`.
    void retrieveValidateEvent();
    void loginSuccess();
    void loginFailed();
    bool checkRegisterInfo();

    std::string className() const override { return "ZAVOModifyPasswordViewController"; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // What follows a successful reset for the app, page or no page.
    static void finishLogin();

    std::string m_phoneNumber;
    std::shared_ptr<ui::TextField> m_validTextField;
    std::shared_ptr<ui::TextField> m_passwordTextField;
    std::shared_ptr<ui::Button> m_reSendButton;
    std::shared_ptr<ui::Button> m_doneButton;
    std::unique_ptr<ZAVOValidateCodeRequest> m_codeRequest;
    bool m_resetting = false;
    bool m_askedOnOpening = false;
};
