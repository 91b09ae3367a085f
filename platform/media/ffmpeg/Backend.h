#pragma once
// The media back end the module gives the media library (see
// platform/media/MediaBackend.h): FFmpeg's decoders, encoders and
// generators behind the library's own interface. Only this module links
// FFmpeg; its one exported symbol is MediaBackend::kEntryPoint.
#include "platform/media/MediaBackend.h"

namespace platform::media::ffmpeg {

class Backend final : public MediaBackend {
public:
    std::unique_ptr<platform::media::AudioDecoder::Engine> makeAudioDecoder(AudioByteSource& source,
        const platform::media::AudioDecoder::Options& options) override;
    std::unique_ptr<platform::media::VideoDecoder::Engine> makeVideoDecoder() override;
    int rotationOfMatrix(const int32_t* matrix) override;
    std::unique_ptr<platform::media::MovieWriter::Engine> makeMovieWriter() override;
    std::unique_ptr<platform::media::GeneratedSource::Engine> makePictures(const std::string& pattern, int width,
        int height, int framesPerSecond) override;
    std::unique_ptr<platform::media::GeneratedSource::Engine> makeTone(double frequency) override;
    bool writeMp3(const std::filesystem::path& file, const std::vector<platform::media::SampleSongWriter::Note>& notes,
        std::string* error) override;
    bool writeJpeg(const VideoFrame& frame, const std::filesystem::path& jpeg, std::string* error) override;
};

} // namespace platform::media::ffmpeg
