// The movie player's picture chain on a generated 10-s 320x240 clip:
// decoding, converting and drawing every frame aspect-fit into a 375x281
// view through cairo, against a bare decode of the same clip in the same
// run. Prints the ratio of the two, the frames per second of the whole
// chain, and how many times faster than real time a 10-s camera recording
// is encoded (H.264 and AAC into MP4).
#include "platform/media/SampleVideoWriter.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/views/MoviePlayerView.h"
#include "platform/ui/core/Canvas.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace platform::media;

namespace {

constexpr double kClipSeconds = 10;

std::filesystem::path tempFile(const char* name)
{
    return std::filesystem::temp_directory_path() / ("zavo-bench-" + std::to_string(::getpid()) + "-" + name);
}

const std::filesystem::path& clip()
{
    static const std::filesystem::path file = [] {
        auto path = tempFile("clip.mp4");
        SampleVideoWriter::Clip c;
        c.seconds = kClipSeconds;
        return SampleVideoWriter::write(path, c) ? path : std::filesystem::path();
    }();
    return file;
}

// Decodes every frame; with `draw`, each is also drawn into the view's area.
int64_t playAll(bool draw)
{
    VideoDecoder decoder;
    if (!decoder.open(clip()))
        return 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375, 281);
    cairo_t* cr = cairo_create(surface);
    int64_t frames = 0;
    {
        ui::Canvas canvas(cr, 1);
        while (auto frame = decoder.next()) {
            if (draw)
                MoviePlayerView::drawFrame(canvas, *frame, { 0, 0, 375, 281 });
            ++frames;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return frames;
}

double secondsOf(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_BareDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(playAll(false));
}
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);

void BM_DecodeConvertDraw(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(playAll(true));
}
BENCHMARK(BM_DecodeConvertDraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (clip().empty()) {
        std::fprintf(stderr, "VideoFrameBench: the clip could not be made\n");
        return 1;
    }
    int64_t frames = playAll(true);
    double bare = secondsOf([] { benchmark::DoNotOptimize(playAll(false)); });
    double chain = secondsOf([] { benchmark::DoNotOptimize(playAll(true)); });
    auto recording = tempFile("recording.mp4");
    double encode = secondsOf([&] {
        SampleVideoWriter::Clip c;
        c.seconds = kClipSeconds;
        SampleVideoWriter::write(recording, c);
    });
    std::printf("bare decode %.1f ms, decode+convert+draw %.1f ms of %lld frames: ratio %.2f, %.0f frames/s; "
                "encoding a 10-s recording %.0f ms: real-time factor %.1fx\n",
        bare * 1000, chain * 1000, static_cast<long long>(frames), chain / bare, static_cast<double>(frames) / chain,
        encode * 1000, kClipSeconds / encode);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(clip());
    std::filesystem::remove(recording);
    return 0;
}
