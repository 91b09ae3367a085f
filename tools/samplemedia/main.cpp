// Writes the sample songs that the service stand-in serves: melodies of
// generated tones, as MP3 files named after the songs of the sample albums.
//
//   zavo-samplemedia FOLDER
#include "platform/media/SampleSongWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Song {
    const char* name;
    double seconds;
    int seed;
};

// Songs of the sample albums; the albums share them by address.
constexpr Song kSongs[] = {
    { "m1101", 20, 1 },
    { "m1102", 16, 2 },
    { "m1103", 18, 3 },
    { "m1201", 15, 4 },
    { "m1202", 17, 5 },
    { "m1203", 19, 6 },
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zavo-samplemedia FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const Song& song : kSongs) {
        auto file = folder / (std::string(song.name) + ".mp3");
        std::string error;
        if (!platform::media::SampleSongWriter::writeMp3(
                file, platform::media::SampleSongWriter::melody(song.seed, song.seconds), &error)) {
            std::fprintf(stderr, "zavo-samplemedia: %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
