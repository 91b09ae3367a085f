// Writes the sample songs that the service stand-in serves: melodies of
// generated tones, as MP3 files named after the songs of the sample albums;
// with a second folder also the sample videos of the posts (the moving test
// pattern with a tone, 4:3 and 3:4) and their stills under the names the
// attachments derive.
//
//   zavo-samplemedia FOLDER [VIDEO_FOLDER]
#include "platform/media/SampleSongWriter.h"
#include "platform/media/SampleVideoWriter.h"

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
    { "m1204", 16, 7 },
};

struct Video {
    const char* name; // the attachment's file name without ".file.mp4"
    int width;
    int height;
    double seconds;
};

constexpr Video kVideos[] = {
    { "att-v-1005", 320, 240, 6 },
    { "att-v-1006", 240, 320, 5 },
    { "tip-v-4101", 320, 240, 5 },
};

bool writeVideos(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const Video& video : kVideos) {
        platform::media::SampleVideoWriter::Clip clip;
        clip.width = video.width;
        clip.height = video.height;
        clip.seconds = video.seconds;
        auto file = folder / (std::string(video.name) + ".file.mp4");
        auto still = folder / (std::string(video.name) + ".image.jpg");
        std::string error;
        if (!platform::media::SampleVideoWriter::write(file, clip, &error)
            || !platform::media::SampleVideoWriter::writeStill(file, still, &error)) {
            std::fprintf(stderr, "zavo-samplemedia: %s: %s\n", file.c_str(), error.c_str());
            return false;
        }
        std::printf("%s\n%s\n", file.c_str(), still.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zavo-samplemedia FOLDER [VIDEO_FOLDER]\n");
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
    if (argc == 3 && !writeVideos(argv[2]))
        return 1;
    return 0;
}
