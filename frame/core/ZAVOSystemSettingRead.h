#pragma once
// ZAVOSystemSettingRead: small answers that several screens and services
// ask of the app and its settings: the version and display name, the
// folder uploaded media go to, whether the daily sign-in and the daily share
// are done today, whether notifications are on, and the flag that tells the
// shop tab a sub-page was opened from it. Class operations only; the state
// lives in the settings store.
//
// The daily share: while today's reward is recorded as 0 coins, asking
// isUserShare() also asks the service for the reward again; at most one
// such request is in flight at a time.
#include <cstdint>
#include <optional>
#include <string>

class ZAVOSystemSettingRead {
public:
    static constexpr const char* kUserSignInFlag = "user_sign_in_flag";
    static constexpr const char* kUserSignInDate = "user_sign_in_date";
    static constexpr const char* kUserShareCoins = "user_share_coins";
    static constexpr const char* kUserShareDate = "user_share_date";
    static constexpr const char* kGotoSubController = "goto_sub_controller";
    static constexpr const char* kUserCheckInNotification = "ZAVOUserCheckIn";

    // "CFBundleShortVersionString" of the bundle; none when absent.
    static std::optional<std::string> shortVersionString();
    // "CFBundleDisplayName" of the bundle.
    static std::string appName();
    // The current user's uid padded to 8 digits (the last 8 of a longer
    // one; uid 0 without an account) as four pairs each followed by "/",
    // then today as "yyyyMMdd": "00/00/12/34/20240501".
    static std::string uploadImageDir();
    // Today as "yyyy-MM-dd" in the device's time zone.
    static std::string nowDateString();

    // Signed in today; otherwise the flag is stored as NO.
    static bool isUserSignIn();
    // Records today's sign-in and posts "ZAVOUserCheckIn".
    static void setUserSignIn();
    // Shared today (see above).
    static bool isUserShare();
    static void setUserShareWithCoins(int64_t coins);
    // Whether the user allows notifications.
    static bool isNotificationOpen();
    static void setGotoSubController(bool value);

    // Tests: forget the share request in flight.
    static void resetForTests();
};
