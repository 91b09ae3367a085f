#pragma once
// ui::Switch: an on/off control of the platform's fixed size (51 x 31). A
// tap toggles it and sends ValueChanged; setOn() from code sends nothing.
#include "platform/ui/controls/Control.h"

namespace ui {

class Switch : public Control {
public:
    static constexpr double kWidth = 51, kHeight = 31;
    explicit Switch(Rect frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const Color& onTintColor() const { return m_onTint; }
    void setOnTintColor(const Color& c);
    const Color& thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(const Color& c);

    Size sizeThatFits(Size size) const override;
    std::string className() const override { return "Switch"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void endTracking(const Touch& touch) override;

private:
    bool m_on = false;
    Color m_onTint = Color::rgb(76, 217, 100);
    Color m_thumbTint = Color::whiteColor();
};

} // namespace ui
