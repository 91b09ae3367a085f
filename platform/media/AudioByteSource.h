#pragma once
// Where the audio player's decoder reads its bytes: a file, a stream fetched
// over HTTP, or bytes in memory. The decoder is handed the bytes through its
// own reader, so the decoding library never opens a file or an address.
#include <cstdint>
#include <string>

namespace platform::media {

class AudioByteSource {
public:
    virtual ~AudioByteSource() = default;
    // Bytes copied into `buffer`; 0 at the end of the data; -1 on failure
    // (failure() says why). May wait for data (a stream).
    virtual int read(uint8_t* buffer, int size) = 0;
    // Only sources whose whole data is at hand can seek.
    virtual bool seekable() const { return false; }
    // Absolute position; the new position or -1.
    virtual int64_t seek(int64_t /*position*/) { return -1; }
    // Length in bytes; -1 while not known.
    virtual int64_t size() const { return -1; }
    // Any thread: a waiting read() returns -1 soon after.
    virtual void abort() {}
    virtual bool aborted() const { return false; }
    const std::string& failure() const { return m_failure; }

protected:
    std::string m_failure;
};

} // namespace platform::media
