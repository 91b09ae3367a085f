#pragma once
// Tests: a loopback HTTP server that sends one body in chunks without a
// length, as a live stream does (the service stand-in always sends one).
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace mediatest {

class StreamTestServer {
public:
    explicit StreamTestServer(std::string body)
        : m_body(std::make_shared<std::string>(std::move(body)))
    {
        auto body_ = m_body;
        m_server.Get("/stream.mp3", [body_](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("audio/mpeg", [body_](size_t offset, httplib::DataSink& sink) {
                if (offset < body_->size())
                    sink.write(body_->data() + offset, std::min<size_t>(body_->size() - offset, 8 * 1024));
                else
                    sink.done();
                return true;
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The socket is bound: requests wait in its queue until it listens.
    }
    ~StreamTestServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/stream.mp3"; }

private:
    std::shared_ptr<std::string> m_body;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace mediatest
