#pragma once
// The HTTP server under DevServer, bounded against slow clients. The library
// gives each connection a worker of a fixed pool for as long as it lasts,
// and waits for a request's head a read at a time; so a client that sends
// a header line now and then held a worker for good, and a few dozen of
// them held every worker. Here:
// - a request's whole head must come within the head time limit (from the
//   first byte of a request on a kept-alive connection, from the moment a
//   worker takes a new connection), else the connection is closed;
// - one client address has at most kWaitingHeadsPerAddress connections
//   waiting in the middle of a head at once; one more that would wait is
//   closed. A client that sends its head whole (every HTTP client does)
//   never waits in the middle of one, so it is never counted.
// A kept-alive connection waits for its next request at most the keep-alive
// time, as the library's own does; bodies are read as the library reads
// them.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace devservice {

class HeadBoundServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kHeadTimeLimit { 5000 };
    static constexpr size_t kWaitingHeadsPerAddress = 8;

    void setHeadTimeLimit(std::chrono::milliseconds limit) { m_headLimitMillis = limit.count(); }
    std::chrono::milliseconds headTimeLimit() const { return std::chrono::milliseconds(m_headLimitMillis.load()); }

    // Counts a connection of `address` that has to wait in the middle of a
    // head; false (nothing counted) when the address has its bound waiting.
    bool startWaiting(const std::string& address);
    void stopWaiting(const std::string& address);

private:
    bool process_and_close_socket(socket_t sock) override;

    std::atomic<long long> m_headLimitMillis { kHeadTimeLimit.count() };
    std::mutex m_mutex;
    std::map<std::string, size_t> m_waiting; // client address -> connections waiting mid-head
};

} // namespace devservice
