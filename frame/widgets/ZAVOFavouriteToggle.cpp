/*
 * Shows a flag's new value before the service has agreed to it, and takes it back if the send
 * fails, with a guard held from the tap until the answer.
 */
#include "frame/widgets/ZAVOFavouriteToggle.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"

void ZAVOFavouriteToggle::toggle(bool current, std::function<void(bool)> setFlag, const Send& send)
{
    if (!m_guard->begin())
        return;
    const bool now = !current;
    setFlag(now);
    std::weak_ptr<ZAVOToggleGuard> guard = m_guard;
    auto finished = [guard] {
        if (auto held = guard.lock())
            held->end();
    };
    send(now,
        [finished, now] {
            finished();
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, now ? "收藏成功" : "取消收藏成功");
        },
        [finished, setFlag, now](const platform::Error& error) {
            finished();
            // Restores the value from before the tap: starting from true, now is false, so a
            // failure sets true again.
            setFlag(!now);
            if (error.code == platform::Error::kCancelled)
                HUDZAVOAddition::dismiss();
            else
                HUDZAVOAddition::showResult(ui::HUDStyle::Error, now ? "收藏失败" : "取消收藏失败");
        });
}
