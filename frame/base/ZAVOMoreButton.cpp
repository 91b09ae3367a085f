/*
 * Sets up the title bar's right button in place and gives it a single guarded action. Calling it
 * again replaces both the picture and the action.
 */
#include "frame/base/ZAVOMoreButton.h"

#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/images/Image.h"

namespace ZAVOMoreButton {

void install(ZAVOBaseViewController& screen, const std::string& imageName, std::function<void()> action)
{
    auto& bar = screen.titleView();
    auto& more = bar->rightButton();
    more->setImage(ui::Image::imageNamed(imageName));
    more->setSize({ 40, 40 });
    // Set after the size, since the right edge is placed using the width.
    more->setRight(screen.view()->width() - 5);
    more->setCenterY(bar->height() / 2);
    more->removeAllActions();
    std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    more->addAction([weak, action = std::move(action)](ui::Control&) {
        // The button can outlive the screen or be tapped as it goes, so the screen is looked up on
        // each tap.
        auto self = std::dynamic_pointer_cast<ZAVOBaseViewController>(weak.lock());
        if (!self || self->checkAndPromptIsGuestAccount())
            return;
        action();
    }, ui::ControlEvent::TouchUpInside);
}

} // namespace ZAVOMoreButton
