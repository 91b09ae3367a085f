/*
 * Fetches the online number once on demand, at a fixed interval, or repeatedly until a try
 * succeeds or the failures use up a budget. All three ways go through fetch, which replaces the
 * stored row. Each timed way keeps its state in a static slot, and a call that finds its slot
 * filled returns without using its callbacks. Timers fire on a global queue, but the work is
 * posted to the main loop, and replies reach the state through weak pointers.
 */
#include "service/questions/OnlineNumber.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/Context.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(OnlineNumber);

namespace {

using platform::Json;

constexpr const char* kOnlinePath = "admin/sys/online.json";

// The one fetch: the row replaced when the reply holds one; `done` gets it
// (null when not).
void fetch(std::function<void(const OnlineNumber::Ptr&)> done, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, kOnlinePath, Json::object(),
        [done = std::move(done)](const Json& result) {
            OnlineNumber::Ptr number;
            // A result that is not an object leaves the stored row as it was and still counts as a
            // success, with null handed on.
            if (result.is_object())
                number = ZAVOEntityListImport::replaceAll<OnlineNumber>(result);
            done(number);
        },
        std::move(failure));
}

// A timed fetch of the run; touched on the main loop only.
struct TimedFetch {
    std::unique_ptr<platform::DispatchTimerSource> timer;
    OnlineNumber::OnlineSuccess success;
    ZAVOFailure failure;
    int budget = OnlineNumber::kRetryBudget;
    bool done = false;

    void stop()
    {
        // Cancelling cannot take back a firing already posted to the main loop; the flag is what
        // makes that one do nothing.
        done = true;
        if (timer)
            timer->cancel();
    }
};

std::shared_ptr<TimedFetch>& hourly()
{
    static std::shared_ptr<TimedFetch> instance;
    return instance;
}

std::shared_ptr<TimedFetch>& retrying()
{
    static std::shared_ptr<TimedFetch> instance;
    return instance;
}

// Starts `state`'s timer; each firing posts `fire` to the main loop, which
// owns the store.
void start(const std::shared_ptr<TimedFetch>& state, double startAfter, double interval,
    std::function<void(const std::shared_ptr<TimedFetch>&)> fire)
{
    // The state owns the timer and the timer owns this callback, so a strong pointer here would be
    // a cycle that keeps both alive.
    std::weak_ptr<TimedFetch> weak = state;
    state->timer = std::make_unique<platform::DispatchTimerSource>(platform::DispatchQueue::global(), startAfter,
        interval, [weak, fire = std::move(fire)] {
            platform::DispatchQueue::main().async([weak, fire] {
                // Locked only once on the main loop, so `done` is not read on the timer's thread
                // and the state is not released there.
                if (auto alive = weak.lock(); alive && !alive->done)
                    fire(alive);
            });
        });
}

} // namespace

void OnlineNumber::retrieveOnlineNumberSuccess(OnlineSuccess success, ZAVOFailure failure)
{
    fetch(
        [success = std::move(success)](const Ptr& number) {
            // A null number is passed on here, while the two timed fetches below drop it without a
            // callback.
            if (success)
                success(number);
        },
        std::move(failure));
}

void OnlineNumber::checkOnlineNumberSuccess(OnlineSuccess success, ZAVOFailure failure)
{
    if (hourly())
        return;
    auto state = std::make_shared<TimedFetch>();
    state->success = std::move(success);
    state->failure = std::move(failure);
    // The first fetch comes one full interval after the call, not at once.
    start(state, kCheckInterval, kCheckInterval, [](const std::shared_ptr<TimedFetch>& alive) {
        std::weak_ptr<TimedFetch> weak = alive;
        fetch(
            [weak](const Ptr& number) {
                if (auto s = weak.lock(); s && number && s->success)
                    s->success(number);
            },
            [weak](const platform::Error& error) {
                if (auto s = weak.lock(); s && s->failure)
                    s->failure(error);
            });
    });
    hourly() = std::move(state);
}

void OnlineNumber::getOnlineNumberSuccess(OnlineSuccess success, ZAVOFailure failure)
{
    // The slot stays filled after a success or a spent budget, so later calls do nothing until
    // resetTimersForTests empties it.
    if (retrying())
        return;
    auto state = std::make_shared<TimedFetch>();
    state->success = std::move(success);
    state->failure = std::move(failure);
    start(state, 0, kRetryBudget, [](const std::shared_ptr<TimedFetch>& alive) {
        // The budget falls as failures are reported below, not with each firing. At 0 the next
        // firing ends the timer without sending a request.
        if (alive->budget < 1) {
            alive->stop();
            return;
        }
        std::weak_ptr<TimedFetch> weak = alive;
        // Tries may overlap when a reply takes longer than the period; the
        // first success ends the fetch and later answers are dropped.
        fetch(
            [weak](const Ptr& number) {
                auto s = weak.lock();
                if (!s || s->done)
                    return;
                // Stopped before the callback runs, and also for a null number, so an empty reply
                // ends the tries too.
                s->stop();
                if (number && s->success)
                    s->success(number);
            },
            [weak](const platform::Error& error) {
                auto s = weak.lock();
                if (!s || s->done || !s->failure)
                    return;
                --s->budget;
                s->failure(error);
            });
    });
    retrying() = std::move(state);
}

void OnlineNumber::resetTimersForTests()
{
    // Stopping cancels the timer, and emptying the slot then releases the state, so a late reply
    // finds nothing to call and a new fetch can start.
    for (auto* state : { &hourly(), &retrying() }) {
        if (*state)
            (*state)->stop();
        state->reset();
    }
}
