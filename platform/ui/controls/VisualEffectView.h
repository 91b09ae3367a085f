#pragma once
// ui::VisualEffectView: a view that shows a blurred copy of what lies
// behind it under a tint (a blur effect), or that holds content drawn over
// such a blur (a vibrancy effect), as the platform's visual-effect view.
// Content goes into contentView(), which fills the view.
//
// Differences from the platform: the blur is taken from the pixels already
// drawn below the view when it draws (a view inside a group with its own
// opacity sees only that group), and vibrancy draws its content as it is.
#include "platform/ui/core/View.h"

#include <memory>

namespace ui {

enum class BlurEffectStyle { ExtraLight, Light, Dark };

struct VisualEffect {
    enum class Kind { Blur, Vibrancy };
    Kind kind = Kind::Blur;
    BlurEffectStyle style = BlurEffectStyle::Light;

    static VisualEffect blur(BlurEffectStyle style) { return { Kind::Blur, style }; }
    // The vibrancy that goes with a blur effect.
    static VisualEffect vibrancy(const VisualEffect& blur) { return { Kind::Vibrancy, blur.style }; }
    bool operator==(const VisualEffect&) const = default;
};

class VisualEffectView : public View {
public:
    // Blur radius in points.
    static constexpr double kBlurRadius = 10;

    explicit VisualEffectView(VisualEffect effect, Rect frame = {});

    const VisualEffect& effect() const { return m_effect; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }

    // The tint laid over the blur for a style.
    static Color tintForStyle(BlurEffectStyle style);

    std::string className() const override { return "VisualEffectView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;

private:
    VisualEffect m_effect;
    std::shared_ptr<View> m_contentView;
};

} // namespace ui
