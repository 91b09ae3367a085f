/*
 * Draws the wheel from the clock: startAnimating notes the time, leadingSpoke turns the time since
 * into a spoke number, and a repeating timer does no more than ask for a redraw. The timer lives
 * while the view is both animating and in a window, which updateTimer settles on a start and on a
 * window change; a late tick skips spokes but does not slow the wheel.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Canvas.h"

#include <cmath>

namespace ui {

namespace {
constexpr int kSpokes = 12;
double sideFor(ActivityIndicatorViewStyle s) { return s == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20; }
Color colorFor(ActivityIndicatorViewStyle s) { return s == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::whiteColor(); }
} // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View({ 0, 0, sideFor(style), sideFor(style) }), m_style(style), m_color(colorFor(style))
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    if (m_timer)
        m_timer->invalidate();
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style)
{
    m_style = style;
    // Replaces a colour set earlier with setColor.
    m_color = colorFor(style);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& c)
{
    m_color = c;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    setHidden(false);
    // A second start keeps the first start time, so the wheel does not jump back.
    if (m_animating)
        return;
    m_animating = true;
    m_start = platform::RunLoop::main().now();
    updateTimer();
}

void ActivityIndicatorView::didMoveToWindow() { updateTimer(); }

void ActivityIndicatorView::updateTimer()
{
    // Redraws are only needed on screen; the spoke shown comes from the clock.
    if (!m_animating || !window()) {
        if (m_timer) {
            m_timer->invalidate();
            m_timer.reset();
        }
        return;
    }
    if (m_timer)
        return;
    // The timer holds the view weakly, so it does not keep it alive.
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = platform::Timer::scheduled(1.0 / kSpokes, true, [weak](platform::Timer& t) {
        if (auto self = weak.lock())
            self->setNeedsDisplay();
        else
            t.invalidate();
    });
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

int ActivityIndicatorView::leadingSpoke() const
{
    if (!m_animating)
        return 0;
    double turns = platform::RunLoop::main().now() - m_start;
    // The 1e-4 covers a tick that reads slightly short of its twelfth: 2.99999 would floor to 2,
    // and now gives 3.
    return static_cast<int>(std::floor(turns * kSpokes + 1e-4)) % kSpokes;
}

Size ActivityIndicatorView::sizeThatFits(Size) const { return { sideFor(m_style), sideFor(m_style) }; }

void ActivityIndicatorView::drawRect(Canvas& canvas, const Rect& rect)
{
    double side = std::min(rect.width(), rect.height());
    Point c { rect.midX(), rect.midY() };
    double outer = side / 2, inner = outer * 0.45, width = std::max(1.5, side / 12);
    int lead = leadingSpoke();
    for (int i = 0; i < kSpokes; ++i) {
        // Minus a quarter turn puts spoke 0 at the top.
        double angle = -M_PI / 2 + i * 2 * M_PI / kSpokes;
        // Spokes fade behind the leading one.
        int age = (lead - i + kSpokes) % kSpokes;
        // Running, the spokes go from 1.0 down to 1 - 11 * 0.0625 = 0.3125; stopped, the top spoke
        // stays full and the others are at 0.25.
        double alpha = m_animating ? 1.0 - age * (0.75 / kSpokes) : 0.25 + 0.75 * (i == 0);
        Point a { c.x + std::cos(angle) * inner, c.y + std::sin(angle) * inner };
        Point b { c.x + std::cos(angle) * (outer - width / 2), c.y + std::sin(angle) * (outer - width / 2) };
        canvas.drawLine(a, b, m_color.withAlpha(m_color.a * alpha), width);
    }
}

} // namespace ui
