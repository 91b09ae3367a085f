/*
 * Keeps the user's coordinates and place name in the user defaults. One shared manager starts the
 * updates, fills in default values and perhaps shows a reminder while location is not authorized.
 * Each update then stores the newest coordinates at once and asks the geocoder for a name, which
 * is stored later when the answer arrives. Other code can therefore read a position from the
 * settings without waiting for this class.
 */
#include "frame/startup/ZAVOLocationManager.h"

#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/viewadditions/UIViewExtend.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/AlertController.h"
#include "service/client/ZAVOSettingsKeys.h"

#include <cmath>

using namespace platform::location;

namespace {

std::shared_ptr<ZAVOLocationManager>& sharedLocationManager()
{
    static std::shared_ptr<ZAVOLocationManager> instance;
    return instance;
}

// Empty parts are kept and the result has at least one entry: "a--b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::shared_ptr<ZAVOLocationManager> ZAVOLocationManager::sharedInstance()
{
    auto& instance = sharedLocationManager();
    if (!instance) {
        instance = std::make_shared<ZAVOLocationManager>();
        // Starting is a separate step after make_shared because weak_from_this yields an empty
        // pointer inside the constructor, which would leave the location manager without a
        // delegate.
        instance->startLocationManage();
    }
    return instance;
}

void ZAVOLocationManager::start()
{
    // Creating the instance already starts it, so each branch starts exactly once. An existing
    // instance gets a fresh LocationManager in place of its old one.
    if (sharedLocationManager())
        sharedLocationManager()->startLocationManage();
    else
        sharedInstance();
}

void ZAVOLocationManager::resetForTests()
{
    sharedLocationManager().reset();
}

ZAVOLocationManager::ZAVOLocationManager() = default;

void ZAVOLocationManager::startLocationManage()
{
    const double version = platform::DeviceProfile::current().systemVersionNumber();
    m_locationManager = LocationManager::make();
    m_locationManager->setDelegate(weak_from_this());
    m_locationManager->setDesiredAccuracy(LocationManager::kAccuracyBest);
    if (version >= 8.0)
        m_locationManager->requestWhenInUseAuthorization();
    if (version >= 9.0)
        m_locationManager->setAllowsBackgroundLocationUpdates(false);
    m_locationManager->setPausesLocationUpdatesAutomatically(true);
    m_locationManager->setDistanceFilter(10);
    if (m_locationManager->respondsToRequestWhenInUseAuthorization())
        m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();
    checkLocation();
}

// A missing date counts as due. Elapsed time is cut to whole days and must exceed kReminderDays:
// if that were 7, then 7 days and 23 hours would give 7 and not be due, while 8 full days would. A
// stored date in the future gives a negative count and is not due.
bool ZAVOLocationManager::reminderDue()
{
    auto stored = platform::UserDefaults::standard().optionalStringForKey(ZAVOSettingsKeys::kAskForLocationDate);
    if (!stored)
        return true;
    auto then = platform::DateFormatter(kReminderDateFormat).dateFromString(*stored);
    if (!then)
        return true; // an unreadable date counts as long ago
    double days = std::floor((platform::Date::now().timeIntervalSince1970() - then->timeIntervalSince1970()) / 86400.0);
    return days > kReminderDays;
}

void ZAVOLocationManager::checkLocation()
{
    if (isAuthorized(LocationManager::authorizationStatus()))
        return;
    // This has to be decided before the date is rewritten below; read afterwards, the stored date
    // would be the present one.
    bool due = reminderDue();
    auto& s = platform::UserDefaults::standard();
    if (!s.hasKey(ZAVOSettingsKeys::kLocationCity))
        s.setString(ZAVOSettingsKeys::kLocationCity, kDefaultCity);
    // The defaults are written as a set, and only when both X and Y are absent, so a position
    // stored earlier is never mixed with default values.
    if (!s.hasKey(ZAVOSettingsKeys::kLocationX) && !s.hasKey(ZAVOSettingsKeys::kLocationY)) {
        s.setDouble(ZAVOSettingsKeys::kLocationX, kDefaultX);
        s.setDouble(ZAVOSettingsKeys::kLocationY, kDefaultY);
        s.setInteger(ZAVOSettingsKeys::kLocationZ, kDefaultZ);
    }
    if (due)
        s.setString(ZAVOSettingsKeys::kAskForLocationDate, platform::DateFormatter(kReminderDateFormat).stringFromDate(platform::Date::now()));
    // One write of the settings file for all of them.
    s.synchronize();
    if (!due)
        return;
    auto alert = ui::AlertController::alertControllerWithTitle(std::nullopt,
        "定位失败, 请开启定位:设置 -> 隐私 -> 定位服务: " + ZAVOSystemSettingRead::appName(), ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
    UIViewExtend::presentAlert(alert);
}

void ZAVOLocationManager::locationManagerDidChangeAuthorizationStatus(LocationManager& manager, AuthorizationStatus status)
{
    // While the user has not decided, the request is repeated; any other status is only logged.
    if (status == AuthorizationStatus::NotDetermined) {
        if (manager.respondsToRequestWhenInUseAuthorization())
            manager.requestWhenInUseAuthorization();
        return;
    }
    platform::log::debug("{}", authorizationStatusName(status));
}

void ZAVOLocationManager::locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations)
{
    if (locations.empty())
        return;
    const auto& newest = locations.back();
    // Rebuilt from latitude and longitude alone, so without altitude.
    Location position(newest.coordinate.latitude, newest.coordinate.longitude);
    auto& s = platform::UserDefaults::standard();
    // Y holds the latitude and X the longitude; readers must keep to that order.
    s.setDouble(ZAVOSettingsKeys::kLocationY, position.coordinate.latitude);
    s.setDouble(ZAVOSettingsKeys::kLocationX, position.coordinate.longitude);
    s.setDouble(ZAVOSettingsKeys::kLocationZ, position.altitude);
    s.synchronize();
    // The lookup holds only a weak pointer, so a late answer is dropped if the manager has gone.
    // Until a name arrives, the new coordinates stand beside the previous city.
    std::weak_ptr<ZAVOLocationManager> weak = weak_from_this();
    Geocoder().reverseGeocodeLocation(position, [weak](const std::vector<Placemark>& placemarks, const auto&) {
        if (auto self = weak.lock())
            self->named(placemarks);
    });
}

void ZAVOLocationManager::named(const std::vector<Placemark>& placemarks)
{
    if (placemarks.empty())
        return;
    std::string name = placeName(placemarks.front());
    auto& s = platform::UserDefaults::standard();
    // An empty or unchanged name leaves both m_location and the settings as they are and saves a
    // write.
    if (name.empty() || name == s.stringForKey(ZAVOSettingsKeys::kLocationCity))
        return;
    m_location = name;
    s.setString(ZAVOSettingsKeys::kLocationCity, name);
    s.synchronize();
}

void ZAVOLocationManager::locationManagerDidFailWithError(LocationManager& manager, const platform::Error&)
{
    manager.stopUpdatingLocation();
}

// Builds a name of three parts joined by "-", repeating the first part where others are lacking.
// Area A, locality L and sub-locality S give "A-L-S"; A and L give "A-A-L"; A alone gives "A-A-A".
// With no area, the locality or else the sub-locality takes its place, so L alone becomes "L-L"
// and then "L-L-L".
std::string ZAVOLocationManager::placeName(const Placemark& placemark)
{
    std::string a = placemark.administrativeArea;
    const std::string& l = placemark.locality;
    const std::string& sub = placemark.subLocality;
    if (a.empty())
        a = l.empty() ? sub : l;
    // A mark that names nothing would come out as "--".
    if (a.empty())
        return {};
    std::string text = a;
    if (!l.empty())
        text += "-" + l;
    if (!sub.empty())
        text += "-" + sub;
    // Parts are counted in the joined text, not by field, so a hyphen inside a name counts too: an
    // area "X-Y" alone has two parts and becomes "X-X-Y".
    auto parts = split(text, '-');
    if (parts.size() == 2)
        return parts[0] + "-" + text;
    if (parts.size() == 1)
        return parts[0] + "-" + parts[0] + "-" + text;
    return text;
}
