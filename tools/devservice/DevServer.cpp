#include "tools/devservice/DevServer.h"

#include "tools/devservice/HeadBoundServer.h"

#include <malloc.h>

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace devservice {

namespace {
std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int localPort(int fd)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return -1;
}

// The library keeps an idle kept-alive connection open until its timeout and
// offers no way to close it early, so stopping would wait that long. The
// connections it accepted are the sockets of this process whose own port is
// the server's and that have a peer; shutting them down ends their wait.
void shutDownAcceptedConnections(int port)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        int fd = std::atoi(it->path().filename().c_str());
        if (fd <= 2 || localPort(fd) != port)
            continue;
        sockaddr_storage peer {};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue; // the listening socket
        ::shutdown(fd, SHUT_RDWR);
    }
}

std::vector<Part> partsOf(const httplib::MultipartFormDataMap& files)
{
    std::vector<Part> parts;
    for (auto& [name, f] : files)
        parts.push_back(Part { f.name, f.filename, f.content_type, f.content });
    return parts;
}

bool readWholeFile(const fs::path& file, std::string& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
} // namespace

// ---- Reply ----

Reply Reply::envelope(const std::string& resultJson, int code)
{
    std::string body = "{\"code\":" + std::to_string(code);
    if (!resultJson.empty() && resultJson != "null")
        body += ",\"result\":" + resultJson;
    body += "}";
    return Reply { 200, "application/json", body };
}

Reply Reply::json(const std::string& jsonText, int status)
{
    return Reply { status, "application/json", jsonText };
}

// ---- RecordedRequest ----

std::string RecordedRequest::header(const std::string& name) const
{
    auto key = lower(name);
    for (auto& [k, v] : headers)
        if (lower(k) == key)
            return v;
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const
{
    auto key = lower(name);
    return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return lower(h.first) == key; });
}

std::string RecordedRequest::param(const std::string& name) const
{
    if (auto it = query.find(name); it != query.end())
        return it->second;
    if (auto it = form.find(name); it != form.end())
        return it->second;
    for (auto& p : parts)
        if (p.name == name && p.filename.empty())
            return p.content;
    return {};
}

bool RecordedRequest::hasParam(const std::string& name) const
{
    if (query.count(name) || form.count(name))
        return true;
    return std::any_of(parts.begin(), parts.end(), [&](auto& p) { return p.name == name && p.filename.empty(); });
}

