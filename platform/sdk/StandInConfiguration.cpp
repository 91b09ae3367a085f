/*
 * Turns optional configuration strings into text, flags and share answers, looking the key up
 * again on each call, so a changed setting counts from the next read.
 */
#include "platform/sdk/StandInConfiguration.h"

#include "platform/foundation/Configuration.h"

#include <algorithm>
#include <cctype>

namespace platform::sdk {

std::string StandInConfiguration::text(std::string_view key, std::string_view fallback)
{
    auto value = Configuration::shared().optionalString(key);
    return value ? *value : std::string(fallback);
}

bool StandInConfiguration::flag(std::string_view key, bool fallback)
{
    auto value = Configuration::shared().optionalString(key);
    if (!value)
        return fallback;
    std::string v = *value;
    // The parameter is unsigned char because tolower is undefined for negative char values other
    // than EOF.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (v == "1" || v == "yes" || v == "true")
        return true;
    if (v == "0" || v == "no" || v == "false")
        return false;
    return fallback;
}

StandInConfiguration::ShareAnswer StandInConfiguration::shareAnswer(std::string_view key)
{
    // Compared as written, unlike flag(): "Success" with a capital counts as Cancel.
    std::string answer = text(key, "cancel");
    return answer == "success" ? ShareAnswer::Success
        : answer == "failure"  ? ShareAnswer::Failure
                               : ShareAnswer::Cancel;
}

} // namespace platform::sdk
