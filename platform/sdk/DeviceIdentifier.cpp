/*
 * Returns the keychain's identifier if it has the right form, and otherwise makes one and stores
 * it before returning it.
 */
#include "platform/sdk/DeviceIdentifier.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Uuid.h"

#include <mutex>

namespace platform::sdk {

namespace {
bool wellFormed(const std::string& text)
{
    if (text.size() != 40)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace

std::string DeviceIdentifier::value()
{
    static std::mutex mutex;
    // Held across reading and storing, so two threads on first use cannot each make a different
    // identifier.
    std::lock_guard lock(mutex);
    auto& keychain = Keychain::shared();
    if (auto stored = keychain.stringForKey(kKeychainKey); stored && wellFormed(*stored))
        return *stored;
    // Two MD5 texts of 32 digits make 64, cut to the 40 that wellFormed() demands.
    std::string id = (md5Hex(makeUuid()) + md5Hex(makeUuid())).substr(0, 40);
    keychain.setString(kKeychainKey, id);
    return id;
}

} // namespace platform::sdk
