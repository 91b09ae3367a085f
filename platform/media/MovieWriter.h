#pragma once
// Writes an MP4 movie (in the media back end, loaded on first use: see
// MediaBackend): H.264 pictures (libavcodec's libx264 encoder) from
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

    // What the media back end implements.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual bool open(const std::filesystem::path& file, const Options& options) = 0;
        virtual bool writeVideo(const VideoFrame& frame) = 0;
        virtual bool writeAudio(const float* samples, size_t count) = 0;
        virtual bool finish() = 0;
        virtual int64_t framesWritten() const = 0;
        virtual const std::string& failure() const = 0;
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
    int64_t framesWritten() const { return m_engine ? m_engine->framesWritten() : 0; }
    const std::string& failure() const { return m_engine ? m_engine->failure() : m_failure; }

private:
    std::unique_ptr<Engine> m_engine;
    std::string m_failure;
};

} // namespace platform::media
