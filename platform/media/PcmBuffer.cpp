/*
 * Passes audio frames between threads through a fixed array used as a ring. Writing copies in
 * pieces as room appears, reading takes what is there and returns at once, and waitForFrames()
 * blocks until enough is buffered. One mutex guards positions and flags. One condition variable
 * serves those waiting for room and those waiting for data, so changes are announced with
 * notify_all.
 */
#include "platform/media/PcmBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform::media {

// At least one frame of capacity, because positions are taken modulo m_capacity. The array is
// sized from m_capacity, which must stay declared before it.
PcmBuffer::PcmBuffer(size_t capacityFrames, int channels)
    : m_capacity(std::max<size_t>(capacityFrames, 1))
    , m_channels(channels)
    , m_samples(m_capacity * static_cast<size_t>(channels))
{
}

bool PcmBuffer::write(const int16_t* frames, size_t count)
{
    const auto ch = static_cast<size_t>(m_channels);
    while (count > 0) {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_aborted || m_count < m_capacity; });
        if (m_aborted)
            return false;
        size_t writeFrame = (m_readFrame + m_count) % m_capacity;
        // The last term stops the copy at the end of the array. With capacity 10, read position 7
        // and 2 frames buffered, writing 5 puts 1 frame at index 9, and the next pass puts 4 at
        // index 0.
        size_t n = std::min({ count, m_capacity - m_count, m_capacity - writeFrame });
        std::memcpy(&m_samples[writeFrame * ch], frames, n * ch * sizeof(int16_t));
        m_count += n;
        m_written += static_cast<int64_t>(n);
        frames += n * ch;
        count -= n;
        lock.unlock();
        m_cv.notify_all();
    }
    return true;
}

void PcmBuffer::markEnd()
{
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_cv.notify_all();
}

size_t PcmBuffer::read(int16_t* out, size_t count)
{
    const auto ch = static_cast<size_t>(m_channels);
    size_t taken = 0;
    {
        std::lock_guard lock(m_mutex);
        while (taken < count && m_count > 0) {
            size_t n = std::min({ count - taken, m_count, m_capacity - m_readFrame });
            if (out)
                std::memcpy(out + taken * ch, &m_samples[m_readFrame * ch], n * ch * sizeof(int16_t));
            m_readFrame = (m_readFrame + n) % m_capacity;
            m_count -= n;
            taken += n;
        }
    }
    if (taken > 0)
        m_cv.notify_all();
    return taken;
}

bool PcmBuffer::waitForFrames(size_t count, double timeoutSeconds)
{
    std::unique_lock lock(m_mutex);
    // Capped at the capacity, since the writer stops when the ring is full and a larger request
    // could never be met.
    return m_cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
        [&] { return m_aborted || m_ended || m_count >= std::min(count, m_capacity); });
}

size_t PcmBuffer::availableFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

bool PcmBuffer::ended() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

int64_t PcmBuffer::framesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

void PcmBuffer::abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    m_cv.notify_all();
}

bool PcmBuffer::aborted() const
{
    std::lock_guard lock(m_mutex);
    return m_aborted;
}

} // namespace platform::media
