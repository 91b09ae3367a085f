#pragma once
// ZAVOAnnotation: a pin for the map page: a coordinate, a title and the
// location text it was read from ("longitude,latitude", as vendors store
// it). The text is read as two finite single-precision numbers split at
// the comma; a latitude outside -90…90 or a longitude outside -180…180, a
// missing comma or anything that is not a number gives no coordinate.
#include <optional>
#include <string>

struct ZAVOCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const ZAVOCoordinate&) const = default;
};

class ZAVOAnnotation {
public:
    const std::optional<ZAVOCoordinate>& coordinate() const { return m_coordinate; }
    void setCoordinate(std::optional<ZAVOCoordinate> coordinate) { m_coordinate = coordinate; }
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& stringLocation() const { return m_stringLocation; }
    // Keeps the text and sets the coordinate read from it (or none).
    void setStringLocation(std::string location);

    static std::optional<ZAVOCoordinate> coordinateFromLocation(const std::string& location);

private:
    std::optional<ZAVOCoordinate> m_coordinate;
    std::string m_title;
    std::string m_stringLocation;
};
