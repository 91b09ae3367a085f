#include "platform/net/NetworkThread.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SplitList.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/TransferLimits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace platform::net {

namespace {
// libcurl, opened by the network thread before its first transfer.
const CurlLibrary& curl() { return CurlLibrary::shared(); }

// Whether the app holds back the opening of libcurl, and the thread's wait.
struct LibraryOpeningGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
};

LibraryOpeningGate& libraryOpeningGate()
{
    // Never destroyed: the thread waits on it, and may still at exit.
    static LibraryOpeningGate* gate = new LibraryOpeningGate;
    return *gate;
}

// The shared thread once made.
std::atomic<NetworkThread*> g_shared { nullptr };

// The platform's URL errors for what libcurl reports, with the texts a phone
// set to Chinese shows for them.
Error errorForCurlCode(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return Error(Error::kURLErrorDomain, Error::kTimedOut, "请求超时。");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Error(Error::kURLErrorDomain, -1003, "未能找到使用指定主机名的服务器。");
    case CURLE_COULDNT_CONNECT:
        return Error(Error::kURLErrorDomain, Error::kCannotConnect, "未能连接到服务器。");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return Error(Error::kURLErrorDomain, -1202, "此服务器的证书无效。");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return Error(Error::kURLErrorDomain, -1005, "网络连接已中断。");
    case CURLE_TOO_MANY_REDIRECTS:
        return Error(Error::kURLErrorDomain, -1007, "重定向过多。");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Error(Error::kURLErrorDomain, -1000, "URL错误。");
    case CURLE_WRITE_ERROR:
        return Error(Error::kURLErrorDomain, -3003, "无法写入文件。");
    default:
        return Error(Error::kURLErrorDomain, -1, std::string("未知错误。(") + curl().easy_strerror(code) + ")");
    }
}

std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// Whether a reply's headers say its body is compressed ("Content-Encoding"
// or "Transfer-Encoding" other than identity and chunked).
bool compressedReply(const std::vector<std::pair<std::string, std::string>>& headers)
{
    for (const auto& [name, value] : headers) {
        std::string lowerName = name;
        for (char& c : lowerName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lowerName != "content-encoding" && lowerName != "transfer-encoding")
            continue;
        std::string v = value;
        for (char& c : v)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::string_view piece : platform::splitList(v, ',')) {
            std::string item = trim(std::string(piece));
            if (!item.empty() && item != "identity" && item != "chunked")
                return true;
        }
    }
    return false;
}
} // namespace

struct NetworkThread::Transfer {
    struct SlistDeleter {
        void operator()(curl_slist* list) const { curl().slist_free_all(list); }
    };
    struct MimeDeleter {
        void operator()(curl_mime* mime) const { curl().mime_free(mime); }
    };
    struct FileDeleter {
        void operator()(FILE* f) const { std::fclose(f); }
    };

    std::shared_ptr<HttpOperation> operation;
    CURL* easy = nullptr; // borrowed from the thread's idle handles
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    std::unique_ptr<FILE, FileDeleter> file;
    HttpOperation::Reply reply;
    bool toFile = false;
    bool fileFailed = false;
    bool tooLarge = false;     // the body passed its limit
    bool keepsBeginning = false; // past its limit, the body ends with what it has
    bool cutShort = false;     // it did
    bool plainEncodingOnly = false;
    bool compressed = false;   // a reply compressed against the request's wish
    bool paused = false;       // paused until the reader has moved on
    int64_t maxBodyBytes = 0;  // decoded bytes this reply may bring
    int64_t fileBase = 0; // bytes already in the file before this reply
    int64_t received = 0;
    int64_t sent = 0; // request body bytes reported so far

