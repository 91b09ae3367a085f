#pragma once
// Writes songs of generated tones as MP3 files: each note a sine tone of
// libavfilter, encoded by libavcodec's MP3 encoder at 44.1 kHz. The sample
// songs of the service stand-in and the tests' songs are made by it.
#include <filesystem>
#include <string>
#include <vector>

namespace platform::media {

class SampleSongWriter {
public:
    struct Note {
        double frequency = 0; // Hz; 0 is a rest
        double seconds = 0;
    };

    // A tune of about `seconds` (exactly, to the frame) from a small scale;
    // `seed` picks which.
    static std::vector<Note> melody(int seed, double seconds);
    // False (and `error` says why) when the file could not be written.
    static bool writeMp3(const std::filesystem::path& file, const std::vector<Note>& notes, std::string* error = nullptr);
};

} // namespace platform::media
