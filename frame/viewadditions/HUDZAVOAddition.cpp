#include "frame/viewadditions/HUDZAVOAddition.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controls/HUD.h"

namespace HUDZAVOAddition {

void showLoading() { ui::HUD::showWithStatus("加载中"); }

void dismissAfterDelay(double seconds)
{
    // Not the HUD's own delayed dismissal, which a new display cancels. No
    // delay means the next turn of the main queue (a timer would wait its
    // shortest interval).
    auto dismiss = [] { ui::HUD::dismiss(); };
    if (seconds <= 0)
        platform::DispatchQueue::main().async(dismiss);
    else
        platform::DispatchQueue::main().after(seconds, dismiss);
}

} // namespace HUDZAVOAddition
