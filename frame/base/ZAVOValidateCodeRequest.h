#pragma once
// ZAVOValidateCodeRequest: the code request of the forms that work with a
// code sent by text message (registration, password reset, phone binding,
// the coin forms): one request at a time, the loading HUD while it runs,
// and after a success the 30-second count-down on the form's code button:
// "重新发送(30)" down to "重新发送(01)" with the button taking no touches,
// then "获取验证码" and touches again. The count-down is the base screen's
// (ZAVOBaseViewController::startTimerWithSecond).
//
// A form keeps one per code button and sends through it; which entity
// operation is called with what, and how a failure shows, stay the form's.
// A second send while one is under way sends nothing: a double tap would
// otherwise send two text messages. The button keeps its look meanwhile.
//
// `holder`, when given, is kept by the request's callbacks and by the
// count-down until they have run (a form that lives on after it was closed);
// without one they refer to the button weakly and skip it once it is gone.
// Main loop only.
#include "platform/foundation/Error.h"
#include "service/support/ZAVOEntityListImport.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
}

class ZAVOValidateCodeRequest {
public:
    // Sends the request and answers through the two callbacks.
    using Send = std::function<void(ZAVOSuccess success, ZAVOFailure failure)>;

    static constexpr int kCountDownSeconds = 30;
    static constexpr const char* kReadyTitle = "获取验证码";

    explicit ZAVOValidateCodeRequest(std::weak_ptr<ui::Button> button);
    ~ZAVOValidateCodeRequest();

    bool isRunning() const;
    // Shows the loading HUD and sends; on success starts the count-down and
    // dismisses the HUD, on failure hands the error to `failure` (the HUD is
    // the form's then). False, and nothing sent, while a request runs.
    bool send(const Send& sender, ZAVOFailure failure, std::shared_ptr<const void> holder = {});

    // The count-down alone, on `button`.
    static void startCountDown(std::weak_ptr<ui::Button> button, std::shared_ptr<const void> holder = {});
    // One value of the count-down on the button: 1 or more counts (no
    // touches), 0 makes it ready.
    static void showResidual(ui::Button& button, int residual);
    // "重新发送(%@)" with the seconds in two digits ("%.2ld").
    static std::string countingTitle(int residual);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
