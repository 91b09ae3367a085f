#pragma once
// ZAVOFollowRelation: follows or unfollows one user from a row of a user
// list (the follow and fans lists, the rank tables), so every such button
// behaves alike. One request per user at a time: a tap while that user's
// request runs sends nothing, so a double tap never follows twice.
//
// On success the current user's stored relations are in step before the
// caller hears of it (Account's follow operations keep them, whichever
// page follows): a follow stores the user's `Follows` row with the
// relation the service gave again (2 when they follow back, else 1; made
// when missing), an unfollow deletes it. A row that was never followed has
// no stored relation at all (status -1 for the buttons): placeholders never
// enter the store.
#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>
#include <memory>

class Follows;

class ZAVOFollowRelation {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(const platform::Error& error)>;

    ZAVOFollowRelation() = delete;

    // POST "follow/create.json" (follow) or "follow/delete.json" with
    // "toUid". False, and nothing sent, while a request for `toUid` runs.
    static bool send(int32_t toUid, bool follow, Done success, Failed failure);
    static bool isRunning(int32_t toUid);

    // The current user's stored relation to `toUid`, null when none.
    static std::shared_ptr<Follows> storedRelation(int32_t toUid);
    // Its status, -1 when none is stored.
    static int32_t status(int32_t toUid);
};
