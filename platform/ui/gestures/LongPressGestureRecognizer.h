#pragma once
// ui::LongPressGestureRecognizer: a finger held still, as the platform's
// long-press recogniser. It begins when the finger has stayed down for the
// minimum duration without moving further than the allowed movement, changes
// as the finger moves, and ends when it lifts.
#include "platform/ui/gestures/GestureRecognizer.h"

namespace platform {
class Timer;
}

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumPressDuration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

    std::string className() const override { return "LongPressGestureRecognizer"; }

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;

private:
    void stopTimer();

    double m_minimumPressDuration = 0.5;
    double m_allowableMovement = 10;
    Point m_start;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace ui