const Part* RecordedRequest::part(const std::string& name) const
{
    for (auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// ---- DevServer ----

struct DevServer::Record {
    RecordedRequest request;
};

DevServer::DevServer(int port, std::string host, int keepAliveSeconds, Start start)
    : m_server(std::make_unique<HeadBoundServer>())
    , m_host(std::move(host))
{
    // Enough workers that held and delayed requests never starve the others;
    // slow and idle clients hold none for long (HeadBoundServer).
    m_server->set_keep_alive_max_count(100000);
    m_server->set_tcp_nodelay(true); // headers and body leave at once, not after a delayed ack
    m_server->set_keep_alive_timeout(keepAliveSeconds);
    // A body past 16 MiB is answered 413: the stand-in runs on the user's
    // machine, and nothing the app sends comes near it.
    m_server->set_payload_max_length(kBodyLimit);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handle(req, res, req.body, partsOf(req.files));
    };
    // Bodies are read here rather than by the library, which holds a
    // form-encoded body to 8 KB (a long post) whatever the limit above says;
    // the limit above still holds for every body.
    auto reading = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        std::string body;
        std::vector<Part> parts;
        bool read = req.is_multipart_form_data()
            ? reader(
                  [&](const httplib::MultipartFormData& header) {
                      parts.push_back(Part { header.name, header.filename, header.content_type, {} });
                      return true;
                  },
                  [&](const char* data, size_t length) {
                      if (parts.empty())
                          return false;
                      parts.back().content.append(data, length);
                      return true;
                  })
            : reader([&](const char* data, size_t length) {
                  body.append(data, length);
                  return true;
              });
        if (!read) {
            // The library has set 413 for a body past the limit.
            if (res.status < 400)
                res.status = 400;
            return;
        }
        handle(req, res, body, std::move(parts));
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", reading);
    m_server->Put(".*", reading);
    m_server->Patch(".*", reading);
    m_server->Delete(".*", handler);
    m_server->Options(".*", handler);

    // A port another server holds is taken: the library's own socket
    // options would share it (SO_REUSEPORT), splitting the requests between
    // the two.
    m_server->set_socket_options([](int fd) {
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Binding also opens the port: a request made from now on waits in the
    // system's queue until the server answers.
    if (port == 0)
        m_port = m_server->bind_to_any_port(m_host);
    else
        m_port = m_server->bind_to_port(m_host, port) ? port : -1;
    if (m_port <= 0)
        m_port = 0;
    if (start == Start::Now)
        this->start();
}

void DevServer::start()
{
    if (m_port <= 0 || m_started)
        return;
    m_started = true;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the server runs would be lost and leave it listening.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

DevServer::~DevServer()
{
    stop();
}

bool DevServer::isRunning() const
{
    return m_port > 0 && m_thread.joinable();
}

void DevServer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    // The library closes the port only as it stops running: a server that
    // never answered runs for the moment it takes to stop.
    start();
    if (m_thread.joinable()) {
        m_server->stop();
        shutDownAcceptedConnections(m_port);
        m_thread.join();
    }
}

void DevServer::setHeadTimeLimit(std::chrono::milliseconds limit)
{
    m_server->setHeadTimeLimit(limit);
}

void DevServer::setRequestTimeLimit(std::chrono::milliseconds limit)
{
    m_server->setRequestTimeLimit(limit);
}

std::string DevServer::baseUrl() const
{
    return "http://" + m_host + ":" + std::to_string(m_port) + "/";
}

std::string DevServer::url(const std::string& path) const
{
    std::string p = path;
    while (!p.empty() && p.front() == '/')
        p.erase(p.begin());
    return baseUrl() + p;
}

std::string DevServer::ownAddress() const
{
    return "http://" + m_host + ":" + std::to_string(m_port);
}

std::string DevServer::withOwnAddress(std::string body) const
{
    const std::string own = ownAddress();
    auto replaceAll = [&body](const std::string& from, const std::string& to) {
        if (from == to)
            return;
        for (size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
    };
    replaceAll(kSampleAddress, own);
    auto escaped = [](std::string address) {
        for (size_t at = address.find('/'); at != std::string::npos; at = address.find('/', at + 2))
            address.replace(at, 1, "\\/");
        return address;
    };
    replaceAll(escaped(kSampleAddress), escaped(own));
    return body;
}

bool DevServer::isTextType(const std::string& contentType)
{
    std::string type = lower(contentType);
    return type.rfind("application/json", 0) == 0 || type.rfind("text/", 0) == 0
        || type.rfind("application/javascript", 0) == 0;
}

void DevServer::setReplyFilter(ReplyFilter filter)
{
    std::lock_guard lock(m_mutex);
    m_filter = std::move(filter);
}

void DevServer::route(const std::string& method, const std::string& path, Reply reply)
{
    route(method, path, std::vector<Reply> { std::move(reply) });
}

void DevServer::route(const std::string& method, const std::string& path, std::vector<Reply> sequence)
{
    Route route;
    route.sequence = std::move(sequence);
    putRoute(method, path, std::move(route));
}

void DevServer::route(const std::string& method, const std::string& path, Handler handler)
{
    Route route;
    route.handler = std::move(handler);
    putRoute(method, path, std::move(route));
}

void DevServer::putRoute(const std::string& method, const std::string& path, Route route)
{
    std::lock_guard lock(m_mutex);
    auto& r = m_routes[{ method, path }];
    route.held = r.held;
    r = std::move(route);
}

void DevServer::removeRoute(const std::string& method, const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_routes.erase({ method, path });
}

void DevServer::hold(const std::string& method, const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_routes[{ method, path }].held = true;
    m_gateOpen = false;
}

void DevServer::release(size_t count)
{
    {
        std::lock_guard lock(m_mutex);
        m_released += count;
    }
    m_cv.notify_all();
}

void DevServer::releaseAll()
{
    {
        std::lock_guard lock(m_mutex);
        for (auto& [key, r] : m_routes)
            r.held = false;
        m_gateOpen = true;
    }
    m_cv.notify_all();
}

size_t DevServer::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

void DevServer::serveFiles(fs::path root)
{
    std::lock_guard lock(m_mutex);
    m_fileRoot = std::move(root);
    m_files.clear();
    indexFiles();
}

void DevServer::indexFiles()
{
    // Called with m_mutex held. Symbolic links are skipped so that the set of
    // files served is exactly what lies inside the root.
    m_files.clear();
    m_variants.clear();
    std::error_code ec;
    if (m_fileRoot.empty() || !fs::is_directory(m_fileRoot, ec))
        return;
    for (auto it = fs::recursive_directory_iterator(m_fileRoot, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec))
            continue;
        auto rel = fs::relative(it->path(), m_fileRoot, ec);
        if (ec)
            continue;
        // "b~id=7.json": a variant of "b.json" for the parameter id = 7.
        std::string stem = rel.stem().string();
        auto tilde = stem.find('~');
        auto equals = tilde == std::string::npos ? std::string::npos : stem.find('=', tilde);
        if (equals != std::string::npos && equals > tilde + 1) {
            fs::path served = rel.parent_path() / (stem.substr(0, tilde) + rel.extension().string());
            m_variants["/" + served.generic_string()].push_back(
                Variant { stem.substr(tilde + 1, equals - tilde - 1), stem.substr(equals + 1), it->path() });
            continue;
        }
        m_files.emplace("/" + rel.generic_string(), it->path());
    }
    // The order of a directory listing is not fixed; the first variant that
    // fits wins, so keep them in a fixed order.
    for (auto& [path, variants] : m_variants)
        std::sort(variants.begin(), variants.end(), [](const Variant& a, const Variant& b) { return a.file < b.file; });
}

std::optional<fs::path> DevServer::fileFor(const RecordedRequest& request) const
{
    // Called with m_mutex held.
    if (auto v = m_variants.find(request.path); v != m_variants.end()) {
        for (const Variant& variant : v->second) {
            if (request.hasParam(variant.parameter) && request.param(variant.parameter) == variant.value)
                return variant.file;
        }
    }
    if (auto it = m_files.find(request.path); it != m_files.end())
        return it->second;
    // A picture asked at one of the file service's sizes ("b5.png@300w",
    // "v.image.jpg@375w_281h") is the picture itself.
    size_t slash = request.path.rfind('/');
    size_t at = request.path.find('@', slash == std::string::npos ? 0 : slash);
    if (at != std::string::npos) {
        if (auto it = m_files.find(request.path.substr(0, at)); it != m_files.end())
            return it->second;
    }
    // A folder answers with its index page, as a web server does; only a
    // file the index found counts, so nothing outside the root is reached.
    std::string folder = request.path;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty()) {
        if (auto it = m_files.find(folder + "/index.html"); it != m_files.end())
            return it->second;
    }
    return std::nullopt;
}

std::optional<fs::path> DevServer::answeringFile(const RecordedRequest& request)
{
    std::lock_guard lock(m_mutex);
    if (m_fileRoot.empty())
        return std::nullopt;
    auto found = fileFor(request);
    if (!found) {
        // Files added while the program runs are picked up on a miss.
        indexFiles();
        found = fileFor(request);
    }
    return found;
}

namespace {

bool isJsonFile(const fs::path& file)
{
    return DevServer::contentTypeForFile(file).rfind("application/json", 0) == 0;
}

} // namespace

std::optional<nlohmann::json> DevServer::sampleJson(const RecordedRequest& request)
{
    auto file = answeringFile(request);
    if (!file || !isJsonFile(*file))
        return std::nullopt;
    SampleRenderer renderer;
    {
        std::lock_guard lock(m_mutex);
        renderer = m_renderer;
    }
    if (renderer)
        if (auto body = renderer(request, *file))
            return body;
    std::string text;
    if (!readWholeFile(*file, text))
        return std::nullopt;
    nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if (body.is_discarded())
        return std::nullopt;
    return body;
}

std::optional<Reply> DevServer::fileReply(const RecordedRequest& request)
{
    auto file = answeringFile(request);
    if (!file)
        return std::nullopt;
    SampleRenderer renderer;
    {
        std::lock_guard lock(m_mutex);
        renderer = m_renderer;
    }
    Reply reply;
    reply.contentType = contentTypeForFile(*file);
    std::optional<nlohmann::json> rendered;
    if (renderer && isJsonFile(*file))
        rendered = renderer(request, *file);
    if (rendered)
        reply.body = rendered->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    else if (!readWholeFile(*file, reply.body))
        return std::nullopt;
    if (isTextType(reply.contentType))
        reply.body = withOwnAddress(std::move(reply.body));
    return reply;
}

void DevServer::setSampleRenderer(SampleRenderer renderer)
{
    std::lock_guard lock(m_mutex);
    m_renderer = std::move(renderer);
}

std::string DevServer::contentTypeForFile(const fs::path& file)
{
    static const std::map<std::string, std::string> types {
        { ".json", "application/json; charset=utf-8" },
        { ".png", "image/png" },
        { ".jpg", "image/jpeg" },
        { ".jpeg", "image/jpeg" },
        { ".gif", "image/gif" },
        { ".webp", "image/webp" },
        { ".mp3", "audio/mpeg" },
        { ".mp4", "video/mp4" },
        { ".html", "text/html; charset=utf-8" },
        { ".php", "text/html; charset=utf-8" }, // the web site's pages that keep the name
        { ".txt", "text/plain; charset=utf-8" },
    };
    std::string extension = lower(file.extension().string());
    // Interfaces whose paths have no extension answer JSON.
    if (extension.empty())
        return "application/json; charset=utf-8";
    auto it = types.find(extension);
    return it == types.end() ? "application/octet-stream" : it->second;
}

Reply DevServer::notFoundReply()
{
    // A path the service does not know: HTTP 404 with an envelope whose code
    // is the service's own fault code, so a client reading either sees a failure.
    return Reply { 404, "application/json", R"({"code":-400,"result":null})" };
}

std::optional<Reply> DevServer::replyFor(const RecordedRequest& rec, bool& held)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_routes.find({ rec.method, rec.path });
        if (it == m_routes.end())
            it = m_routes.find({ "*", rec.path });
        if (it == m_routes.end() && rec.method == "GET") {
            // A routed picture (an upload) asked at one of the file
            // service's sizes ("v.jpg@375w_281h") is the picture itself, as
            // for the files served.
            size_t slash = rec.path.rfind('/');
            size_t at = rec.path.find('@', slash == std::string::npos ? 0 : slash);
            if (at != std::string::npos)
                it = m_routes.find({ "GET", rec.path.substr(0, at) });
        }
        if (it == m_routes.end())
            return std::nullopt;
        Route& r = it->second;
        held = r.held;
        if (!r.handler) {
            if (r.sequence.empty())
                return std::nullopt;
            size_t i = std::min(r.next, r.sequence.size() - 1);
            ++r.next;
            return r.sequence[i];
        }
        handler = r.handler;
    }
    // Outside the lock: a handler may call back into the server.
    return handler(rec);
}

