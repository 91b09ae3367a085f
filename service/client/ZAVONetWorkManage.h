#pragma once
// The hub of the network layer: hands out the shared client of each request
// type, keeps the values of the common headers in the settings store and
// pushes them into all eight clients, works out the life-stage headers, owns
// the device identity, reports network reachability, runs the 15-second
// poll for counts of new items and the retry of the launch picture, and
// stops the network activity of the current user at logout.
//
//   1 ZAVOBaseHttpRequest::sharedClient      5 ZAVOHttpTaobaoBindRequest
//   2 ZAVOHttpBasicRequest                   6 ZAVOHttpSearchCateItemRequest
//   3 ZAVOHttpSearchRequest                  7 ZAVOHttpCateItemUrlRequest
//   4 ZAVOHttpMarketRequest                  8 ZAVOHttpQQUrlRequest
//
// Threads: the poll and the retry fire on the global queue and hand their
// work to the main run loop, where the counters and the launch picture's
// retry counter are read and written. Header set-up, the day arithmetic and
// making clients run on the main loop (they read the current account and
// the server configuration). logout() may run on any thread: it cancels
// the clients already made and touches neither the store nor a setting
// there.
//
// The count poll starts when the shared instance is made. A logout stops it;
// the next InitHttpHeadValues() (the start-up initialisation that the app's
// logout runs again) starts it afresh, so that whoever logs in next in the
// same run gets new-item counts again.
#include "platform/foundation/DispatchQueue.h"
#include "service/client/ZAVOBaseHttpRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class ZAVONetWorkManage {
public:
    static constexpr int kFirstRequestType = 1;
    static constexpr int kLastRequestType = 8;

    static constexpr const char* kNetWorkChangeNotification = "ZAVONetWorkChange";
    static constexpr const char* kNetWorkStatueKey = "NetWorkStatue";

    static constexpr double kCountPollInterval = 15;
    static constexpr double kAdRetryInterval = 20;
    static constexpr int kAdRetryCount = 15;

    // Made once (thread-safe); making it starts the count poll.
    static ZAVONetWorkManage& sharedInstance();
    ~ZAVONetWorkManage();

    // The shared client of the type (made on first use), or null for a type
    // outside 1..8. Making the clients of types 4, 6 and 7 reads the server
    // configuration from the object store: main loop only (start-up makes
    // all eight in InitHttpHeadValues).
    ZAVOBaseHttpRequest* createZAVOHttpRequestWithRequestType(int requestType);
    // The shared client of the type when it has been made, else null; any
    // thread, never makes one.
    static ZAVOBaseHttpRequest* existingHttpRequestWithRequestType(int requestType);

    // setHttpHeadValues, setDeviceId, setHttpHeaderDayTypeAndDayCount, then
    // initHttpRequestHead on the clients of types 1 to 8 in turn (which
    // renews the request signature). Restarts a count poll that a logout
    // stopped.
    void InitHttpHeadValues();
    // "device" "iphone", "ver" the app's short version, "channel"
    // "AppStore", "X-APPID" "1" where they are empty (the version wherever
    // it differs), writing the settings after each change.
    void setHttpHeadValues();
    // The keychain's "deviceId" is the master copy; a fresh upper-case UUID
    // when it has none; the setting of the same name is filled from it.
    void setDeviceId();
    // "dayType" and "dayCount" on all eight clients; on type 5 also
    // "bbBirthday" (the current account's baby birthday) and "bbStatus".
    void setHttpHeaderDayTypeAndDayCount();
    // The day code of a day index for the stored life stage.
    int64_t calDayCountWithDayIndex(int64_t dayIndex);
    // Days of the stored stage's period: 1012, 280, the cycle length or 0.
    int64_t countDaysOfStatus();

    // Starts the reachability monitor; every change of status posts
    // "ZAVONetWorkChange" with {"NetWorkStatue": "UnKnow" | "UnReachable" |
    // "WWAN" | "WIFI"} on the main loop.
    void startNetWorkMonitor();
    // Starts the count poll: at once, then every 15 s, until logout.
    void checkCount();
    // Starts the launch-picture retry: at once, then every 20 s, until one
    // fetch succeeded or 15 failed.
    void updateAd();
    // Stops the network activity of the current user: the count poll, every
    // request of the eight clients, the feed counters, the image caches and
    // the social login.
    void logout();

    // The repeating timer source of the count poll; null after logout.
    platform::DispatchTimerSource* timer() const;

    // The image caches (memory and disk) belong to the view layer, which
    // this layer does not link: the app installs the call that empties them
    // at start-up, and logout runs it on the main loop.
    static void setClearImageCachesHandler(std::function<void()> handler);

    // Tests: drops the eight shared clients; the next use makes each again
    // from the configuration (service bases) and the object store (shop
    // bases) of that moment. Also resetForTests(): a test that wants the
    // count poll starts it with checkCount().
    static void resetClientsForTests();
    // Tests: drops the shared instance (its poll and retry stop). The next
    // sharedInstance() makes a new one, which starts its count poll only
    // when `pollOnCreation` says so, so that tests of other classes see no
    // count requests and no poll timer.
    static void resetForTests(bool pollOnCreation = false);

private:
    struct Poll;
    struct AdRetry;
    ZAVONetWorkManage();
    void startCountPollLocked();
    void stopCountPoll(bool byLogout);

    // Lock order, one way only: a poll's gate (held by a firing while it
    // sends, which reaches the shared instance and the clients' locks) is
    // never taken with m_pollMutex held, and the shared instance's lock is
    // never held while either is taken.
    //
    // Guards the poll's timer and whether a logout stopped it; each poll's
    // gate guards the check a firing makes before it sends, so that no
    // count request starts once logout has begun.
    mutable std::mutex m_pollMutex;
    std::shared_ptr<Poll> m_poll;
    bool m_pollStoppedByLogout = false;
    // Main loop only.
    std::shared_ptr<AdRetry> m_adRetry;
};
