/*
 * Fetches medal lists, single medals and level data from the service, and keeps the medals as rows
 * in the object store. The plain list call and the background fetch both take their import rules
 * from allMedals(), so either one replaces every row and marks the held ones. The background fetch
 * keeps its state in two function-level statics: a started flag, which turns later calls away, and
 * a shared object owning the timer. Callbacks hold that object weakly, so dropping it in
 * resetBackgroundFetch() silences whatever is still in flight.
 */
#include "service/account/UserMedal.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/Context.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(UserMedal);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using FirstPage = ZAVOEntityListImport::FirstPage;

constexpr int kBackgroundTries = 60;
constexpr double kRetryInterval = 10;

void markHeld(UserMedal& medal)
{
    // A uid of 0 means nobody holds the medal, so the flag is left as it was imported.
    if (medal.uid() > 0)
        medal.setIsHad(true);
}

FirstPage allMedals()
{
    // The empty predicate puts every stored medal in the scope of the replacement, so rows missing
    // from the reply go as well.
    return FirstPage { .list = ZAVOEntityListImport::List::of<UserMedal>(Predicate {}, markHeld) };
}

// The background fetch of the run; its state is touched on the main loop
// only.
struct BackgroundFetch {
    std::unique_ptr<platform::DispatchTimerSource> timer;
    // Drops when a try fails, not when it is sent, so a request still waiting for its answer has
    // not been counted yet.
    int budget = kBackgroundTries;
    bool done = false;
};
std::shared_ptr<BackgroundFetch>& backgroundFetch()
{
    static std::shared_ptr<BackgroundFetch> instance;
    return instance;
}
bool& backgroundFetchStarted()
{
    static bool started = false;
    return started;
}

} // namespace

void UserMedal::retrieveAllUserMedalWithQueryUid(int64_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<UserMedal>(ZAVORequestType::kBasic, "medal/user/list.json",
        Json { { "queryUid", queryUid } }, allMedals(), std::move(success), std::move(failure));
}

void UserMedal::retrieveUserMedalDetailWithUserMedal(int64_t medalId, MedalSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "medal/user/detail.json", Json { { "medalId", medalId } },
        [medalId, success = std::move(success)](const Json& result) {
            Context& context = Context::defaultContext();
            // The old rows go before the import, otherwise the new row would stand beside them as
            // a second one with the same medalId.
            for (auto& stale : context.fetch<UserMedal>(key("medalId") == medalId))
                context.deleteObject(stale);
            auto medal = context.importFromObject<UserMedal>(result);
            if (medal)
                markHeld(*medal);
            // The handler also runs when the import gave no object, so it must be ready for a null
            // medal.
            if (success)
                success(medal);
        },
        std::move(failure));
}

void UserMedal::getUserExperienceInfoWithQueryUid(int64_t queryUid, ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "user/level.json", Json { { "queryUid", queryUid } },
        std::move(success), std::move(failure));
}

void UserMedal::getAllUserMedalWithQueryUid(int64_t queryUid, ZAVOSuccess success, ZAVOFailure)
{
    if (backgroundFetchStarted())
        return;
    // Stays set after a success or after the budget is used up; resetBackgroundFetch() clears it.
    backgroundFetchStarted() = true;
    auto state = std::make_shared<BackgroundFetch>();
    std::weak_ptr<BackgroundFetch> weak = state;
    // The timer keeps firing while a request is under way, so tries may
    // overlap; the first success ends the fetch and later answers are
    // dropped, so the list is stored and success called once.
    auto attempt = [weak, queryUid, success] {
        auto alive = weak.lock();
        if (!alive || alive->done)
            return;
        ZAVOEntityListImport::jsonGet(
            ZAVORequestType::kBasic, "medal/user/list.json", Json { { "queryUid", queryUid } },
            [weak, success](const Json& result) {
                auto alive = weak.lock();
                if (!alive || alive->done)
                    return;
                // A reply without a list counts as a failed try.
                if (!ZAVOEntityListImport::pageArray(result)) {
                    --alive->budget;
                    return;
                }
                // Set before the import and the callback, so that an overlapping answer finds the
                // fetch already finished.
                alive->done = true;
                if (alive->timer)
                    alive->timer->cancel();
                ZAVOEntityListImport::replaceList<UserMedal>(allMedals(), result);
                if (success)
                    success();
            },
            [weak](const platform::Error&) {
                if (auto alive = weak.lock())
                    --alive->budget;
            });
    };
    // The timer fires on a background queue; the budget, the request and the
    // import are handled on the main loop, which owns the object store.
    state->timer = std::make_unique<platform::DispatchTimerSource>(platform::DispatchQueue::global(), 0,
        kRetryInterval, [weak, attempt] {
            platform::DispatchQueue::main().async([weak, attempt] {
                auto alive = weak.lock();
                if (!alive || alive->done)
                    return;
                // With the budget at 0 the next firing sends nothing and stops the timer.
                if (alive->budget < 1) {
                    alive->timer->cancel();
                    return;
                }
                attempt();
            });
        });
    // The timer may fire before this line, but its work is queued on the main loop and so runs
    // after this function returns.
    backgroundFetch() = std::move(state);
}

void UserMedal::resetBackgroundFetch()
{
    // A reference to the static pointer itself, so the reset below frees the shared state and not
    // a copy.
    if (auto& state = backgroundFetch()) {
        if (state->timer)
            state->timer->cancel();
        state.reset();
    }
    backgroundFetchStarted() = false;
}
