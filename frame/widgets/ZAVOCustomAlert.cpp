/*
 * Builds a new styled alert for each call, sets its tap, backdrop, animation and close behaviour,
 * then finds the screen to show it over. Everything is configured before showCustom puts the alert
 * up. The function returns nothing, so the outcome reaches the caller through the two blocks.
 */
#include "frame/widgets/ZAVOCustomAlert.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/Window.h"

ZAVOCustomAlert::ZAVOCustomAlert() : m_alertView(ui::View::make<ui::StyledAlertView>()) {}

void ZAVOCustomAlert::showCustomtitle(const std::string& title, const std::string& message, int64_t actionType,
    const std::string& closeButtonTitle, const std::optional<std::string>& otherButton, double duration,
    std::function<void()> otherButtonBlock, std::function<void()> dismissBlock)
{
    auto alert = ui::View::make<ui::StyledAlertView>();
    alert->setShouldDismissOnTapOutside(true);
    // Dimmed behind, as the phone's own alerts are: over a clear backdrop
    // the page's buttons read as part of the alert.
    alert->setBackgroundType(ui::StyledAlertView::BackgroundType::Shadow);
    // Compared unsigned: a negative type is far above 6.
    if (static_cast<uint64_t>(actionType) <= 6)
        alert->setShowAnimationType(static_cast<ui::StyledAlertView::ShowAnimation>(actionType));
    // The wrapper lets callers pass a null dismissBlock, since calling an empty std::function
    // throws.
    alert->setDismissHandler([dismissBlock] {
        if (dismissBlock)
            dismissBlock();
    });
    // An empty string still adds a button; nullopt is what leaves it out.
    if (otherButton)
        alert->addButton(*otherButton, std::move(otherButtonBlock));

    // Stays null when there is no key window or the window has no root screen.
    std::shared_ptr<ui::ViewController> presenter;
    if (auto window = ui::Window::keyWindow()) {
        presenter = window->rootViewController();
        if (presenter && presenter->presentedViewController())
            presenter = presenter->presentedViewController();
    }
    alert->showCustom(presenter.get(), ui::Image::imageNamed("Icon"), ui::Color(1.0, 107 / 255.0, 158 / 255.0, 1.0), title, message,
        closeButtonTitle, duration);
}
