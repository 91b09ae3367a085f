#pragma once
// platform::location::LocationManager: the platform's location manager.
// The app's authorisation is process-wide (authorizationStatus()); a manager
// asks the user for it, starts and stops position updates and tells its
// delegate, always on a later turn of the main loop, never inside the call
// that caused it:
// - once the delegate is set, the current authorisation status;
// - after requestWhenInUseAuthorization() while the status is not yet
//   determined, the user's answer (allowed while in use, or denied) as the
//   new status; at any other status the request does nothing;
// - while updating and authorised, the position fix (a list of one
//   location), or a failure (kErrorLocationUnknown) when there is none;
//   while updating and denied or restricted, a failure (kErrorDenied);
//   while not determined, nothing until the status changes.
//
// Differences from the platform: one fix per start (the stand-in does not
// move); accuracy, distance filter, automatic pausing and background
// updates are kept but change nothing. Answers come from LocationScript.
#include "platform/foundation/Error.h"
#include "platform/location/LocationTypes.h"

#include <memory>
#include <vector>

namespace platform::location {

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager, AuthorizationStatus status)
    {
        (void)manager, (void)status;
    }
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations)
    {
        (void)manager, (void)locations;
    }
    virtual void locationManagerDidFailWithError(LocationManager& manager, const Error& error) { (void)manager, (void)error; }
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr double kAccuracyBest = -1;
    static constexpr double kDistanceFilterNone = -1;

    static std::shared_ptr<LocationManager> make();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static AuthorizationStatus authorizationStatus();
    static bool locationServicesEnabled() { return true; }

    std::shared_ptr<LocationManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double accuracy) { m_desiredAccuracy = accuracy; }
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    bool pausesLocationUpdatesAutomatically() const { return m_pauses; }
    void setPausesLocationUpdatesAutomatically(bool pauses) { m_pauses = pauses; }
    bool allowsBackgroundLocationUpdates() const { return m_background; }
    void setAllowsBackgroundLocationUpdates(bool allows) { m_background = allows; }

    // Whether the manager offers the in-use request (from system 8 on).
    bool respondsToRequestWhenInUseAuthorization() const { return true; }
    void requestWhenInUseAuthorization();
    // How often the in-use request was made (by any manager) this run.
    static int authorizationRequestCount();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return m_updating; }

    // Tests: forgets the request count.
    static void resetForTests();

private:
    LocationManager() = default;
    void deliverFix();

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    double m_desiredAccuracy = kAccuracyBest;
    double m_distanceFilter = kDistanceFilterNone;
    bool m_pauses = true;
    bool m_background = false;
    bool m_updating = false;
    bool m_fixPending = false;
};

} // namespace platform::location
