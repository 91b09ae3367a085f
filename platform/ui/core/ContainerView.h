#pragma once
// ui::ContainerView: the root view of a container controller (navigation,
// tab bar). It hands its layout to the controller through onLayout, at each
// layout pass and at once when its size changes, so that the children follow
// a new size as autoresizing would.
#include "platform/ui/core/View.h"

#include <functional>
#include <string>

namespace ui {

class ContainerView : public View {
public:
    // `className` keeps each controller's root view telling in view dumps.
    ContainerView(Rect frame, std::string className);

    std::function<void()> onLayout;
    std::string className() const override { return m_className; }

protected:
    void layoutSubviews() override;
    void boundsDidChange(const Rect& old) override;

private:
    std::string m_className;
};

} // namespace ui
