/*
 * Prepares the header values of eight shared HTTP clients and controls the background activity
 * that goes with a user session. Set-up fills the settings store and keychain first, then pushes
 * day values and request heads into the clients. Two repeating timers fire on the global queue and
 * hop to the main queue, where they reach their state through weak pointers, so a dropped poll or
 * retry ends quietly. Logout must stop the poll before it cancels the clients, otherwise a late
 * firing could send a new request after the cancelling.
 */
#include "service/client/ZAVONetWorkManage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"
#include "platform/net/Reachability.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/client/ZAVOHttpBasicRequest.h"
#include "service/client/ZAVOHttpCateItemUrlRequest.h"
#include "service/client/ZAVOHttpMarketRequest.h"
#include "service/client/ZAVOHttpQQUrlRequest.h"
#include "service/client/ZAVOHttpSearchCateItemRequest.h"
#include "service/client/ZAVOHttpSearchRequest.h"
#include "service/client/ZAVOHttpTaobaoBindRequest.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/client/ZAVOUserDayStatus.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/support/ZAVOSharedInstance.h"
#include "service/system/WelcomePicture.h"

#include <atomic>
#include <optional>
#include <utility>

using platform::DispatchQueue;
using platform::DispatchTimerSource;
using platform::UserDefaults;
using platform::net::Reachability;

// The count poll's timer and the gate its firings pass before they send.
struct ZAVONetWorkManage::Poll {
    // Held by a firing from its check of `alive` until the request has been handed over; whoever
    // closes the gate therefore waits for a firing already under way.
    std::mutex gate;
    // Goes from true to false once and never back; a restart makes a new Poll instead of reopening
    // this one.
    bool alive = true;
    std::unique_ptr<DispatchTimerSource> source;
};

// The launch-picture retry; main loop only.
struct ZAVONetWorkManage::AdRetry {
    // Fetches still allowed to fail. A success sets it to 0, and the next firing that finds it
    // below 1 ends the timer.
    int counter = kAdRetryCount;
    std::unique_ptr<DispatchTimerSource> source;
};

namespace {

std::mutex& instanceMutex()
{
    static std::mutex m;
    return m;
}

// An owning pointer rather than a static object, so that resetForTests() can take the instance out
// and a later call can build another.
std::unique_ptr<ZAVONetWorkManage>& instanceHolder()
{
    static std::unique_ptr<ZAVONetWorkManage> instance;
    return instance;
}

// Whether a newly made shared instance starts its count poll: always in the
// app; tests choose.
std::atomic<bool> g_pollOnCreation { true };

std::mutex& imageCacheMutex()
{
    static std::mutex m;
    return m;
}

std::function<void()>& imageCacheHandler()
{
    static std::function<void()> handler;
    return handler;
}

// Runs `task` on the main loop: at once when already there.
void onMain(platform::Task task)
{
    // From another thread the task is only queued, so the caller must not count on its effect when
    // this returns.
    if (platform::RunLoop::main().isMainThread())
        task();
    else
        DispatchQueue::main().async(std::move(task));
}

// A timer source is cancelled and destroyed on the main loop, whose timers
// it uses; a firing that slips through meanwhile finds its gate closed.
void disposeOnMain(std::unique_ptr<DispatchTimerSource> source)
{
    // The source arrives by move, which leaves the owner's pointer null; a launch-picture firing
    // checks for exactly that. A second disposal of the same owner ends here.
    if (!source)
        return;
    std::shared_ptr<DispatchTimerSource> shared(std::move(source));
    onMain([shared] { shared->cancel(); });
}

// A setting that is absent or an empty text.
bool isEmptySetting(const char* key)
{
    return UserDefaults::standard().stringForKey(key).empty();
}

void fillDefault(const char* key, const char* value)
{
    auto& defaults = UserDefaults::standard();
    // A value already present wins over the default, and the store is synchronised only when
    // something was written.
    if (!defaults.stringForKey(key).empty())
        return;
    defaults.setString(key, value);
    defaults.synchronize();
}

// The current account's baby birthday as the type-5 header carries it.
std::optional<std::string> babyBirthdayHeader()
{
    auto me = Account::me();
    if (!me)
        return std::nullopt;
    auto birthday = me->babyBirthday();
    if (!birthday)
        return std::nullopt;
    // Formatted at GMT whatever the device's zone, so the text ends in the offset +0000, as in
    // "2024-03-05 00:00:00 +0000".
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt()).stringFromDate(*birthday);
}

