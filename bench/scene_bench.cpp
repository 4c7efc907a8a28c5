// One throw end to end through the real match scene on the headless backend:
// from the opening of a turn through the die, the computer's choice, the walk
// and its finish (captures, the per-turn save) to the opening of the next
// turn, with time jumping straight to each due timer or action. The saves go
// through the writing thread, as in the game; the CPU time is the whole
// process's, so the writing thread's work is counted with the throw's.
// Also the cost of building the match scene itself (pictures cached).
#include <benchmark/benchmark.h>

#include "bench/support.h"
#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "game/match/InGame.h"

namespace {

constexpr engine::Ticks kMaxJump = 120 * engine::kTicksPerSecond;

// Argument of BM_ThrowInScene: where the per-turn save goes.
enum Saves { kSavesInMemory = 0, kSavesOnDisk = 1, kNoSaves = 2 };

InGame* NewMatch(bool battle = false) {
    bench::SetUpMatch(4, 0, battle);
    InGame* game = bench::StartMatch();
    // Up to the first opened turn of red.
    while (game && rules::PhaseOfTurn(game->turnKind) != 0) engine::headless::advanceToNextEvent(kMaxJump);
    return game;
}

void BM_ThrowInScene(benchmark::State& state) {
    const bool battle = state.range(0) == kNoSaves;
    bench::Setup(state.range(0) == kSavesOnDisk ? bench::Storage::Disk : bench::Storage::Memory);
    InGame* game = NewMatch(battle);
    if (!game) {
        state.SkipWithError("no match scene");
        return;
    }
    long throws = 0, events = 0;
    const long writtenBefore = engine::FileUtils::instance().writeCounts().done;
    for (auto _ : state) {
        if (game->IsGameOver()) {
            state.PauseTiming();
            game = NewMatch(battle);
            state.ResumeTiming();
            if (!game) break;
        }
        const int before = game->ThrowCount();
        while (!game->IsGameOver() && (game->ThrowCount() == before || rules::PhaseOfTurn(game->turnKind) != 0)) {
            ++events;
            if (engine::headless::advanceToNextEvent(kMaxJump) == 0) break;
        }
        ++throws;
    }
    engine::FileUtils::instance().flushWrites();
    state.counters["throws"] = static_cast<double>(throws);
    // Files the writing thread wrote, per throw (a newer state replaces one not yet written).
    const long written = engine::FileUtils::instance().writeCounts().done - writtenBefore;
    state.counters["files_written_per_throw"] =
        throws > 0 ? static_cast<double>(written) / static_cast<double>(throws) : 0.0;
    // Timer and action events the headless clock stopped at, per throw.
    state.counters["events_per_throw"] = throws > 0 ? static_cast<double>(events) / static_cast<double>(throws) : 0.0;
    engine::Director::instance().reset();
}
// saves: 0 in memory, 1 on the disk, 2 none (a battle match, which keeps no save).
BENCHMARK(BM_ThrowInScene)
    ->Arg(kSavesInMemory)
    ->Arg(kSavesOnDisk)
    ->Arg(kNoSaves)
    ->ArgName("saves")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_MatchSceneCreate(benchmark::State& state) {
    bench::Setup(bench::Storage::Memory);
    NewMatch();  // every picture of the match decoded once
    for (auto _ : state) {
        bench::SetUpMatch();
        benchmark::DoNotOptimize(bench::StartMatch());
    }
    engine::Director::instance().reset();
}
BENCHMARK(BM_MatchSceneCreate)->Unit(benchmark::kMicrosecond);

}  // namespace
