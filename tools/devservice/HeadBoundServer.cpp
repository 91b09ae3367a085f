#include "tools/devservice/HeadBoundServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace devservice {

namespace {

using Clock = std::chrono::steady_clock;

// "ip" and port of either end of `sock`.
void addressOf(int sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    if ((peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
              : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length)) != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto* in = reinterpret_cast<sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
        port = ntohs(in->sin6_port);
    }
    ip = text;
}

// Whether `sock` has something to read (or was closed) within `millis`.
bool readableWithin(int sock, long long millis)
{
    if (millis < 0)
        millis = 0;
    pollfd fd { sock, POLLIN, 0 };
    int ready;
    do
        ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(millis, 1 << 30)));
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

long long millisUntil(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// A connection's reading: each request's head within its deadline, the
// whole request within its own, a wait in the middle of a request counted
// against its address. What was read past a request is the next one's.
class HeadBoundStream : public httplib::Stream {
public:
    using Clock = HeadBoundServer::Clock;

    HeadBoundStream(HeadBoundServer& server, int sock, const std::string& address, std::chrono::milliseconds readTimeout,
        std::chrono::milliseconds writeTimeout)
        : m_server(server)
        , m_sock(sock)
        , m_address(address)
        , m_readTimeout(readTimeout)
        , m_writeTimeout(writeTimeout)
    {
    }
    ~HeadBoundStream() override { finish(); }

    // A request begins at `since`: its head is due by `headDeadline`, the
    // whole of it by `requestDeadline`.
    void beginRequest(Clock::time_point headDeadline, Clock::time_point requestDeadline, Clock::time_point since)
    {
        finish();
        m_headDeadline = headDeadline;
        m_requestDeadline = requestDeadline;
        m_since = since;
        m_reading = true;
        m_inHead = true;
        m_sawLine = false;
        m_lineBytes = 0;
        m_interim = false;
        m_interimEnd = 0;
    }
    // The request is read (or the connection ends): no more waiting counted.
    void finish() const
    {
        m_reading = false;
        m_inHead = false;
        stopCounting();
    }
    bool hasBuffered() const { return m_next < m_buffer.size(); }

    bool is_readable() const override
    {
        if (m_next < m_buffer.size())
            return true;
        if (!m_reading)
            return readableWithin(m_sock, m_readTimeout.count());
        const auto deadline = m_inHead ? std::min(m_headDeadline, m_requestDeadline) : m_requestDeadline;
        if (readableWithin(m_sock, 0))
            return Clock::now() < deadline || cut();
        // The request has to wait for more: counted against its address.
        if (!m_counted) {
            m_server.startWaiting(m_address, m_sock, m_since);
            m_counted = true;
        }
        long long wait = millisUntil(deadline);
        if (!m_inHead)
            wait = std::min<long long>(wait, m_readTimeout.count());
        if (!readableWithin(m_sock, wait) || Clock::now() >= deadline)
            return cut();
        return true;
    }

    // The request did not come in time: the library answers 400, and the
    // connection ends.
    bool wasCut() const { return m_cut; }

    bool is_writable() const override
    {
        pollfd fd { m_sock, POLLOUT, 0 };
        int ready;
        do
            ready = ::poll(&fd, 1, static_cast<int>(m_writeTimeout.count()));
        while (ready < 0 && errno == EINTR);
        return ready > 0 && !(fd.revents & (POLLERR | POLLHUP | POLLNVAL));
    }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_next >= m_buffer.size()) {
            if (!is_readable())
                return -1;
            m_buffer.resize(4096);
            ssize_t got;
            do
                got = ::recv(m_sock, m_buffer.data(), m_buffer.size(), 0);
            while (got < 0 && errno == EINTR);
            m_buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
            m_next = 0;
            if (got <= 0)
                return got;
        }
        size_t n = std::min(size, m_buffer.size() - m_next);
        std::memcpy(ptr, m_buffer.data() + m_next, n);
        if (m_inHead)
            watchHead(ptr, n);
        m_next += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        // The answer begins: the request has been read. An interim answer
        // ("100 Continue") is no answer: the body is still to come, within
        // the request's time and counted as the request's waiting.
        if (m_reading && !m_inHead && !m_interim && startsInterim(ptr, size))
            m_interim = true;
        if (!m_interim)
            finish();
        if (!is_writable())
            return -1;
        ssize_t sent;
        do
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        if (m_interim && sent > 0)
            watchInterim(ptr, static_cast<size_t>(sent));
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    // An interim answer's status line: "HTTP/1.x 1xx".
    static bool startsInterim(const char* bytes, size_t n)
    {
        static constexpr char kStart[] = "HTTP/1.";
        constexpr size_t kLength = sizeof kStart - 1;
        return n >= kLength + 3 && std::memcmp(bytes, kStart, kLength) == 0 && bytes[kLength + 2] == '1';
    }
    // The interim answer ends at its empty line; what is written after it
    // is the answer.
    void watchInterim(const char* bytes, size_t n)
    {
        for (size_t i = 0; i < n && m_interim; ++i) {
            m_interimEnd = (m_interimEnd << 8) | static_cast<unsigned char>(bytes[i]);
            if ((m_interimEnd & 0xffffffffu) == 0x0d0a0d0au) {
                m_interim = false;
                m_interimEnd = 0;
            }
        }
    }
    // The head ends at its first empty line ("\r\n\r\n", or bare "\n"s).
    void watchHead(const char* bytes, size_t n)
    {
        for (size_t i = 0; i < n && m_inHead; ++i) {
            char c = bytes[i];
            if (c == '\n') {
                if (m_lineBytes == 0 && m_sawLine)
                    m_inHead = false;
                m_sawLine = true;
                m_lineBytes = 0;
            } else if (c != '\r') {
                ++m_lineBytes;
            }
        }
    }
    bool cut() const
    {
        m_cut = true;
        finish();
        return false;
    }
    void stopCounting() const
    {
        if (m_counted) {
            m_server.stopWaiting(m_address, m_sock);
            m_counted = false;
        }
    }

    HeadBoundServer& m_server;
    const int m_sock;
    const std::string m_address;
    Clock::time_point m_headDeadline;
    Clock::time_point m_requestDeadline;
    Clock::time_point m_since;
    const std::chrono::milliseconds m_readTimeout;
    const std::chrono::milliseconds m_writeTimeout;
    std::string m_buffer;
    size_t m_next = 0;
    mutable bool m_reading = false;
    mutable bool m_inHead = false;
    mutable bool m_counted = false;
    mutable bool m_cut = false;
    bool m_interim = false; // an interim answer is being written
    uint32_t m_interimEnd = 0; // its last four bytes
    bool m_sawLine = false;
    size_t m_lineBytes = 0;
};

