/*
 * Builds repeatable note lists from a seed, and passes note lists to the media back end to be
 * written as MP3.
 */
#include "platform/media/SampleSongWriter.h"

#include "platform/media/MediaBackend.h"

#include <algorithm>
#include <array>

namespace platform::media {

std::vector<SampleSongWriter::Note> SampleSongWriter::melody(int seed, double seconds)
{
    // A pentatonic scale in two octaves; each seed walks it differently.
    static constexpr std::array<double, 10> scale { 261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25,
        783.99, 880.00 };
    static constexpr std::array<int, 8> steps { 0, 2, 4, 3, 5, 4, 2, 1 };
    std::vector<Note> notes;
    double left = seconds;
    unsigned walk = static_cast<unsigned>(seed) * 7U + 3U;
    size_t i = 0;
    while (left > 1e-9) {
        // Every fourth note is twice as long, and the last is cut to fit: 1.1 seconds gives three
        // notes of 0.25 and one of 0.35.
        double length = (i % 4 == 3) ? 0.5 : 0.25;
        length = std::min(length, left);
        // Unsigned arithmetic wraps, so a seed gives the same tune each time. Seed 0 starts at 3,
        // the first step gives 3310558080, its upper bits are 50515, modulo 3 that is 1, and the
        // first note is scale[1], 293.66.
        walk = walk * 1103515245U + 12345U;
        size_t note = (steps[i % steps.size()] + (walk >> 16) % 3 + static_cast<unsigned>(seed)) % scale.size();
        notes.push_back({ scale[note], length });
        left -= length;
        ++i;
    }
    return notes;
}

bool SampleSongWriter::writeMp3(const std::filesystem::path& file, const std::vector<Note>& notes, std::string* error)
{
    auto* backend = MediaBackend::shared();
    if (!backend) {
        if (error)
            *error = MediaBackend::loadFailure();
        return false;
    }
    return backend->writeMp3(file, notes, error);
}

} // namespace platform::media
