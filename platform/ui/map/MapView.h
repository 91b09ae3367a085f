#pragma once
// ui::MapView: the map view of the phone platform, as a tile-less stand-in.
// It shows a region (a centre coordinate and a span in degrees) in the Web
// Mercator projection on a plain land colour with a graticule and its
// degree labels, the standard pin of each annotation with its title as a
// callout, the user's position as a blue dot when one is given, and the
// centre's coordinates in the bottom-left corner. There are no tiles, no
// streets and no map service: it draws only the coordinates it is given.
//
// Differences from the platform: a change of region with animation is
// applied at once; the user's position is set by the host (from the
// location manager) rather than followed by the view.
#include "platform/ui/core/View.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapCoordinate&) const = default;
};

struct MapSpan {
    double latitudeDelta = 1;
    double longitudeDelta = 1;
    bool operator==(const MapSpan&) const = default;
};

struct MapRegion {
    MapCoordinate center;
    MapSpan span;
    bool operator==(const MapRegion&) const = default;
};

struct MapAnnotation {
    MapCoordinate coordinate;
    std::string title;
};

enum class MapType { Standard, Satellite, Hybrid };
enum class UserTrackingMode { None, Follow, FollowWithHeading };

class MapView : public View {
public:
    // Latitudes beyond this have no Mercator position.
    static constexpr double kMaxLatitude = 85.05112878;

    explicit MapView(Rect frame);

    const MapRegion& region() const { return m_region; }
    // The span is kept between 1e-6 and the whole world; the centre's
    // latitude within the projection's limits.
    void setRegion(const MapRegion& region, bool animated = false);
    MapCoordinate centerCoordinate() const { return m_region.center; }
    void setCenterCoordinate(const MapCoordinate& center, bool animated = false);

    void addAnnotation(const MapAnnotation& annotation);
    const std::vector<MapAnnotation>& annotations() const { return m_annotations; }

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    const std::optional<MapCoordinate>& userLocation() const { return m_userLocation; }
    void setUserLocation(std::optional<MapCoordinate> location);

    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type) { m_mapType = type; }
    UserTrackingMode userTrackingMode() const { return m_trackingMode; }
    void setUserTrackingMode(UserTrackingMode mode) { m_trackingMode = mode; }

    // Where a coordinate lies in the view's bounds.
    Point pointForCoordinate(const MapCoordinate& coordinate) const;

    // The callout labels of the annotations, in their order (tests).
    const std::vector<std::shared_ptr<Label>>& calloutLabels() const { return m_callouts; }
    const std::shared_ptr<Label>& centreLabel() const { return m_centreLabel; }

    std::string className() const override { return "MapView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void layoutSubviews() override;

private:
    void updateLabels();
    double gridStep() const;

    MapRegion m_region;
    std::vector<MapAnnotation> m_annotations;
    std::optional<MapCoordinate> m_userLocation;
    bool m_showsUserLocation = false;
    MapType m_mapType = MapType::Standard;
    UserTrackingMode m_trackingMode = UserTrackingMode::None;
    std::vector<std::shared_ptr<Label>> m_callouts;
    std::vector<std::shared_ptr<Label>> m_gridLabels;
    std::shared_ptr<Label> m_centreLabel;
};

} // namespace ui
