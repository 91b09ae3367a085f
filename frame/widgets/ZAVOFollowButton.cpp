/*
 * Keeps a follow button's look and its tap in step: applyStatus() turns a stored status into a
 * picture and a selected state, and toggle() later reads that selected state to decide between
 * following and unfollowing.
 */
#include "frame/widgets/ZAVOFollowButton.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOFollowAction.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"

std::shared_ptr<ui::Button> ZAVOFollowButton::make()
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setSize({ kSide, kSide });
    button->setImage(ui::Image::imageNamed(kFollowImageName), ui::ControlState::Normal);
    button->setImage(ui::Image::imageNamed(kFollowedImageName), ui::ControlState::Selected);
    return button;
}

void ZAVOFollowButton::applyStatus(ui::Button& button, int64_t followStatus)
{
    switch (followStatus) {
    case 0:
        // The Selected picture is left alone here, as it is not shown while unselected and cases 1
        // and 2 set their own.
        button.setSelected(false);
        break;
    case 1:
        // After a change from 2 the button must not go on saying "互相关注".
        button.setImage(ui::Image::imageNamed(kFollowedImageName), ui::ControlState::Selected);
        button.setSelected(true);
        break;
    case 2:
        button.setImage(ui::Image::imageNamed(kBothFollowImageName), ui::ControlState::Selected);
        button.setSelected(true);
        break;
    default:
        break;
    }
}

void ZAVOFollowButton::toggle(const ui::Button& button, const std::shared_ptr<Account>& author, std::function<void()> redraw,
    std::function<bool()> stillShown)
{
    // Read once before sending, so the message matches the request even if the button is redrawn
    // meanwhile.
    const bool followed = button.isSelected();
    auto done = [redraw, stillShown, message = followed ? "取消关注成功" : "加关注成功"] {
        if (!stillShown())
            return;
        redraw();
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, message);
    };
    auto failed = [stillShown, fallback = followed ? "取消关注失败" : "加关注失败"](const platform::Error& error) {
        if (stillShown())
            ZAVOListSupport::showFailureMessage(error, fallback);
    };
    // A null author becomes uid 0, which perform() refuses, so neither callback runs.
    ZAVOFollowAction::perform(author ? author->uid() : 0, followed, std::move(done), std::move(failed));
}
