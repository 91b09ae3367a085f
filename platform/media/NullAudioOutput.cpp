/*
 * Plays without a device by turning elapsed run-loop time into a number of frames and reading that
 * many from the buffer. No thread drives it: framesPlayed() does the reading, so position and
 * power advance only when it is called. Time counts from an anchor, a clock time paired with a
 * frame count, which is set anew on start, on resume and when the buffer runs dry.
 */
#include "platform/media/NullAudioOutput.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

namespace {
// How long a manual-clock step may wait for the decoder before the output
// counts as starved.
constexpr double kDecoderWaitSeconds = 10;

float powerOf(const int16_t* samples, size_t count)
{
    if (count == 0)
        return -160;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    // Full scale is 32768: samples all at 16384 give 0.5, about -6 dB. The floor below keeps log10
    // away from zero.
    double rms = std::sqrt(sum / static_cast<double>(count)) / 32768.0;
    return rms <= 1e-8 ? -160.0F : static_cast<float>(20 * std::log10(rms));
}
}

NullAudioOutput::NullAudioOutput(int sampleRate)
    : m_sampleRate(sampleRate)
{
}

void NullAudioOutput::anchor()
{
    m_anchorTime = RunLoop::main().now();
    m_anchorFrames = m_played;
}

void NullAudioOutput::start(std::shared_ptr<PcmBuffer> buffer)
{
    m_buffer = std::move(buffer);
    m_played = 0;
    m_running = true;
    m_starved = false;
    anchor();
}

void NullAudioOutput::pause()
{
    // Takes the frames due so far while m_running is still true; afterwards framesPlayed() just
    // returns the stored count.
    framesPlayed();
    m_running = false;
}

void NullAudioOutput::resume()
{
    m_running = true;
    m_starved = false;
    anchor();
}

void NullAudioOutput::stop()
{
    m_buffer.reset();
    m_running = false;
}

int64_t NullAudioOutput::framesPlayed()
{
    if (!m_running || !m_buffer)
        return m_played;
    // The 1e-6 absorbs rounding: a product of 4409.9999999 still counts as 4410 frames.
    auto want = m_anchorFrames
        + static_cast<int64_t>(std::floor((RunLoop::main().now() - m_anchorTime) * m_sampleRate + 1e-6));
    bool manual = RunLoop::main().clock().isManual();
    const auto channels = static_cast<size_t>(m_buffer->channels());
    while (m_played < want) {
        size_t ask = static_cast<size_t>(std::min<int64_t>(want - m_played, 4096));
        m_scratch.resize(ask * channels);
        size_t got = m_buffer->read(m_scratch.data(), ask);
        if (got > 0)
            m_power = powerOf(m_scratch.data(), got * channels);
        m_played += static_cast<int64_t>(got);
        if (got == ask)
            continue;
        if (m_buffer->ended() || m_buffer->aborted())
            break;
        // The wait also ends well on an end mark or an abort; the next pass then reads what is
        // left and leaves through the check above.
        if (manual && m_buffer->waitForFrames(ask - got, kDecoderWaitSeconds))
            continue;
        // Dry: time spent waiting for data is not played time.
        m_starved = true;
        anchor();
        break;
    }
    return m_played;
}

} // namespace platform::media
