/*
 * Keeps each statistics call as one entry in a single in-process log, its arguments stored as JSON
 * under their parameter names. Calls stay in the order they arrive; nothing pairs a page begin
 * with its end.
 */
#include "platform/sdk/MobClick.h"

namespace platform::sdk {

SdkCallLog& MobClick::log()
{
    // Built on first use, so it is ready even for a caller running during static initialisation.
    static SdkCallLog calls;
    return calls;
}

void MobClick::startWithAppkey(const std::string& appKey)
{
    log().record("startWithAppkey", { { "appKey", appKey } });
}

void MobClick::setAppVersion(const std::string& version)
{
    log().record("setAppVersion", { { "version", version } });
}

void MobClick::beginLogPageView(const std::string& pageName)
{
    log().record("beginLogPageView", { { "pageName", pageName } });
}

void MobClick::endLogPageView(const std::string& pageName)
{
    log().record("endLogPageView", { { "pageName", pageName } });
}

void MobClick::event(const std::string& eventId)
{
    log().record("event", { { "eventId", eventId } });
}

// Recorded under the same name as the one-argument overload, so counting "event" covers both.
void MobClick::event(const std::string& eventId, const std::string& label)
{
    log().record("event", { { "eventId", eventId }, { "label", label } });
}

void MobClick::logPageView(const std::string& pageName, int seconds)
{
    log().record("logPageView", { { "pageName", pageName }, { "seconds", seconds } });
}

void MobClick::resetForTests()
{
    log().clear();
}

} // namespace platform::sdk
