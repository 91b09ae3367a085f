/*
 * Checks that the identifier keeps its form and stays the same over repeated calls and a reloaded
 * keychain, and that a malformed stored one is replaced.
 */
#include "platform/sdk/DeviceIdentifier.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

using platform::sdk::DeviceIdentifier;

TEST(DeviceIdentifier, OneTextPerDeviceKeptInTheKeychainApartFromTheAppsDeviceId)
{
    auto& keychain = platform::Keychain::shared();
    keychain.resetForTests();
    std::string id = DeviceIdentifier::value();
    EXPECT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DeviceIdentifier::value(), id);
    keychain.reload(); // a restart
    EXPECT_EQ(DeviceIdentifier::value(), id);
    // Neither the keychain nor the user defaults may gain an entry under the app's own key.
    EXPECT_FALSE(keychain.stringForKey("deviceId"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("deviceId"), "");
    // A damaged entry is replaced, not passed on.
    keychain.setString(DeviceIdentifier::kKeychainKey, "../../x");
    // The stored text has 7 characters, so it already fails the length check and a new identifier
    // is made.
    std::string fresh = DeviceIdentifier::value();
    EXPECT_NE(fresh, "../../x");
    EXPECT_EQ(fresh.size(), 40u);
    keychain.resetForTests();
}

} // namespace
