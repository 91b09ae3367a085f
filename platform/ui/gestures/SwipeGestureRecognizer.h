#pragma once
// ui::SwipeGestureRecognizer: a quick stroke in one of the allowed
// directions, as the platform's swipe recogniser. It recognises once the
// finger has travelled far enough in an allowed direction, mostly along that
// axis, quickly enough; it fails otherwise.
#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 40;
    static constexpr double kMaximumDuration = 0.5;

    using GestureRecognizer::GestureRecognizer;

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }

    std::string className() const override { return "SwipeGestureRecognizer"; }

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

private:
    unsigned m_direction = SwipeDirectionRight;
    Point m_start;
    double m_startTime = 0;
};

} // namespace ui