const char* statusText(Reachability::Status status)
{
    switch (status) {
    case Reachability::Status::NotReachable:
        return "UnReachable";
    case Reachability::Status::ReachableViaWWAN:
        return "WWAN";
    case Reachability::Status::ReachableViaWiFi:
        return "WIFI";
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumeration.
    case Reachability::Status::Unknown:
        break;
    }
    return "UnKnow";
}

} // namespace

ZAVONetWorkManage& ZAVONetWorkManage::sharedInstance()
{
    // Set only for the caller that built the instance, so among several threads arriving together
    // just one starts the poll.
    ZAVONetWorkManage* made = nullptr;
    ZAVONetWorkManage* instance = nullptr;
    {
        std::lock_guard lock(instanceMutex());
        auto& holder = instanceHolder();
        if (!holder) {
            // The constructor is private, so std::make_unique could not call it.
            holder.reset(new ZAVONetWorkManage());
            made = holder.get();
        }
        instance = holder.get();
    }
    // Started outside the instance lock: a firing of the poll asks for the
    // shared instance while it holds its gate, so the instance lock must
    // never be held while the poll's locks are taken.
    if (made && g_pollOnCreation)
        made->checkCount();
    return *instance;
}

ZAVONetWorkManage::ZAVONetWorkManage() = default;

ZAVONetWorkManage::~ZAVONetWorkManage()
{
    // Closes the gate before the members go, so a firing already queued on the main loop sends
    // nothing.
    stopCountPoll(false);
    if (m_adRetry)
        disposeOnMain(std::move(m_adRetry->source));
}

void ZAVONetWorkManage::resetForTests(bool pollOnCreation)
{
    g_pollOnCreation = pollOnCreation;
    // Declared outside the locked block so that the old instance is destroyed after the lock is
    // released. Its destructor takes the poll's gate, and a firing that holds that gate may be
    // waiting for the instance lock.
    std::unique_ptr<ZAVONetWorkManage> old;
    {
        std::lock_guard lock(instanceMutex());
        old.swap(instanceHolder());
    }
}

ZAVOBaseHttpRequest* ZAVONetWorkManage::existingHttpRequestWithRequestType(int requestType)
{
    switch (requestType) {
    case 1: return ZAVOSharedInstance<ZAVOBaseHttpRequest>::existing();
    case 2: return ZAVOSharedInstance<ZAVOHttpBasicRequest>::existing();
    case 3: return ZAVOSharedInstance<ZAVOHttpSearchRequest>::existing();
    case 4: return ZAVOSharedInstance<ZAVOHttpMarketRequest>::existing();
    case 5: return ZAVOSharedInstance<ZAVOHttpTaobaoBindRequest>::existing();
    case 6: return ZAVOSharedInstance<ZAVOHttpSearchCateItemRequest>::existing();
    case 7: return ZAVOSharedInstance<ZAVOHttpCateItemUrlRequest>::existing();
    case 8: return ZAVOSharedInstance<ZAVOHttpQQUrlRequest>::existing();
    default: return nullptr;
    }
}

