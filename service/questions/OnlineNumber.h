#pragma once
// The count of users online that the ask guide shows: one row, replaced by
// every successful fetch. Besides the plain fetch there is an hourly fetch
// and a fetch retried every 600 s until it succeeds; their timers fire on a
// background queue and only post to the main loop, where the request, the
// store and the callbacks run.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>

class OnlineNumber final : public platform::store::ManagedObject {
    STORE_ENTITY(OnlineNumber);
    STORE_INT32(seqId, setSeqId);
    STORE_INT32(count, setCount);
    STORE_DOUBLE(ratio, setRatio);

public:
    using Ptr = std::shared_ptr<OnlineNumber>;
    using OnlineSuccess = std::function<void(const Ptr& number)>;

    static constexpr double kCheckInterval = 3600;
    static constexpr int kRetryBudget = 600;

    // Once. Success gets the new row, or null (and the old row stays) when
    // the reply holds no object.
    static void retrieveOnlineNumberSuccess(OnlineSuccess success, ZAVOFailure failure);
    // Every hour from an hour after the first call of the run (later calls
    // do nothing): success at every fetch that gave a row, failure at every
    // failed one. Either callback may be empty.
    static void checkOnlineNumberSuccess(OnlineSuccess success, ZAVOFailure failure);
    // At once and every 600 s until the first success (first call of the
    // run only). With a failure callback every failure uses up one of 600
    // tries and the timer stops at the first firing after the last; without
    // one it runs until a success.
    static void getOnlineNumberSuccess(OnlineSuccess success, ZAVOFailure failure);

    // Tests: stops both timers so that the next calls start them again.
    static void resetTimersForTests();
};
