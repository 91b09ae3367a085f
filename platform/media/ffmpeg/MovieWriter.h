#pragma once
// The media back end's MP4 writer behind platform::media::MovieWriter:
// H.264 pictures (libx264) from BGRA frames at a fixed frame rate and
// average bit rate, AAC sound from mono samples at 44.1 kHz. One thread at
// a time.
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::media::ffmpeg {

class MovieWriter final : public platform::media::MovieWriter::Engine {
public:
    static constexpr int kSampleRate = platform::media::MovieWriter::kSampleRate;
    using Options = platform::media::MovieWriter::Options;

    MovieWriter();
    ~MovieWriter() override;
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    bool open(const std::filesystem::path& file, const Options& options) override;
    bool writeVideo(const VideoFrame& frame) override;
    bool writeAudio(const float* samples, size_t count) override;
    bool finish() override;
    int64_t framesWritten() const override { return m_frames; }
    const std::string& failure() const override { return m_failure; }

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

} // namespace platform::media::ffmpeg
