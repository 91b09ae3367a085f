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
// spool files an earlier run left. The transfer keeps no more than
// kReadAheadBytes ahead of what the decoder has read: it pauses there and
// goes on as playback takes bytes, so a stream costs the network and the
// disk what is played, not what the connection can bring.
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
    // The most the spool runs ahead of the decoder.
    static constexpr int64_t kReadAheadBytes = 8 * 1024 * 1024;

    // Starts the transfer at once; a URL that is not a web address fails.
    HttpStreamByteSource(const std::string& url, const std::filesystem::path& spoolFolder);
    ~HttpStreamByteSource() override;

    // Removes the spool files in `folder` (what the first source of a run
    // does before it makes its own).
    static void sweepSpoolFolder(const std::filesystem::path& folder);

    int read(uint8_t* buffer, int size) override;
    int64_t size() const override;
    void abort() override;
    // Whether the transfer is paused now, the spool full ahead of the reader.
    bool waitsForReader() const;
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
