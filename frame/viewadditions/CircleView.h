#pragma once
// CircleView: the thin red arc of the pull-to-refresh band. `progress` is
// the share of the arc drawn, 1 being 330 degrees, starting at -60 degrees
// and running clockwise. Setting it does not redraw; the band asks for that.
#include "platform/ui/core/View.h"

class CircleView : public ui::View {
public:
    static constexpr double kLineWidth = 0.5;

    explicit CircleView(ui::Rect frame = {});

    double progress() const { return m_progress; }
    void setProgress(double progress) { m_progress = progress; }

    std::string className() const override { return "CircleView"; }

protected:
    void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    double m_progress = 0;
};
