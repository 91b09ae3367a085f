#pragma once
// The local stand-in of the remote service: an HTTP server on a loopback port.
//
// Tests make one per test (it picks a free port), program routes with canned
// replies and read back what the client sent: method, path, headers, query and
// form parameters and multipart parts. The zavo-devservice program uses the
// same server to answer the sample replies kept in tools/devservice/data.
//
// Routes are matched on the exact path; the method "*" matches every method.
// A route may answer with one reply, a sequence of replies (one per request,
// the last repeated) or a function of the request. A held route keeps its
// requests waiting until the test releases them, so tests can observe what
// the client does while requests are in flight without sleeping.
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace devservice {

class HeadBoundServer;

struct Reply {
    Reply() = default;
    Reply(int status, std::string contentType, std::string body, double delay = 0)
        : status(status), contentType(std::move(contentType)), body(std::move(body)), delay(delay)
    {
    }

    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Seconds the server waits before it answers (cut short when the server stops).
    double delay = 0;
    std::vector<std::pair<std::string, std::string>> headers;

    // A service envelope: {"code": code, "result": result} (no "result" when null).
    static Reply envelope(const std::string& resultJson, int code = 0);
    static Reply json(const std::string& jsonText, int status = 200);
};

struct Part {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;   // decoded path, without the query
    std::string target; // as sent: path and query
    std::string body;
    std::string address; // the client's address
    std::vector<std::pair<std::string, std::string>> headers; // in the order received
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> form; // form-encoded body
    std::vector<Part> parts;                      // multipart body
    // Order of events on the server (one counter for arrivals and answers).
    size_t arrivalOrder = 0;
    size_t answerOrder = 0; // 0 while not answered yet

    // Case-insensitive; empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The first value in the query, then in the form, then in the text parts.
    std::string param(const std::string& name) const;
    bool hasParam(const std::string& name) const;
    const Part* part(const std::string& name) const;
};

class DevServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;
    // Sees every reply (routes, files, the unknown path) before it leaves.
    using ReplyFilter = std::function<void(const RecordedRequest&, Reply&)>;

    // The address the sample files are written with. A served text reply
    // (JSON, HTML, plain text) carries the server's own address in its place,
    // so that pictures, songs and pages load from whichever port it runs on.
    static constexpr const char* kSampleAddress = "http://127.0.0.1:8090";
    // The largest request body taken, of every kind (form-encoded and
    // multipart included); a larger one is answered 413.
    static constexpr size_t kBodyLimit = 16 * 1024 * 1024;

    // Takes `port` on `host` (loopback); 0 picks a free port. With
    // Start::Now it answers at once; with Start::Later requests wait (the
    // port is open, so none is refused) until start(), so that every route
    // is in place before the first is answered. An idle kept-alive
    // connection is closed after `keepAliveSeconds`; stopping closes them at
    // once.
    enum class Start { Now, Later };
    explicit DevServer(int port = 0, std::string host = "127.0.0.1", int keepAliveSeconds = 5, Start start = Start::Now);
    // Begins answering (once; nothing when the port could not be taken).
    void start();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // The port was taken (and start() called, or not deferred).
    bool isRunning() const;
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // baseUrl() followed by `path` without its leading slash.
    std::string url(const std::string& path) const;
    // baseUrl() without its closing slash: what kSampleAddress becomes.
    std::string ownAddress() const;
    // `body` with every kSampleAddress, also as JSON writes it escaped
    // ("http:\/\/..."), replaced by ownAddress().
    std::string withOwnAddress(std::string body) const;
    // Whether a reply of this content type is text the addresses are rewritten in.
    static bool isTextType(const std::string& contentType);

    void route(const std::string& method, const std::string& path, Reply reply);
    void route(const std::string& method, const std::string& path, std::vector<Reply> sequence);
    void route(const std::string& method, const std::string& path, Handler handler);
    void removeRoute(const std::string& method, const std::string& path);

    // Requests to this route wait until released (or the server stops).
    void hold(const std::string& method, const std::string& path);
    // Lets `count` waiting (or future) requests of held routes go on.
    void release(size_t count = 1);
    // Lets every held request go on, including those on their way to the
    // hold, and stops holding until the next hold().
    void releaseAll();

    // Serves the files under `root` for every method: the path "/a/b.json"
    // answers root/a/b.json when that file is among the files found under
    // root. Requests never name files directly, so no path can leave root.
    //
    // Reply variants by one parameter: a file "root/a/b~id=7.json" answers
    // "/a/b.json" for a request whose parameter "id" is "7" (query, form or
    // text part); other requests get root/a/b.json. Variants are matched
    // against the files found, never made into a path from the request.
    // A file without an extension is served as JSON (interfaces whose paths
    // have none). A picture asked at a size of the file service ("/a/b.png@300w")
    // is answered with root/a/b.png.
    void serveFiles(std::filesystem::path root);

    // The served file's reply to `request` (its variant where one fits), or
    // nothing when no file answers it: what the sample data says, whatever
    // route the path has.
    std::optional<Reply> fileReply(const RecordedRequest& request);

    // One filter at a time; an empty one removes it.
    void setReplyFilter(ReplyFilter filter);

    // Answers a request that a served JSON file answers (`file`, as found
    // under the root) before anyone else does, routes that read the samples
    // included: the reply's body as the renderer makes it from what it keeps
    // of that file (a refusal included), or nothing to serve the file as it
    // is written. One at a time; an empty one removes it.
    using SampleRenderer = std::function<std::optional<nlohmann::json>(const RecordedRequest&, const std::filesystem::path& file)>;
    void setSampleRenderer(SampleRenderer renderer);

    // The served JSON file's reply to `request` as the renderer makes it,
    // else the file as written; nothing when no JSON file answers it.
    std::optional<nlohmann::json> sampleJson(const RecordedRequest& request);

    // A request's whole head must come within `limit` (HeadBoundServer,
    // which also bounds the requests one client address keeps waiting and
    // the idle connections it keeps); a test of slow clients makes it short.
    void setHeadTimeLimit(std::chrono::milliseconds limit);
    // A whole request (head and body) must come within `limit`.
    void setRequestTimeLimit(std::chrono::milliseconds limit);

    // Recording is on by default; a long run (a benchmark) turns it off so
    // that the server's own memory stays flat.
    void setRecording(bool on);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests(const std::string& path) const;
    std::optional<RecordedRequest> lastRequest(const std::string& path = {}) const;
    size_t requestCount(const std::string& path = {}) const;
    void clearRequests();
    // Waits (real time) until `count` requests have arrived in total.
    bool waitForRequests(size_t count, double timeoutSeconds = 5.0) const;
    // Waits until `count` requests are waiting on held routes.
    bool waitForHeld(size_t count, double timeoutSeconds = 5.0) const;
    size_t heldCount() const;

    // Stops answering; waiting and delayed requests are answered at once.
    void stop();

    // The answer to a path no route and no file knows.
    static Reply notFoundReply();
    // Content type by file extension for served files.
    static std::string contentTypeForFile(const std::filesystem::path& file);

private:
    struct Route {
        std::vector<Reply> sequence;
        size_t next = 0;
        Handler handler;
        bool held = false;
    };
    struct Record;
    // Puts `route` in place of the path's route, which stays held if it was.
    void putRoute(const std::string& method, const std::string& path, Route route);
    void handle(const httplib::Request& req, httplib::Response& res, const std::string& body, std::vector<Part> parts);
    std::optional<Reply> replyFor(const RecordedRequest& rec, bool& held);
    std::optional<std::filesystem::path> fileFor(const RecordedRequest& request) const;
    // The file that answers `request` (the index read again on a miss).
    std::optional<std::filesystem::path> answeringFile(const RecordedRequest& request);
    void indexFiles();
    void waitInterruptibly(double seconds);
    bool waitForRelease();

    std::unique_ptr<HeadBoundServer> m_server;
    std::thread m_thread;
    bool m_started = false;
    std::string m_host;
    int m_port = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::map<std::pair<std::string, std::string>, Route> m_routes;
    std::vector<std::shared_ptr<Record>> m_records;
    size_t m_events = 0;
    size_t m_released = 0;
    size_t m_held = 0;
    bool m_stopping = false;
    bool m_recording = true;
    bool m_gateOpen = false; // releaseAll(): held requests pass until the next hold()
    ReplyFilter m_filter;
    SampleRenderer m_renderer;
    std::filesystem::path m_fileRoot;
    std::map<std::string, std::filesystem::path> m_files;
    // A served path's variants: the parameter, its value, the file.
    struct Variant {
        std::string parameter;
        std::string value;
        std::filesystem::path file;
    };
    std::map<std::string, std::vector<Variant>> m_variants;
};

} // namespace devservice
