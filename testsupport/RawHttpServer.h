#pragma once
// A loopback HTTP server of a test's own for replies the service stand-in
// cannot give: bodies that never end, trickle, or arrive compressed. Each
// connection reads one request head and hands the socket to the test's
// answer, which writes what it likes until it returns or the client leaves.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RawHttpServer {
public:
    class Connection {
    public:
        explicit Connection(int fd, const std::atomic<bool>& stopping) : m_fd(fd), m_stopping(stopping) {}
        // False once the client has gone or the server stops.
        bool write(const std::string& bytes);
        // Waits `seconds` unless the server stops first; false when it did.
        bool pause(double seconds);
        const std::string& requestHead() const { return m_head; }

    private:
        friend class RawHttpServer;
        int m_fd;
        const std::atomic<bool>& m_stopping;
        std::string m_head;
    };
    using Answer = std::function<void(Connection&)>;

    explicit RawHttpServer(Answer answer);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    // "http://127.0.0.1:<port>/" followed by `path` without its leading slash.
    std::string url(const std::string& path = {}) const;
    // Connections answered so far.
    int connections() const { return m_connections.load(); }

    // A status line and headers ending the head ("HTTP/1.1 200 OK\r\n...\r\n\r\n").
    static std::string head(const std::string& contentType, const std::vector<std::string>& headers = {});
    // gzip data that inflates to `decodedBytes` zero bytes.
    static std::string gzipOfZeros(size_t decodedBytes);

private:
    void acceptLoop();

    Answer m_answer;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_connections { 0 };
    std::thread m_thread;
    std::vector<std::thread> m_workers;
};

} // namespace testsupport