void DevServer::waitInterruptibly(double seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_stopping; });
}

bool DevServer::waitForRelease()
{
    std::unique_lock lock(m_mutex);
    ++m_held;
    m_cv.notify_all();
    m_cv.wait(lock, [&] { return m_stopping || m_gateOpen || m_released > 0; });
    --m_held;
    if (m_gateOpen)
        return true;
    if (m_released > 0) {
        --m_released;
        return true;
    }
    return false;
}

void DevServer::handle(const httplib::Request& req, httplib::Response& res, const std::string& body, std::vector<Part> parts)
{
    // A browser page of another site may post here (the stand-in listens on
    // the app's default address): a request naming another origin is refused.
    if (req.has_header("Origin")) {
        std::string own = baseUrl();
        own.pop_back(); // an origin has no path
        if (req.get_header_value("Origin") != own) {
            res.status = 403;
            res.set_content("{}", "application/json");
            return;
        }
    }
    auto record = std::make_shared<Record>();
    RecordedRequest& rec = record->request;
    rec.method = req.method;
    rec.path = req.path;
    rec.target = req.target;
    rec.body = body;
    rec.address = req.remote_addr;
    for (auto& [k, v] : req.headers)
        rec.headers.emplace_back(k, v);
    if (auto q = req.target.find('?'); q != std::string::npos) {
        httplib::Params params;
        httplib::detail::parse_query_text(req.target.substr(q + 1), params);
        rec.query.insert(params.begin(), params.end());
    }
    if (lower(req.get_header_value("Content-Type")).rfind("application/x-www-form-urlencoded", 0) == 0) {
        httplib::Params params;
        httplib::detail::parse_query_text(body, params);
        rec.form.insert(params.begin(), params.end());
    }
    rec.parts = std::move(parts);

    bool recorded = false;
    {
        std::lock_guard lock(m_mutex);
        rec.arrivalOrder = ++m_events;
        recorded = m_recording;
        if (m_recording)
            m_records.push_back(record);
    }
    m_cv.notify_all();

    bool held = false;
    std::optional<Reply> reply;
    try {
        reply = replyFor(rec, held);
    } catch (const std::exception& e) {
        reply = Reply { 500, "text/plain", e.what() };
    }
    if (!reply)
        reply = fileReply(rec);
    if (!reply)
        reply = notFoundReply();
    ReplyFilter filter;
    {
        std::lock_guard lock(m_mutex);
        filter = m_filter;
    }
    if (filter) {
        try {
            filter(rec, *reply);
        } catch (const std::exception& e) {
            reply = Reply { 500, "text/plain", e.what() };
        }
    }
    if (held)
        waitForRelease();
    waitInterruptibly(reply->delay);

    // A plain 200 to a range request is left to the library, which answers
    // 206 with the asked part of the body.
    if (!(reply->status == 200 && !req.ranges.empty()))
        res.status = reply->status;
    for (auto& [k, v] : reply->headers)
        res.set_header(k, v);
    res.set_content(reply->body, reply->contentType);
    {
        std::lock_guard lock(m_mutex);
        record->request.answerOrder = ++m_events;
    }
    m_cv.notify_all();
    // Each of the many worker threads keeps its own heap: a large body not
    // recorded is handed back to the system, not kept per thread.
    if (!recorded && body.size() > 1024 * 1024)
        malloc_trim(0);
}

std::vector<RecordedRequest> DevServer::requests() const
{
    std::lock_guard lock(m_mutex);
    std::vector<RecordedRequest> out;
    out.reserve(m_records.size());
    for (auto& r : m_records)
        out.push_back(r->request);
    return out;
}

std::vector<RecordedRequest> DevServer::requests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<RecordedRequest> out;
    for (auto& r : m_records)
        if (r->request.path == path)
            out.push_back(r->request);
    return out;
}

std::optional<RecordedRequest> DevServer::lastRequest(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        if (path.empty() || (*it)->request.path == path)
            return (*it)->request;
    return std::nullopt;
}

size_t DevServer::requestCount(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    if (path.empty())
        return m_records.size();
    return static_cast<size_t>(std::count_if(m_records.begin(), m_records.end(),
        [&](auto& r) { return r->request.path == path; }));
}

void DevServer::setRecording(bool on)
{
    std::lock_guard lock(m_mutex);
    m_recording = on;
}

void DevServer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

bool DevServer::waitForRequests(size_t count, double timeoutSeconds) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_records.size() >= count; });
}

bool DevServer::waitForHeld(size_t count, double timeoutSeconds) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return m_held >= count; });
}

} // namespace devservice
