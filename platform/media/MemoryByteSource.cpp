/*
 * Serves an owned string as audio bytes: read() copies from a cursor that seek() can move when the
 * length is known.
 */
#include "platform/media/MemoryByteSource.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

MemoryByteSource::MemoryByteSource(std::string bytes, bool lengthKnown)
    : m_bytes(std::move(bytes))
    , m_lengthKnown(lengthKnown)
{
}

int MemoryByteSource::read(uint8_t* buffer, int size)
{
    // A negative size counts as 0, and at the end nothing remains, so both return 0. m_position
    // never passes the size, which keeps the subtraction from wrapping.
    size_t n = std::min(static_cast<size_t>(std::max(size, 0)), m_bytes.size() - m_position);
    if (n > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return static_cast<int>(n);
}

int64_t MemoryByteSource::seek(int64_t position)
{
    if (!m_lengthKnown || position < 0 || static_cast<size_t>(position) > m_bytes.size())
        return -1;
    m_position = static_cast<size_t>(position);
    return position;
}

int64_t MemoryByteSource::size() const
{
    return m_lengthKnown ? static_cast<int64_t>(m_bytes.size()) : -1;
}

} // namespace platform::media
