#pragma once
// Decodes the audio of one source with FFmpeg (in the media back end, loaded
// on first use: see MediaBackend): probing (bounded, only the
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

    // What the media back end implements.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual bool open() = 0;
        virtual double durationSeconds() const = 0;
        virtual bool decodeNext(const Sink& sink) = 0;
        virtual bool failed() const = 0;
        virtual const std::string& failure() const = 0;
        virtual int64_t framesDecoded() const = 0;
        virtual void setGain(size_t band, double decibels) = 0;
        virtual const std::string& filterDescription() const = 0;
    };

    AudioDecoder(AudioByteSource& source, Options options);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Probes the source; false when it holds no audio the app plays (or
    // the back end cannot be loaded).
    bool open();
    // Seconds the container announces; 0 when it does not say.
    double durationSeconds() const;
    // Decodes the next piece into the sink; false at the end of the data,
    // on a failure (failed()) or when the sink said stop.
    bool decodeNext(const Sink& sink);
    // Decoding failed, or the data ended without a single decoded frame.
    bool failed() const;
    const std::string& failure() const;
    int64_t framesDecoded() const;

    // Gain of one band in dB; applied from the next piece on.
    void setGain(size_t band, double decibels);
    // The equaliser's bands as built (EqualizerCascade::describe), empty
    // before the first piece.
    const std::string& filterDescription() const;

private:
    std::unique_ptr<Engine> m_engine;
    std::string m_failure;
};

} // namespace platform::media
