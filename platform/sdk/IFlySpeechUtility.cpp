/*
 * Keeps one utility in static state, empty until the first createUtility(). Later calls replace
 * its parameter text but return the same object, so pointers handed out earlier see the new text.
 */
#include "platform/sdk/IFlySpeechUtility.h"

#include <memory>

namespace platform::sdk {

namespace {
struct SpeechState {
    SdkCallLog log;
    std::unique_ptr<IFlySpeechUtility> utility;
};
SpeechState& speechState()
{
    static SpeechState s;
    return s;
}
} // namespace

IFlySpeechUtility* IFlySpeechUtility::createUtility(const std::string& params)
{
    auto& s = speechState();
    s.log.record("createUtility", { { "params", params } });
    if (!s.utility)
        s.utility = std::make_unique<IFlySpeechUtility>();
    s.utility->m_params = params;
    return s.utility.get();
}

IFlySpeechUtility* IFlySpeechUtility::getUtility()
{
    return speechState().utility.get();
}

std::string IFlySpeechUtility::appId() const
{
    // "appid=X" possibly among other "key=value" items separated by ",".
    size_t at = m_params.find("appid=");
    if (at == std::string::npos)
        return {};
    // Skips the 6 characters of "appid=". For "appid=X1,lang=zh" the value starts at 6 and the
    // comma is at 8, which gives "X1".
    at += 6;
    size_t end = m_params.find(',', at);
    return m_params.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

SdkCallLog& IFlySpeechUtility::log()
{
    return speechState().log;
}

void IFlySpeechUtility::resetForTests()
{
    // Destroys the utility, so pointers obtained before must not be used again; getUtility() gives
    // null until the next createUtility().
    speechState() = SpeechState();
}

} // namespace platform::sdk
