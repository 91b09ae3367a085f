/*
 * Tokens, use flags and row counts live in separate maps keyed by uid, and one mutex guards them.
 * Signing in fills the token map that the later checks search, while takeRows decides on its own
 * counts whether new rows fit. Its first request that breaks the run's bound triggers
 * shareReserve, and from then on the shares fixed there decide.
 */
#include "tools/devservice/Sessions.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Digest.h"
#include "tools/devservice/ServiceClock.h"

#include <algorithm>
#include <random>

namespace devservice {

std::string Sessions::issue(int64_t uid, const std::string& device)
{
    static const char hex[] = "0123456789abcdef";
    std::random_device random;
    std::string token;
    // Each draw gives four digits from its low 16 bits, so eight draws make the 32.
    for (int i = 0; i < 8; ++i) {
        uint32_t bits = random();
        for (int j = 0; j < 4; ++j, bits >>= 4)
            token += hex[bits & 0xf];
    }
    std::lock_guard lock(m_mutex);
    auto& tokens = m_tokens[uid];
    tokens.push_back(Token { token, device });
    // The oldest login sits at the front, so a ninth token pushes out the first.
    while (tokens.size() > kTokensPerUser)
        tokens.pop_front();
    return token;
}

bool Sessions::holds(int64_t uid, const std::string& token) const
{
    if (uid <= 0 || token.empty())
        return false;
    // The guest is checked against the configuration alone, before the lock; with no guest token
    // configured, no one passes as guest.
    if (uid == kGuestUid) {
        std::string guest = platform::Configuration::shared().string(platform::Configuration::kGuestToken);
        return !guest.empty() && platform::sameText(token, guest);
    }
    std::lock_guard lock(m_mutex);
    auto it = m_tokens.find(uid);
    return it != m_tokens.end()
        && std::any_of(it->second.begin(), it->second.end(), [&](const Token& t) { return platform::sameText(t.text, token); });
}

bool Sessions::signedInOn(int64_t uid, const std::string& device) const
{
    if (uid <= 0 || device.empty())
        return false;
    std::lock_guard lock(m_mutex);
    auto it = m_tokens.find(uid);
    return it != m_tokens.end() && std::any_of(it->second.begin(), it->second.end(), [&](const Token& t) { return t.device == device; });
}

void Sessions::noteLogin(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_use[uid] |= kLoggedIn;
}

void Sessions::noteChange(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_use[uid] |= kWrote;
}

bool Sessions::loggedIn(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_use.find(uid);
    return it != m_use.end() && (it->second & kLoggedIn);
}

bool Sessions::wrote(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_use.find(uid);
    return it != m_use.end() && (it->second & kWrote);
}

// Her row counts stay in m_added and m_run, so letting an account go frees no room in the run.
void Sessions::forget(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(uid);
    m_use.erase(uid);
}

// Must come before the run's bound is reached: shareReserve reads the count once, and a later call
// does not resize the shares.
void Sessions::setSampleUsers(int64_t highest, size_t count)
{
    std::lock_guard lock(m_mutex);
    m_samplesUpTo = highest;
    m_samples = count;
}

// Unlike forget, this keeps the use flags, so she still counts as having logged in or written.
void Sessions::endTokens(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(uid);
}

// Runs with m_mutex already held by takeRows; locking it again here would deadlock.
void Sessions::shareReserve(int64_t now)
{
    // Known by standing: the sample users, and the accounts whose first row
    // came a while before the bound was reached (a crowd made minutes before
    // has none); only those that have added little hold a share.
    const int64_t standing = now - kStandingMinutes * 60 * 1000;
    size_t runAccounts = 0;
    for (auto& [uid, added] : m_added) {
        added.share = !isSample(uid) && added.firstAt != 0 && added.firstAt <= standing && added.rows <= kLightRows && added.bytes <= kLightBytes;
        runAccounts += added.share;
    }
    // Division rounds down, so the shares together stay within their half. With 40 sample users,
    // 2500 / 40 gives 62 rows each; with 10, the 250 is capped at 100.
    auto share = [](int64_t room, size_t among, int64_t most) { return among == 0 ? 0 : std::min(most, room / static_cast<int64_t>(among)); };
    m_sampleShare = { share(kReserveRows / 2, m_samples, kLightRows), share(kReserveBytes / 2, m_samples, kLightBytes) };
    m_runShare = { share(kReserveRows / 2, runAccounts, kLightRows), share(kReserveBytes / 2, runAccounts, kLightBytes) };
}

Sessions::Allowance Sessions::takeRows(int64_t uid, int64_t rows, int64_t bytes, int64_t maxRows, int64_t maxBytes)
{
    std::lock_guard lock(m_mutex);
    Added& added = m_added[uid];
    // A request is taken whole or not at all, and may land exactly on the limit: with 8 of 10 rows
    // used, 2 more fit and 3 do not.
    if (rows < 0 || bytes < 0 || added.rows + rows > maxRows || added.bytes + bytes > maxBytes)
        return Allowance::AccountFull;
    const int64_t now = ServiceClock::epochMillis();
    if (m_runFull || m_run.rows + rows > kRowsPerRun || m_run.bytes + bytes > kBytesPerRun) {
        // Once reached, the run's bound stays reached: what room is left
        // goes by shares of the reserve.
        if (!m_runFull) {
            m_runFull = true;
            shareReserve(now);
        }
        // Only what she added before the bound counts here, so using her share does not cost her
        // it: 90 rows before and 30 past give 120 - 30 = 90, still light.
        const bool lightSample = isSample(uid) && added.rows - added.rowsPast <= kLightRows && added.bytes - added.bytesPast <= kLightBytes;
        const Share share = lightSample ? m_sampleShare : added.share ? m_runShare : Share {};
        if (added.rowsPast + rows > share.rows || added.bytesPast + bytes > share.bytes
            || m_run.rows + rows > kRowsPerRun + kReserveRows || m_run.bytes + bytes > kBytesPerRun + kReserveBytes)
            return Allowance::RunFull;
        added.rowsPast += rows;
        added.bytesPast += bytes;
    } else if (added.firstAt == 0) {
        // Set only before the bound, so an account first seen later keeps 0.
        added.firstAt = now;
    }
    added.rows += rows;
    added.bytes += bytes;
    m_run.rows += rows;
    m_run.bytes += bytes;
    return Allowance::Taken;
}

} // namespace devservice
