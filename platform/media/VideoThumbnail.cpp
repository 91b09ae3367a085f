/*
 * Opens the video with a decoder of its own, takes one picture and, when that picture has a
 * rotation, copies it pixel by pixel into an upright frame. An unrotated picture is handed back as
 * decoded, without a copy.
 */
#include "platform/media/VideoThumbnail.h"

#include "platform/media/VideoDecoder.h"

#include <cstring>

namespace platform::media {

VideoFramePtr VideoThumbnail::frameOfVideo(const std::filesystem::path& file, double seconds, int maxWidth, int maxHeight)
{
    VideoDecoder decoder;
    decoder.setMaxFrameSize(maxWidth, maxHeight);
    if (!decoder.open(file))
        return nullptr;
    auto frame = decoder.frameAt(seconds);
    if (!frame)
        return nullptr;
    if (frame->rotation == 0)
        return frame;
    return upright(*frame);
}

VideoFramePtr VideoThumbnail::upright(const VideoFrame& frame)
{
    auto out = std::make_shared<VideoFrame>();
    out->seconds = frame.seconds;
    // The new frame keeps rotation 0, its default, so its width and height already are the size as
    // shown.
    out->width = frame.displayWidth();
    out->height = frame.displayHeight();
    out->stride = out->width * 4;
    out->bgra.resize(static_cast<size_t>(out->stride) * static_cast<size_t>(out->height));
    const int w = frame.width;
    const int h = frame.height;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = frame.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.stride);
        for (int x = 0; x < w; ++x) {
            int tx = x;
            int ty = y;
            // (tx, ty) is where the source pixel (x, y) lands. For a 3 x 2 picture turned by 90
            // the result is 2 x 3: pixel (0, 0) goes to (1, 0), the top right corner, and (2, 1)
            // goes to (0, 2), the bottom left one.
            switch (frame.rotation) {
            case 90: tx = h - 1 - y; ty = x; break;
            case 180: tx = w - 1 - x; ty = h - 1 - y; break;
            case 270: tx = y; ty = w - 1 - x; break;
            default: break;
            }
            std::memcpy(out->bgra.data() + static_cast<size_t>(ty) * static_cast<size_t>(out->stride)
                    + static_cast<size_t>(tx) * 4,
                row + static_cast<size_t>(x) * 4, 4);
        }
    }
    return out;
}

} // namespace platform::media
