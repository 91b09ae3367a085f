#pragma once
// ui::PanGestureRecognizer: a finger dragged across the screen, as the
// platform's pan recogniser. It begins once the finger has moved a few
// points, reports its translation from the touch-down point and its
// velocity, and ends when the finger lifts.
#include "platform/ui/gestures/GestureRecognizer.h"

#include <deque>

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    // Distance a finger must move before the pan begins.
    static constexpr double kHysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    // Translation of the finger since it went down, in `inView`'s coordinate
    // axes (nullptr: the window's).
    Point translationInView(const View* inView) const;
    void setTranslation(Point translation, const View* inView);
    // Points per second over the last moments of the drag.
    Point velocityInView(const View* inView) const;

    size_t minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(size_t n) { m_minimumTouches = n; }
    size_t maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(size_t n) { m_maximumTouches = n; }

    std::string className() const override { return "PanGestureRecognizer"; }

protected:
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;
    // Whether a pan whose finger has moved by `translation` (window axes) may
    // begin; subclasses restrict the direction or the starting area.
    virtual bool canBeginWithTranslation(Point translation) const
    {
        (void)translation;
        return true;
    }
    Point startLocation() const { return m_start; }

private:
    Point windowTranslation() const;
    Point axesIn(Point windowVector, const View* inView) const;
    Point windowVectorFrom(Point vector, const View* inView) const;

    struct Sample {
        Point location;
        double time;
    };
    size_t m_minimumTouches = 1;
    size_t m_maximumTouches = 1000;
    Point m_start;
    Point m_current;
    Point m_offset; // set by setTranslation
    std::deque<Sample> m_samples;
    Point m_velocity;
};

} // namespace ui
