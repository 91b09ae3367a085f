#pragma once
// A still of a video file: the picture shown at 0.1 s (the last one of a
// shorter video), turned as the stream's display matrix asks, so that its
// size is the size the video is shown at, scaled down by the decoder to fit
// a largest size when one is given (a huge stream never costs its whole
// size in pixels).
#include "platform/media/VideoFrame.h"

#include <filesystem>

namespace platform::media {

class VideoThumbnail {
public:
    static constexpr double kSeconds = 0.1;
    // nullptr when the file holds no decodable picture. The still fits
    // `maxWidth` x `maxHeight` pixels as shown, its shape kept (0 x 0: the
    // stream's size).
    static VideoFramePtr frameOfVideo(const std::filesystem::path& file, double seconds = kSeconds,
        int maxWidth = 0, int maxHeight = 0);
    // The frame's pixels turned by its rotation (rotation 0 afterwards).
    static VideoFramePtr upright(const VideoFrame& frame);
};

} // namespace platform::media
