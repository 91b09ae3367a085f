#pragma once
// A medal as seen for one user: the service lists every medal, with the
// holder's uid filled in when the user has it. The medal page shows them
// held first (by `uid` descending) and then by `sortBy`, with the user's
// level and experience above.
//
// Main run loop only; the background fetch's timer fires on a background
// queue and posts its requests to the main loop.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>

class UserMedal final : public platform::store::ManagedObject {
    STORE_ENTITY(UserMedal);
    STORE_INT32(medalId, setMedalId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(medalDesc, setMedalDesc);
    STORE_INT16(medalGroup, setMedalGroup);
    STORE_INT16(groupIndex, setGroupIndex);
    STORE_INT32(sortBy, setSortBy);
    STORE_INT64(uid, setUid);
    STORE_BOOL(isHad, setIsHad);
    STORE_TEXT(iosPic_0, setIosPic_0);
    STORE_TEXT(iosPic_1, setIosPic_1);
    STORE_TEXT(androidPic_0, setAndroidPic_0);
    STORE_TEXT(androidPic_1, setAndroidPic_1);

public:
    using Ptr = std::shared_ptr<UserMedal>;
    using MedalSuccess = std::function<void(const Ptr& medal)>;

    // Replaces every medal row with the user's list; rows with a holder are
    // marked held.
    static void retrieveAllUserMedalWithQueryUid(int64_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    // Replaces the row of one medal.
    static void retrieveUserMedalDetailWithUserMedal(int64_t medalId, MedalSuccess success, ZAVOFailure failure);
    // The user's level and experience as the service sends them ("curLevel",
    // "userW", "curLevelW", "nextLevelW").
    static void getUserExperienceInfoWithQueryUid(int64_t queryUid, ZAVOResultHandler success, ZAVOFailure failure);
    // The medal list in the background: tries at once and every 10 s, at
    // most 60 times, until one try succeeds; then stores the list as
    // retrieveAllUserMedalWithQueryUid does and calls success. Failures are
    // not reported; `failure` is never called. Only the first call of a run
    // does anything.
    static void getAllUserMedalWithQueryUid(int64_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    // Tests: stops the background fetch so that the next call starts anew.
    static void resetBackgroundFetch();
};
