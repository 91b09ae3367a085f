/*
 * Serves scripted HTTP replies on a loopback port, with one thread accepting clients and one
 * worker thread per client. A worker gathers the request head, runs the test's answer on the
 * connection, then shuts the socket down and closes it. Waits are cut into slices of at most 20
 * ms, so that the shared stop flag set by the destructor is soon seen. Answers to different
 * clients can run at the same time, so state they share needs its own locking.
 */
#include "testsupport/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testsupport {

bool RawHttpServer::Connection::write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        if (m_stopping)
            return false;
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a departed
        // client into an error return; otherwise SIGPIPE could end the whole test process.
        ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool RawHttpServer::Connection::pause(double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_stopping) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        // A client that hangs up shows as a readable socket that reads nothing.
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, int(std::min<long>(left.count(), 20))) > 0) {
            char c;
            // Peeking leaves any bytes the client sent in the socket; only a result of 0, the
            // orderly end of its stream, counts as hanging up.
            if (::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
                return false;
        }
    }
    return false;
}

RawHttpServer::RawHttpServer(Answer answer)
    : m_answer(std::move(answer))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays 0, so the system picks a free one; getsockname below reads it back for url().
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0)
        throw std::runtime_error("raw server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { acceptLoop(); });
}

RawHttpServer::~RawHttpServer()
{
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    // The accept thread is joined first because it alone adds to m_workers; after that the list
    // can be walked without a lock.
    m_thread.join();
    for (auto& w : m_workers)
        w.join();
    ::close(m_listen);
}

std::string RawHttpServer::url(const std::string& path) const
{
    std::string p = !path.empty() && path[0] == '/' ? path.substr(1) : path;
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + p;
}

void RawHttpServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd p { m_listen, POLLIN, 0 };
        if (::poll(&p, 1, 20) <= 0)
            continue;
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++m_connections;
        m_workers.emplace_back([this, fd] {
            Connection c(fd, m_stopping);
            char buf[4096];
            while (c.m_head.find("\r\n\r\n") == std::string::npos && !m_stopping) {
                pollfd q { fd, POLLIN, 0 };
                if (::poll(&q, 1, 20) <= 0)
                    continue;
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                // A client that leaves early ends the reading, yet the answer still runs, with
                // whatever part of the head arrived.
                if (n <= 0)
                    break;
                c.m_head.append(buf, size_t(n));
            }
            if (!m_stopping)
                m_answer(c);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        });
    }
}

std::string RawHttpServer::head(const std::string& contentType, const std::vector<std::string>& headers)
{
    std::string h = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n";
    for (auto& line : headers)
        h += line + "\r\n";
    return h + "\r\n";
}

std::string RawHttpServer::gzipOfZeros(size_t decodedBytes)
{
    z_stream z {};
    // 16 + window bits: a gzip wrapper, as a server's Content-Encoding: gzip.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY);
    static const std::string zeros(1 << 20, '\0');
    std::string out;
    char chunk[1 << 16];
    size_t left = decodedBytes;
    int flush = Z_NO_FLUSH;
    // For 2.5 MiB the passes take 1, 1 and 0.5 MiB, the last with Z_FINISH. For 0 bytes the single
    // pass still writes a complete, empty gzip stream.
    do {
        size_t take = std::min(left, zeros.size());
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = uInt(take);
        do {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            deflate(&z, flush);
            // A completely filled chunk may mean more output is pending, so deflate runs again
            // until it leaves room.
            out.append(chunk, sizeof chunk - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

} // namespace testsupport
