#pragma once
// Stand-in of the usage-statistics library: start with the app key, the
// app version, page begin and end, named events and timed page views. Every
// call is recorded (tests read them); nothing is sent.
#include "platform/sdk/SdkCallLog.h"

#include <string>

namespace platform::sdk {

class MobClick {
public:
    static void startWithAppkey(const std::string& appKey);
    static void setAppVersion(const std::string& version);
    static void beginLogPageView(const std::string& pageName);
    static void endLogPageView(const std::string& pageName);
    static void event(const std::string& eventId);
    static void event(const std::string& eventId, const std::string& label);
    static void logPageView(const std::string& pageName, int seconds);

    static SdkCallLog& log();
    static void resetForTests();
};

} // namespace platform::sdk
