#pragma once
// The media back end's song encoder behind platform::media::SampleSongWriter:
// each note a sine tone of libavfilter, encoded by libavcodec's MP3 encoder
// at 44.1 kHz.
#include "platform/media/SampleSongWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform::media::ffmpeg {

class SampleSongWriter {
public:
    using Note = platform::media::SampleSongWriter::Note;
    // False (and `error` says why) when the file could not be written.
    static bool writeMp3(const std::filesystem::path& file, const std::vector<Note>& notes, std::string* error = nullptr);
};

} // namespace platform::media::ffmpeg
