#pragma once
// Decodes the pictures of a local video file with FFmpeg (in the media back
// end, loaded on first use: see MediaBackend) into BGRA frames: bounded
// probing, only the first video stream, sizes up to 4096 x 4096.
// The clockwise rotation the stream's display matrix asks for is read;
// one other than a quarter turn is ignored (0). One thread at a time.
#include "platform/media/VideoFrame.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::media {

class VideoDecoder {
public:
    // What the media back end implements.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual bool open(const std::filesystem::path& file) = 0;
        // Frames come no larger than this (see setMaxFrameSize; the front
        // hands over both above 0, or 0 x 0).
        virtual void setMaxFrameSize(int width, int height) = 0;
        virtual VideoFramePtr next() = 0;
        virtual VideoFramePtr frameAt(double seconds) = 0;
        virtual int width() const = 0;
        virtual int height() const = 0;
        virtual int rotation() const = 0;
        virtual double durationSeconds() const = 0;
        virtual double frameRate() const = 0;
        virtual bool failed() const = 0;
        virtual const std::string& failure() const = 0;
        virtual int64_t framesDecoded() const = 0;
    };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False when the file cannot be read or holds no decodable video (or
    // the back end cannot be loaded).
    bool open(const std::filesystem::path& file);
    // Pictures larger than `width` x `height` as shown (the rotation
    // applied) come scaled down to fit, their shape kept; smaller ones as
    // they are. 0 x 0: the stream's size. Set before open().
    void setMaxFrameSize(int width, int height);
    // The next picture; nullptr at the end of the data or on a failure.
    VideoFramePtr next();
    // Skips pictures shown before `seconds` and gives the first at or after
    // it (the last one when the stream ends earlier); nullptr when none.
    VideoFramePtr frameAt(double seconds);

    int width() const { return m_engine ? m_engine->width() : 0; }
    int height() const { return m_engine ? m_engine->height() : 0; }
    int rotation() const { return m_engine ? m_engine->rotation() : 0; }
    // Seconds the container announces; 0 when it does not say.
    double durationSeconds() const { return m_engine ? m_engine->durationSeconds() : 0; }
    double frameRate() const { return m_engine ? m_engine->frameRate() : 0; }
    bool failed() const { return m_engine ? m_engine->failed() : !m_failure.empty(); }
    const std::string& failure() const { return m_engine ? m_engine->failure() : m_failure; }
    int64_t framesDecoded() const { return m_engine ? m_engine->framesDecoded() : 0; }

    // Reads the rotation of a display matrix (9 int32 values); 0 unless it
    // is a quarter turn.
    static int rotationOfMatrix(const int32_t* matrix);

private:
    std::unique_ptr<Engine> m_engine;
    std::string m_failure;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
};

} // namespace platform::media