ZAVOBaseHttpRequest* ZAVONetWorkManage::createZAVOHttpRequestWithRequestType(int requestType)
{
    // Callers loop from kFirstRequestType to kLastRequestType and use the result without a null
    // check, so each number in that range needs a case here. A new type also belongs in
    // existingHttpRequestWithRequestType(), or logout would not cancel it, and in
    // resetClientsForTests().
    switch (requestType) {
    case 1: return &ZAVOBaseHttpRequest::sharedClient();
    case 2: return &ZAVOHttpBasicRequest::sharedInstance();
    case 3: return &ZAVOHttpSearchRequest::sharedInstance();
    case 4: return &ZAVOHttpMarketRequest::sharedInstance();
    case 5: return &ZAVOHttpTaobaoBindRequest::sharedInstance();
    case 6: return &ZAVOHttpSearchCateItemRequest::sharedInstance();
    case 7: return &ZAVOHttpCateItemUrlRequest::sharedInstance();
    case 8: return &ZAVOHttpQQUrlRequest::sharedInstance();
    default: return nullptr;
    }
}

void ZAVONetWorkManage::resetClientsForTests()
{
    // The instance goes first, so its poll is stopped before the clients it sends through are
    // dropped.
    resetForTests();
    ZAVOBaseHttpRequest::resetSharedClient();
    ZAVOHttpBasicRequest::resetSharedInstance();
    ZAVOHttpSearchRequest::resetSharedInstance();
    ZAVOHttpMarketRequest::resetSharedInstance();
    ZAVOHttpTaobaoBindRequest::resetSharedInstance();
    ZAVOHttpSearchCateItemRequest::resetSharedInstance();
    ZAVOHttpCateItemUrlRequest::resetSharedInstance();
    ZAVOHttpQQUrlRequest::resetSharedInstance();
}

// --- headers -------------------------------------------------------------------

void ZAVONetWorkManage::InitHttpHeadValues()
{
    setHttpHeadValues();
    setDeviceId();
    setHttpHeaderDayTypeAndDayCount();
    // The clients exist by now, since the day headers above were set on each of them; this pass
    // builds their heads after the settings and the device identity are in place.
    for (int type = kFirstRequestType; type <= kLastRequestType; ++type)
        createZAVOHttpRequestWithRequestType(type)->initHttpRequestHead();

    // The start-up initialisation runs this again after a logout: the user
    // who comes next gets new-item counts again.
    std::lock_guard lock(m_pollMutex);
    // While this flag is set m_poll is empty, because both change under m_pollMutex and
    // checkCount() clears the flag before it starts a poll. So no running poll is replaced here,
    // and a first start-up, whose poll began with the instance, skips this.
    if (m_pollStoppedByLogout) {
        m_pollStoppedByLogout = false;
        startCountPollLocked();
    }
}

void ZAVONetWorkManage::setHttpHeadValues()
{
    auto& defaults = UserDefaults::standard();
    fillDefault("device", "iphone");

    std::string version = platform::Bundle::main().shortVersionString();
    auto stored = defaults.optionalStringForKey("ver");
    // An empty bundle version is compared as "no value". Stored "1.0" with version "2.0" is
    // overwritten, stored "1.0" with no version is removed, and nothing stored with no version
    // counts as equal, so nothing is written.
    if (stored != (version.empty() ? std::nullopt : std::optional<std::string>(version))) {
        // A bundle without a version sends no "ver" header at all.
        if (version.empty())
            defaults.removeObjectForKey("ver");
        else
            defaults.setString("ver", version);
        defaults.synchronize();
    }

    fillDefault("channel", "AppStore");
    fillDefault("X-APPID", "1");
}

void ZAVONetWorkManage::setDeviceId()
{
    auto& keychain = platform::Keychain::shared();
    auto& defaults = UserDefaults::standard();
    auto stored = keychain.stringForKey(ZAVOSettingsKeys::kDeviceId);
    if (!stored || stored->empty()) {
        // Without a usable keychain entry a new identity replaces the setting as well, even a
        // non-empty one, so both places start out equal.
        std::string fresh = platform::makeUuid();
        keychain.setString(ZAVOSettingsKeys::kDeviceId, fresh);
        defaults.setString(ZAVOSettingsKeys::kDeviceId, fresh);
        defaults.synchronize();
        return;
    }
    if (isEmptySetting(ZAVOSettingsKeys::kDeviceId)) {
        defaults.setString(ZAVOSettingsKeys::kDeviceId, *stored);
        defaults.synchronize();
    }
}

