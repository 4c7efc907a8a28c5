// One throw end to end through the real match scene on the headless backend:
// from the opening of a turn through the die, the computer's choice, the walk
// and its finish (captures, the per-turn save) to the opening of the next
// turn, with time jumping straight to each due timer or action.
// Also the cost of building the match scene itself (pictures cached).
#include <benchmark/benchmark.h>

#include "bench/support.h"
#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "game/match/InGame.h"

namespace {

constexpr engine::Ticks kMaxJump = 120 * engine::kTicksPerSecond;

InGame* NewMatch() {
    bench::SetUpMatch();
    InGame* game = bench::StartMatch();
    // Up to the first opened turn of red.
    while (game && rules::PhaseOfTurn(game->turnKind) != 0) engine::headless::advanceToNextEvent(kMaxJump);
    return game;
}

void BM_ThrowInScene(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    InGame* game = NewMatch();
    if (!game) {
        state.SkipWithError("no match scene");
        return;
    }
    long throws = 0;
    for (auto _ : state) {
        if (game->IsGameOver()) {
            state.PauseTiming();
            game = NewMatch();
            state.ResumeTiming();
            if (!game) break;
        }
        const int before = game->ThrowCount();
        while (!game->IsGameOver() &&
               (game->ThrowCount() == before || rules::PhaseOfTurn(game->turnKind) != 0)) {
            if (engine::headless::advanceToNextEvent(kMaxJump) == 0) break;
        }
        ++throws;
    }
    state.counters["throws"] = static_cast<double>(throws);
    engine::Director::instance().reset();
}
BENCHMARK(BM_ThrowInScene)->Arg(0)->Arg(1)->ArgName("disk")->Unit(benchmark::kMicrosecond);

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
