#pragma once
// Decodes the audio of one source with FFmpeg: probing (bounded, only the
// audio containers and codecs the app plays, no address or file opened by
// the library), decoding, the equaliser bands (libavfilter's equalizer, one
// octave wide each, 0 dB until changed) and resampling to interleaved
// 16-bit stereo at 44.1 kHz. One thread at a time.
#include "platform/media/AudioByteSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class AudioDecoder {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Frames (interleaved, kChannels each) of one decoded piece; nullptr
    // with a count when decoding only (no conversion). False stops decoding.
    using Sink = std::function<bool(const int16_t* frames, size_t count)>;

    struct Options {
        std::vector<double> bandFrequencies;
        // Decode without equaliser, resampling or conversion (benchmarks).
        bool decodeOnly = false;
    };

    AudioDecoder(AudioByteSource& source, Options options);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Probes the source; false when it holds no audio the app plays.
    bool open();
    // Seconds the container announces; 0 when it does not say.
    double durationSeconds() const;
    // Decodes the next piece into the sink; false at the end of the data,
    // on a failure (failed()) or when the sink said stop.
    bool decodeNext(const Sink& sink);
    // Decoding failed, or the data ended without a single decoded frame.
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }
    int64_t framesDecoded() const { return m_framesOut; }

    // Gain of one band in dB; applied from the next piece on.
    void setGain(size_t band, double decibels);
    // The filter chain as built (empty before the first piece).
    const std::string& filterDescription() const { return m_filterDescription; }

private:
    struct Av;
    bool fail(std::string why);
    bool buildFilters();
    bool drainFilters(const Sink& sink);
    bool deliverFrame(const Sink& sink);

    AudioByteSource& m_source;
    Options m_options;
    std::unique_ptr<Av> m_av;
    std::vector<double> m_gains;
    std::vector<bool> m_gainChanged;
    std::string m_filterDescription;
    std::string m_failure;
    bool m_failed = false;
    bool m_eof = false;
    bool m_flushed = false;
    int64_t m_framesOut = 0;
};

} // namespace platform::media
