#include "tools/devservice/HeadBoundServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// A connection's reading: each request's head within its deadline (and
// within the address's bound of heads waiting), its body as the library
// reads one (a read timeout per read). What was read past a request is the
// next one's.
class HeadBoundStream : public httplib::Stream {
public:
    HeadBoundStream(HeadBoundServer& server, int sock, const std::string& address, std::chrono::milliseconds readTimeout,
        std::chrono::milliseconds writeTimeout)
        : m_server(server)
        , m_sock(sock)
        , m_address(address)
        , m_readTimeout(readTimeout)
        , m_writeTimeout(writeTimeout)
    {
    }
    ~HeadBoundStream() override { endHead(); }

    // A request begins: its head is due by `deadline`.
    void beginRequest(Clock::time_point deadline)
    {
        endHead();
        m_deadline = deadline;
        m_inHead = true;
        m_sawLine = false;
        m_lineBytes = 0;
    }
    bool hasBuffered() const { return m_next < m_buffer.size(); }

    bool is_readable() const override
    {
        if (m_next < m_buffer.size())
            return true;
        if (!m_inHead)
            return readableWithin(m_sock, m_readTimeout.count());
        if (readableWithin(m_sock, 0))
            return Clock::now() < m_deadline || cut();
        // The head has to wait for more: counted against its address.
        if (!m_counted) {
            if (!m_server.startWaiting(m_address))
                return cut();
            m_counted = true;
        }
        if (!readableWithin(m_sock, std::min<long long>(millisUntil(m_deadline), m_readTimeout.count())) || Clock::now() >= m_deadline)
            return cut();
        return true;
    }

    // The head did not come in time, or its address has too many waiting:
    // the library answers 400, and the connection ends.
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
        if (!is_writable())
            return -1;
        ssize_t sent;
        do
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    // The head ends at its first empty line ("\r\n\r\n", or bare "\n"s).
    void watchHead(const char* bytes, size_t n)
    {
        for (size_t i = 0; i < n && m_inHead; ++i) {
            char c = bytes[i];
            if (c == '\n') {
                if (m_lineBytes == 0 && m_sawLine)
                    endHead();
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
        endHead();
        return false;
    }
    void endHead() const
    {
        m_inHead = false;
        if (m_counted) {
            m_server.stopWaiting(m_address);
            m_counted = false;
        }
    }

    HeadBoundServer& m_server;
    const int m_sock;
    const std::string m_address;
    Clock::time_point m_deadline;
    const std::chrono::milliseconds m_readTimeout;
    const std::chrono::milliseconds m_writeTimeout;
    std::string m_buffer;
    size_t m_next = 0;
    mutable bool m_inHead = false;
    mutable bool m_counted = false;
    mutable bool m_cut = false;
    bool m_sawLine = false;
    size_t m_lineBytes = 0;
};

} // namespace

bool HeadBoundServer::startWaiting(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    size_t& waiting = m_waiting[address];
    if (waiting >= kWaitingHeadsPerAddress)
        return false;
    ++waiting;
    return true;
}

void HeadBoundServer::stopWaiting(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    auto it = m_waiting.find(address);
    if (it != m_waiting.end() && --it->second == 0)
        m_waiting.erase(it);
}

bool HeadBoundServer::process_and_close_socket(socket_t sock)
{
    using std::chrono::milliseconds;
    std::string address;
    int port = 0;
    addressOf(sock, true, address, port);
    const auto readTimeout = milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const auto writeTimeout = milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    bool ok = false;
    bool first = true;
    HeadBoundStream stream(*this, sock, address, readTimeout, writeTimeout);
    for (size_t count = keep_alive_max_count_; count > 0 && svr_sock_ != INVALID_SOCKET; --count) {
        // A new connection's head is due within the limit from now; a kept
        // one waits for its next request up to the keep-alive time, and
        // that request's head is due within the limit from its first byte.
        const auto start = Clock::now();
        const auto wait = first ? headTimeLimit() : milliseconds(keep_alive_timeout_sec_ * 1000);
        bool readable = stream.hasBuffered();
        while (svr_sock_ != INVALID_SOCKET && !readable) {
            long long left = std::chrono::duration_cast<milliseconds>(start + wait - Clock::now()).count();
            if (left <= 0)
                break;
            readable = readableWithin(sock, std::min<long long>(left, 100));
        }
        if (!readable)
            break;
        const auto deadline = (first ? start : Clock::now()) + headTimeLimit();
        stream.beginRequest(deadline);
        bool closed = false;
        ok = process_request(stream, count == 1, closed, nullptr);
        if (!ok || closed || stream.wasCut())
            break;
        first = false;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace devservice
