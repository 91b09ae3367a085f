#include "frame/widgets/ZAVORegionWheels.h"

#include "platform/ui/controls/PickerView.h"

namespace {

const ZAVORegionWheels::Place* at(const std::vector<ZAVORegionWheels::Place>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

std::vector<ZAVORegionWheels::Place> ZAVORegionWheels::placesUnder(const std::string& code)
{
    return m_service.getCityListByProvinceCode(code).value_or(std::vector<Place> {});
}

void ZAVORegionWheels::load()
{
    m_proviceArray = placesUnder("0");
    m_cityArray = m_proviceArray.empty() ? std::vector<Place> {} : placesUnder(m_proviceArray.front().sCode);
    m_regionArray = m_cityArray.empty() ? std::vector<Place> {} : placesUnder(m_cityArray.front().sCode);
}

const std::vector<ZAVORegionWheels::Place>* ZAVORegionWheels::rowsOf(int component) const
{
    switch (component) {
    case 0:
        return &m_proviceArray;
    case 1:
        return &m_cityArray;
    case 2:
        return &m_regionArray;
    default:
        return nullptr;
    }
}

int ZAVORegionWheels::numberOfRowsInComponent(int component) const
{
    const auto* rows = rowsOf(component);
    return rows ? static_cast<int>(rows->size()) : 0;
}

std::string ZAVORegionWheels::titleForRow(int row, int component) const
{
    const auto* rows = rowsOf(component);
    const Place* place = rows ? at(*rows, row) : nullptr;
    return place ? place->sName : std::string();
}

const ZAVORegionWheels::Place* ZAVORegionWheels::selectedPlace(const ui::PickerView& picker, int component) const
{
    const auto* rows = rowsOf(component);
    return rows ? at(*rows, picker.selectedRowInComponent(component)) : nullptr;
}

void ZAVORegionWheels::didSelectRow(ui::PickerView& picker, int row, int component)
{
    if (component == 0) {
        auto province = at(m_proviceArray, row);
        m_cityArray = province ? placesUnder(province->sCode) : std::vector<Place> {};
        picker.reloadComponent(1);
        m_regionArray = m_cityArray.empty() ? std::vector<Place> {} : placesUnder(m_cityArray.front().sCode);
        picker.reloadComponent(2);
        picker.selectRow(0, 1, true);
        if (m_cityArray.size() >= 2)
            picker.selectRow(0, 2, true);
    } else if (component == 1) {
        auto city = at(m_cityArray, row);
        m_regionArray = city ? placesUnder(city->sCode) : std::vector<Place> {};
        picker.reloadComponent(2);
        if (m_cityArray.size() >= 2)
            picker.selectRow(0, 2, true);
    }
}
