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
    const bool held = it != m_tokens.end()
        && std::any_of(it->second.begin(), it->second.end(), [&](const std::string& t) { return platform::sameText(t, token); });
    if (held)
        m_used.insert(uid);
    return held;
}

bool Sessions::used(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return m_used.count(uid) > 0;
}

void Sessions::forget(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(uid);
    m_used.erase(uid);
}

void Sessions::setKnownUpTo(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_knownUpTo = uid;
}

void Sessions::endTokens(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(uid);
}

Sessions::Allowance Sessions::takeRows(int64_t uid, int64_t rows, int64_t bytes, int64_t maxRows, int64_t maxBytes)
{
    std::lock_guard lock(m_mutex);
    Added& added = m_added[uid];
    if (rows < 0 || bytes < 0 || added.rows + rows > maxRows || added.bytes + bytes > maxBytes)
        return Allowance::AccountFull;
    if (m_runFull || m_run.rows + rows > kRowsPerRun || m_run.bytes + bytes > kBytesPerRun) {
        // Once reached, the run's bound stays reached: what room is left
        // goes by the reserve's rule too.
        m_runFull = true;
        // Past the run's bound: a known account that has added little, within the reserve.
        const bool known = added.known || (uid > 0 && uid <= m_knownUpTo);
        const bool light = added.rows + rows <= kLightRows && added.bytes + bytes <= kLightBytes;
        if (!known || !light || m_run.rows + rows > kRowsPerRun + kReserveRows || m_run.bytes + bytes > kBytesPerRun + kReserveBytes)
            return Allowance::RunFull;
    } else {
        added.known = true;
    }
    added.rows += rows;
    added.bytes += bytes;
    m_run.rows += rows;
    m_run.bytes += bytes;
    return Allowance::Taken;
}

} // namespace devservice
