/*
 * Keeps a sliding window of times per client: take asks hasRoom, which drops expired times before
 * comparing the rest with the bound, and only then records the new time.
 */
#include "tools/devservice/ClientCounts.h"

namespace devservice {

ClientCounts::ClientCounts(size_t perWindow, int64_t windowMillis)
    : m_perWindow(perWindow)
    , m_window(windowMillis)
{
}

void ClientCounts::dropOld(Client& client, int64_t now) const
{
    // With a window of 1000, a time of 5000 still counts at 5999 and goes at 6000.
    while (!client.times.empty() && now - client.times.front() >= m_window)
        client.times.pop_front();
}

bool ClientCounts::hasRoom(const std::string& client, int64_t now)
{
    Client* kept = m_clients.find(client);
    // A client with no entry has nothing counted, so only a bound of zero refuses it.
    if (!kept)
        return m_perWindow > 0;
    dropOld(*kept, now);
    return kept->times.size() < m_perWindow;
}

bool ClientCounts::take(const std::string& client, int64_t now)
{
    if (!hasRoom(client, now))
        return false;
    m_clients.touch(client).times.push_back(now);
    while (m_clients.size() > kClientsKept)
        m_clients.eraseOldest();
    return true;
}

} // namespace devservice
