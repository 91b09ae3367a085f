#pragma once
// Which private-mail conversations hold mails the user has not opened yet.
//
// The conversation rows carry no read state; the service judges new mails
// against the mark "maxMailID", which the conversation list itself raises
// (so the counter clears once the list is seen). Before that list's first
// page the mark still says what the user had seen: every conversation whose
// last mail lies above it is remembered here as unread, and stays so until
// its mails are fetched (the conversation opened), even when a later list
// load or another conversation raises the mark past it. A mail the user
// sent herself is never marked: sending reloads its conversation.
//
// Kept in the settings store for the current user, so a restart keeps the
// marks; another user's marks are ignored. Main run loop only.
#include <cstdint>
#include <vector>

class ZAVOUnreadConversations {
public:
    ZAVOUnreadConversations() = delete;

    static constexpr const char* kSettingsKey = "unreadMailConversations";

    // One conversation as the list shows it: the other party and the
    // conversation's last mail.
    struct Conversation {
        int64_t otherUid = 0;
        int64_t lastMailId = 0;
    };

    // The conversations of a first page, judged against `seenMark`, the
    // "maxMailID" as it stood before that page was asked for.
    static void noteConversations(int64_t seenMark, const std::vector<Conversation>& conversations);
    static bool isUnread(int64_t otherUid);
    // The conversation with `otherUid` was opened.
    static void markRead(int64_t otherUid);
};
