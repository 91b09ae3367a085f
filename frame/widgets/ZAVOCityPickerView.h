#pragma once
// ZAVOCityPickerView: the overlay for choosing a place, three wheels of
// provinces, the chosen province's cities and the chosen city's districts,
// read from the city database (sqlService), under a toolbar titled
// "选择所在省市" with "取消" and "确定". Setting the selection callback
// slides the wheel up over a faint veil; "确定" slides it down and hands
// back "province-city" (the province alone when its city has its name,
// "浙江省-杭州市" when there is nothing to choose); "取消", a touch on the
// veil or dismiss() slide it down and call the dismiss callback. The
// district wheel takes no part in the result.
//
// A missing or empty database, or a code without places, gives empty
// wheels. Absent callbacks are skipped.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/text/Label.h"
#include "frame/widgets/ZAVORegionWheels.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOCityPickerView : public ZAVOBaseView {
public:
    using CitySelectedBlock = std::function<void(const std::string& city)>;
    using DismissBlock = std::function<void()>;
    using Place = ZAVORegionWheels::Place;
    static constexpr double kPickerHeight = 216;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr const char* kFallbackResult = "浙江省-杭州市";

    explicit ZAVOCityPickerView(ui::Rect frame);
    ~ZAVOCityPickerView() override;

    const CitySelectedBlock& citySelectedBlock() const { return m_citySelectedBlock; }
    // Stores the callback and shows the picker.
    void setCitySelectedBlock(CitySelectedBlock block);
    const DismissBlock& dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(DismissBlock block) { m_dismissBlock = std::move(block); }

    const std::vector<Place>& proviceArray() const { return m_wheels.proviceArray(); }
    const std::vector<Place>& cityArray() const { return m_wheels.cityArray(); }
    const std::vector<Place>& regionArray() const { return m_wheels.regionArray(); }
    const std::shared_ptr<ui::PickerView>& cityPicker() const { return m_cityPicker; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return m_toolbar; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<ui::Button>& sureButton() const { return m_sureButton; }
    const std::string& addressString() const { return m_addressString; }

    void appendCityPicker();
    // Turns the wheels to a "province-city[-district]" text (the place the
    // list shows), as far as the database knows it.
    void selectPlace(const std::string& place);
    void dismiss();
    void hidePickView(bool confirmed);
    // Whether the wheel is out of sight (below the view's bottom edge).
    bool isPickerHidden() const;

    // The picker's data source and delegate.
    int numberOfComponentsInPickerView() const { return 3; }
    int numberOfRowsInComponent(int component) const { return m_wheels.numberOfRowsInComponent(component); }
    std::string titleForRow(int row, int component) const { return m_wheels.titleForRow(row, component); }
    void didSelectRow(int row, int component);

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    std::string className() const override { return "ZAVOCityPickerView"; }

private:
    class Relay;
    std::string result() const;

    CitySelectedBlock m_citySelectedBlock;
    DismissBlock m_dismissBlock;
    ZAVORegionWheels m_wheels;
    std::shared_ptr<ui::PickerView> m_cityPicker;
    std::shared_ptr<ui::Toolbar> m_toolbar;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_sureButton;
    std::shared_ptr<Relay> m_relay;
    std::string m_addressString;
};
