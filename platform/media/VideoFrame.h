#pragma once
// One decoded picture of a video: BGRA pixels (premultiplied, opaque), the
// stream's size before rotation, and when it is shown.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::media {

struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per row
    std::vector<uint8_t> bgra;
    double seconds = 0; // presentation time from the stream's start
    // Clockwise quarter turns to apply when showing it: 0, 90, 180 or 270.
    int rotation = 0;

    // The size as shown, the rotation applied.
    int displayWidth() const { return rotation == 90 || rotation == 270 ? height : width; }
    int displayHeight() const { return rotation == 90 || rotation == 270 ? width : height; }
};
using VideoFramePtr = std::shared_ptr<const VideoFrame>;

} // namespace platform::media
