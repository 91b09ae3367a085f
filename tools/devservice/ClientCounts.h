#pragma once
// What each client (a device at an address) did within a time window, so
// that a bound stops the client that fills it and no other: `take` counts
// one more for a client, or refuses it when that client has its bound within
// the window. What is kept stays within memory however many clients come:
// past kClientsKept the one heard from least recently goes (one whose
// window is over first), at the same cost however many are kept; a new
// client is never refused for room.
//
// Not locked: its owner holds its own lock around it.
#include <cstddef>
#include <cstdint>
#include "tools/devservice/RecentMap.h"

#include <deque>
#include <string>

namespace devservice {

class ClientCounts {
public:
    static constexpr size_t kClientsKept = 10000;

    ClientCounts(size_t perWindow, int64_t windowMillis);

    // Counts one for `client` at `now`; false (nothing counted) when it has
    // its bound within the window.
    bool take(const std::string& client, int64_t now);
    // Whether `client` may take one more now.
    bool hasRoom(const std::string& client, int64_t now);
    size_t clientsKept() const { return m_clients.size(); }

private:
    struct Client {
        std::deque<int64_t> times; // within the window, oldest first
    };
    void dropOld(Client& client, int64_t now) const;

    size_t m_perWindow;
    int64_t m_window;
    RecentMap<std::string, Client> m_clients;
};

} // namespace devservice