    long status() const
    {
        long code = 0;
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * count;
        std::string line(data, len);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (redirect, 100 Continue): the headers start over.
            t->reply.headers.clear();
            auto sp = line.find(' ');
            auto sp2 = sp == std::string::npos ? std::string::npos : line.find(' ', sp + 1);
            t->reply.reason = sp2 == std::string::npos ? std::string() : trim(line.substr(sp2 + 1));
            return len;
        }
        auto colon = line.find(':');
        if (colon != std::string::npos)
            t->reply.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        return len;
    }

    // libcurl's transfer-progress hook, set only for operations that follow
    // their upload: reports each growth of the bytes sent.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow)
    {
        auto* t = static_cast<Transfer*>(user);
        if (ulNow > t->sent) {
            size_t step = static_cast<size_t>(ulNow - t->sent);
            t->sent = ulNow;
            t->operation->postUploadProgress(step, ulNow, ulTotal > 0 ? ulTotal : -1);
        }
        return 0;
    }

    // Whether the file may grow: it is less than the read-ahead past what
    // the reader has taken.
    int64_t ahead() const { return fileBase + received - operation->readerPosition(); }
    bool roomAhead() const { return ahead() < operation->readAhead(); }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        size_t len = size * count;
        long code = t->status();
        bool success = code >= 200 && code < 300;
        if (t->operation->request().discardBody)
            return len;
        if (t->plainEncodingOnly && compressedReply(t->reply.headers)) {
            t->compressed = true;
            return 0; // ends the transfer at once
        }
        // The decoded body is counted, not the bytes on the wire: a small
        // compressed reply may inflate without end.
        if (t->fileBase + t->received + static_cast<int64_t>(len) > t->maxBodyBytes) {
            if (t->keepsBeginning && !t->toFile) {
                size_t room = static_cast<size_t>(std::max<int64_t>(0, t->maxBodyBytes - t->received));
                t->reply.body.append(data, room);
                t->received += static_cast<int64_t>(room);
                t->cutShort = true;
            } else {
                t->tooLarge = true;
            }
            return 0; // ends the transfer at once
        }
        if (t->toFile && success && t->operation->readAhead() > 0 && !t->roomAhead()) {
            // Say it waits, then look again: a reader that moved in between
            // either is seen now or sees the wait and wakes the thread.
            t->operation->m_waitingForReader.store(true);
            if (!t->roomAhead()) {
                // The reader must see every byte kept so far, or it never
                // moves.
                if (t->file)
                    std::fflush(t->file.get());
                t->paused = true;
                return CURL_WRITEFUNC_PAUSE; // libcurl keeps this piece
            }
            t->operation->m_waitingForReader.store(false);
        }
        if (t->toFile && success) {
            if (!t->file) {
                int64_t offset = t->operation->resumeOffset();
                bool append = code == 206 && offset > 0;
                FILE* f = std::fopen(t->operation->outputFile().c_str(), append ? "ab" : "wb");
                if (!f) {
                    t->fileFailed = true;
                    return 0; // ends the transfer with a write error
                }
                t->file.reset(f);
                t->fileBase = append ? offset : 0;
            }
            if (std::fwrite(data, 1, len, t->file.get()) != len) {
                t->fileFailed = true;
                return 0;
            }
        } else {
            t->reply.body.append(data, len);
        }
        t->received += static_cast<int64_t>(len);
        if (success) {
            curl_off_t length = -1;
            curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            int64_t expected = length >= 0 ? t->fileBase + static_cast<int64_t>(length) : -1;
            t->operation->postProgress(len, t->fileBase + t->received, expected);
        }
        return len;
    }
};

NetworkThread& NetworkThread::shared()
{
    // The main run loop is made first so that it outlives this thread, which
    // posts to it until it is joined.
    RunLoop::main();
    // Never destroyed, only stopped at exit: clients kept in statics (the
    // picture loader) cancel their operations from their own destructors,
    // which run after this thread's stop when they were made before it.
    static NetworkThread* thread = [] {
        auto* made = new NetworkThread;
        g_shared = made;
        std::atexit(stopShared);
        return made;
    }();
    return *thread;
}

void NetworkThread::stopShared()
{
    if (NetworkThread* made = g_shared.load())
        made->stop();
}

NetworkThread::NetworkThread()
{
    m_thread = std::thread([this] { run(); });
}

NetworkThread::~NetworkThread()
{
    stop();
}

void NetworkThread::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    {
        auto& gate = libraryOpeningGate();
        std::lock_guard lock(gate.mutex);
        m_quitting = true;
        gate.changed.notify_all();
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    if (!m_multi)
        return;
    for (auto& t : m_transfers) {
        curl().multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
        curl().easy_cleanup(t->easy);
    }
    m_transfers.clear();
    for (void* easy : m_idleHandles)
        curl().easy_cleanup(static_cast<CURL*>(easy));
    m_idleHandles.clear();
    void* multi = nullptr;
    {
        std::lock_guard lock(m_mutex);
        std::swap(multi, m_multi);
    }
    curl().multi_cleanup(static_cast<CURLM*>(multi));
}

void NetworkThread::holdLibraryOpening()
{
    auto& gate = libraryOpeningGate();
    std::lock_guard lock(gate.mutex);
    gate.held = true;
}

void NetworkThread::releaseLibraryOpening()
{
    auto& gate = libraryOpeningGate();
    std::lock_guard lock(gate.mutex);
    gate.held = false;
    gate.changed.notify_all();
}

void NetworkThread::add(const std::shared_ptr<HttpOperation>& operation)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(Command { false, operation });
    }
    wake();
}

