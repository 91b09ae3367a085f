// The video decoder of the movie player and of video stills, on any bytes
// as a video file.
//
// Holds: every input is refused (a failed status) or decoded to its end
// within a bounded number of pictures, each of the size the stream
// announced; a still is there or not, always upright; a display matrix
// turns by a quarter turn or not at all.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Folders.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoThumbnail.h"

#include <cstring>
#include <fstream>
#include <string>

using namespace platform::media;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(fuzzsupport::bytes(data, size));
    auto file = platform::Folders::root() / "fuzz-video.mp4";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    VideoDecoder decoder;
    if (!decoder.open(file)) {
        FUZZ_CHECK(decoder.failed());
    } else {
        FUZZ_CHECK(decoder.width() > 0 && decoder.height() > 0 && decoder.width() <= 4096 && decoder.height() <= 4096);
        FUZZ_CHECK(decoder.rotation() % 90 == 0 && decoder.rotation() >= 0 && decoder.rotation() < 360);
        int64_t frames = 0;
        while (auto frame = decoder.next()) {
            FUZZ_CHECK(frame->width == decoder.width() && frame->height == decoder.height());
            FUZZ_CHECK(frame->bgra.size() == static_cast<size_t>(frame->stride) * static_cast<size_t>(frame->height));
            ++frames;
            // A picture takes at least a few bits: a loop that never ends breaks this.
            FUZZ_CHECK(frames <= 64 * static_cast<int64_t>(size) + 1000);
        }
        FUZZ_CHECK(frames == decoder.framesDecoded());
        FUZZ_CHECK(!decoder.next());
    }
    if (auto still = VideoThumbnail::frameOfVideo(file)) {
        FUZZ_CHECK(still->rotation == 0);
        FUZZ_CHECK(still->bgra.size() == static_cast<size_t>(still->stride) * static_cast<size_t>(still->height));
    }
    if (size >= 9 * sizeof(int32_t)) {
        int32_t matrix[9];
        std::memcpy(matrix, data, sizeof matrix);
        int turn = VideoDecoder::rotationOfMatrix(matrix);
        FUZZ_CHECK(turn == 0 || turn == 90 || turn == 180 || turn == 270);
    }
    return 0;
}
