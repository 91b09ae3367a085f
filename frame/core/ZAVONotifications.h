#pragma once
// ZAVONotifications: the notifications one area posts and another hears.
// Poster and listeners name each one by the constant here, never by its
// text, so a rename on one side alone does not compile. A notification
// heard only inside the area that posts it stays with its poster.
struct ZAVONotifications {
    // A login finished (the login screen, last of all): pages that show
    // the user's own state load again (home, a question, a profile).
    static constexpr const char* kUserLogInFinish = "ZAVOUserLogInFinish";
    // The end of a password reset's login and of the welcome page after a
    // first login, posted after kUserLogInFinish (the reset) or alone (the
    // welcome page); pages that show her state hear kUserLogInFinish.
    static constexpr const char* kLoginFinishNotify = "LOGIN_FINISH_NOTIFY";
    // A logout finished (the settings page): home forgets the old user.
    static constexpr const char* kUserLogOutFinish = "ZAVOUserLogOutFinish";
    // The life stage changed (the stage chooser): stage-bound content
    // goes, home and the knowledge page load for the new stage.
    static constexpr const char* kUserStatueChange = "ZAVOUserStatueChange";
    // A post was sent (the post composer): home shows its feed anew, from
    // its top, when it shows next.
    static constexpr const char* kSendTopicFinishNotify = "SEND_TOPIC_FINISH_NOTIFY";
};
