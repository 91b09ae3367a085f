#pragma once
// ZAVOCoinsFormViewController: what the three coin forms share (the
// exchange to gold coins, the cash-out to Alipay points, the Alipay
// binding): the page frame on the grey 240 page with the form below the
// title bar, a back button that returns to the app-coin account page
// (skipping the binding pages between; without one beneath, to the page
// below), the code button with its 30-second
// count-down, the confirm button that turns green while the code holds
// exactly 6 characters and reacts in both colours, the alert titled
// "禾禾育儿", and the keyboard closing on a touch outside the fields.
//
// One request in flight per action: the code button sends through its
// ZAVOValidateCodeRequest (a tap while it runs or counts down sends
// nothing) and a form's confirm chain runs at most once at a time
// (beginRequest / endRequest). The forms log no field.
//
// Service callbacks hold the page weakly (selfIfAlive); the count-down
// holds the button weakly and runs to its end whatever becomes of the page.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOValidateCodeRequest.h"
#include "platform/ui/text/TextField.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

class ZAVOCoinsFormViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kAlertTitle = "禾禾育儿";
    static constexpr const char* kBadCodeMessage = "请输入6位验证码!";
    static constexpr const char* kAccountPageName = "ZAVOMyZACoinsViewController";
    static constexpr double kRowHeight = 50;

    static ui::Color readyColor() { return ui::Color::rgb(87, 199, 108); }
    static ui::Color waitingColor() { return ui::Color::white(204 / 255.0); }

    ZAVOCoinsFormViewController();
    ~ZAVOCoinsFormViewController() override;

    const std::shared_ptr<ui::TextField>& validateTextField() const { return m_validateTextField; }
    const std::shared_ptr<ui::Button>& codeButton() const { return m_codeButton; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return m_confirmButton; }
    bool isRequestRunning() const { return m_requestRunning; }

    // The confirm button's colour from the code field.
    void textFieldDidChange();
    // An alert titled "禾禾育儿" with one "确定" that only closes it.
    void showAlertViewWithMessage(const std::string& message);
    // Pops to the first app-coin account page of the stack, animated;
    // without one (the form reached another way) back to the page below.
    // False when there is no stack to go back in.
    bool popToAccountPage();

protected:
    void loadView() override;
    void viewDidLoad() override;

    virtual std::string formTitle() const = 0;
    // The whole form below the title bar, built once.
    virtual std::shared_ptr<ui::View> form() = 0;
    virtual void codeButtonTapped() = 0;
    virtual void confirmTapped() = 0;

    // --- building the form ---------------------------------------------------
    // The clear, clipping view of the whole form below the title bar.
    std::shared_ptr<ui::View> makeFormView();
    // A white panel as wide as the page.
    std::shared_ptr<ui::View> makePanel(double height);
    // A field with its caption in (74,74,74) and placeholder in (204,204,204).
    static std::shared_ptr<ui::TextField> makeField(ui::Rect frame, const std::string& caption,
        const std::string& placeholder, ui::KeyboardType keyboard);
    // A separator under a field, from where its text starts to its right.
    static std::shared_ptr<ui::View> underline(const ui::TextField& field);
    // The code row at `top` of `panel`: the code field "验证码:" (number pad)
    // and the code button at its right. Returns the row's bottom line's y.
    double addCodeRow(ui::View& panel, double top);
    // The confirm button (290 x 35, grey at first), centred, at `top`.
    void addConfirmButton(ui::View& panel, double top, const std::string& title);
    // The grey 13-point hint centred below the panel, at most `maxHeight`.
    static std::shared_ptr<ui::Label> addHint(ui::View& form, double top, const std::string& text, double maxHeight);
    // A hint's text changed: the label fits it again, centred where it was.
    static void setHintText(ui::Label& hint, const std::string& text, double maxHeight);

    // --- requests --------------------------------------------------------------
    // Sends a code request through the code button (nothing while one runs
    // or counts down); a failure goes to `failure`.
    void sendCode(const ZAVOValidateCodeRequest::Send& sender, ZAVOFailure failure);
    // The confirm chain: false while one runs, else marks one running.
    bool beginRequest();
    void endRequest() { m_requestRunning = false; }

    template<typename Page>
    static std::shared_ptr<Page> selfIfAlive(const std::weak_ptr<ui::ViewController>& weak)
    {
        return std::dynamic_pointer_cast<Page>(weak.lock());
    }

private:
    std::shared_ptr<ui::TextField> m_validateTextField;
    std::shared_ptr<ui::Button> m_codeButton;
    std::shared_ptr<ui::Button> m_confirmButton;
    std::unique_ptr<ZAVOValidateCodeRequest> m_codeRequest;
    bool m_requestRunning = false;
};