void NetworkThread::cancel(const std::shared_ptr<HttpOperation>& operation)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(Command { true, operation });
    }
    wake();
}

void NetworkThread::wake()
{
    void* multi = nullptr;
    {
        // Until the thread has opened libcurl it waits on the condition;
        // it looks at the commands once its multi handle is set.
        std::lock_guard lock(m_mutex);
        multi = m_multi;
    }
    if (multi)
        curl().multi_wakeup(static_cast<CURLM*>(multi));
    else
        m_woken.notify_all();
}

void NetworkThread::resumeReadTransfers()
{
    for (size_t i = 0; i < m_transfers.size(); ++i) {
        Transfer* t = m_transfers[i].get();
        // Going on only once a quarter of the read-ahead is free again keeps
        // the transfer from stopping after every piece the reader takes.
        if (!t->paused || t->ahead() > t->operation->readAhead() / 4 * 3)
            continue;
        t->paused = false;
        t->operation->m_waitingForReader.store(false);
        // The kept piece is handed to onBody from in here; it may pause again.
        curl().easy_pause(t->easy, CURLPAUSE_CONT);
    }
}

void NetworkThread::run()
{
    // libcurl is opened here, not by the first caller, so that the main
    // loop never waits for it to load.
    {
        auto& gate = libraryOpeningGate();
        std::unique_lock lock(gate.mutex);
        gate.changed.wait(lock, [&] { return !gate.held || m_quitting.load(); });
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_quit)
            return;
    }
    if (!curl().loaded()) {
        failWithoutLibrary();
        return;
    }
    curl().global_init(CURL_GLOBAL_DEFAULT);
    auto* multi = curl().multi_init();
    if (!multi) {
        failWithoutLibrary();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_multi = multi;
    }
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                return;
            commands.swap(m_commands);
        }
        for (auto& c : commands) {
            if (c.cancel)
                stop(c.operation);
            else
                start(c.operation);
        }
        resumeReadTransfers();
        int running = 0;
        curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            CURLcode code = msg->data.result;
            curl().multi_remove_handle(multi, msg->easy_handle);
            finish(t, code);
        }
        curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

void NetworkThread::start(const std::shared_ptr<HttpOperation>& operation)
{
    auto t = std::make_unique<Transfer>();
    t->operation = operation;
    if (operation->isCancelled()) {
        // Cancelled between leaving the queue and reaching this thread.
        operation->completeTransfer({}, Error::cancelled());
        return;
    }
    const HttpRequest& request = operation->request();
    CURL* easy = static_cast<CURL*>(takeHandle());
    t->easy = easy;
    t->toFile = !operation->outputFile().empty();

    curl().easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl().easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Addresses come partly from the service (shop hosts, picture links):
    // only the web's own schemes are spoken, also after a redirect, so such
    // an address can never read a local file or reach another protocol.
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The encodings a reply's limit is counted after; nothing else is asked
    // for, and nothing at all for a request that takes plain bytes only.
    if (request.plainEncodingOnly)
        curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, nullptr);
    else
        curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    t->plainEncodingOnly = request.plainEncodingOnly;
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    if (operation->hasUploadProgressBlock()) {
        curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl().easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
    }

    TransferKind kind = TransferLimits::take(operation);
    auto limits = TransferLimits::forKind(t->toFile ? TransferKind::Download : kind);
    if (request.maxBodyBytes > 0 && request.maxBodyBytes < limits.maxBodyBytes)
        limits.maxBodyBytes = request.maxBodyBytes;
    t->maxBodyBytes = limits.maxBodyBytes;
    t->keepsBeginning = limits.keepsBeginning;
    if (t->toFile)
        curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    // A trickle stops as a silence does: below the floor for its whole time.
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytesPerSecond));
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
    long timeoutMs = request.timeoutInterval > 0 ? static_cast<long>(std::ceil(request.timeoutInterval * 1000.0)) : 0;
    if (t->toFile) {
        // A download may take long; only a silent or trickling connection
        // times out.
        if (timeoutMs > 0) {
            curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
            long silence = std::max(1L, (timeoutMs + 999) / 1000);
            if (silence < limits.lowSpeedSeconds)
                curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, silence);
        }
    } else if (timeoutMs > 0) {
        curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    }

    curl_slist* headers = nullptr;
    for (auto& [name, value] : request.headers) {
        if (request.multipart && ::strcasecmp(name.c_str(), "Content-Type") == 0)
            continue; // the multipart body names its own boundary
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers = curl().slist_append(headers, line.c_str());
    }
    headers = curl().slist_append(headers, "Expect:");
    if (t->toFile && operation->resumeOffset() > 0 && !request.header("Range")) {
        std::string range = "Range: bytes=" + std::to_string(operation->resumeOffset()) + "-";
        headers = curl().slist_append(headers, range.c_str());
    }
    t->headers.reset(headers);
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    const std::string& method = request.method;
    if (request.multipart) {
        curl_mime* mime = curl().mime_init(easy);
        for (auto& part : request.multipart->parts()) {
            curl_mimepart* p = curl().mime_addpart(mime);
            curl().mime_name(p, part.name.c_str());
            if (!part.file.empty())
                curl().mime_filedata(p, part.file.c_str());
            else
                curl().mime_data(p, part.data.data(), part.data.size());
            if (part.isFile()) {
                curl().mime_filename(p, part.fileName.c_str());
                curl().mime_type(p, part.mimeType.c_str());
            }
        }
        t->mime.reset(mime);
        curl().easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        if (method != "POST")
            curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method == "POST" || !request.body.empty()) {
            curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl().easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        }
        if (method != "POST")
            curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    if (curl().multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        returnHandle(easy);
        operation->completeTransfer({}, Error(Error::kURLErrorDomain, -1, "未知错误。"));
        return;
    }
    m_transfers.push_back(std::move(t));
    ++m_active;
}

