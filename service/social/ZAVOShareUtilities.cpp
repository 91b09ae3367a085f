/*
 * Decides whether an automatic post goes out and which network client handles it, and routes login
 * and logout. A trigger passes its switch and a member pointer to syncWithSyncSetting, which
 * checks the daily limit, records the post and calls the pointer on the logged-in client. The date
 * and count in the user defaults are shared by all triggers, so a question posted today also uses
 * up the turn of an answer.
 */
#include "service/social/ZAVOShareUtilities.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/support/ZAVOSharedInstance.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

namespace {

constexpr const char* kPostDate = "postDate";
constexpr const char* kPostCount = "postCount";
// One automatic post a day, whatever triggered it.
constexpr int64_t kDailyPosts = 1;

bool postDateIsToday()
{
    auto date = platform::UserDefaults::standard().dateForKey(kPostDate);
    // With no stored date, as before the first post, this is false and the day counts as new.
    return date && NSDateZAVOAdditions::isToday(platform::Date(*date));
}

void sync(const char* switchKey, ZAVOShareUtilities::SyncSelector selector)
{
    ZAVOShareUtilities::syncWithSyncSetting(platform::UserDefaults::standard().boolForKey(switchKey), selector);
}

} // namespace

bool ZAVOShareUtilities::isWeiboLoggedIn()
{
    return ZAVOWeiboHTTPClient::isWeiboLoggedIn();
}

bool ZAVOShareUtilities::isQQLoggedIn()
{
    return ZAVOQQHTTPClient::isQQLoggedIn();
}

void ZAVOShareUtilities::addSyncCount()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setDate(kPostDate, platform::Date::now().timeIntervalSince1970());
    // Relies on canSyncToday having run first: it clears an older day's count, without which
    // yesterday's 1 would become 2 under today's date.
    defaults.setInteger(kPostCount, defaults.integerForKey(kPostCount) + 1);
}

bool ZAVOShareUtilities::canSyncToday()
{
    auto& defaults = platform::UserDefaults::standard();
    auto date = defaults.dateForKey(kPostDate);
    platform::log::debug("sync date:{}", date ? std::to_string(*date) : std::string("(null)"));
    platform::log::debug("sync count:{}", defaults.integerForKey(kPostCount));
    // After one post today the count is 1, and 1 < 1 refuses the next.
    if (postDateIsToday())
        return defaults.integerForKey(kPostCount) < kDailyPosts;
    // Only the count is reset; the date stays old until addSyncCount writes it, so repeated checks
    // on a new day still return true.
    defaults.setInteger(kPostCount, 0);
    return true;
}

void ZAVOShareUtilities::syncWithSyncSetting(bool syncSetting, SyncSelector selector)
{
    // The switch is tested first, so a disabled trigger leaves the stored count alone.
    if (!syncSetting || !canSyncToday())
        return;
    // Recorded before a client is chosen, so the day's turn is spent even when neither network is
    // logged in.
    addSyncCount();
    ZAVOShareMethodProtocol* client = nullptr;
    // Weibo takes precedence when both are logged in; one post never goes to both.
    if (isWeiboLoggedIn())
        client = &ZAVOWeiboHTTPClient::sharedClient();
    else if (isQQLoggedIn())
        client = &ZAVOQQHTTPClient::sharedClient();
    if (client && selector)
        (client->*selector)();
}

void ZAVOShareUtilities::syncAsk()
{
    sync(ZAVOSettingsKeys::kPostAsk, &ZAVOShareMethodProtocol::syncAsk);
}

void ZAVOShareUtilities::syncAnswer()
{
    sync(ZAVOSettingsKeys::kPostAnswer, &ZAVOShareMethodProtocol::syncAnswer);
}

void ZAVOShareUtilities::syncThank()
{
    sync(ZAVOSettingsKeys::kPostThank, &ZAVOShareMethodProtocol::syncThank);
}

void ZAVOShareUtilities::syncAccepet()
{
    sync(ZAVOSettingsKeys::kPostAccept, &ZAVOShareMethodProtocol::syncAccepet);
}

void ZAVOShareUtilities::loginWithLoginType(int16_t loginType, ZAVOLoginLoadingBlock loadingBlock,
    ZAVOLoginSuccessBlock successBlock, ZAVOLoginFailureBlock failureBlock)
{
    // Any type other than kLoginTypeQQ selects Weibo. The casts give both branches the common base
    // type the conditional needs.
    ZAVOShareMethodProtocol& client = loginType == kLoginTypeQQ
        ? static_cast<ZAVOShareMethodProtocol&>(ZAVOQQHTTPClient::sharedClient())
        : static_cast<ZAVOShareMethodProtocol&>(ZAVOWeiboHTTPClient::sharedClient());
    // The blocks are set before login() so that they are in place whenever it reports, replacing
    // those of an earlier login.
    client.setLoadingBlock(std::move(loadingBlock));
    client.setSuccessBlock(std::move(successBlock));
    client.setFailureBlock(std::move(failureBlock));
    client.login();
}

void ZAVOShareUtilities::logout()
{
    // The clients and their libraries live on the main loop; the network
    // manager's logout may come from another thread.
    auto& loop = platform::RunLoop::main();
    if (isWeiboLoggedIn()) {
        // On the main thread the logout is done when this returns; from elsewhere it is only
        // queued.
        if (loop.isMainThread())
            ZAVOWeiboHTTPClient::sharedClient().logout();
        else
            loop.post([] { ZAVOWeiboHTTPClient::sharedClient().logout(); });
        // One call ends one network: with both logged in, QQ stays logged in.
        return;
    }
    // Always queued, even from the main thread, so the QQ state is read when the block runs, not
    // when logout is called.
    loop.post([] {
        // Nothing to end when QQ was never logged in during this run.
        if (isQQLoggedIn() || ZAVOSharedInstance<ZAVOQQHTTPClient>::peek())
            ZAVOQQHTTPClient::sharedClient().logout();
    });
}
