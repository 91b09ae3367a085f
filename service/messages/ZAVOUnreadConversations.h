#pragma once
// Which private-mail conversations hold mails the user has not opened yet.
//
// The conversation rows carry no read state; the service judges new mails
// against the mark "maxMailID", which the conversation list itself raises
// (so the counter clears once the list is seen) and so does every
// conversation's fetch. The marks here keep a mark of their own, the list
// mark: the last mail the conversation list had judged, seeded from
// "maxMailID" as it stood before the first list page or the first
// conversation opened, whichever came first. A conversation whose last mail
// lies above the list mark, and above what was seen when it was last
// opened, is remembered as unread and stays so until it is opened (its
// mails fetched), even when a later list load or another conversation
// raises "maxMailID" past it: opening one conversation first leaves the
// others' marks alone. A mail the user sent herself is never marked:
// sending reloads its conversation.
//
// The mail count shown counts the conversations still marked: opening one
// posts the counters' notification (the list that marks them clears the
// mail counter, which posts it already).
//
// Kept in the settings store for the current user, so a restart keeps the
// marks; another user's marks are ignored. A logout keeps them too, with
// the mails she had seen ("maxMailID"), which her next login puts back:
// what she read stays read. Main run loop only.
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

    // The conversations of a first page; `seenMark` is "maxMailID" as it
    // stood before that page was asked for (the list mark's seed).
    static void noteConversations(int64_t seenMark, const std::vector<Conversation>& conversations);
    static bool isUnread(int64_t otherUid);
    // How many conversations are marked.
    static int64_t unreadCount();
    // A conversation is about to be fetched: seeds the list mark from
    // "maxMailID" before the fetch raises it.
    static void willOpen();
    // The conversation with `otherUid` was opened: read up to "maxMailID".
    static void markRead(int64_t otherUid);
    // A login: "maxMailID" as the same user's marks last saw it, when it is
    // lower (a logout cleared it).
    static void restoreMailMark();
};
