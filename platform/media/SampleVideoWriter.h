#pragma once
// Writes generated clips: the moving "testsrc2" pattern with a tone, as
// H.264/AAC MP4 files. The sample videos of the service stand-in and the
// clips of tests and benchmarks are made by it.
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <string>

namespace platform::media {

class SampleVideoWriter {
public:
    struct Clip {
        int width = 320;
        int height = 240;
        double seconds = 2;
        int framesPerSecond = 15;
        int rotation = 0; // display-matrix tag, clockwise
        bool audio = true;
    };
    // False (and `error` says why) when the file could not be written.
    static bool write(const std::filesystem::path& file, const Clip& clip, std::string* error = nullptr);
    // A clip kept in `folder` under a name made of its settings, written on
    // first use (tests share their clips this way); empty when it failed.
    static std::filesystem::path cachedClip(const std::filesystem::path& folder, const Clip& clip);
    // The video's still at 0.1 s, turned upright, as a JPEG file.
    static bool writeStill(const std::filesystem::path& video, const std::filesystem::path& jpeg,
        std::string* error = nullptr);
};

} // namespace platform::media
