#pragma once
// ui::WebSelectPicker: what a tap on a page's <select> opens, as a phone's
// web view does: the platform's picker with the options in a band at the
// bottom of the window, under a bar with "完成". Turning the wheel picks
// the option at once (the page's select shows it); "完成" closes the band.
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/core/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

class WebSelectPicker : public View, public PickerViewDataSource, public PickerViewDelegate {
public:
    static constexpr const char* kDoneTitle = "完成";
    static constexpr double kBarHeight = 44;

    using Picked = std::function<void(int row)>;
    WebSelectPicker(std::vector<std::string> options, int selected, Picked picked);

    // Shows the band over the bottom of `window`.
    void showInWindow(Window& window);
    void dismiss();

    const std::shared_ptr<PickerView>& picker() const { return m_picker; }
    const std::shared_ptr<Button>& doneButton() const { return m_done; }

    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return int(m_options.size()); }
    std::string titleForRow(PickerView&, int row, int) override;
    void didSelectRow(PickerView&, int row, int) override;

    std::string className() const override { return "WebSelectPicker"; }

private:
    std::vector<std::string> m_options;
    int m_selected;
    Picked m_pickedCallback;
    std::shared_ptr<PickerView> m_picker;
    std::shared_ptr<Button> m_done;
};

} // namespace ui
