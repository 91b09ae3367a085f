#pragma once
// ZAVOAlertView: any content view shown as a popup over a darkened screen,
// with a round close button centred on the content's upper right corner.
// The close button, or any tap that no control inside the content takes,
// closes it. The content must come with its size; it stays centred.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"

#include <memory>

class ZAVOAlertView : public ZAVOBaseView {
public:
    explicit ZAVOAlertView(std::shared_ptr<ui::View> subView);

    // Leaves the parent and lets the content go.
    void disMiss();

    const std::shared_ptr<ui::View>& subView() const { return m_subView; }
    const std::shared_ptr<ui::Button>& closeButton() const { return m_closeButton; }

    std::string className() const override { return "ZAVOAlertView"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_subView;
    std::shared_ptr<ui::Button> m_closeButton;
};
