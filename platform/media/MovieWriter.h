#pragma once
// Writes an MP4 movie: H.264 pictures (libavcodec's libx264 encoder) from
// BGRA frames at a fixed frame rate and average bit rate, and AAC sound
// from mono samples at 44.1 kHz. The recordings of the camera stand-in and
// the generated clips of samples, tests and benchmarks are made by it.
// One thread at a time.
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class MovieWriter {
public:
    static constexpr int kSampleRate = 44100;

    struct Options {
        int width = 320;
        int height = 240;
        int framesPerSecond = 15;
        int64_t bitRate = 500000; // average, bits per second
        bool audio = true;
        // Clockwise quarter turns a player should apply (display matrix).
        int rotation = 0;
    };

    MovieWriter();
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // False (failure() says why) when the file cannot be made.
    bool open(const std::filesystem::path& file, const Options& options);
    // The next picture; it must have the options' size.
    bool writeVideo(const VideoFrame& frame);
    // Mono samples in -1..1; any count, kept until an AAC frame is full.
    bool writeAudio(const float* samples, size_t count);
    // Flushes the encoders and finishes the file.
    bool finish();
    int64_t framesWritten() const { return m_frames; }
    const std::string& failure() const { return m_failure; }

private:
    struct Av;
    bool fail(std::string why);
    bool encodeAudioFrame(size_t count);
    std::unique_ptr<Av> m_av;
    Options m_options;
    std::vector<float> m_pending;
    int64_t m_frames = 0;
    int64_t m_samples = 0;
    std::string m_failure;
    bool m_open = false;
};

} // namespace platform::media
