/*
 * Plays the part of a location manager by turning calls into tasks on the main loop that read
 * LocationScript and tell the delegate. A start marks a fix as pending, and deliverFix uses up
 * that mark once the authorisation is settled. If it isn't, the mark waits for the answer to this
 * manager's own authorisation request. The script's authorisation and the request count are shared
 * by all managers, while the delegate and the update flags belong to each one.
 */
#include "platform/location/LocationManager.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationScript.h"

namespace platform::location {

namespace {

int& requestCount()
{
    static int count = 0;
    return count;
}

// Runs `fn` with the manager on a later turn of the main loop, when it is
// still there.
template<typename Fn>
void later(const std::shared_ptr<LocationManager>& manager, Fn fn)
{
    // The queued task doesn't prolong the manager's life; the locked pointer then holds it while
    // fn runs.
    std::weak_ptr<LocationManager> weak = manager;
    RunLoop::main().post([weak, fn] {
        if (auto m = weak.lock())
            fn(*m);
    });
}

} // namespace

std::shared_ptr<LocationManager> LocationManager::make()
{
    // The constructor is private, so std::make_shared couldn't reach it. Shared ownership is
    // required, as the other methods call shared_from_this().
    return std::shared_ptr<LocationManager>(new LocationManager);
}

AuthorizationStatus LocationManager::authorizationStatus()
{
    return LocationScript::current().authorization;
}

int LocationManager::authorizationRequestCount()
{
    return requestCount();
}

void LocationManager::resetForTests()
{
    requestCount() = 0;
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate)
{
    m_delegate = std::move(delegate);
    // Delegate and status are both looked up when the task runs, so a delegate replaced before
    // then isn't told; its successor is.
    later(shared_from_this(), [](LocationManager& m) {
        if (auto d = m.delegate())
            d->locationManagerDidChangeAuthorizationStatus(m, authorizationStatus());
    });
}

void LocationManager::requestWhenInUseAuthorization()
{
    // Counted before the status check, so requests that have no effect count too.
    ++requestCount();
    if (authorizationStatus() != AuthorizationStatus::NotDetermined)
        return;
    later(shared_from_this(), [](LocationManager& m) {
        auto& script = LocationScript::current();
        if (script.authorization != AuthorizationStatus::NotDetermined)
            return; // answered meanwhile (another manager asked too)
        script.authorization = script.grant ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::Denied;
        if (auto d = m.delegate())
            d->locationManagerDidChangeAuthorizationStatus(m, script.authorization);
        // Delivers the fix of an earlier start that found the status still undetermined.
        if (m.m_fixPending)
            m.deliverFix();
    });
}

void LocationManager::startUpdatingLocation()
{
    m_updating = true;
    m_fixPending = true;
    later(shared_from_this(), [](LocationManager& m) { m.deliverFix(); });
}

void LocationManager::stopUpdatingLocation()
{
    m_updating = false;
    m_fixPending = false;
}

void LocationManager::deliverFix()
{
    // Two starts in one turn queue two tasks; the first clears m_fixPending and the second ends
    // here. A stop before the task runs cancels it the same way.
    if (!m_updating || !m_fixPending)
        return;
    auto status = authorizationStatus();
    if (status == AuthorizationStatus::NotDetermined)
        return;
    // Cleared before the delegate is called, so that a start made from inside the callback stays
    // pending. m_updating remains set until stopUpdatingLocation().
    m_fixPending = false;
    auto keep = shared_from_this();
    auto d = delegate();
    if (!isAuthorized(status)) {
        if (d)
            d->locationManagerDidFailWithError(*this, Error(kErrorDomain, kErrorDenied));
        return;
    }
    auto fix = LocationScript::current().fix;
    if (!fix) {
        if (d)
            d->locationManagerDidFailWithError(*this, Error(kErrorDomain, kErrorLocationUnknown));
        return;
    }
    Location location(fix->latitude, fix->longitude);
    location.horizontalAccuracy = 5;
    location.timestamp = Date::now().timeIntervalSince1970();
    if (d)
        d->locationManagerDidUpdateLocations(*this, { location });
}

} // namespace platform::location
