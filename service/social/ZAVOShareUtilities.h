#pragma once
// Entry points of the social networks for the rest of the app: the
// once-a-day automatic post after asking, answering or thanking, and ending
// the social login.
//
// Mapping: class operations become static members
// (`+[ZAVOShareUtilities syncAsk]` -> ZAVOShareUtilities::syncAsk()).
//
// The three sync operations share one daily allowance kept in the settings
// store: "postDate" (the date of the last counted post) and "postCount"
// (posts counted on that day). A post is counted when its switch ("postAsk",
// "postAnswer" or "postThank") is on and the allowance is still free, whether
// or not a social network is logged in; the post itself goes to whichever
// social client is logged in. They return at once and never fail towards
// the caller.
class ZAVOShareUtilities {
public:
    ZAVOShareUtilities() = delete;

    static void syncAsk();
    static void syncAnswer();
    static void syncThank();

    // Ends the login of whichever social client is logged in.
    static void logout();
};
