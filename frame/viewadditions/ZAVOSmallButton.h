#pragma once
// ZAVOSmallButton: a button whose touch area is always a 44 x 44 point
// square centred on it, so small buttons are easy to hit (and large ones
// answer only near their centre).
#include "platform/ui/controls/Button.h"

class ZAVOSmallButton : public ui::Button {
public:
    explicit ZAVOSmallButton(ui::Rect frame = {}, ui::ButtonType type = ui::ButtonType::Custom) : ui::Button(frame, type) {}
    bool pointInside(ui::Point point) const override;
    std::string className() const override { return "ZAVOSmallButton"; }
};