void closeSocket(int sock)
{
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

} // namespace

// The workers' pool of the listening loop: a parked connection is handed
// back to it while the loop runs, and closed once it has stopped.
class HeadBoundServer::Queue : public httplib::TaskQueue {
public:
    Queue(HeadBoundServer& server)
        : m_server(server)
        , m_pool(kWorkers)
    {
    }
    void enqueue(std::function<void()> fn) override { m_pool.enqueue(std::move(fn)); }
    void shutdown() override
    {
        {
            std::lock_guard lock(m_server.m_parkMutex);
            if (m_server.m_queue == this)
                m_server.m_queue = nullptr;
        }
        m_pool.shutdown();
    }

private:
    HeadBoundServer& m_server;
    httplib::ThreadPool m_pool;
};

HeadBoundServer::HeadBoundServer()
{
    new_task_queue = [this] {
        auto* queue = new Queue(*this);
        std::lock_guard lock(m_parkMutex);
        m_queue = queue;
        return queue;
    };
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    }
    m_watcher = std::thread([this] { watchParked(); });
}

HeadBoundServer::~HeadBoundServer()
{
    {
        std::lock_guard lock(m_parkMutex);
        m_stopping = true;
    }
    wake();
    m_watcher.join();
    for (int fd : { m_wakeRead, m_wakeWrite })
        if (fd >= 0)
            ::close(fd);
}

