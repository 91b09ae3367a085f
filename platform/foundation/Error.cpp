/*
 * Builds error values and turns them into text; the message lives only in the user-info
 * dictionary, so both text methods read it from there.
 */
#include "platform/foundation/Error.h"

namespace platform {

Error::Error(std::string d, long c, std::string message)
    : domain(std::move(d))
    , code(c)
{
    if (!message.empty())
        userInfo[kLocalizedDescriptionKey] = std::move(message);
}

Error Error::cancelled()
{
    return Error(kURLErrorDomain, kCancelled);
}

std::string Error::localizedDescription() const
{
    auto it = userInfo.find(kLocalizedDescriptionKey);
    // An entry of another JSON type counts as no message, since get<std::string>() would throw on
    // it.
    if (it != userInfo.end() && it->is_string())
        return it->get<std::string>();
    return {};
}

std::string Error::description() const
{
    std::string s = "Error Domain=" + domain + " Code=" + std::to_string(code);
    auto msg = localizedDescription();
    if (!msg.empty())
        s += " \"" + msg + "\"";
    return s;
}

} // namespace platform