void NetworkThread::failWithoutLibrary()
{
    // Said once; each request then ends at once with the platform's error.
    platform::log::error("network: no HTTP transfers: {}", curl().loaded() ? std::string("libcurl has no multi handle") : curl().error());
    for (;;) {
        std::vector<Command> commands;
        {
            std::unique_lock lock(m_mutex);
            m_woken.wait(lock, [this] { return m_quit || !m_commands.empty(); });
            if (m_quit)
                return;
            commands.swap(m_commands);
        }
        for (auto& c : commands) {
            if (c.cancel)
                continue; // its start ends it, as cancelled
            c.operation->completeTransfer(
                {}, c.operation->isCancelled() ? Error::cancelled() : Error(Error::kURLErrorDomain, -1, "未知错误。"));
        }
    }
}

void* NetworkThread::takeHandle()
{
    if (m_idleHandles.empty())
        return curl().easy_init();
    auto* easy = static_cast<CURL*>(m_idleHandles.back());
    m_idleHandles.pop_back();
    return easy;
}

void NetworkThread::returnHandle(void* handle)
{
    auto* easy = static_cast<CURL*>(handle);
    // Every option goes back to its default; the connection stays in the
    // multi handle's cache whatever handle uses it next.
    curl().easy_reset(easy);
    if (m_idleHandles.size() < 16)
        m_idleHandles.push_back(easy);
    else
        curl().easy_cleanup(easy);
}

void NetworkThread::stop(const std::shared_ptr<HttpOperation>& operation)
{
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](auto& t) { return t->operation == operation; });
    if (it == m_transfers.end())
        return; // already ended, or its start sees the cancellation
    curl().multi_remove_handle(static_cast<CURLM*>(m_multi), (*it)->easy);
    finish(it->get(), -1);
}

void NetworkThread::finish(Transfer* transfer, int curlCode)
{
    auto it = std::find_if(m_transfers.begin(), m_transfers.end(), [&](auto& t) { return t.get() == transfer; });
    if (it == m_transfers.end())
        return;
    std::unique_ptr<Transfer> t = std::move(*it);
    m_transfers.erase(it);
    --m_active;

    std::optional<Error> error;
    if (t->file) {
        if (std::fclose(t->file.release()) != 0)
            t->fileFailed = true;
    }
    t->reply.status = t->status();
    if (curlCode < 0)
        error = Error::cancelled();
    else if (t->compressed)
        error = Error(Error::kURLErrorDomain, Error::kBadServerResponse, "服务器的响应经过了压缩。");
    else if (t->cutShort)
        log::warn("network: a web page past its bound kept to its first {} bytes", t->maxBodyBytes);
    else if (t->tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED)
        error = Error(Error::kURLErrorDomain, Error::kBadServerResponse, "服务器的响应超过了大小上限。");
    else if (t->fileFailed)
        error = errorForCurlCode(CURLE_WRITE_ERROR);
    else if (curlCode != CURLE_OK)
        error = errorForCurlCode(static_cast<CURLcode>(curlCode));
    auto operation = t->operation;
    auto reply = std::move(t->reply);
    returnHandle(t->easy);
    t.reset();
    operation->completeTransfer(std::move(reply), std::move(error));
}

} // namespace platform::net
