#pragma once
// ZAVOSettingsKeys: the settings keys that more than one file reads or
// writes, each spelled once here (the life-stage keys are in
// ZAVOLifeStageSettings, the counters and marks in ZAVOCountChangeUtilities).
// A key renamed here is renamed for its writer, its readers and the
// logout keep-list (AppDelegate::kKeepList) together.
struct ZAVOSettingsKeys {
    // The account's city as "省-市-区" (the personal data form, the account,
    // the boards' same-city lists).
    static constexpr const char* kLocation = "location";
    // The last fix, written by the location glue (frame/startup): longitude,
    // latitude, altitude (0 for a fix, 20 as a default), the city as
    // "省-市-区", and when location access was last asked for. The shop's
    // requests and the merchant map read them.
    static constexpr const char* kLocationX = "location_x";
    static constexpr const char* kLocationY = "location_y";
    static constexpr const char* kLocationZ = "location_z";
    static constexpr const char* kLocationCity = "location_city";
    static constexpr const char* kAskForLocationDate = "askforlocationdate";
    // The Taobao user the commerce kit signed in (the shop kit's manager
    // writes them, the login sends them).
    static constexpr const char* kTaeUserId = "tae_user_userId";
    static constexpr const char* kTaeUserAvatarUrl = "tae_user_avatarUrl";
    static constexpr const char* kTaeUserNick = "tae_user_nick";
    // The signed-in user: her uid as text (read through
    // service/account/CurrentUser.h) and her login token, which every
    // request and upload signs with.
    static constexpr const char* kUid = "uid";
    static constexpr const char* kToken = "token";
    // The device's own id, kept in the keychain and mirrored here; requests
    // carry it.
    static constexpr const char* kDeviceId = "deviceId";
    // The push token, and whether its upload is done.
    static constexpr const char* kDeviceToken = "deviceToken";
    static constexpr const char* kShouldNotUploadDeviceToken = "should_not_upload_device_token";
    // The base of the commerce links' extraction (the server configuration).
    static constexpr const char* kCateItemUrlPath = "cateitem_url_path";
    // Kept over a logout, written by nothing of ours now (" new_login"
    // begins with a blank).
    static constexpr const char* kNewLogin = " new_login";
    static constexpr const char* kRecommendUser = "recommend_user";
    // The uids offered the talents on this device (an array), kept over a
    // logout: each user is offered them once.
    static constexpr const char* kTalentOfferedUids = "talentOfferedUids";
    // The sharing switches of the settings page, read by the auto-sync.
    static constexpr const char* kPostAsk = "postAsk";
    static constexpr const char* kPostAnswer = "postAnswer";
    static constexpr const char* kPostThank = "postThank";
    static constexpr const char* kPostAccept = "postAccept";
};
