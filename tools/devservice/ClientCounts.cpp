#include "tools/devservice/ClientCounts.h"

#include "tools/devservice/StateMaps.h"

namespace devservice {

ClientCounts::ClientCounts(size_t perWindow, int64_t windowMillis)
    : m_perWindow(perWindow)
    , m_window(windowMillis)
{
}

void ClientCounts::dropOld(Client& client, int64_t now) const
{
    while (!client.times.empty() && now - client.times.front() >= m_window)
        client.times.pop_front();
}

bool ClientCounts::hasRoom(const std::string& client, int64_t now)
{
    auto it = m_clients.find(client);
    if (it == m_clients.end())
        return m_perWindow > 0;
    dropOld(it->second, now);
    return it->second.times.size() < m_perWindow;
}

bool ClientCounts::take(const std::string& client, int64_t now)
{
    if (!hasRoom(client, now))
        return false;
    Client& kept = m_clients[client];
    kept.times.push_back(now);
    kept.lastHeard = now;
    makeRoom(client, now);
    return true;
}

void ClientCounts::makeRoom(const std::string& keep, int64_t now)
{
    StateMaps::keepWithin(
        m_clients, kClientsKept, keep,
        [this, now](Client& client) {
            dropOld(client, now);
            return client.times.empty();
        },
        [](const Client& client) { return client.lastHeard; });
}

} // namespace devservice
