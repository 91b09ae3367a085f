#include "service/messages/ZAVOUnreadConversations.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/CurrentUser.h"

#include <string>

namespace {

using platform::Json;

// The unread conversations of the current user: other uid (as text) -> the
// last mail seen in the list.
Json unreadOfCurrentUser()
{
    Json stored = platform::UserDefaults::standard().objectForKey(ZAVOUnreadConversations::kSettingsKey);
    if (!stored.is_object() || !stored.contains("owner") || !stored["owner"].is_number_integer()
        || stored["owner"].get<int64_t>() != currentUid() || !stored.contains("unread") || !stored["unread"].is_object())
        return Json::object();
    return stored["unread"];
}

void storeUnread(const Json& unread)
{
    platform::UserDefaults::standard().setObject(ZAVOUnreadConversations::kSettingsKey,
        Json { { "owner", currentUid() }, { "unread", unread } });
}

} // namespace

void ZAVOUnreadConversations::noteConversations(int64_t seenMark, const std::vector<Conversation>& conversations)
{
    Json unread = unreadOfCurrentUser();
    bool changed = false;
    for (const auto& conversation : conversations) {
        if (conversation.otherUid < 1 || conversation.lastMailId <= seenMark)
            continue;
        unread[std::to_string(conversation.otherUid)] = conversation.lastMailId;
        changed = true;
    }
    if (changed)
        storeUnread(unread);
}

bool ZAVOUnreadConversations::isUnread(int64_t otherUid)
{
    return otherUid >= 1 && unreadOfCurrentUser().contains(std::to_string(otherUid));
}

void ZAVOUnreadConversations::markRead(int64_t otherUid)
{
    Json unread = unreadOfCurrentUser();
    if (unread.erase(std::to_string(otherUid)) > 0)
        storeUnread(unread);
}
