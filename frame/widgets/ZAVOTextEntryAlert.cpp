/*
 * Builds the alert and ties its one field to "确定" through weak references, so that the handlers
 * keep neither the alert nor the action alive.
 */
#include "frame/widgets/ZAVOTextEntryAlert.h"

std::shared_ptr<ui::AlertController> ZAVOTextEntryAlert::make(const std::string& message, ui::KeyboardType keyboard,
    const std::string& text, std::function<void(const std::string& text)> confirmed)
{
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), message, ui::AlertControllerStyle::Alert);
    // The alert owns the action and the action owns its handler; a strong reference here would
    // close a ring and the alert would never be freed.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    auto ok = ui::AlertAction::make("确定", ui::AlertActionStyle::Default,
        [weakAlert, confirmed = std::move(confirmed)](ui::AlertAction&) {
            auto shown = weakAlert.lock();
            // Calling an empty std::function throws, so a missing `confirmed` is caught here too.
            if (!shown || shown->textFields().empty() || !confirmed)
                return;
            confirmed(shown->textFields().front()->text());
        });
    // The field's handler runs on edits only, so the state before the first edit is set here: ""
    // starts disabled, "12" enabled.
    ok->setEnabled(!text.empty());
    std::weak_ptr<ui::AlertAction> weakOk = ok;
    alert->addTextFieldWithConfigurationHandler([weakOk, keyboard, text](ui::TextField& field) {
        field.setKeyboardType(keyboard);
        field.setText(text);
        field.addAction([weakOk](ui::Control& sender) {
            if (auto action = weakOk.lock())
                action->setEnabled(static_cast<ui::TextField&>(sender).hasText());
        }, ui::ControlEvent::EditingChanged);
    });
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    alert->addAction(ok);
    return alert;
}
