#pragma once
// ZAVORectangularButton: a white square button with a 45-point picture above
// a one-line title, for the grid of rank categories. The owner sets the
// picture and the title for the normal state.
#include "platform/ui/controls/Button.h"

class ZAVORectangularButton : public ui::Button {
public:
    explicit ZAVORectangularButton(ui::Rect frame);
    std::string className() const override { return "ZAVORectangularButton"; }

protected:
    void layoutSubviews() override;
};
