#pragma once
// ZAVOPromptLoginView: the overlay that asks a guest to log in: the screen
// dimmed, a white card with the prompt icon, "亲～～ 需要登录后才能使用哦!",
// "稍后再说" and "马上登录". One shared instance for the whole run, made on
// first use with the screen's bounds; showing adds it to a window at once,
// hiding removes it at once (no animation).
//
// Each showing replaces the actions of both buttons, so only the latest
// caller's callback can run; the actions hold the view weakly and the
// caller's callback strongly until the next showing. A tap on the dimmed
// backdrop only closes the overlay. As every alert it takes no tap begun
// within ui::AlertTouchHold's time of its showing (the rest of a guest's
// double tap on what asked for it).
//
// Mapping: `+showWithActionBlock:` -> showWithActionBlock(block),
// `+showWithCompletionBlock:` -> showWithCompletionBlock(block).
// Main loop only.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/AlertTouchHold.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>

class ZAVOPromptLoginView : public ZAVOBaseView {
public:
    using ActionBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool login)>;

    static constexpr const char* kMessage = "亲～～ 需要登录后才能使用哦!";
    static constexpr const char* kCancelTitle = "稍后再说";
    static constexpr const char* kLoginTitle = "马上登录";
    static constexpr const char* kIconName = "prompt_icon";
    static constexpr const char* kLoginBackgroundName = "登录按钮背景";
    static constexpr double kCardWidth = 280;
    static constexpr double kCardHeight = 176;
    // Marks (an associated value of its view, true) the login flow's
    // navigation when the login came over a screen presented over the
    // router's top controller (a composer whose author's session ended
    // behind it): the login, done, leaves her on that screen.
    static constexpr const char* kLoginOverAScreenKey = "loginOverAScreen";

    explicit ZAVOPromptLoginView(ui::Rect frame);
    ~ZAVOPromptLoginView() override;

    static const std::shared_ptr<ZAVOPromptLoginView>& sharedView();
    // On the window holding the router's top controller's view (the key
    // window while the top controller is in no window): "马上登录" hides the
    // overlay, then runs `block` when one is given; "稍后再说" only hides it.
    static void showWithActionBlock(ActionBlock block);
    // On the key window: "马上登录" hides and calls block(true), "稍后再说"
    // hides and calls block(false).
    static void showWithCompletionBlock(CompletionBlock block);
    // Removes the shared instance from its window.
    static void dismiss();
    // Whether the shared overlay is in a window now.
    static bool isShowing();
    // Tests: a new shared instance on the next use.
    static void resetForTests();

    void hideView() { dismiss(); }

    const std::shared_ptr<ui::Button>& loginButton() const { return m_loginButton; }
    void setLoginButton(std::shared_ptr<ui::Button> button) { m_loginButton = std::move(button); }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    void setCancelButton(std::shared_ptr<ui::Button> button) { m_cancelButton = std::move(button); }
    const std::shared_ptr<ui::View>& backdrop() const { return m_backdrop; }
    const std::shared_ptr<ui::View>& card() const { return m_card; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return m_messageLabel; }

    ui::View* hitTest(ui::Point point) override;
    std::string className() const override { return "ZAVOPromptLoginView"; }

private:
    void showOn(ui::View* window, std::function<void(bool login)> onLogin, std::function<void()> onCancel);

    std::shared_ptr<ui::View> m_backdrop;
    std::shared_ptr<ui::View> m_card;
    std::shared_ptr<ui::ImageView> m_icon;
    std::shared_ptr<ui::Label> m_messageLabel;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_loginButton;
    ui::AlertTouchHold m_hold;
};
