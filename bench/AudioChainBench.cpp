// The music player's decoding chain on a generated 60-s song: decoding with
// resampling and the eight equaliser bands, against a bare decode of the
// same song. Prints the ratio of the two (the goal: at most 2) and how many
// times faster than real time the whole chain runs. Bands at 0 dB pass
// their input unchanged and cost nothing, so the chain is also timed with
// every band moved (+3 dB), the most it can cost.
#include "platform/media/AudioDecoder.h"
#include "platform/media/MemoryByteSource.h"
#include "platform/media/SampleSongWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace platform::media;

namespace {

const std::vector<double> kBands { 50, 100, 200, 400, 800, 1600, 2600, 16000 };
constexpr double kSongSeconds = 60;

const std::string& song()
{
    static const std::string bytes = [] {
        auto file = std::filesystem::temp_directory_path() / ("zavo-bench-song-" + std::to_string(::getpid()) + ".mp3");
        SampleSongWriter::writeMp3(file, SampleSongWriter::melody(5, kSongSeconds));
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::filesystem::remove(file);
        return s.str();
    }();
    return bytes;
}

int64_t decodeAll(bool decodeOnly, double gain = 0)
{
    MemoryByteSource source(song(), true);
    AudioDecoder decoder(source, { decodeOnly ? std::vector<double>() : kBands, decodeOnly });
    if (!decoder.open())
        return 0;
    for (size_t band = 0; gain != 0 && band < kBands.size(); ++band)
        decoder.setGain(band, gain);
    while (decoder.decodeNext([](const int16_t*, size_t) { return true; })) { }
    return decoder.framesDecoded();
}

double secondsOf(bool decodeOnly, double gain = 0)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decodeAll(decodeOnly, gain));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_BareDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll(true));
}
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);

void BM_DecodeResampleEqualise(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll(false));
}
BENCHMARK(BM_DecodeResampleEqualise)->Unit(benchmark::kMillisecond);

void BM_DecodeResampleEqualiseMoved(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll(false, 3));
}
BENCHMARK(BM_DecodeResampleEqualiseMoved)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (song().empty()) {
        std::fprintf(stderr, "AudioChainBench: the song could not be made\n");
        return 1;
    }
    double bare = secondsOf(true);
    double chain = secondsOf(false);
    double moved = secondsOf(false, 3);
    std::printf("bare decode %.1f ms, decode+resample+8 bands %.1f ms: ratio %.2f (goal <= 2); "
                "real-time factor %.0fx\n",
        bare * 1000, chain * 1000, chain / bare, kSongSeconds / chain);
    std::printf("every band at +3 dB %.1f ms: ratio %.2f\n", moved * 1000, moved / bare);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
