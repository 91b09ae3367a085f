#pragma once
// Stand-in of the speech library's set-up: the utility made with the
// parameter text "appid=…" before any recognition view is used. Recorded;
// the recognition views refuse to start before it.
#include "platform/sdk/SdkCallLog.h"

#include <string>

namespace platform::sdk {

class IFlySpeechUtility {
public:
    static IFlySpeechUtility* createUtility(const std::string& params);
    static IFlySpeechUtility* getUtility();
    const std::string& params() const { return m_params; }
    // The app id of the parameter text, empty when it names none.
    std::string appId() const;

    static SdkCallLog& log();
    static void resetForTests();

private:
    std::string m_params;
};

} // namespace platform::sdk
