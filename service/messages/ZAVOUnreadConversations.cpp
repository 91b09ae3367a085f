#include "service/messages/ZAVOUnreadConversations.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <algorithm>
#include <string>

namespace {

using platform::Json;

// The current user's marks: "unread" other uid (as text) -> the last mail
// seen in the list; "opened" other uid -> the mark when last opened;
// "listMark". Another user's, or none: empty.
Json marksOfCurrentUser()
{
    Json stored = platform::UserDefaults::standard().objectForKey(ZAVOUnreadConversations::kSettingsKey);
    if (!stored.is_object() || !stored.contains("owner") || !stored["owner"].is_number_integer()
        || stored["owner"].get<int64_t>() != currentUid())
        return Json::object();
    Json marks = Json::object();
    for (const char* key : { "unread", "opened" })
        marks[key] = stored.contains(key) && stored[key].is_object() ? stored[key] : Json::object();
    for (const char* key : { "listMark", "mailMark" })
        if (stored.contains(key) && stored[key].is_number_integer())
            marks[key] = stored[key];
    return marks;
}

Json section(const Json& marks, const char* key)
{
    return marks.contains(key) ? marks[key] : Json::object();
}

int64_t integerIn(const Json& object, const std::string& key)
{
    return object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

int64_t maxMailMark();

void store(Json marks)
{
    marks["owner"] = currentUid();
    // The mails seen, for a later login of the same user.
    marks["mailMark"] = std::max(integerIn(marks, "mailMark"), maxMailMark());
    platform::UserDefaults::standard().setObject(ZAVOUnreadConversations::kSettingsKey, marks);
}

int64_t maxMailMark()
{
    return platform::UserDefaults::standard().integerForKey(ZAVOCountChangeUtilities::kMaxMailID);
}

// The list mark, seeded with `seed` when there is none yet.
bool seedListMark(Json& marks, int64_t seed)
{
    if (marks.contains("listMark"))
        return false;
    marks["listMark"] = seed;
    return true;
}

} // namespace

void ZAVOUnreadConversations::noteConversations(int64_t seenMark, const std::vector<Conversation>& conversations)
{
    Json marks = marksOfCurrentUser();
    seedListMark(marks, seenMark);
    Json unread = section(marks, "unread");
    Json opened = section(marks, "opened");
    int64_t listMark = marks["listMark"].get<int64_t>();
    int64_t judged = listMark;
    for (const auto& conversation : conversations) {
        if (conversation.otherUid < 1)
            continue;
        judged = std::max(judged, conversation.lastMailId);
        const std::string uid = std::to_string(conversation.otherUid);
        if (conversation.lastMailId > std::max(listMark, integerIn(opened, uid)))
            unread[uid] = conversation.lastMailId;
    }
    // What the list has judged needs no opening mark below it any more.
    Json keptOpened = Json::object();
    for (const auto& [uid, mark] : opened.items())
        if (mark.is_number_integer() && mark.get<int64_t>() > judged)
            keptOpened[uid] = mark;
    // No notification of its own: the list that noted them clears the mail
    // counter, which tells the badges once.
    marks["unread"] = unread;
    marks["opened"] = keptOpened;
    marks["listMark"] = judged;
    store(marks);
}

bool ZAVOUnreadConversations::isUnread(int64_t otherUid)
{
    return otherUid >= 1 && section(marksOfCurrentUser(), "unread").contains(std::to_string(otherUid));
}

int64_t ZAVOUnreadConversations::unreadCount()
{
    return int64_t(section(marksOfCurrentUser(), "unread").size());
}

void ZAVOUnreadConversations::willOpen()
{
    Json marks = marksOfCurrentUser();
    if (seedListMark(marks, maxMailMark()))
        store(marks);
}

void ZAVOUnreadConversations::markRead(int64_t otherUid)
{
    if (otherUid < 1)
        return;
    Json marks = marksOfCurrentUser();
    seedListMark(marks, maxMailMark());
    Json unread = section(marks, "unread");
    Json opened = section(marks, "opened");
    const std::string uid = std::to_string(otherUid);
    const bool changed = unread.erase(uid) > 0;
    // Mail numbers grow: a later mail of this conversation lies above the
    // mark as it stands now that its mails were fetched.
    opened[uid] = std::max(integerIn(opened, uid), maxMailMark());
    marks["unread"] = unread;
    marks["opened"] = opened;
    store(marks);
    // The mail count shown counts the marks too.
    if (changed)
        ZAVOCountChangeUtilities::postNotification();
}

void ZAVOUnreadConversations::restoreMailMark()
{
    Json marks = marksOfCurrentUser();
    const int64_t seen = integerIn(marks, "mailMark");
    if (seen <= maxMailMark())
        return;
    platform::UserDefaults::standard().setInteger(ZAVOCountChangeUtilities::kMaxMailID, seen);
    platform::UserDefaults::standard().synchronize();
}
