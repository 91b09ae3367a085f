// Copies of 40,000 pictures, all alive, stored in the shared scaled-picture
// cache one after another; the time of each 10,000 stores is reported
// ("batch1_ms" ... "batch4_ms") with the slowest over the first ("ratio").
// Goal: ratio within 1.5 (every store looked over every entry for gone
// pictures, and the last 10,000 took eight times the first). Times are
// the thread's CPU time.
//
//   ScaledImageCacheBench
#include "BenchMain.h"
#include "bench/ThreadCpuClock.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ScaledImageCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBatches = 4, kBatch = 10000;

void BM_StoresWithManyPicturesAlive(benchmark::State& state)
{
    auto& cache = ui::ScaledImageCache::shared();
    std::vector<double> batches(kBatches, 0);
    for (auto _ : state) {
        cache.clear();
        std::vector<std::shared_ptr<ui::Image>> alive;
        alive.reserve(kBatches * kBatch);
        for (int b = 0; b < kBatches; ++b) {
            std::vector<std::shared_ptr<ui::Image>> pictures;
            for (int i = 0; i < kBatch; ++i)
                pictures.push_back(std::make_shared<ui::Image>(2, 2, 1));
            auto start = benchclock::ThreadCpuClock::now();
            for (const auto& picture : pictures)
                benchmark::DoNotOptimize(cache.copyOf(picture, 1, 1, 1, [] { return std::make_shared<ui::Image>(1, 1, 1); }));
            batches[b] += std::chrono::duration<double, std::milli>(benchclock::ThreadCpuClock::now() - start).count();
            alive.insert(alive.end(), pictures.begin(), pictures.end());
        }
        cache.clear();
    }
    for (int b = 0; b < kBatches; ++b)
        state.counters["batch" + std::to_string(b + 1) + "_ms"] = batches[b] / double(state.iterations());
    state.counters["ratio"] = *std::max_element(batches.begin(), batches.end()) / batches[0];
}
BENCHMARK(BM_StoresWithManyPicturesAlive)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
