#pragma once
// The media back end's generators behind platform::media::GeneratedSource:
// a libavfilter video source ("testsrc2", "smptebars", ...) as BGRA frames
// of a given size and rate, or a sine tone as mono samples at 44.1 kHz.
// One thread at a time.
#include "platform/media/GeneratedSource.h"
#include "platform/media/VideoFrame.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::media::ffmpeg {

class GeneratedSource final : public platform::media::GeneratedSource::Engine {
public:
    // nullptr when the graph cannot be built.
    static std::unique_ptr<GeneratedSource> pictures(const std::string& pattern, int width, int height,
        int framesPerSecond);
    static std::unique_ptr<GeneratedSource> tone(double frequency);
    ~GeneratedSource() override;
    GeneratedSource(const GeneratedSource&) = delete;
    GeneratedSource& operator=(const GeneratedSource&) = delete;

    VideoFramePtr nextFrame() override;
    bool nextSamples(std::vector<float>& out) override;

private:
    GeneratedSource();
    bool build(const std::string& description, bool audio);
    struct Av;
    std::unique_ptr<Av> m_av;
    int64_t m_frames = 0;
    int m_framesPerSecond = 1;
};

} // namespace platform::media::ffmpeg
