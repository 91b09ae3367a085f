#pragma once
// The one place where the rest of the app meets the social networks as a
// whole: starting a login through QQ or Weibo, telling whether Weibo or QQ
// is logged in, ending the social login, and the once-a-day automatic post
// after asking, answering, thanking or accepting an answer.
//
// Mapping: class operations become static members
// (`+[ZAVOShareUtilities syncAsk]` -> ZAVOShareUtilities::syncAsk()); the
// selector of the common step is a member of ZAVOShareMethodProtocol.
//
// The four automatic posts share one daily allowance kept in the settings
// store: "postDate" (when the last post was counted) and "postCount" (posts
// counted on that day). A post is counted when its switch ("postAsk",
// "postAnswer", "postThank" or "postAccept") is on and the allowance is
// still free, before any network is chosen, so the day's post is used even
// when no network is logged in; it then goes to the Weibo client when Weibo
// is logged in, else to the QQ client when QQ is. They return at once and
// never fail towards the caller.
//
// Main loop only.
#include "service/social/ZAVOShareMethodProtocol.h"

#include <cstdint>

class ZAVOShareUtilities {
public:
    ZAVOShareUtilities() = delete;

    using SyncSelector = void (ZAVOShareMethodProtocol::*)();

    // Login types: 2 is QQ, any other value Weibo.
    static constexpr int16_t kLoginTypeWeibo = 1;
    static constexpr int16_t kLoginTypeQQ = 2;

    static bool isWeiboLoggedIn();
    static bool isQQLoggedIn();
    // Counts one automatic post for today.
    static void addSyncCount();
    // Today's allowance is still free (a count of another day is reset to 0).
    static bool canSyncToday();
    // The common step: switch, allowance, count, then the selector on the
    // logged-in client (Weibo first).
    static void syncWithSyncSetting(bool syncSetting, SyncSelector selector);

    static void syncAsk();
    static void syncAnswer();
    static void syncThank();
    static void syncAccepet();

    // Sets the three callbacks on the chosen client and starts its login.
    static void loginWithLoginType(int16_t loginType, ZAVOLoginLoadingBlock loadingBlock,
        ZAVOLoginSuccessBlock successBlock, ZAVOLoginFailureBlock failureBlock);
    // Ends the Weibo login when there is one, else (on the main loop, after
    // the call returned) the QQ login.
    static void logout();
};
