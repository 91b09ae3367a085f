#pragma once
// Audio bytes of a stream fetched over HTTP. The platform's HTTP client
// (libcurl) writes the reply body into a spool file of the caches folder
// while the decoder reads it behind the transfer, waiting when it has caught
// up; the file is deleted when the source goes. Only http and https
// addresses are fetched (redirects included, by the HTTP client).
//
// The spool is a file rather than memory because the HTTP client hands a
// body over either whole or as a file; memory stays bounded either way.
// A spool holds at most kMaxSpoolBytes (past it the stream fails), the
// reply must come uncompressed, and the first source of a run removes the
// spool files an earlier run left. (The transfer is not yet slowed to the
// pace of playback: it runs at network speed up to that limit.)
#include "platform/media/AudioByteSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace platform::net {
class HttpClient;
class HttpOperation;
}

namespace platform::media {

class HttpStreamByteSource final : public AudioByteSource {
public:
    // The most a song's spool may hold.
    static constexpr int64_t kMaxSpoolBytes = 64 * 1024 * 1024;

    // Starts the transfer at once; a URL that is not a web address fails.
    HttpStreamByteSource(const std::string& url, const std::filesystem::path& spoolFolder);
    ~HttpStreamByteSource() override;

    // Removes the spool files in `folder` (what the first source of a run
    // does before it makes its own).
    static void sweepSpoolFolder(const std::filesystem::path& folder);

    int read(uint8_t* buffer, int size) override;
    int64_t size() const override;
    void abort() override;
    bool aborted() const override { return m_aborted.load(); }

private:
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    bool waitABit();

    std::unique_ptr<platform::net::HttpClient> m_client;
    std::shared_ptr<platform::net::HttpOperation> m_operation;
    std::filesystem::path m_spool;
    std::unique_ptr<FILE, Closer> m_file;
    int64_t m_position = 0;
    std::atomic<bool> m_aborted { false };
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

} // namespace platform::media
