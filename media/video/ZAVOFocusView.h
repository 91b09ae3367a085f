#pragma once
// ZAVOFocusView: the focus ring the camera view puts where the user tapped:
// it shrinks in from 1.4 while fading in, then pulses between 1 and 1.1
// until stopped, when it shrinks away and leaves its superview.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"

class ZAVOFocusView : public ZAVOBaseView {
public:
    explicit ZAVOFocusView(ui::Rect frame);
    ~ZAVOFocusView() override;

    void startAnimation();
    void stopAnimation();
    const std::shared_ptr<ui::ImageView>& focuRingView() const { return m_focuRingView; }

    std::string className() const override { return "ZAVOFocusView"; }

private:
    std::shared_ptr<ui::ImageView> m_focuRingView;
};
