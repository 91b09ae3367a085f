// The cost of a code request however many numbers the stand-in keeps.
//
// The stand-in keeps what it sent and was tried for each number; a flood of
// requests under invented device ids fills the table as far as its bounds
// let it (every minute's new numbers for an hour). A request for a number is
// timed two ways, in the same run:
//   KeptFew    a table of 100 numbers;
//   KeptMany   the table an hour of flood leaves (about 6,000 numbers).
// Each request is the flood's: a code for a number never asked, from a
// device never seen, once the minute's new numbers are taken (the old table
// walked every number it kept on each of them). Goal: a request costs at
// most twice as much in the full table, which holds only when keeping the
// table within its bound walks none of it. The program prints the ratio.
#include "bench/BenchMain.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceClock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using devservice::LoginAccounts;
using devservice::ServiceClock;

namespace {

constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kStart = 1796000000000;

struct Table {
    std::unique_ptr<LoginAccounts> logins;
    std::vector<std::string> numbers;
};

// A table filled by `minutes` of flood, each minute as many new numbers as
// the stand-in takes.
Table filled(int minutes)
{
    ServiceClock::setNow(kStart);
    Table table { std::make_unique<LoginAccounts>(200000), {} };
    int n = 0;
    for (int minute = 0; minute < minutes; ++minute) {
        ServiceClock::setNow(kStart + minute * kMinute);
        for (size_t i = 0; i < LoginAccounts::kNewNumbersPerMinute; ++i, ++n) {
            std::string number = "137" + std::to_string(10000000 + n);
            if (table.logins->sendCode(number, "flood " + std::to_string(n)).code == 0)
                table.numbers.push_back(number);
        }
    }
    return table;
}

void request(benchmark::State& state, int minutes)
{
    Table table = filled(minutes);
    size_t i = 0;
    for (auto _ : state) {
        auto outcome = table.logins->sendCode("135" + std::to_string(10000000 + i), "new device " + std::to_string(i));
        benchmark::DoNotOptimize(outcome);
        ++i;
    }
    state.counters["kept"] = static_cast<double>(table.logins->numbersKept());
    ServiceClock::setNow(0);
}

void KeptFew(benchmark::State& state)
{
    request(state, 1);
}
BENCHMARK(KeptFew);

void KeptMany(benchmark::State& state)
{
    request(state, 59);
}
BENCHMARK(KeptMany);

} // namespace

int main(int argc, char** argv)
{
    benchmain::TimesReporter reporter;
    return benchmain::runBenchmarks(argc, argv, &reporter, {}, [&reporter] {
        auto& times = reporter.times;
        if (times.count("KeptFew") && times.count("KeptMany"))
            std::printf("many numbers kept / few: %.2f (goal: at most 2.00)\n", times["KeptMany"] / times["KeptFew"]);
    });
}
