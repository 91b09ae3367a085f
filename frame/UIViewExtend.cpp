/*
 * Presents a plain alert from the key window's topmost presented controller, and does nothing when
 * there is no window or root controller.
 */
#include "frame/UIViewExtend.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace UIViewExtend {

void showAlertByTitle(const std::string& title, const std::string& message)
{
    auto window = ui::Window::keyWindow();
    auto presenter = window ? window->rootViewController() : nullptr;
    if (!presenter)
        return;
    // A controller that already presents another cannot present the alert too, so walk to the end
    // of the chain.
    while (presenter->presentedViewController())
        presenter = presenter->presentedViewController();
    auto alert = ui::AlertController::alertControllerWithTitle(title, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("OK", ui::AlertActionStyle::Default));
    presenter->presentViewController(alert, true);
}

void showAlertByMessage(const std::string& message) { showAlertByTitle("提示", message); }

} // namespace UIViewExtend
