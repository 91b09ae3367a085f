/*
 * Holds the outstanding marks in a set: issue() adds one and redeem() removes it, which is why a
 * second redeem of the same mark fails.
 */
#include "platform/sdk/CallbackNonces.h"

#include "platform/foundation/Uuid.h"

#include <cctype>

namespace platform::sdk {

std::string CallbackNonces::issue()
{
    std::string nonce;
    // Without its 4 dashes a 36-character UUID leaves 32 digits.
    for (char c : makeUuid())
        if (c != '-')
            nonce += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_issued.insert(nonce);
    return nonce;
}

bool CallbackNonces::redeem(std::string_view nonce)
{
    auto it = m_issued.find(nonce);
    if (it == m_issued.end())
        return false;
    m_issued.erase(it);
    return true;
}

} // namespace platform::sdk
