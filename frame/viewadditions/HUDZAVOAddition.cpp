#include "frame/viewadditions/HUDZAVOAddition.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <optional>

namespace HUDZAVOAddition {

namespace {

// The show that put the result up (HUD::showCount after it), 0 for none.
uint64_t g_resultShow = 0;
// A loading form asked for while a result was read: its text and mask, and
// the ask (a later ask, a dismissal or a newer result replaces it).
std::optional<std::string> g_pendingLoading;
ui::HUDMaskType g_pendingMask = ui::HUDMaskType::None;
uint64_t g_pendingAsk = 0;

void showLoadingWhenRead(uint64_t ask)
{
    if (!g_pendingLoading || ask != g_pendingAsk)
        return;
    if (isShowingResult()) {
        // Still a result: ask again once it has had its time.
        auto* hud = ui::HUD::current();
        platform::RunLoop::main().postDelayed(hud ? hud->displayTime() : 0,
            [ask] { showLoadingWhenRead(ask); });
        return;
    }
    auto status = std::move(*g_pendingLoading);
    g_pendingLoading.reset();
    ui::HUD::showWithStatus(status, g_pendingMask);
}

} // namespace

bool isShowingResult()
{
    auto* hud = ui::HUD::current();
    return g_resultShow != 0 && ui::HUD::isVisible() && hud && hud->style() != ui::HUDStyle::Loading
        && ui::HUD::showCount() == g_resultShow;
}

void afterResult(std::function<void()> then)
{
    if (!then)
        return;
    if (!isShowingResult()) {
        then();
        return;
    }
    auto* hud = ui::HUD::current();
    platform::RunLoop::main().postDelayed(hud ? hud->displayTime() : 0,
        [then = std::move(then)]() mutable { afterResult(std::move(then)); });
}

void showLoading() { showLoading("加载中"); }

void showLoading(const std::string& status, ui::HUDMaskType mask)
{
    if (isShowingResult()) {
        g_pendingLoading = status;
        g_pendingMask = mask;
        const uint64_t ask = ++g_pendingAsk;
        auto* hud = ui::HUD::current();
        platform::RunLoop::main().postDelayed(hud ? hud->displayTime() : 0,
            [ask] { showLoadingWhenRead(ask); });
        return;
    }
    g_pendingLoading.reset();
    ui::HUD::showWithStatus(status, mask);
}

void dismiss()
{
    g_pendingLoading.reset();
    if (!isShowingResult())
        ui::HUD::dismiss();
}

void dismissAfterDelay(double seconds)
{
    // Not the HUD's own delayed dismissal, which a new display cancels. No
    // delay means the next turn of the main queue (a timer would wait its
    // shortest interval).
    auto later = [] { dismiss(); };
    if (seconds <= 0)
        platform::DispatchQueue::main().async(later);
    else
        platform::DispatchQueue::main().after(seconds, later);
}

void showResult(ui::HUDStyle style, const std::string& status) { showResult(style, status, 0); }

void showResult(ui::HUDStyle style, const std::string& status, double seconds)
{
    if (style == ui::HUDStyle::Loading) {
        showLoading(status);
        return;
    }
    // The result answers what was loading: a loading form still waiting for
    // an earlier result is not shown after it.
    g_pendingLoading.reset();
    ui::HUD::showMessage(style, status, seconds);
    g_resultShow = ui::HUD::showCount();
}

} // namespace HUDZAVOAddition
