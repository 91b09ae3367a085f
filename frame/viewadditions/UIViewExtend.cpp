/*
 * Puts up a one-button alert; the title and message helpers both end in presentAlert, which finds
 * the screen to present from.
 */
#include "frame/viewadditions/UIViewExtend.h"

#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/Window.h"

namespace UIViewExtend {

void presentAlert(const std::shared_ptr<ui::AlertController>& alert)
{
    auto window = ui::Window::keyWindow();
    auto presenter = window ? window->rootViewController() : nullptr;
    if (!presenter)
        return;
    // If the root presents A and A presents B, the loop stops at B, and the alert goes up from
    // there.
    while (presenter->presentedViewController())
        presenter = presenter->presentedViewController();
    presenter->presentViewController(alert, true);
}

void showAlertByTitle(const std::string& title, const std::string& message)
{
    auto alert = ui::AlertController::alertControllerWithTitle(title, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("OK", ui::AlertActionStyle::Default));
    presentAlert(alert);
}

void showAlertByMessage(const std::string& message) { showAlertByTitle("提示", message); }

} // namespace UIViewExtend
