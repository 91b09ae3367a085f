#pragma once
// ZAVOBindPhoneViewController: "绑定手机", binding a phone number to the
// account with a code sent by text message, before a coin exchange (type
// 2), a cash-out (type 1) or the order of a service commodity (type 3).
// The order binding hands the number to the caller's block and closes the
// page; the coin binding sets the current user's number and opens the coin
// page of its type (any type but 1 and 2 opens none and stays). Once a
// payment phone's code is sent the HUD says where it went, masked
// ("验证码已发送至139****0231"), for 2.5 s, long enough to read the number.
//
// The service callbacks refer to the page weakly and skip what concerns it
// once it is gone; the count-down refers to the code button weakly. While a
// code request or a binding runs, another tap sends nothing.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOValidateCodeRequest.h"
#include "platform/ui/text/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZAVOBindPhoneViewController : public ZAVOBaseViewController {
public:
    using ReturnNewPhoneNumberBlock = std::function<void(const std::string& phoneNumber)>;

    static constexpr const char* kTitle = "绑定手机";
    static constexpr const char* kAlertTitle = "禾禾育儿";
    static constexpr const char* kBadPhoneMessage = "请输入正确的手机号码!";
    static constexpr const char* kBadCodeMessage = "请输入6位验证码!";
    static constexpr const char* kCodeSentPrefix = "验证码已发送至";
    // Long enough to read the number the code went to.
    static constexpr double kCodeSentNoticeSeconds = 2.5;
    static constexpr int16_t kCashOut = 1;
    static constexpr int16_t kCoinExchange = 2;
    static constexpr int16_t kOrderPhone = 3;
    static constexpr size_t kCodeLength = 6;

    static ui::Color readyColor() { return ui::Color::rgb(87, 199, 108); }
    static ui::Color waitingColor() { return ui::Color::white(204 / 255.0); }

    ZAVOBindPhoneViewController();
    ~ZAVOBindPhoneViewController() override;

    int16_t bindType() const { return m_bindType; }
    void setBindType(int16_t bindType) { m_bindType = bindType; }
    const ReturnNewPhoneNumberBlock& returnNewPhoneNumberBlock() const { return m_returnNewPhoneNumberBlock; }
    void setReturnNewPhoneNumberBlock(ReturnNewPhoneNumberBlock block) { m_returnNewPhoneNumberBlock = std::move(block); }

    // The whole form, made on first access.
    const std::shared_ptr<ui::View>& bindPhoneView();
    const std::shared_ptr<ui::TextField>& phoneTextField() const { return m_phoneTextField; }
    const std::shared_ptr<ui::TextField>& validateTextField() const { return m_validateTextField; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return m_confirmButton; }
    const std::shared_ptr<ui::Button>& codeButton() const { return m_codeButton; }

    // The bind button turns green while the code has exactly 6 characters.
    void textFieldDidChange();
    // Where the code of a payment phone binding went, masked: the service
    // texts it to the phone already bound when there is one (a change is
    // confirmed there), else to the phone typed.
    static std::string codeSentText(const std::string& typedPhone);
    // An alert titled "禾禾育儿" with one "确定" that only closes it.
    void showAlertViewWithMessage(const std::string& message);

    std::string className() const override { return "ZAVOBindPhoneViewController"; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void retrieveValidateCode();
    void bind();
    void bindOrderPhone(const std::string& phone, const std::string& code);
    void bindPayPhone(const std::string& phone, const std::string& code);

    int16_t m_bindType = 0;
    ReturnNewPhoneNumberBlock m_returnNewPhoneNumberBlock;
    std::shared_ptr<ui::View> m_bindPhoneView;
    std::shared_ptr<ui::TextField> m_phoneTextField;
    std::shared_ptr<ui::TextField> m_validateTextField;
    std::shared_ptr<ui::Button> m_confirmButton;
    std::shared_ptr<ui::Button> m_codeButton;
    std::unique_ptr<ZAVOValidateCodeRequest> m_codeRequest;
    bool m_binding = false;
};
