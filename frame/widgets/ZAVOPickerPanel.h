#pragma once
// ZAVOPickerPanel: the panel a form opens over itself to pick a value on
// wheels: a backdrop as large as the screen, black at 30 %, and at its
// bottom the wheel (216 high) under a grey tool bar 44 high with "取消",
// the title and "完成". The owner gives the two buttons their actions,
// adds the panel to its view and takes it off again.
//
// showWheel adds the wheel and then the tool bar, so the wheel shown last
// lies over any shown before and the bar stays on top. Touches on the
// backdrop do nothing.
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/View.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOPickerPanel : public ui::View {
public:
    static constexpr double kToolsBarHeight = 44;
    static constexpr double kWheelHeight = 216;

    ZAVOPickerPanel();

    const std::shared_ptr<ui::View>& toolsBar() const { return m_toolsBar; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<ui::Button>& doneButton() const { return m_doneButton; }
    const std::shared_ptr<ui::Label>& toolsBarLabel() const { return m_toolsBarLabel; }

    // The title, sized to its text and centred on the screen's width.
    void setTitle(const std::string& title);
    // Puts the wheel at the bottom, then the tool bar over it.
    void showWheel(const std::shared_ptr<ui::View>& wheel);
    // The frame of a wheel at the bottom of the screen.
    static ui::Rect wheelFrame();
    // A 60 x 32 bordered button of the tool bar.
    static std::shared_ptr<ui::Button> barButton(const std::string& title);

    std::string className() const override { return "ZAVOPickerPanel"; }

private:
    std::shared_ptr<ui::View> m_toolsBar;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_doneButton;
    std::shared_ptr<ui::Label> m_toolsBarLabel;
};
