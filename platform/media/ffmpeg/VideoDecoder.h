#pragma once
// The media back end's video decoder behind platform::media::VideoDecoder:
// pictures of a local video file as BGRA frames, bounded probing, only the
// first video stream, sizes up to 4096 x 4096, the display matrix's quarter
// turns. One thread at a time.
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::media::ffmpeg {

class VideoDecoder final : public platform::media::VideoDecoder::Engine {
public:
    VideoDecoder();
    ~VideoDecoder() override;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool open(const std::filesystem::path& file) override;
    void setMaxFrameSize(int width, int height) override;
    VideoFramePtr next() override;
    VideoFramePtr frameAt(double seconds) override;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    int rotation() const override { return m_rotation; }
    double durationSeconds() const override { return m_duration; }
    double frameRate() const override { return m_frameRate; }
    bool failed() const override { return m_failed; }
    const std::string& failure() const override { return m_failure; }
    int64_t framesDecoded() const override { return m_framesOut; }

    static int rotationOfMatrix(const int32_t* matrix);

private:
    struct Av;
    bool fail(std::string why);
    VideoFramePtr convert();
    std::unique_ptr<Av> m_av;
    int m_width = 0;
    int m_height = 0;
    int m_maxWidth = 0; // as shown; 0: no limit
    int m_maxHeight = 0;
    int m_rotation = 0;
    double m_duration = 0;
    double m_frameRate = 0;
    bool m_failed = false;
    bool m_eof = false;
    bool m_flushed = false;
    std::string m_failure;
    int64_t m_framesOut = 0;
};

} // namespace platform::media::ffmpeg
