#pragma once
// Decodes the pictures of a local video file with FFmpeg into BGRA frames:
// bounded probing, only the first video stream, sizes up to 4096 x 4096.
// The clockwise rotation the stream's display matrix asks for is read;
// one other than a quarter turn is ignored (0). One thread at a time.
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::media {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False when the file cannot be read or holds no decodable video.
    bool open(const std::filesystem::path& file);
    // The next picture; nullptr at the end of the data or on a failure.
    VideoFramePtr next();
    // Skips pictures shown before `seconds` and gives the first at or after
    // it (the last one when the stream ends earlier); nullptr when none.
    VideoFramePtr frameAt(double seconds);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int rotation() const { return m_rotation; }
    // Seconds the container announces; 0 when it does not say.
    double durationSeconds() const { return m_duration; }
    double frameRate() const { return m_frameRate; }
    bool failed() const { return m_failed; }
    const std::string& failure() const { return m_failure; }
    int64_t framesDecoded() const { return m_framesOut; }

    // Reads the rotation of a display matrix (9 int32 values); 0 unless it
    // is a quarter turn.
    static int rotationOfMatrix(const int32_t* matrix);

private:
    struct Av;
    bool fail(std::string why);
    VideoFramePtr convert();
    std::unique_ptr<Av> m_av;
    int m_width = 0;
    int m_height = 0;
    int m_rotation = 0;
    double m_duration = 0;
    double m_frameRate = 0;
    bool m_failed = false;
    bool m_eof = false;
    bool m_flushed = false;
    std::string m_failure;
    int64_t m_framesOut = 0;
};

} // namespace platform::media
