#pragma once
// ZAVOFollowRelation: the current user's stored relation to one user, as
// the rows of user lists (the follow and fans lists, the rank tables) read
// it. Following and unfollowing go through ZAVOFollowAction (frame), the
// one follow action under every control.
//
// On success of a follow the current user's stored relations are in step
// before the caller hears of it (Account's follow operations keep them,
// whichever page follows): a follow stores the user's `Follows` row with
// the relation the service gave again (2 when they follow back, else 1;
// made when missing), an unfollow deletes it. A row that was never
// followed has no stored relation at all (status -1 for the buttons):
// placeholders never enter the store.
#include <cstdint>
#include <memory>

class Follows;

class ZAVOFollowRelation {
public:
    ZAVOFollowRelation() = delete;

    // The current user's stored relation to `toUid`, null when none.
    static std::shared_ptr<Follows> storedRelation(int32_t toUid);
    // Its status, -1 when none is stored.
    static int32_t status(int32_t toUid);
};
