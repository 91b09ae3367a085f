#pragma once
// A bounded ring of decoded audio: interleaved signed 16-bit frames written
// by a decoding thread and read by an output. The writer waits while the
// ring is full; the reader never waits unless it asks to. Either side can
// abort, which wakes every waiter.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform::media {

class PcmBuffer {
public:
    PcmBuffer(size_t capacityFrames, int channels);

    int channels() const { return m_channels; }
    size_t capacityFrames() const { return m_capacity; }

    // Writer: copies every frame, waiting for room; false once aborted.
    bool write(const int16_t* frames, size_t count);
    // Writer: no more frames will come.
    void markEnd();

    // Reader: copies up to `count` frames (nullptr: drops them); returns how
    // many were taken.
    size_t read(int16_t* out, size_t count);
    // Reader: waits (real time) until `count` frames are buffered, the end is
    // marked or the buffer is aborted; false when the time ran out.
    bool waitForFrames(size_t count, double timeoutSeconds);

    size_t availableFrames() const;
    bool ended() const;
    // Frames ever written (the decoded length once ended).
    int64_t framesWritten() const;
    void abort();
    bool aborted() const;

private:
    const size_t m_capacity;
    const int m_channels;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<int16_t> m_samples;
    size_t m_readFrame = 0; // index of the oldest frame
    size_t m_count = 0;     // frames buffered
    int64_t m_written = 0;
    bool m_ended = false;
    bool m_aborted = false;
};

} // namespace platform::media
