#pragma once
// ZAVOLocationManager: keeps the phone's position and place name in the
// settings, where service calls and screens read them: "location_x"
// (longitude), "location_y" (latitude), "location_z" (0 for a fix, 20 as a
// default) and "location_city" ("省-市-区"). While location access is not
// granted it writes defaults where nothing is stored (杭州市 and its
// coordinates) and reminds the user, at most every 15 days, to allow it
// ("askforlocationdate", written "yy/MM/dd HH:mm" as it is read).
//
// Start-up and every return to the foreground call startLocationManage(),
// which makes a new platform manager each time; updates stop only when the
// location service fails. A fix is named by the reverse geocoder; a place
// mark that names nothing is not stored.
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"

#include <memory>
#include <string>
#include <vector>

class ZAVOLocationManager : public platform::location::LocationManagerDelegate,
                            public std::enable_shared_from_this<ZAVOLocationManager> {
public:
    static constexpr const char* kDefaultLocation = "浙江省-杭州市-余杭区";
    static constexpr const char* kDefaultCity = "杭州市";
    static constexpr double kDefaultX = 119.98736987999803;
    static constexpr double kDefaultY = 30.277847439066033;
    static constexpr int kDefaultZ = 20;
    static constexpr int kReminderDays = 15;
    static constexpr const char* kReminderDateFormat = "yy/MM/dd HH:mm";

    // The shared instance, made (and started) on first use.
    static std::shared_ptr<ZAVOLocationManager> sharedInstance();
    // Makes the shared instance (which starts it) or starts it again.
    static void start();
    // Tests: the next sharedInstance() is made again.
    static void resetForTests();

    ZAVOLocationManager();

    const std::shared_ptr<platform::location::LocationManager>& locationManager() const { return m_locationManager; }
    const std::string& location() const { return m_location; }
    void setLocation(std::string location) { m_location = std::move(location); }
    const std::string& getLocation() const { return m_location; }

    void startLocationManage();
    void checkLocation();

    // The place name of a place mark: three parts joined by "-"; "" when
    // the mark names nothing.
    static std::string placeName(const platform::location::Placemark& placemark);

    void locationManagerDidChangeAuthorizationStatus(platform::location::LocationManager& manager,
        platform::location::AuthorizationStatus status) override;
    void locationManagerDidUpdateLocations(platform::location::LocationManager& manager,
        const std::vector<platform::location::Location>& locations) override;
    void locationManagerDidFailWithError(platform::location::LocationManager& manager, const platform::Error& error) override;

private:
    bool reminderDue();
    void named(const std::vector<platform::location::Placemark>& placemarks);

    std::shared_ptr<platform::location::LocationManager> m_locationManager;
    std::string m_location = kDefaultLocation;
};
