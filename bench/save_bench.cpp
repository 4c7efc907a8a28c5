// Saves: the profile (SaveData) and the saved match (InGameSave), each written
// whole, atomically, with its fsync, into a folder in memory and on the disk.
// Reported per call: median (the benchmark's own statistic over repetitions)
// and the worst single call seen (counter worst_us).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/support.h"
#include "game/data/hDatahandler.h"

namespace {

template <class Fn>
void TimeEachCall(benchmark::State& state, Fn&& fn) {
    std::vector<double> us;
    us.reserve(4096);
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        fn();
        const double t = bench::MicrosSince(t0);
        state.SetIterationTime(t / 1e6);
        us.push_back(t);
    }
    const bench::Stats s = bench::Summarise(us);
    state.counters["median_us"] = s.median;
    state.counters["worst_us"] = s.worst;
}

void BM_SaveData(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    hDatahandler& dh = *hDatahandler::getInstance();
    int gold = 0;
    TimeEachCall(state, [&] {
        dh.gold = 3700 + (++gold % 1000);
        dh.SaveData(false);
    });
}

void BM_InGameSave(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    bench::SetUpMatch();
    hDatahandler& dh = *hDatahandler::getInstance();
    int turn = 0;
    TimeEachCall(state, [&] {
        ++turn;
        dh.currentTurn = (turn % 4) * 3;
        dh.malPos[turn % 16] = turn % 57;
        dh.InGameSave();
    });
}

BENCHMARK(BM_SaveData)->Arg(0)->Arg(1)->ArgName("disk")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameSave)->Arg(0)->Arg(1)->ArgName("disk")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