void HeadBoundServer::startWaiting(const std::string& address, int sock, Clock::time_point since)
{
    std::lock_guard lock(m_mutex);
    auto& waiting = m_waiting[address];
    if (waiting.size() >= kWaitingPerAddress) {
        auto longest = std::min_element(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        // Its own thread closes it, once it has stopped waiting (under this lock).
        ::shutdown(longest->first, SHUT_RDWR);
        waiting.erase(longest);
    }
    waiting.emplace_back(sock, since);
}

void HeadBoundServer::stopWaiting(const std::string& address, int sock)
{
    std::lock_guard lock(m_mutex);
    auto it = m_waiting.find(address);
    if (it == m_waiting.end())
        return;
    it->second.remove_if([sock](const auto& w) { return w.first == sock; });
    if (it->second.empty())
        m_waiting.erase(it);
}

bool HeadBoundServer::process_and_close_socket(socket_t sock)
{
    Connection connection;
    connection.sock = sock;
    int port = 0;
    addressOf(sock, true, connection.address, port);
    connection.requestsLeft = keep_alive_max_count_;
    connection.taken = Clock::now();
    return serve(std::move(connection));
}

bool HeadBoundServer::serve(Connection connection)
{
    using std::chrono::milliseconds;
    const auto readTimeout = milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const auto writeTimeout = milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    bool ok = false;
    HeadBoundStream stream(*this, connection.sock, connection.address, readTimeout, writeTimeout);
    while (connection.requestsLeft > 0 && svr_sock_ != INVALID_SOCKET) {
        if (!stream.hasBuffered() && !readableWithin(connection.sock, 0)) {
            // Nothing to read yet: it waits aside, holding no worker. A new
            // connection's head is due within the limit from when it was
            // taken; a kept one waits for its next request up to the
            // keep-alive time.
            const auto deadline = connection.first ? connection.taken + headTimeLimit()
                                                   : Clock::now() + milliseconds(keep_alive_timeout_sec_ * 1000);
            stream.finish();
            park(std::move(connection), deadline);
            return true;
        }
        // A request's times run from its first byte (a new connection's
        // from when it was taken).
        const auto since = connection.first ? connection.taken : Clock::now();
        stream.beginRequest(since + headTimeLimit(), since + requestTimeLimit(), since);
        bool closed = false;
        ok = process_request(stream, connection.requestsLeft == 1, closed, nullptr);
        --connection.requestsLeft;
        if (!ok || closed || stream.wasCut())
            break;
        connection.first = false;
    }
    stream.finish();
    closeSocket(connection.sock);
    return ok;
}

void HeadBoundServer::park(Connection connection, Clock::time_point deadline)
{
    {
        std::lock_guard lock(m_parkMutex);
        if (m_stopping) {
            closeSocket(connection.sock);
            return;
        }
        // The address's connection parked the longest goes to make room.
        size_t parked = 0;
        auto longest = m_parked.end();
        for (auto it = m_parked.begin(); it != m_parked.end(); ++it)
            if (it->connection.address == connection.address) {
                ++parked;
                if (longest == m_parked.end() || it->parkedAt < longest->parkedAt)
                    longest = it;
            }
        if (parked >= kParkedPerAddress && longest != m_parked.end()) {
            closeSocket(longest->connection.sock);
            m_parked.erase(longest);
        }
        m_parked.push_back(Parked { std::move(connection), Clock::now(), deadline });
    }
    wake();
}

void HeadBoundServer::wake()
{
    if (m_wakeWrite >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeWrite, &byte, 1);
    }
}

void HeadBoundServer::dispatch(Connection connection)
{
    std::lock_guard lock(m_parkMutex);
    if (!m_queue || m_stopping || svr_sock_ == INVALID_SOCKET) {
        closeSocket(connection.sock);
        return;
    }
    m_queue->enqueue([this, connection = std::move(connection)]() mutable { serve(std::move(connection)); });
}

void HeadBoundServer::watchParked()
{
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        long long timeout = 200; // at most: a stopped server is seen soon
        {
            std::lock_guard lock(m_parkMutex);
            if (m_stopping || (svr_sock_ == INVALID_SOCKET && !m_parked.empty())) {
                for (Parked& parked : m_parked)
                    closeSocket(parked.connection.sock);
                m_parked.clear();
                if (m_stopping)
                    return;
            }
            fds.push_back(pollfd { m_wakeRead, POLLIN, 0 });
            const auto now = Clock::now();
            for (const Parked& parked : m_parked) {
                fds.push_back(pollfd { parked.connection.sock, POLLIN, 0 });
                timeout = std::min(timeout, std::max<long long>(0, millisUntil(parked.deadline)));
            }
            (void)now;
        }
        int ready;
        do
            ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeout));
        while (ready < 0 && errno == EINTR);
        char drain[64];
        while (::read(m_wakeRead, drain, sizeof drain) > 0) {
        }
        std::map<int, short> events;
        for (size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents)
                events[fds[i].fd] = fds[i].revents;
        std::vector<Connection> readable;
        {
            std::lock_guard lock(m_parkMutex);
            const auto now = Clock::now();
            for (auto it = m_parked.begin(); it != m_parked.end();) {
                auto event = events.find(it->connection.sock);
                if (event != events.end()) {
                    readable.push_back(std::move(it->connection));
                    it = m_parked.erase(it);
                } else if (now >= it->deadline) {
                    closeSocket(it->connection.sock);
                    it = m_parked.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (Connection& connection : readable)
            dispatch(std::move(connection));
    }
}

} // namespace devservice
