#pragma once
// The media back end's audio decoder behind platform::media::AudioDecoder:
// probing (bounded, only the audio containers and codecs the app plays, no
// address or file opened by the library), decoding, resampling to 44.1 kHz,
// the equaliser bands (one octave wide each, 0 dB until changed) and
// interleaved 16-bit stereo out. One thread at a time.
#include "platform/media/AudioByteSource.h"
#include "platform/media/AudioDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::media::ffmpeg {

class AudioDecoder final : public platform::media::AudioDecoder::Engine {
public:
    static constexpr int kSampleRate = platform::media::AudioDecoder::kSampleRate;
    static constexpr int kChannels = platform::media::AudioDecoder::kChannels;
    using Sink = platform::media::AudioDecoder::Sink;
    using Options = platform::media::AudioDecoder::Options;

    AudioDecoder(AudioByteSource& source, Options options);
    ~AudioDecoder() override;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    bool open() override;
    double durationSeconds() const override;
    bool decodeNext(const Sink& sink) override;
    bool failed() const override { return m_failed; }
    const std::string& failure() const override { return m_failure; }
    int64_t framesDecoded() const override { return m_framesOut; }
    void setGain(size_t band, double decibels) override;
    const std::string& filterDescription() const override { return m_filterDescription; }

private:
    struct Av;
    bool fail(std::string why);
    bool buildChain();
    bool runChain(const Sink& sink);
    bool deliverFrame(const Sink& sink);

    AudioByteSource& m_source;
    Options m_options;
    std::unique_ptr<Av> m_av;
    std::vector<double> m_gains;
    std::string m_filterDescription;
    std::string m_failure;
    bool m_failed = false;
    bool m_eof = false;
    bool m_flushed = false;
    bool m_flushing = false;
    int64_t m_framesOut = 0;
};

} // namespace platform::media::ffmpeg
