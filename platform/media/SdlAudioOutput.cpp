/*
 * Plays a PcmBuffer on an SDL device whose audio thread calls fill() whenever it needs more sound.
 * The controlling thread swaps the buffer under a mutex and pauses or unpauses the device, while
 * volume, power, position and the starved flag cross between the threads as atomics. The position
 * counts frames taken from the buffer, not the silence added after them.
 */
#include "platform/media/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::media {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(int sampleRate, int channels)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec want {};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 2048;
    want.callback = &SdlAudioOutput::fill;
    // The callback keeps this raw pointer. The object lives on the heap, so its address holds when
    // the unique_ptr is moved.
    want.userdata = output.get();
    SDL_AudioSpec have {};
    // The final 0 allows no format changes, so SDL converts if the hardware differs and fill() can
    // rely on the requested layout. The device opens paused, so no callback comes before start().
    output->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->m_channels = channels;
    return output;
}

SdlAudioOutput::~SdlAudioOutput()
{
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::fill(void* self, uint8_t* stream, int length)
{
    auto* out = reinterpret_cast<int16_t*>(stream);
    auto* output = static_cast<SdlAudioOutput*>(self);
    // Bytes to frames: 8192 bytes of stereo are 2048 frames of 4 bytes.
    output->fill(out, static_cast<size_t>(length) / (sizeof(int16_t) * static_cast<size_t>(output->m_channels)));
}

void SdlAudioOutput::fill(int16_t* out, size_t frames)
{
    const auto channels = static_cast<size_t>(m_channels);
    size_t got = 0;
    {
        // Held for the whole read, so start() and stop() cannot replace or release the buffer
        // while it is in use.
        std::lock_guard lock(m_mutex);
        if (m_buffer) {
            got = m_buffer->read(out, frames);
            // A short read counts as starved only while more data may come, not after the end or
            // an abort.
            if (got < frames && !m_buffer->ended() && !m_buffer->aborted())
                m_starved.store(true);
        }
    }
    std::memset(out + got * channels, 0, (frames - got) * channels * sizeof(int16_t));
    float volume = m_volume.load();
    double sum = 0;
    for (size_t i = 0; i < got * channels; ++i) {
        float v = std::clamp(out[i] * volume, -32768.0F, 32767.0F);
        out[i] = static_cast<int16_t>(v);
        sum += static_cast<double>(v) * v;
    }
    // Measured after the volume is applied, so volume 0 reads as -160 dB.
    double rms = got ? std::sqrt(sum / static_cast<double>(got * channels)) / 32768.0 : 0;
    m_power.store(rms <= 1e-8 ? -160.0F : static_cast<float>(20 * std::log10(rms)));
    m_played.fetch_add(static_cast<int64_t>(got));
}

void SdlAudioOutput::start(std::shared_ptr<PcmBuffer> buffer)
{
    {
        std::lock_guard lock(m_mutex);
        m_buffer = std::move(buffer);
    }
    m_played.store(0);
    m_starved.store(false);
    SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudioOutput::pause()
{
    SDL_PauseAudioDevice(m_device, 1);
}

void SdlAudioOutput::resume()
{
    m_starved.store(false);
    SDL_PauseAudioDevice(m_device, 0);
}

void SdlAudioOutput::stop()
{
    SDL_PauseAudioDevice(m_device, 1);
    std::lock_guard lock(m_mutex);
    m_buffer.reset();
}

} // namespace platform::media
