#pragma once
// ui::ScreenEdgePanGestureRecognizer: a pan that starts at an edge of the
// window and moves away from it, as the platform's edge-pan recogniser
// (the navigation controller's back swipe uses the left edge).
#include "platform/ui/gestures/PanGestureRecognizer.h"

namespace ui {

enum RectEdge : unsigned {
    RectEdgeTop = 1 << 0,
    RectEdgeLeft = 1 << 1,
    RectEdgeBottom = 1 << 2,
    RectEdgeRight = 1 << 3,
};

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    // How close to the edge the finger must go down.
    static constexpr double kEdgeWidth = 20;

    using PanGestureRecognizer::PanGestureRecognizer;

    unsigned edges() const { return m_edges; }
    void setEdges(unsigned edges) { m_edges = edges; }

    std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }

protected:
    bool canBeginWithTranslation(Point translation) const override;

private:
    unsigned m_edges = RectEdgeLeft;
};

} // namespace ui
