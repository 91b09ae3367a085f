/*
 * Projects coordinates into view points and shows the region in two layers: labels as subviews,
 * and grid lines, pins and the user's dot drawn on the canvas. Changing the region or adding an
 * annotation stores the state, rebuilds the labels and requests a redraw; the user's position
 * needs only the redraw. Both layers take their spacing from gridStep and their positions from
 * pointForCoordinate, which keeps each degree label beside its line.
 */
#include "platform/ui/map/MapView.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/text/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace ui {

namespace {

double clampLatitude(double latitude)
{
    return std::clamp(latitude, -MapView::kMaxLatitude, MapView::kMaxLatitude);
}

// Web Mercator, the world as a unit square: x from the longitude, y from
// the latitude (0 at the top).
double mercatorX(double longitude) { return (longitude + 180) / 360; }
// Clamping first keeps the logarithm finite near the poles. The equator gives 0.5, and the
// northern and southern limits give about 0 and 1.
double mercatorY(double latitude)
{
    double phi = clampLatitude(latitude) * std::numbers::pi / 180;
    return (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
}
// Inverse of mercatorY: 0.5 returns 0 degrees, and 0 returns about 85.05.
double latitudeOf(double y)
{
    return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180 / std::numbers::pi;
}

// The sign becomes a letter and the number keeps four significant digits: -122.4194 with 'E' and
// 'W' reads 122.4°W. Zero takes the positive letter.
std::string degrees(double value, char positive, char negative)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g°%c", std::fabs(value), value < 0 ? negative : positive);
    return text;
}

Color land() { return Color::rgb(238, 234, 220); }
Color gridLine() { return Color::rgb(205, 198, 180); }
Color pinRed() { return Color::rgb(226, 60, 50); }

std::shared_ptr<Label> smallLabel(double size)
{
    auto label = View::make<Label>(Rect {});
    label->setFont(Font::systemFontOfSize(size));
    label->setTextColor(Color::rgb(90, 90, 90));
    return label;
}

} // namespace

MapView::MapView(Rect frame)
    : View(frame)
{
    setBackgroundColor(land());
    setClipsToBounds(true);
    // Must exist before updateLabels runs, which dereferences it whenever the view has a size.
    m_centreLabel = smallLabel(10);
    addSubview(m_centreLabel);
    updateLabels();
}

void MapView::setRegion(const MapRegion& region, bool)
{
    MapRegion clamped = region;
    clamped.center.latitude = clampLatitude(region.center.latitude);
    clamped.center.longitude = std::clamp(region.center.longitude, -180.0, 180.0);
    // The lower bound on the longitude span matters most: the projection divides by it and
    // gridStep takes its logarithm, so zero must not get through.
    clamped.span.latitudeDelta = std::clamp(region.span.latitudeDelta, 1e-6, 180.0);
    clamped.span.longitudeDelta = std::clamp(region.span.longitudeDelta, 1e-6, 360.0);
    m_region = clamped;
    updateLabels();
    setNeedsDisplay();
}

void MapView::setCenterCoordinate(const MapCoordinate& center, bool animated)
{
    setRegion({ center, m_region.span }, animated);
}

void MapView::addAnnotation(const MapAnnotation& annotation)
{
    m_annotations.push_back(annotation);
    auto callout = smallLabel(12);
    callout->setText(annotation.title);
    callout->setTextColor(Color::black());
    callout->setBackgroundColor(Color::whiteColor());
    callout->setTextAlignment(TextAlignment::Center);
    callout->setCornerRadius(4);
    callout->setClipsToBounds(true);
    // An untitled annotation still gets a callout, only hidden, so that m_callouts and
    // m_annotations keep matching indices.
    callout->setHidden(annotation.title.empty());
    addSubview(callout);
    m_callouts.push_back(callout);
    updateLabels();
    setNeedsDisplay();
}

void MapView::setShowsUserLocation(bool shows)
{
    m_showsUserLocation = shows;
    setNeedsDisplay();
}

void MapView::setUserLocation(std::optional<MapCoordinate> location)
{
    m_userLocation = location;
    setNeedsDisplay();
}

Point MapView::pointForCoordinate(const MapCoordinate& coordinate) const
{
    // The longitude span fills the view's width; the same scale runs down.
    double world = bounds().width() * 360 / m_region.span.longitudeDelta;
    // World is the width in points of all 360 degrees. With a view 360 wide and a span of 90 it is
    // 1440, so a longitude 45 degrees east of the centre lies 0.125 * 1440 = 180 points right of
    // the middle, at the edge.
    double x = bounds().width() / 2 + (mercatorX(coordinate.longitude) - mercatorX(m_region.center.longitude)) * world;
    double y = bounds().height() / 2 + (mercatorY(coordinate.latitude) - mercatorY(m_region.center.latitude)) * world;
    return { x, y };
}

double MapView::gridStep() const
{
    // About four lines across the longitude span: 1, 2 or 5 times a power of ten.
    double rough = m_region.span.longitudeDelta / 4;
    // A span of 1 gives rough 0.25 and power 0.1; 0.1 and 0.2 are too small, so the step is 0.5.
    double power = std::pow(10, std::floor(std::log10(rough)));
    for (double factor : { 1.0, 2.0, 5.0, 10.0 })
        if (power * factor >= rough)
            return power * factor;
    return power * 10;
}

