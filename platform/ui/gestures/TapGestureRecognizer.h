#pragma once
// ui::TapGestureRecognizer: one or more taps of one or more fingers, as the
// platform's tap recogniser. A tap fails when its finger moves more than a
// few points; between the taps of a multi-tap the next tap must begin within
// a short interval, or the recogniser fails.
#include "platform/ui/gestures/GestureRecognizer.h"

namespace platform {
class Timer;
}

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    // Movement allowed while a finger is down, and between the taps.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMultiTapDistance = 40;
    // Time allowed from the end of one tap to the start of the next.
    static constexpr double kMaximumTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

    std::string className() const override { return "TapGestureRecognizer"; }

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;

private:
    void stopTimer();

    int m_tapsRequired = 1;
    int m_touchesRequired = 1;
    int m_taps = 0;
    int m_fingersDown = 0;
    int m_maxFingers = 0;
    Point m_firstTapStart;
    std::vector<std::pair<int64_t, Point>> m_starts;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace ui
