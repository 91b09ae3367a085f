#pragma once
// ZAVORegionWheels: the rows of the three place wheels (provinces, the
// chosen province's cities, the chosen city's districts) read from the city
// database, and how they follow a turn of a wheel. The city picker overlay
// and the gift exchange's address picker each keep one; what they make of
// the chosen rows is their own.
//
// A missing or empty database, or a code without places, gives empty
// wheels. Main loop only.
#include "service/system/sqlService.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {
class PickerView;
}

class ZAVORegionWheels {
public:
    using Place = sqlService::City;

    // The provinces, the first province's cities and the first city's
    // districts.
    void load();

    const std::vector<Place>& proviceArray() const { return m_proviceArray; }
    const std::vector<Place>& cityArray() const { return m_cityArray; }
    const std::vector<Place>& regionArray() const { return m_regionArray; }

    int numberOfRowsInComponent(int component) const;
    // The row's name; "" outside the rows or the three wheels.
    std::string titleForRow(int row, int component) const;
    // A turn of wheel 0 reloads the cities and districts (wheel 1 back to
    // its first row, wheel 2 too when there are two cities or more); a turn
    // of wheel 1 reloads the districts (wheel 2 back to its first row on the
    // same condition). Wheel 2 changes nothing.
    void didSelectRow(ui::PickerView& picker, int row, int component);
    // The place the picker shows chosen in `component`, or null.
    const Place* selectedPlace(const ui::PickerView& picker, int component) const;
    // Turns the wheels to a "省-市-区" text, as far as the database knows it
    // (an unknown province leaves them as they are).
    void selectPlace(ui::PickerView& picker, const std::string& place);

    // The steps of selectPlace for any three wheels: `rows(component)` gives
    // a wheel's rows as they are now, `choose(row, component)` selects a row
    // and reloads the wheels after it. A city named like its province (北京市)
    // may be left out of the text: its districts follow the province.
    static void turnToPlace(const std::string& place, const std::function<const std::vector<Place>&(int)>& rows,
        const std::function<void(int, int)>& choose);

private:
    std::vector<Place> placesUnder(const std::string& code);
    const std::vector<Place>* rowsOf(int component) const;

    sqlService m_service;
    std::vector<Place> m_proviceArray;
    std::vector<Place> m_cityArray;
    std::vector<Place> m_regionArray;
};
