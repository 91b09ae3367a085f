#pragma once
// ui::AlertController and ui::AlertAction: a modal alert or action sheet
// with a title, a message, buttons (actions) and, for alerts, text fields,
// as the platform's alert controller. It is presented like any controller
// (over the presenter, which stays visible); choosing an action dismisses
// the alert and then calls the action's handler.
//
// Layout follows the platform: an alert with two actions and no text field
// shows them side by side, the cancel action on the left; otherwise actions
// are stacked with the cancel action last. In an action sheet the cancel
// action is set apart at the bottom, and a tap outside the sheet chooses it.
//
// No tap begun within AlertTouchHold's time of its coming acts on it (an
// action, a field or the tap outside a sheet).
//
// Differences from the platform: the alert slides in like other modal
// screens instead of fading; at most one cancel action is kept (a second is
// refused with a log line, where the platform would stop the app).
#include "platform/ui/core/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;
class TextField;
class View;

enum class AlertActionStyle { Default, Cancel, Destructive };
enum class AlertControllerStyle { ActionSheet, Alert };

class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    AlertAction(std::string title, AlertActionStyle style, Handler handler);
    static std::shared_ptr<AlertAction> make(std::string title, AlertActionStyle style, Handler handler = {})
    {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return m_title; }
    AlertActionStyle style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void run() { if (m_handler) m_handler(*this); }
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    std::string m_title;
    AlertActionStyle m_style;
    Handler m_handler;
    bool m_enabled = true;
    std::function<void()> m_onChange;
};

class AlertController : public ViewController {
public:
    static constexpr double kAlertWidth = 270;
    static constexpr double kButtonHeight = 44;
    static constexpr double kSheetButtonHeight = 57;

    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
    static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
        std::optional<std::string> message, AlertControllerStyle style)
    {
        return std::make_shared<AlertController>(std::move(title), std::move(message), style);
    }

    const std::optional<std::string>& alertTitle() const { return m_alertTitle; }
    void setAlertTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string> message);
    AlertControllerStyle preferredStyle() const { return m_style; }

    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return m_actions; }
    const std::shared_ptr<AlertAction>& preferredAction() const { return m_preferred; }
    void setPreferredAction(std::shared_ptr<AlertAction> action);

    // Alerts only (an action sheet refuses text fields).
    void addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return m_textFields; }

    // The button showing the action (after the view has loaded), so tests
    // and the shell can tap it through the window.
    Button* buttonForAction(const AlertAction& action);
    // The alert's panel, in the alert's view.
    View* contentView() const { return m_panel.get(); }

    std::string className() const override { return "AlertController"; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void choose(const std::shared_ptr<AlertAction>& action);
    void build();
    void layout();
    std::vector<std::shared_ptr<AlertAction>> orderedActions() const;

    std::optional<std::string> m_alertTitle;
    std::optional<std::string> m_message;
    AlertControllerStyle m_style;
    std::vector<std::shared_ptr<AlertAction>> m_actions;
    std::shared_ptr<AlertAction> m_preferred;
    std::vector<std::shared_ptr<TextField>> m_textFields;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<View> m_cancelPanel;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::pair<std::weak_ptr<AlertAction>, std::shared_ptr<Button>>> m_buttons;
    bool m_choosing = false;
};

} // namespace ui