void ZAVONetWorkManage::setHttpHeaderDayTypeAndDayCount()
{
    int64_t status = ZAVOLifeStageSettings::statusType();
    // Worked out once before the loop, so the eight clients carry values from the same day index.
    int64_t index = ZAVOUserDayStatus::currentDayIndex();
    int64_t dayType = ZAVOUserDayStatus::getToadyStatusWithIndex(index);
    int64_t dayCount = calDayCountWithDayIndex(index);

    for (int type = kFirstRequestType; type <= kLastRequestType; ++type) {
        createZAVOHttpRequestWithRequestType(type)->setHttpHeaderOfDayType(dayType, dayCount);
        if (type == 5)
            ZAVOHttpTaobaoBindRequest::sharedInstance().setHttpHeaderOfBabyBirthday(babyBirthdayHeader(), status);
    }
}

int64_t ZAVONetWorkManage::calDayCountWithDayIndex(int64_t dayIndex)
{
    return ZAVOUserDayStatus::calDayCountWithDayIndex(dayIndex);
}

int64_t ZAVONetWorkManage::countDaysOfStatus()
{
    return ZAVOUserDayStatus::countDaysOfStatus();
}

// --- reachability --------------------------------------------------------------

void ZAVONetWorkManage::startNetWorkMonitor()
{
    auto& reachability = Reachability::sharedManager();
    // Installed before monitoring starts, so the first status reported already finds it. It
    // captures nothing and so does not depend on the lifetime of this object.
    reachability.setStatusChangeBlock([](Reachability::Status status) {
        platform::NotificationCenter::defaultCenter().post(kNetWorkChangeNotification, nullptr,
            platform::Json { { kNetWorkStatueKey, statusText(status) } });
    });
    reachability.startMonitoring();
}

// --- count poll ----------------------------------------------------------------

void ZAVONetWorkManage::checkCount()
{
    // Must come before the lock below, as it takes the same non-recursive mutex. Stopping a
    // running poll first makes the new one fire at once instead of waiting out the old interval.
    stopCountPoll(false);
    std::lock_guard lock(m_pollMutex);
    m_pollStoppedByLogout = false;
    // Another thread may have started a poll between the stop above and this lock; that one is
    // then kept.
    if (!m_poll)
        startCountPollLocked();
}

void ZAVONetWorkManage::startCountPollLocked()
{
    // The caller holds m_pollMutex and m_poll is empty; assigning over a running poll would drop
    // it without closing its gate or cancelling its timer.
    auto poll = std::make_shared<Poll>();
    // The poll owns the timer and the timer owns its handler, so a strong pointer in the handler
    // would form a cycle and keep the poll alive for good.
    std::weak_ptr<Poll> weak = poll;
    poll->source = std::make_unique<DispatchTimerSource>(DispatchQueue::global(), 0, kCountPollInterval, [weak] {
        DispatchQueue::main().async([weak] {
            // Declared before the gate's lock, so the mutex is unlocked before this reference,
            // perhaps the last one, lets the poll go.
            auto p = weak.lock();
            if (!p)
                return;
            // Held while the request is handed to its client, so that a
            // logout that has begun sees it and cancels it.
            std::lock_guard gate(p->gate);
            if (p->alive)
                ZAVOCountChangeUtilities::checkCount();
        });
    });
    m_poll = std::move(poll);
}

