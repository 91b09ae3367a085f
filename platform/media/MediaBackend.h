#pragma once
// The FFmpeg side of the media library: decoders, encoders and generators,
// built as a module of their own (platform/media/ffmpeg) that the library
// opens with dlopen when a song or video first plays, a still is read or a
// recording starts. A program that never plays anything never maps FFmpeg
// and its codecs (about two hundred shared libraries, most of the start-up
// cost of the loader). This is the one place that loads it; the public
// classes (AudioDecoder, VideoDecoder, MovieWriter, GeneratedSource, the
// sample writers) reach it through here and report a missing back end as a
// failure of their own.
#include "platform/media/AudioDecoder.h"
#include "platform/media/GeneratedSource.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SampleSongWriter.h"
#include "platform/media/VideoDecoder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

class MediaBackend {
public:
    // The module's one exported function, `extern "C"`, returning the back
    // end it keeps for the life of the process; the name carries the
    // interface's version.
    static constexpr const char* kEntryPoint = "zavo_media_backend_v2";

    virtual ~MediaBackend() = default;

    virtual std::unique_ptr<AudioDecoder::Engine> makeAudioDecoder(AudioByteSource& source,
        const AudioDecoder::Options& options) = 0;
    virtual std::unique_ptr<VideoDecoder::Engine> makeVideoDecoder() = 0;
    virtual int rotationOfMatrix(const int32_t* matrix) = 0;
    virtual std::unique_ptr<MovieWriter::Engine> makeMovieWriter() = 0;
    // nullptr when the graph cannot be built.
    virtual std::unique_ptr<GeneratedSource::Engine> makePictures(const std::string& pattern, int width, int height,
        int framesPerSecond) = 0;
    virtual std::unique_ptr<GeneratedSource::Engine> makeTone(double frequency) = 0;
    virtual bool writeMp3(const std::filesystem::path& file, const std::vector<SampleSongWriter::Note>& notes,
        std::string* error) = 0;
    // A baseline JPEG of the frame's pixels (as they are, not turned).
    virtual bool writeJpeg(const VideoFrame& frame, const std::filesystem::path& jpeg, std::string* error) = 0;

    // The back end, loaded on the first call (any thread); nullptr when the
    // module cannot be opened, loadFailure() says why (logged once).
    static MediaBackend* shared();
    static std::string loadFailure();
    // shared(), for a public class that reports a missing back end as its
    // own failure: when there is none, `failure` is set to loadFailure().
    static MediaBackend* require(std::string& failure);
    // Whether a call to shared() has loaded it so far.
    static bool isLoaded();
    // Where the module is looked for: the file the build made.
    static std::filesystem::path modulePath();
};

} // namespace platform::media
