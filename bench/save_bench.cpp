// Saves: the profile (SaveData) and the saved match (InGameSave), each written
// whole, atomically, with its fsync, into a folder in memory and on the disk.
// With behind:0 the call writes the file itself; with behind:1 it hands the
// text to the writing thread, as in the game, and the time is what the
// calling frame pays (the writing thread's work is the behind:0 figure).
// Reported per call, over every call of a run: median_us and worst_us in
// wall-clock time (the fsync's wait included), cpu_median_us and cpu_worst_us
// in the thread's CPU time (without the time other programs held the core).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include "bench/support.h"
#include "engine/services/file_utils.h"
#include "game/data/hDatahandler.h"

namespace {

double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

template <class Fn>
void TimeEachCall(benchmark::State& state, Fn&& fn) {
    std::vector<double> us, cpu;
    us.reserve(4096);
    cpu.reserve(4096);
    auto& files = engine::FileUtils::instance();
    for (auto _ : state) {
        const double c0 = ThreadCpuMicros();
        const auto t0 = bench::Clock::now();
        fn();
        const double t = bench::MicrosSince(t0);
        cpu.push_back(ThreadCpuMicros() - c0);
        state.SetIterationTime(t / 1e6);
        us.push_back(t);
        files.flushWrites();  // each call writes: nothing is left for a later one to replace
    }
    const bench::Stats s = bench::Summarise(us);
    state.counters["median_us"] = s.median;
    state.counters["worst_us"] = s.worst;
    const bench::Stats c = bench::Summarise(cpu);
    state.counters["cpu_median_us"] = c.median;
    state.counters["cpu_worst_us"] = c.worst;
}

void Setup(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    engine::FileUtils::instance().setWriteBehind(state.range(1) != 0);
}

void BM_SaveData(benchmark::State& state) {
    Setup(state);
    hDatahandler& dh = *hDatahandler::getInstance();
    int gold = 0;
    TimeEachCall(state, [&] {
        dh.gold = 3700 + (++gold % 1000);
        dh.SaveData(false);
    });
}

void BM_InGameSave(benchmark::State& state) {
    Setup(state);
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

// The floor under every save: the atomic write alone (temporary file, write,
// fsync, rename, directory fsync) of a saved match's size, no text to build.
void BM_AtomicWriteFloor(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    engine::FileUtils::instance().setWriteBehind(false);
    const std::string path = bench::WritableDir() + "floor.json";
    const std::string bytes(1320, 'x');
    TimeEachCall(state, [&] { engine::FileUtils::instance().writeFileAtomic(path, bytes); });
}

BENCHMARK(BM_AtomicWriteFloor)->Arg(0)->Arg(1)->ArgName("disk")->UseManualTime()->Unit(benchmark::kMicrosecond);
// behind:0, the call writing the file itself, runs for the usual minimum time.
// behind:1 times only the hand-over (a few µs), but each call's write is
// finished outside the timed part, so reaching the minimum time would take some
// 100,000 writes (minutes, with the fsyncs on the disk): a fixed count of calls
// a repetition instead, plenty for the median and the worst.
constexpr int kBehindCalls = 1000;
BENCHMARK(BM_SaveData)
    ->ArgsProduct({{0, 1}, {0}})
    ->ArgNames({"disk", "behind"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveData)
    ->ArgsProduct({{0, 1}, {1}})
    ->ArgNames({"disk", "behind"})
    ->Iterations(kBehindCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameSave)
    ->ArgsProduct({{0, 1}, {0}})
    ->ArgNames({"disk", "behind"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InGameSave)
    ->ArgsProduct({{0, 1}, {1}})
    ->ArgNames({"disk", "behind"})
    ->Iterations(kBehindCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
