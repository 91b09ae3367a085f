#pragma once
// The HTTP server under DevServer, bounded against slow and idle clients.
// The library gives each connection a worker of a fixed pool for as long as
// it lasts, and waits for a request a read at a time; so a client that sends
// a line now and then, a byte of a body now and then, or nothing at all,
// held a worker, and a few dozen of them held every worker. Here:
// - a connection with nothing to read holds no worker: a new one that has
//   sent nothing yet, and a kept-alive one between its requests, wait
//   aside (parked) until they send, and are closed when their head is not
//   begun within the head time limit (a new one) or the keep-alive time (a
//   kept one). One client address keeps at most kParkedPerAddress parked:
//   one more closes that address's connection parked the longest;
// - a request's head must come whole within the head time limit, and the
//   whole request (head and body) within the request time limit, from its
//   first byte (a new connection's from the moment it was taken), else the
//   connection is closed; an interim answer ("100 Continue" to a client
//   that asked for it) ends neither: the body still comes within that time;
// - one client address has at most kWaitingPerAddress connections waiting
//   in the middle of a request at once: one more that has to wait ends
//   that address's connection that has waited the longest, never the
//   newcomer, so a client that sends its request in two writes is
//   answered however many slow ones wait. A request is counted until its
//   body is read and its answer begun, an interim answer notwithstanding. A client that sends its request
//   whole never waits in the middle of one, so it is never counted.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace devservice {

class HeadBoundServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kHeadTimeLimit { 5000 };
    static constexpr std::chrono::milliseconds kRequestTimeLimit { 30000 };
    static constexpr size_t kWaitingPerAddress = 8;
    static constexpr size_t kParkedPerAddress = 64;
    static constexpr size_t kWorkers = 32;

    HeadBoundServer();
    ~HeadBoundServer() override;

    void setHeadTimeLimit(std::chrono::milliseconds limit) { m_headLimitMillis = limit.count(); }
    std::chrono::milliseconds headTimeLimit() const { return std::chrono::milliseconds(m_headLimitMillis.load()); }
    void setRequestTimeLimit(std::chrono::milliseconds limit) { m_requestLimitMillis = limit.count(); }
    std::chrono::milliseconds requestTimeLimit() const { return std::chrono::milliseconds(m_requestLimitMillis.load()); }

    using Clock = std::chrono::steady_clock;
    // Counts connection `sock` of `address`, whose request began at `since`,
    // as waiting in the middle of it; when the address has its bound
    // waiting, the one waiting the longest is ended (its socket shut down).
    void startWaiting(const std::string& address, int sock, Clock::time_point since);
    void stopWaiting(const std::string& address, int sock);

    // What a connection carries from one request to the next.
    struct Connection {
        int sock = -1;
        std::string address;
        bool first = true; // no request read yet
        size_t requestsLeft = 0;
        Clock::time_point taken; // when a worker first took it
    };

private:
    class Queue;
    struct Parked {
        Connection connection;
        Clock::time_point parkedAt;
        Clock::time_point deadline;
    };

    bool process_and_close_socket(socket_t sock) override;
    // Reads and answers the connection's requests while they come; parks
    // it when it has nothing to read (true), closes it when it ends.
    bool serve(Connection connection);
    void park(Connection connection, Clock::time_point deadline);
    void watchParked();
    void wake();
    // Hands a parked connection that has something to read back to a
    // worker (closes it when the server no longer answers).
    void dispatch(Connection connection);

    std::atomic<long long> m_headLimitMillis { kHeadTimeLimit.count() };
    std::atomic<long long> m_requestLimitMillis { kRequestTimeLimit.count() };
    std::mutex m_mutex;
    // client address -> its connections waiting mid-request: socket, since
    std::map<std::string, std::list<std::pair<int, Clock::time_point>>> m_waiting;

    std::mutex m_parkMutex;
    std::list<Parked> m_parked;
    bool m_stopping = false;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    Queue* m_queue = nullptr; // the listening loop's, while it runs (under m_parkMutex)
    std::thread m_watcher;
};

} // namespace devservice