void ZAVONetWorkManage::stopCountPoll(bool byLogout)
{
    std::shared_ptr<Poll> poll;
    {
        // Taking the pointer out under the lock means that of two callers stopping at the same
        // time only one gets the poll; the other finds null and returns.
        std::lock_guard lock(m_pollMutex);
        if (byLogout)
            m_pollStoppedByLogout = true;
        poll = std::move(m_poll);
    }
    if (!poll)
        return;
    // The gate is closed outside the poll lock: a firing holds the gate
    // while it sends, and what it calls may reach the shared instance.
    {
        // Blocks until a firing that is sending has finished, after which no further one passes
        // the check. The mutex is not recursive, so this must not be reached from inside a firing.
        std::lock_guard gate(poll->gate);
        poll->alive = false;
    }
    disposeOnMain(std::move(poll->source));
}

platform::DispatchTimerSource* ZAVONetWorkManage::timer() const
{
    // The lock covers only the lookup; the pointer returned stays valid only until the poll is
    // stopped or restarted.
    std::lock_guard lock(m_pollMutex);
    return m_poll ? m_poll->source.get() : nullptr;
}

// --- launch picture ------------------------------------------------------------

void ZAVONetWorkManage::updateAd()
{
    // The old timer is stopped here and its AdRetry is released by the assignment at the end, so
    // late answers to its fetches find their weak pointer expired and leave the new counter alone.
    if (m_adRetry)
        disposeOnMain(std::move(m_adRetry->source));
    auto retry = std::make_shared<AdRetry>();
    std::weak_ptr<AdRetry> weak = retry;
    // If each fetch fails before the next firing, the firings at 0, 20, up to 280 seconds use up
    // the 15 tries, and the one at 300 seconds cancels the timer.
    retry->source = std::make_unique<DispatchTimerSource>(DispatchQueue::global(), 0, kAdRetryInterval, [weak] {
        DispatchQueue::main().async([weak] {
            auto r = weak.lock();
            if (!r || !r->source)
                return;
            // Below 1 rather than equal to 0: fetches may overlap, and a failure that arrives
            // after a success takes the counter from 0 to -1.
            if (r->counter < 1) {
                r->source->cancel();
                // The code running here belongs to the main queue's task, not to the source, so it
                // can go on after the source is destroyed. Firings already queued see the null
                // source and return.
                r->source.reset();
                return;
            }
            // A request still running does not hold the next firing back.
            WelcomePicture::retrieveWelcomePictureSuccess(
                [weak] {
                    if (auto r = weak.lock())
                        r->counter = 0;
                },
                [weak](const platform::Error&) {
                    if (auto r = weak.lock())
                        r->counter -= 1;
                });
        });
    });
    m_adRetry = std::move(retry);
}

// --- logout --------------------------------------------------------------------

void ZAVONetWorkManage::logout()
{
    // Comes before the cancelling: once this returns, a count request has either been handed to
    // its client, where the loop below cancels it, or will not be sent.
    stopCountPoll(true);
    // Only the clients already made: making one may read the server
    // configuration from the object store, which belongs to the main loop,
    // and a client never made has nothing to cancel.
    for (int type = kFirstRequestType; type <= kLastRequestType; ++type) {
        if (ZAVOBaseHttpRequest* client = existingHttpRequestWithRequestType(type))
            client->cancelAllHttpRequest();
    }
    onMain([] { ZAVOCountChangeUtilities::clearDynamicReplyCount(); });
    onMain([] {
        std::function<void()> handler;
        {
            std::lock_guard lock(imageCacheMutex());
            // Copied under the lock and called after it is released, so a slow handler, or one
            // that installs another handler, does not block on this mutex.
            handler = imageCacheHandler();
        }
        if (handler)
            handler();
    });
    // Runs on the calling thread; off the main loop it may therefore come before the two tasks
    // queued above.
    ZAVOShareUtilities::logout();
}

void ZAVONetWorkManage::setClearImageCachesHandler(std::function<void()> handler)
{
    std::lock_guard lock(imageCacheMutex());
    // Replaces the earlier handler; an empty one makes logout skip this step.
    imageCacheHandler() = std::move(handler);
}
