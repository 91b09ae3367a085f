/*
 * Fetches the server configuration, keeps it as a single stored row and answers whether that row
 * is complete enough to use. A fetch asked for by a caller and the background retry both hand
 * their reply to adoptConfiguration, which swaps the row. A failed fetch starts the retry, whose
 * state lives in one static object and lets it start once per run.
 */
#include "service/system/SysConfig.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"

using platform::Json;
using platform::store::Context;

STORE_DEFINE_ENTITY(SysConfig);

namespace {

// triesLeft goes down on failures only. The timer is held weakly, so stop() has nothing to
// invalidate once it is gone.
struct Retry {
    bool started = false;
    int triesLeft = SysConfig::kRetryLimit;
    std::weak_ptr<platform::Timer> timer;

    void stop()
    {
        if (auto t = timer.lock())
            t->invalidate();
        timer.reset();
    }
};

Retry& retry()
{
    static Retry state;
    return state;
}

} // namespace

void SysConfig::retrieveSysConfigSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // Shared by transport errors and replies that are not an object, so both start the retry
    // before the caller hears of the failure.
    auto failed = [failure](const platform::Error& error) {
        checkSysConfig();
        if (failure)
            failure(error);
    };
    ZAVOEntityListImport::jsonGet(
        2, kPath, Json::object(),
        [success = std::move(success), failed](const Json& result) {
            if (!adoptConfiguration(result)) {
                failed(ZAVOEntityListImport::badReplyError());
                return;
            }
            if (success)
                success();
        },
        failed);
}

SysConfig::Ptr SysConfig::sysConfig()
{
    return Context::defaultContext().findFirst<SysConfig>();
}

bool SysConfig::needUpdateSysConfig()
{
    // Without a row there is nothing worth keeping: fetch.
    Ptr config = sysConfig();
    if (!config)
        return true;
    return config->topicDetailPrefix().empty() || config->askDetailPrefix().empty()
        || config->commodityDetailPrefix().empty() || config->rewardLevel() < 1 || config->zavoTaeMallUrl().empty();
}

void SysConfig::clearServiceConfig()
{
    Context::defaultContext().truncate<SysConfig>();
}

void SysConfig::checkSysConfig()
{
    Retry& state = retry();
    if (state.started)
        return;
    state.started = true;
    state.triesLeft = kRetryLimit;

    auto& loop = platform::RunLoop::main();
    auto timer = platform::Timer::scheduled(loop, kRetryInterval, true, [](platform::Timer&) {
        ZAVOEntityListImport::jsonGet(
            2, kPath, Json::object(),
            [](const Json& result) {
                if (!adoptConfiguration(result)) {
                    // An unusable reply costs a try just like a failed request; otherwise a server
                    // that keeps answering badly would be asked forever.
                    if (--retry().triesLeft <= 0)
                        retry().stop();
                    return;
                }
                retry().stop();
            },
            [](const platform::Error&) {
                if (--retry().triesLeft <= 0)
                    retry().stop();
            });
    });
    // Without this the first try would wait a full interval. With it tries start at 0, 20, 40 s
    // and so on, the fifteenth at 280 s.
    timer->setFireDate(loop.now());
    state.timer = timer;
}

SysConfig::Ptr SysConfig::adoptConfiguration(const Json& result)
{
    // This check must come before the truncate, so that a bad reply leaves the old row in place.
    if (!result.is_object())
        return nullptr;
    auto& context = Context::defaultContext();
    context.truncate<SysConfig>();
    auto config = std::static_pointer_cast<SysConfig>(context.importFromObjectDefault(entity(), result));
    // Runs after the import by name, so a renamed key has the last word on its attribute; a null
    // or absent one leaves what the import set.
    for (const auto& [replyKey, attribute] : kRenamedKeys) {
        auto it = result.find(replyKey);
        if (it != result.end() && !it->is_null())
            config->importValue(attribute, *it);
    }
    // When the address is not a web address or has no path, the setting keeps its earlier value
    // instead of being cleared.
    if (std::string address = config->extZavoContentUrl(); isWebAddress(address)) {
        if (std::string path = pathOfAddress(address); !path.empty())
            platform::UserDefaults::standard().setString(kCateItemUrlPathKey, path);
    }
    return config;
}

std::string SysConfig::pathOfAddress(std::string_view address)
{
    platform::Url url(address);
    return url.isValid() ? url.percentEncodedPath() : std::string();
}

bool SysConfig::isWebAddress(std::string_view address)
{
    return platform::Url(address).isWebAddress();
}

void SysConfig::resetForTests()
{
    Retry& state = retry();
    // Stopping comes first: once started is false, checkSysConfig may schedule a new timer and
    // replace the pointer to the old one.
    state.stop();
    state.started = false;
    state.triesLeft = kRetryLimit;
}
