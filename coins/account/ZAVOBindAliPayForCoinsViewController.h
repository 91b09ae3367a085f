#pragma once
// ZAVOBindAliPayForCoinsViewController: "绑定支付宝", the Alipay account
// that receives cash-outs: the holder's name (sent as typed), the account
// (an 11-digit number starting with 1 or an e-mail address) and a code sent
// by text message. Confirming fetches the payout data, binds, fetches again
// so the stored row holds the new account, and opens the cash-out page on
// top; its back button returns to the app-coin account page.
#include "coins/account/ZAVOCoinsFormViewController.h"
#include "service/coins/UserPayExt.h"

#include <functional>

class ZAVOBindAliPayForCoinsViewController : public ZAVOCoinsFormViewController {
public:
    static constexpr const char* kEmptyNameMessage = "姓名不能为空!";
    static constexpr const char* kEmptyAccountMessage = "支付宝帐号不能为空!";
    static constexpr const char* kBadAccountMessage = "请输入正确的支付宝帐号!";
    static constexpr const char* kNoPayDataMessage = "获取绑定信息失败";

    ZAVOBindAliPayForCoinsViewController();
    ~ZAVOBindAliPayForCoinsViewController() override;

    std::shared_ptr<ui::View> bindAliPayView();
    const std::shared_ptr<ui::TextField>& nameTextField() const { return m_nameTextField; }
    const std::shared_ptr<ui::TextField>& aliPayTextField() const { return m_aliPayTextField; }

    // The loading HUD, the payout data of the current user; the completion
    // gets the row or null. A failure goes to the standard handler and the
    // completion is not called.
    void retrieveUserBindInfo(std::function<void(const UserPayExt::Ptr& payExt)> completion);

    std::string className() const override { return "ZAVOBindAliPayForCoinsViewController"; }

protected:
    std::string formTitle() const override { return "绑定支付宝"; }
    std::shared_ptr<ui::View> form() override { return bindAliPayView(); }
    void codeButtonTapped() override;
    void confirmTapped() override;

private:
    // The name and account checks both buttons run first; false after an
    // alert.
    bool checkNameAndAccount();
    void bind(const std::string& code, const std::string& account, const std::string& name);

    std::shared_ptr<ui::View> m_bindAliPayView;
    std::shared_ptr<ui::TextField> m_nameTextField;
    std::shared_ptr<ui::TextField> m_aliPayTextField;
};