void MapView::layoutSubviews()
{
    View::layoutSubviews();
    // Label positions depend on the bounds, so a new layout has to place them again.
    updateLabels();
}

void MapView::updateLabels()
{
    // Grid labels are made anew because their number changes with the region; callouts are kept
    // and only moved.
    for (auto& label : m_gridLabels)
        label->removeFromSuperview();
    m_gridLabels.clear();
    if (bounds().width() <= 0 || bounds().height() <= 0)
        return;
    double step = gridStep();
    double world = bounds().width() * 360 / m_region.span.longitudeDelta;
    double west = m_region.center.longitude - m_region.span.longitudeDelta / 2;
    // Starts at the first multiple of the step inside the west edge: from 9.7 with step 0.5, the
    // labels are 10 and 10.5 for a span of 1.
    for (double lon = std::ceil(west / step) * step; lon <= west + m_region.span.longitudeDelta; lon += step) {
        auto label = smallLabel(9);
        label->setText(degrees(lon, 'E', 'W'));
        label->sizeToFit();
        label->setCenterX(pointForCoordinate({ m_region.center.latitude, lon }).x);
        label->setTop(2);
        addSubview(label);
        m_gridLabels.push_back(label);
    }
    double topY = mercatorY(m_region.center.latitude) - bounds().height() / 2 / world;
    double bottomY = mercatorY(m_region.center.latitude) + bounds().height() / 2 / world;
    // A tall view can reach past the world's edge, so the unit-square positions are held to 0 and
    // 1 before turning back into latitudes.
    double north = latitudeOf(std::max(topY, 0.0));
    double south = latitudeOf(std::min(bottomY, 1.0));
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        auto label = smallLabel(9);
        label->setText(degrees(lat, 'N', 'S'));
        label->sizeToFit();
        label->setLeft(2);
        label->setBottom(pointForCoordinate({ lat, m_region.center.longitude }).y - 1);
        addSubview(label);
        m_gridLabels.push_back(label);
    }
    for (size_t i = 0; i < m_callouts.size(); ++i) {
        auto& callout = m_callouts[i];
        Point pin = pointForCoordinate(m_annotations[i].coordinate);
        Size size = callout->sizeThatFits({ bounds().width() - 20, 20 });
        callout->setFrame({ 0, 0, size.width + 12, 22 });
        callout->setCenterX(pin.x);
        // The pin's head reaches 32 points above the tip, which leaves a gap of 2 below the
        // callout.
        callout->setBottom(pin.y - 34);
        // The grid labels were just added again and would otherwise lie over the callouts.
        bringSubviewToFront(callout.get());
    }
    char centre[96];
    std::snprintf(centre, sizeof centre, "%.5f, %.5f", m_region.center.latitude, m_region.center.longitude);
    m_centreLabel->setText(centre);
    m_centreLabel->sizeToFit();
    m_centreLabel->setLeft(6);
    m_centreLabel->setBottom(bounds().height() - 6);
    bringSubviewToFront(m_centreLabel.get());
}

void MapView::drawRect(Canvas& canvas, const Rect&)
{
    // The sweeps below repeat the bounds and step of updateLabels; change both together, or lines
    // and labels part.
    double step = gridStep();
    double west = m_region.center.longitude - m_region.span.longitudeDelta / 2;
    for (double lon = std::ceil(west / step) * step; lon <= west + m_region.span.longitudeDelta; lon += step) {
        double x = pointForCoordinate({ m_region.center.latitude, lon }).x;
        canvas.drawLine({ x, 0 }, { x, bounds().height() }, gridLine(), 0.5);
    }
    double world = bounds().width() * 360 / m_region.span.longitudeDelta;
    double north = latitudeOf(std::max(mercatorY(m_region.center.latitude) - bounds().height() / 2 / world, 0.0));
    double south = latitudeOf(std::min(mercatorY(m_region.center.latitude) + bounds().height() / 2 / world, 1.0));
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        double y = pointForCoordinate({ lat, m_region.center.longitude }).y;
        canvas.drawLine({ 0, y }, { bounds().width(), y }, gridLine(), 0.5);
    }
    // Needs both the switch and a known position. The discs shrink from radius 11 to 7 to 5,
    // leaving a white ring 2 points wide around the blue centre.
    if (m_showsUserLocation && m_userLocation) {
        Point user = pointForCoordinate(*m_userLocation);
        canvas.fillEllipse({ user.x - 11, user.y - 11, 22, 22 }, Color::rgb(0, 122, 255, 0.2));
        canvas.fillEllipse({ user.x - 7, user.y - 7, 14, 14 }, Color::whiteColor());
        canvas.fillEllipse({ user.x - 5, user.y - 5, 10, 10 }, Color::rgb(0, 122, 255));
    }
    for (auto& annotation : m_annotations) {
        // The standard pin: a red head on a needle whose tip is the point.
        Point tip = pointForCoordinate(annotation.coordinate);
        canvas.drawLine(tip, { tip.x, tip.y - 18 }, Color::rgb(120, 120, 120), 2);
        // The head ends 16 points above the tip and the needle reaches 18, so drawing the head
        // second hides the join.
        canvas.fillEllipse({ tip.x - 8, tip.y - 32, 16, 16 }, pinRed());
        canvas.fillEllipse({ tip.x - 4, tip.y - 28, 5, 5 }, Color::rgb(255, 160, 150));
    }
}

} // namespace ui
