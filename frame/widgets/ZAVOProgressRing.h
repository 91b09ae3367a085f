#pragma once
// ZAVOProgressRing: a ring drawn as a stroked circle inscribed in the view,
// from the top clockwise between `strokeStart` and `strokeEnd` (fractions
// of the whole circle), in the manner of a shape layer with a circle path.
// The video player's download ring.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/View.h"

class ZAVOProgressRing : public ui::View {
public:
    explicit ZAVOProgressRing(ui::Rect frame);

    double strokeStart() const { return m_strokeStart; }
    double strokeEnd() const { return m_strokeEnd; }
    // Clamped to 0..1.
    void setStrokeStart(double value);
    void setStrokeEnd(double value);
    const ui::Color& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(ui::Color color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    std::string className() const override { return "ZAVOProgressRing"; }

protected:
    void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    double m_strokeStart = 0;
    double m_strokeEnd = 0;
    ui::Color m_strokeColor { 0, 0, 0, 1 };
    double m_lineWidth = 1;
};
