/*
 * Keeps three dependent lists of places and refills the later ones when an earlier wheel turns.
 * The first list comes from the code "0", and a chosen row's code fetches the list after it.
 * Lookups go through rowsOf and a bounds-checked helper, so a wheel or row that does not exist
 * yields null, zero or an empty name. Turning the wheels to a text replays the same steps as a
 * user's turn, from province to district.
 */
#include "frame/widgets/ZAVORegionWheels.h"

#include "platform/ui/controls/PickerView.h"

namespace {

// The sign is tested before the cast, since a negative index would turn into a huge size_t. The
// pointer is into the list and is good until that list is next assigned.
const ZAVORegionWheels::Place* at(const std::vector<ZAVORegionWheels::Place>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

} // namespace

std::vector<ZAVORegionWheels::Place> ZAVORegionWheels::placesUnder(const std::string& code)
{
    // A query that gives no result is treated like one without places.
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

// Cities are fetched before districts, because the districts shown are those of the new first
// city. Lists are replaced before their wheel is reloaded, so the picker reads the new rows. A row
// out of range empties the wheels after it.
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

void ZAVORegionWheels::turnToPlace(const std::string& place, const std::function<const std::vector<Place>&(int)>& rows,
    const std::function<void(int, int)>& choose)
{
    std::vector<std::string> parts;
    // The bound is <= so that an empty text still gives one empty part, which makes parts[0] valid
    // below. "a-b" gives "a" and "b"; "a-" gives "a" and "".
    for (size_t from = 0; from <= place.size();) {
        size_t dash = place.find('-', from);
        if (dash == std::string::npos)
            dash = place.size();
        parts.push_back(place.substr(from, dash - from));
        from = dash + 1;
    }
    auto indexOf = [](const std::vector<Place>& list, const std::string& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].sName == name)
                return static_cast<int>(i);
        return -1;
    };
    const int province = indexOf(rows(0), parts[0]);
    if (province < 0)
        return;
    choose(province, 0);
    size_t next = 1;
    // rows(1) is asked for after the province is chosen, because that choice reloads it. For
    // "北京市-朝阳区" the second part is no city, so the city falls back to "北京市" and next stays 1,
    // leaving "朝阳区" to be looked up as the district.
    int city = next < parts.size() ? indexOf(rows(1), parts[next]) : -1;
    if (city >= 0)
        ++next;
    else
        city = indexOf(rows(1), parts[0]);
    if (city < 0)
        return;
    choose(city, 1);
    const int district = next < parts.size() ? indexOf(rows(2), parts[next]) : -1;
    if (district >= 0)
        choose(district, 2);
}

void ZAVORegionWheels::selectPlace(ui::PickerView& picker, const std::string& place)
{
    turnToPlace(
        place, [this](int component) -> const std::vector<Place>& { return *rowsOf(component); },
        [this, &picker](int row, int component) {
            // didSelectRow then refills the later wheels, which turnToPlace searches next.
            picker.selectRow(row, component, false);
            didSelectRow(picker, row, component);
        });
}
