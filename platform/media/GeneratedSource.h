#pragma once
// Endless generated media from a libavfilter source: a moving picture
// ("testsrc2", "smptebars", ...) as BGRA frames of a given size and rate,
// or a sine tone as mono samples at 44.1 kHz. The camera stand-in and the
// clip writer draw from it. One thread at a time. The generators live in
// the media back end, loaded on first use (see MediaBackend).
#include "platform/media/VideoFrame.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class GeneratedSource {
public:
    // What the media back end implements.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual VideoFramePtr nextFrame() = 0;
        virtual bool nextSamples(std::vector<float>& out) = 0;
    };

    // `pattern` is the name of a libavfilter video source taking size and
    // rate; nullptr when the graph cannot be built.
    static std::unique_ptr<GeneratedSource> pictures(const std::string& pattern, int width, int height,
        int framesPerSecond);
    static std::unique_ptr<GeneratedSource> tone(double frequency);
    ~GeneratedSource();
    GeneratedSource(const GeneratedSource&) = delete;
    GeneratedSource& operator=(const GeneratedSource&) = delete;

    // The next picture (seconds counted from the first); nullptr on failure.
    VideoFramePtr nextFrame();
    // Appends the next block of samples; false on failure.
    bool nextSamples(std::vector<float>& out);

private:
    explicit GeneratedSource(std::unique_ptr<Engine> engine);
    std::unique_ptr<Engine> m_engine;
};

} // namespace platform::media
