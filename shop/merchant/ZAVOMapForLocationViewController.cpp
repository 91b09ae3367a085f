/*
 * Shows a map with the pin of one annotation and the user's stored position. The annotation has to
 * be set before the view loads, since viewDidLoad adds the pin; one set later needs its own call
 * of addAnnotation. The user's position is read from the settings at each appearance, not followed
 * while the page is open.
 */
#include "shop/merchant/ZAVOMapForLocationViewController.h"

#include "frame/core/ZAVOScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOSettingsKeys.h"

void ZAVOMapForLocationViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    view()->addSubview(mapView());
    ZAVOScreenRegistry::shared().perform("ZAVOLocationManager.startLocationManage");
    addAnnotation();
}

void ZAVOMapForLocationViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    showUserLocation();
}

const std::shared_ptr<ui::MapView>& ZAVOMapForLocationViewController::mapView()
{
    // Callers may ask for the map before the view has loaded; they get the same one that
    // viewDidLoad puts on the page.
    if (!m_mapView) {
        m_mapView = ui::View::make<ui::MapView>(getFullFrameWithoutTitleView());
        m_mapView->setMapType(ui::MapType::Standard);
        m_mapView->setUserTrackingMode(ui::UserTrackingMode::FollowWithHeading);
        m_mapView->setShowsUserLocation(true);
    }
    return m_mapView;
}

void ZAVOMapForLocationViewController::showUserLocation()
{
    // The position the location manager keeps in the settings.
    auto& settings = platform::UserDefaults::standard();
    // Both keys are needed; with either missing, a position set earlier is cleared.
    if (!settings.hasKey(ZAVOSettingsKeys::kLocationX) || !settings.hasKey(ZAVOSettingsKeys::kLocationY)) {
        mapView()->setUserLocation(std::nullopt);
        return;
    }
    // X holds the longitude and Y the latitude, while MapCoordinate takes the latitude first,
    // hence the swapped order.
    mapView()->setUserLocation(ui::MapCoordinate { settings.doubleForKey(ZAVOSettingsKeys::kLocationY), settings.doubleForKey(ZAVOSettingsKeys::kLocationX) });
}

void ZAVOMapForLocationViewController::addAnnotation()
{
    // Two things can be missing: the annotation itself, or its coordinate when the location text
    // could not be read.
    if (!m_firstAnnotation || !m_firstAnnotation->coordinate())
        return;
    ui::MapCoordinate centre { m_firstAnnotation->coordinate()->latitude, m_firstAnnotation->coordinate()->longitude };
    mapView()->addAnnotation({ centre, m_firstAnnotation->title() });
    mapView()->setCenterCoordinate(centre, true);
    mapView()->setRegion({ centre, { kSpanDegrees, kSpanDegrees } }, true);
}
