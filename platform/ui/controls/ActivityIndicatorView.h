#pragma once
// ui::ActivityIndicatorView: the spinning wheel of twelve spokes, as the
// platform's activity indicator. It turns on the run loop's clock (one turn
// a second) and hides itself when stopped unless told otherwise.
#include "platform/ui/core/View.h"

#include <memory>

namespace platform {
class Timer;
}

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    ~ActivityIndicatorView() override;

    ActivityIndicatorViewStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorViewStyle style);
    const Color& color() const { return m_color; }
    void setColor(const Color& c);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // The spoke drawn brightest now (0..11).
    int leadingSpoke() const;

    Size sizeThatFits(Size size) const override;
    std::string className() const override { return "ActivityIndicatorView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void didMoveToWindow() override;

private:
    void updateTimer();
    ActivityIndicatorViewStyle m_style;
    Color m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
    double m_start = 0;
    std::shared_ptr<platform::Timer> m_timer;
};

} // namespace ui
