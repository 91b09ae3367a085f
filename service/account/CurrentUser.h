#pragma once
// The signed-in user, as the settings hold her: the uid written under "uid"
// at login and guest registration and removed at logout. Every place that
// needs it reads it here, so all agree on the key and on what "none" is.
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOSettingsKeys.h"

#include <cstdint>
#include <string>

// The uid read as a number; 0 when the setting holds none (or no number).
inline int64_t currentUid()
{
    return platform::UserDefaults::standard().integerForKey(ZAVOSettingsKeys::kUid);
}

// The uid as the setting's text, as requests and addresses carry it; ""
// when the setting holds none.
inline std::string currentUidText()
{
    return platform::UserDefaults::standard().stringForKey(ZAVOSettingsKeys::kUid);
}

// The uid of the current user's account row (Account::me()); 0 when the
// setting names no user or her row has not been stored yet.
int64_t currentAccountUid();
