#pragma once
// The output without a sound device: it takes frames at the sample rate as
// the main run loop's clock moves, so a manual clock gives exact positions.
// On a manual clock it waits (real time, bounded) for the decoder to catch up
// with the time asked for, so a test never races the decoding thread; on the
// system clock a decoder that falls behind starves it, as a device would.
#include "platform/media/AudioOutput.h"

#include <vector>

namespace platform::media {

class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(int sampleRate);
    void start(std::shared_ptr<PcmBuffer> buffer) override;
    void pause() override;
    void resume() override;
    void stop() override;
    int64_t framesPlayed() override;
    bool starved() const override { return m_starved; }
    void setVolume(float) override {}
    float averagePowerInDecibels() const override { return m_power; }
    bool isNull() const override { return true; }

private:
    void anchor();

    const int m_sampleRate;
    std::shared_ptr<PcmBuffer> m_buffer;
    bool m_running = false;
    bool m_starved = false;
    double m_anchorTime = 0;
    int64_t m_anchorFrames = 0;
    int64_t m_played = 0;
    float m_power = -160;
    std::vector<int16_t> m_scratch;
};

} // namespace platform::media
