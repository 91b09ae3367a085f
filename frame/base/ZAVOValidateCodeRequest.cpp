/*
 * Sends one code request at a time for a form's button and counts down on that button after a
 * success. send marks the request as running, shows the loading HUD and hands the sender two
 * callbacks, either of which clears the mark. The success callback starts the count-down, whose
 * timer passes the remaining seconds to showResidual until 0 enables the button again.
 */
#include "frame/base/ZAVOValidateCodeRequest.h"

#include "frame/base/ZAVOBaseViewController.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"

#include <fmt/format.h>

// Shared with the callbacks, so an answer can still arrive after the ZAVOValidateCodeRequest has
// been destroyed.
struct ZAVOValidateCodeRequest::State {
    std::weak_ptr<ui::Button> button;
    bool running = false;
};

ZAVOValidateCodeRequest::ZAVOValidateCodeRequest(std::weak_ptr<ui::Button> button)
    : m_state(std::make_shared<State>())
{
    m_state->button = std::move(button);
}

ZAVOValidateCodeRequest::~ZAVOValidateCodeRequest() = default;

bool ZAVOValidateCodeRequest::isRunning() const { return m_state->running; }

bool ZAVOValidateCodeRequest::send(const Send& sender, ZAVOFailure failure, std::shared_ptr<const void> holder)
{
    if (m_state->running)
        return false;
    // Set before the sender runs, since a sender that answers at once clears it again inside the
    // call.
    m_state->running = true;
    HUDZAVOAddition::showLoading();
    auto state = m_state;
    sender(
        [state, holder] {
            state->running = false;
            startCountDown(state->button, holder);
            HUDZAVOAddition::dismiss();
        },
        [state, holder, failure = std::move(failure)](const platform::Error& error) {
            state->running = false;
            // An empty failure is allowed; calling an empty std::function would throw.
            if (failure)
                failure(error);
        });
    return true;
}

void ZAVOValidateCodeRequest::startCountDown(std::weak_ptr<ui::Button> button, std::shared_ptr<const void> holder)
{
    ZAVOBaseViewController::startTimerWithSecond(kCountDownSeconds, [button = std::move(button), holder](int residual) {
        if (auto b = button.lock())
            showResidual(*b, residual);
    });
}

void ZAVOValidateCodeRequest::showResidual(ui::Button& button, int residual)
{
    if (residual >= 1) {
        button.setUserInteractionEnabled(false);
        button.setTitle(countingTitle(residual));
        return;
    }
    button.setUserInteractionEnabled(true);
    button.setTitle(kReadyTitle);
}

std::string ZAVOValidateCodeRequest::countingTitle(int residual)
{
    // Single digits are padded, so 5 gives "05". The modulo wraps at a minute: 60 would show "00".
    return fmt::format("重新发送({:02d})", residual % 60);
}
