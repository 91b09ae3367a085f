#pragma once
// The keychain stand-in: small secrets (login token, social access tokens,
// the device id) kept by key as text, apart from the settings file.
//
// The phone platform keeps them in an encrypted system store; here they live
// in one JSON file, Folders::keychainFile(), readable by the user only (0600
// inside a 0700 folder). Every change is written at once, atomically, so a
// secret survives a crash or a restart like it does on the phone.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Json.h"

namespace platform {

class Keychain {
public:
    static Keychain& shared();

    // Returns false when the file could not be written (the value is kept in
    // memory for this run all the same).
    bool setString(std::string_view key, std::string_view value);
    std::optional<std::string> stringForKey(std::string_view key);
    bool remove(std::string_view key);
    std::vector<std::string> allKeys();

    // Forgets what is in memory and reads the file again (a restart).
    void reload();
    // Tests: empties the keychain in memory and on disk.
    void resetForTests();

private:
    Keychain() = default;
    void loadLocked();
    bool saveLocked();

    std::mutex m_mutex;
    bool m_loaded = false;
    Json m_items = Json::object();
};

} // namespace platform
