/*
 * Makes clips by pulling pictures and tone samples from generators and feeding them to a
 * MovieWriter, each picture followed by its share of the sound. cachedClip() puts a file name made
 * of the settings in front of that, so a clip already on disk is returned without encoding.
 * writeStill() goes from a video file to a JPEG. In write(), the first failing step ends the work
 * and its reason goes to the caller's string, if one was given.
 */
#include "platform/media/SampleVideoWriter.h"

#include "platform/media/GeneratedSource.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoThumbnail.h"

#include <cmath>
#include <vector>

namespace platform::media {

bool SampleVideoWriter::write(const std::filesystem::path& file, const Clip& clip, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    auto pictures = GeneratedSource::pictures("testsrc2", clip.width, clip.height, clip.framesPerSecond);
    auto tone = clip.audio ? GeneratedSource::tone(523.25) : nullptr;
    // A null tone is an error only when sound was asked for; for a mute clip it makes the loop
    // skip the audio.
    if (!pictures || (clip.audio && !tone))
        return fail("the pattern generator failed");
    MovieWriter writer;
    MovieWriter::Options options;
    options.width = clip.width;
    options.height = clip.height;
    options.framesPerSecond = clip.framesPerSecond;
    options.audio = clip.audio;
    options.rotation = clip.rotation;
    if (!writer.open(file, options))
        return fail(writer.failure());
    auto frames = static_cast<int64_t>(std::llround(clip.seconds * clip.framesPerSecond));
    std::vector<float> samples;
    // Whole samples per picture, so the frame rate must not be zero: 15 gives 2940, while 24 gives
    // 1837 and drops the half.
    size_t samplesPerFrame = MovieWriter::kSampleRate / static_cast<size_t>(clip.framesPerSecond);
    for (int64_t i = 0; i < frames; ++i) {
        auto frame = pictures->nextFrame();
        // An empty failure text means the writer has nothing to report, so the generator is named
        // as the cause.
        if (!frame || !writer.writeVideo(*frame))
            return fail(writer.failure().empty() ? "the pattern generator failed" : writer.failure());
        if (tone) {
            // The generator fills in blocks of its own size; whatever exceeds one picture's share
            // stays in the vector for the next picture.
            while (samples.size() < samplesPerFrame) {
                if (!tone->nextSamples(samples))
                    return fail("the tone generator failed");
            }
            if (!writer.writeAudio(samples.data(), samplesPerFrame))
                return fail(writer.failure());
            samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samplesPerFrame));
        }
    }
    if (!writer.finish())
        return fail(writer.failure());
    return true;
}

std::filesystem::path SampleVideoWriter::cachedClip(const std::filesystem::path& folder, const Clip& clip)
{
    // The default clip becomes 320x240-2000ms-15fps-r0.mp4. A new setting that changes the output
    // must join the name, or a file made with other settings would be returned.
    auto file = folder
        / (std::to_string(clip.width) + "x" + std::to_string(clip.height) + "-"
            + std::to_string(std::llround(clip.seconds * 1000)) + "ms-" + std::to_string(clip.framesPerSecond) + "fps-r"
            + std::to_string(clip.rotation) + (clip.audio ? "" : "-mute") + ".mp4");
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        return file;
    std::filesystem::create_directories(folder, ec);
    return write(file, clip) ? file : std::filesystem::path();
}

bool SampleVideoWriter::writeStill(const std::filesystem::path& video, const std::filesystem::path& jpeg,
    std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    auto still = VideoThumbnail::frameOfVideo(video);
    if (!still)
        return fail("no picture in the video");
    auto* backend = MediaBackend::shared();
    if (!backend)
        return fail(MediaBackend::loadFailure());
    return backend->writeJpeg(*still, jpeg, error);
}

} // namespace platform::media
