#include "tools/devservice/Sessions.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Digest.h"

#include <algorithm>
#include <random>

namespace devservice {

std::string Sessions::issue(int64_t uid)
{
    static const char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string token;
    for (int i = 0; i < 8; ++i) {
        uint32_t bits = random();
        for (int j = 0; j < 4; ++j, bits >>= 4)
            token += hex[bits & 0xf];
    }
    std::lock_guard lock(m_mutex);
    auto& tokens = m_tokens[uid];
    tokens.push_back(token);
    while (tokens.size() > kTokensPerUser)
        tokens.pop_front();
    return token;
}

bool Sessions::holds(int64_t uid, const std::string& token) const
{
    if (uid <= 0 || token.empty())
        return false;
    if (uid == kGuestUid) {
        std::string guest = platform::Configuration::shared().string(platform::Configuration::kGuestToken);
        return !guest.empty() && platform::sameText(token, guest);
    }
    std::lock_guard lock(m_mutex);
    auto it = m_tokens.find(uid);
    return it != m_tokens.end()
        && std::any_of(it->second.begin(), it->second.end(), [&](const std::string& t) { return platform::sameText(t, token); });
}

void Sessions::endTokens(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(uid);
}

Sessions::Allowance Sessions::takeRows(int64_t uid, const std::string& client, int64_t rows, int64_t bytes, int64_t maxRows,
    int64_t maxBytes)
{
    std::lock_guard lock(m_mutex);
    Added& added = m_added[uid];
    if (rows < 0 || bytes < 0 || added.rows + rows > maxRows || added.bytes + bytes > maxBytes)
        return Allowance::AccountFull;
    auto fromClient = m_byClient.find(client);
    const Added before = fromClient == m_byClient.end() ? Added {} : fromClient->second;
    const bool light = before.rows + rows <= kLightRows && before.bytes + bytes <= kLightBytes;
    const int64_t roomRows = kRowsPerRun + (light ? kReserveRows : 0);
    const int64_t roomBytes = kBytesPerRun + (light ? kReserveBytes : 0);
    if (m_run.rows + rows > roomRows || m_run.bytes + bytes > roomBytes)
        return Allowance::RunFull;
    added.rows += rows;
    added.bytes += bytes;
    Added& byClient = m_byClient[client];
    byClient.rows += rows;
    byClient.bytes += bytes;
    m_run.rows += rows;
    m_run.bytes += bytes;
    return Allowance::Taken;
}

} // namespace devservice
