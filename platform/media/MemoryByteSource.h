#pragma once
// Audio bytes held in memory (the fuzz program, tests). Without a known
// length it behaves like a stream: it cannot seek and its size is unknown.
#include "platform/media/AudioByteSource.h"

#include <string>

namespace platform::media {

class MemoryByteSource final : public AudioByteSource {
public:
    MemoryByteSource(std::string bytes, bool lengthKnown);
    int read(uint8_t* buffer, int size) override;
    bool seekable() const override { return m_lengthKnown; }
    int64_t seek(int64_t position) override;
    int64_t size() const override;

private:
    std::string m_bytes;
    bool m_lengthKnown;
    size_t m_position = 0;
};

} // namespace platform::media
