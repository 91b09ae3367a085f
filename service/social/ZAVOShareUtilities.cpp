#include "service/social/ZAVOShareUtilities.h"

#include "frame/additions/NSDateZAVOAdditions.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kPostDate = "postDate";
constexpr const char* kPostCount = "postCount";
// One automatic post a day, whatever triggered it.
constexpr int64_t kDailyPosts = 1;

enum class ShareKind { Ask, Answer, Thank };

bool postDateIsToday()
{
    auto& defaults = platform::UserDefaults::standard();
    auto date = defaults.dateForKey(kPostDate);
    return date && NSDateZAVOAdditions::isToday(platform::Date(*date));
}

// Counts today's post when it is free; false when the allowance is used up.
bool takeTodayPost()
{
    auto& defaults = platform::UserDefaults::standard();
    if (!postDateIsToday())
        defaults.setInteger(kPostCount, 0);
    if (defaults.integerForKey(kPostCount) >= kDailyPosts)
        return false;
    defaults.setDate(kPostDate, platform::Date::now().timeIntervalSince1970());
    defaults.setInteger(kPostCount, defaults.integerForKey(kPostCount) + 1);
    return true;
}

void postToLoggedInNetwork(ShareKind)
{
    // The post goes to the Weibo client when it is logged in, else to the QQ
    // client when that one is; with neither logged in the day's post is
    // counted all the same and nothing is sent. No social client is part of
    // the app yet, so no network is ever logged in here.
}

void sync(const char* switchKey, ShareKind kind)
{
    if (!platform::UserDefaults::standard().boolForKey(switchKey))
        return;
    if (!takeTodayPost())
        return;
    postToLoggedInNetwork(kind);
}

} // namespace

void ZAVOShareUtilities::syncAsk()
{
    sync("postAsk", ShareKind::Ask);
}

void ZAVOShareUtilities::syncAnswer()
{
    sync("postAnswer", ShareKind::Answer);
}

void ZAVOShareUtilities::syncThank()
{
    sync("postThank", ShareKind::Thank);
}

void ZAVOShareUtilities::logout()
{
    // Signs out the Weibo client when it is logged in, else asks the QQ
    // client's authorisation to sign out. Neither client exists yet, so there
    // is no social login to end.
}
