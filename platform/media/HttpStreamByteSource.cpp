#include "platform/media/HttpStreamByteSource.h"

#include "platform/foundation/Url.h"
#include "platform/foundation/Uuid.h"
#include "platform/net/HttpClient.h"

#include <chrono>
#include <mutex>

namespace platform::media {

namespace {
// The longest silence of a stream before it counts as broken.
constexpr double kStallSeconds = 30;

// Spool files of an earlier run (ended before its sources could delete
// them): none of them is read again. Swept once a run, before its first
// spool is made.
void sweepEarlierSpools(const std::filesystem::path& folder)
{
    static std::once_flag once;
    std::call_once(once, [&folder] { HttpStreamByteSource::sweepSpoolFolder(folder); });
}
} // namespace

void HttpStreamByteSource::sweepSpoolFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".part") {
            std::error_code removeError;
            std::filesystem::remove(it->path(), removeError);
        }
}

HttpStreamByteSource::HttpStreamByteSource(const std::string& url, const std::filesystem::path& spoolFolder)
{
    if (!Url(url).isWebAddress()) {
        m_failure = "not a web address";
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(spoolFolder, ec);
    sweepEarlierSpools(spoolFolder);
    m_spool = spoolFolder / (makeUuid() + ".part");
    m_client = std::make_unique<net::HttpClient>("");
    m_client->setResponseSerializer(net::HttpResponseSerializer(net::HttpResponseSerializer::Kind::Data));
    auto request = net::HttpRequest::get(url);
    request.timeoutInterval = kStallSeconds;
    // No more than a song can be, and the bytes as they are: a compressed
    // reply could inflate to the whole spool limit from a few megabytes.
    request.maxBodyBytes = kMaxSpoolBytes;
    request.plainEncodingOnly = true;
    m_operation = m_client->operationWithRequest(std::move(request), nullptr, nullptr);
    m_operation->setOutputFile(m_spool);
    m_operation->setReadAhead(kReadAheadBytes);
    m_client->enqueue(m_operation);
}

HttpStreamByteSource::~HttpStreamByteSource()
{
    if (m_operation)
        m_operation->cancel();
    m_client.reset();
    m_file.reset();
    if (!m_spool.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_spool, ec);
    }
}

bool HttpStreamByteSource::waitABit()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return m_aborted.load(); });
    return !m_aborted.load();
}

int HttpStreamByteSource::read(uint8_t* buffer, int size)
{
    if (!m_operation)
        return -1;
    for (;;) {
        if (m_aborted.load())
            return -1;
        // Read what was finished before looking at the file, so that bytes
        // written just before the end are not missed.
        bool finished = m_operation->isFinished();
        if (!m_file) {
            FILE* f = std::fopen(m_spool.c_str(), "rb");
            if (f)
                m_file.reset(f);
        }
        if (m_file) {
            std::clearerr(m_file.get());
            size_t n = std::fread(buffer, 1, static_cast<size_t>(size), m_file.get());
            if (n > 0) {
                m_position += static_cast<int64_t>(n);
                m_operation->setReaderPosition(m_position);
                return static_cast<int>(n);
            }
        }
        if (finished) {
            if (auto error = m_operation->error()) {
                m_failure = error->localizedDescription();
                return -1;
            }
            return 0;
        }
        if (!waitABit())
            return -1;
    }
}

int64_t HttpStreamByteSource::size() const
{
    if (m_operation && m_operation->isFinished() && !m_operation->error()) {
        std::error_code ec;
        auto n = std::filesystem::file_size(m_spool, ec);
        return ec ? -1 : static_cast<int64_t>(n);
    }
    return -1;
}

bool HttpStreamByteSource::waitsForReader() const
{
    return m_operation && m_operation->isWaitingForReader();
}

void HttpStreamByteSource::abort()
{
    m_aborted.store(true);
    m_cv.notify_all();
    if (m_operation)
        m_operation->cancel();
}

} // namespace platform::media
