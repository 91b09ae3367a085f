#pragma once
// The sound device through SDL2 audio: SDL's audio thread pulls frames from
// the buffer, silence when none are there. Made only when a device opens.
#include "platform/media/AudioOutput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace platform::media {

class SdlAudioOutput final : public AudioOutput {
public:
    // nullptr when SDL has no audio device to open.
    static std::unique_ptr<SdlAudioOutput> open(int sampleRate, int channels);
    ~SdlAudioOutput() override;

    void start(std::shared_ptr<PcmBuffer> buffer) override;
    void pause() override;
    void resume() override;
    void stop() override;
    int64_t framesPlayed() override { return m_played.load(); }
    bool starved() const override { return m_starved.load(); }
    void setVolume(float volume) override { m_volume.store(volume); }
    float averagePowerInDecibels() const override { return m_power.load(); }
    bool isNull() const override { return false; }

private:
    SdlAudioOutput() = default;
    static void fill(void* self, uint8_t* stream, int length);
    void fill(int16_t* out, size_t frames);

    uint32_t m_device = 0;
    int m_channels = 2;
    std::mutex m_mutex; // guards m_buffer against the audio thread
    std::shared_ptr<PcmBuffer> m_buffer;
    std::atomic<int64_t> m_played { 0 };
    std::atomic<bool> m_starved { false };
    std::atomic<float> m_volume { 1.0F };
    std::atomic<float> m_power { -160.0F };
};

} // namespace platform::media
