#include "frame/widgets/ZAVOFavouriteToggle.h"

#include "platform/ui/controls/HUD.h"

void ZAVOFavouriteToggle::toggle(bool current, std::function<void(bool)> setFlag, const Send& send)
{
    if (*m_running)
        return;
    *m_running = true;
    const bool now = !current;
    setFlag(now);
    std::weak_ptr<bool> running = m_running;
    auto finished = [running] {
        if (auto flag = running.lock())
            *flag = false;
    };
    send(now,
        [finished, now] {
            finished();
            ui::HUD::showSuccessWithStatus(now ? "收藏成功" : "取消收藏成功");
        },
        [finished, setFlag, now](const platform::Error& error) {
            finished();
            setFlag(!now);
            if (error.code == platform::Error::kCancelled)
                ui::HUD::dismiss();
            else
                ui::HUD::showErrorWithStatus(now ? "收藏失败" : "取消收藏失败");
        });
}
