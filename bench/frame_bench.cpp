// Frames: the engine's work per frame over one whole 4-player match played at
// 60 frames per second (per-frame updates, timers, actions, building the draw
// list; nothing rasterised), and separately SDL's software rasteriser drawing
// one full 720 x 1280 frame of the match screen.
//
// Counters of BM_MatchFrames: frames, median_us, p99_us, worst_us and
// worst_cause (what happened in the worst frame, see kCauses), and the worst
// frame of each cause (worst_<cause>_us).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/support.h"
#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "game/match/InGame.h"

namespace {

// What a frame did, the first that applies.
enum Cause { kSceneStart, kTurnStart, kThrowEnd, kWalkStep, kOther, kCauseCount };
const char* const kCauses[kCauseCount] = {"scene_start", "turn_start", "throw_end", "walk_step", "other"};

Cause Classify(const InGame* game, int oldTurn, int oldThrows, const rules::Position& oldPos, bool first) {
    if (first) return kSceneStart;
    if (game->turnKind != oldTurn && rules::PhaseOfTurn(game->turnKind) == 0) return kTurnStart;
    if (game->ThrowCount() != oldThrows) return kThrowEnd;
    if (game->CurrentPosition() != oldPos) return kWalkStep;
    return kOther;
}

void BM_MatchFrames(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    engine::Director& dir = engine::Director::instance();
    engine::RenderQueue queue;
    // One match first, so that every picture is decoded before the measured one.
    {
        bench::SetUpMatch();
        InGame* warm = bench::StartMatch();
        while (warm && !warm->IsGameOver()) engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond);
    }
    std::vector<double> frames;
    std::array<double, kCauseCount> worstOf{};
    std::array<long, kCauseCount> countOf{};
    int worstCause = kOther;
    double worst = -1;
    long drawn = 0;
    for (auto _ : state) {
        bench::SetUpMatch();
        InGame* game = bench::StartMatch();
        if (!game) {
            state.SkipWithError("no match scene");
            return;
        }
        engine::RetainGuard<InGame> keep(game);
        bool first = true;
        while (!game->IsGameOver() && frames.size() < 2000000) {
            const int oldTurn = game->turnKind, oldThrows = game->ThrowCount();
            const rules::Position oldPos = game->CurrentPosition();
            const auto t0 = bench::Clock::now();
            dir.step(engine::kTicksPerFrame);
            const bool redraw = dir.needsRedraw();
            if (redraw) dir.buildDrawList(queue);
            const double us = bench::MicrosSince(t0);
            drawn += redraw;
            frames.push_back(us);
            const Cause c = Classify(game, oldTurn, oldThrows, oldPos, first);
            first = false;
            ++countOf[c];
            worstOf[c] = std::max(worstOf[c], us);
            if (us > worst) {
                worst = us;
                worstCause = c;
            }
        }
    }
    const bench::Stats s = bench::Summarise(frames);
    state.counters["frames"] = static_cast<double>(s.count);
    state.counters["drawn"] = static_cast<double>(drawn);
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["worst_us"] = s.worst;
    state.counters["worst_cause"] = worstCause;
    for (int c = 0; c < kCauseCount; ++c) {
        state.counters[std::string("worst_") + kCauses[c] + "_us"] = worstOf[c];
        state.counters[std::string("n_") + kCauses[c]] = static_cast<double>(countOf[c]);
    }
    dir.reset();
}
BENCHMARK(BM_MatchFrames)->Arg(0)->Arg(1)->ArgName("disk")->Iterations(1)->Unit(benchmark::kMillisecond);

// Rasterising one frame of the match screen in the middle of a match.
void BM_RasterMatchFrame(benchmark::State& state) {
    bench::Setup(bench::Storage::Memory);
    bench::SetUpMatch();
    InGame* game = bench::StartMatch();
    for (int i = 0; game && i < 150 && !game->IsGameOver(); ++i)
        engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond);
    engine::RenderQueue queue;
    engine::Director::instance().buildDrawList(queue);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    auto draw = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        engine::sdl::renderQueue(renderer, queue, 720, 1280);
        SDL_RenderPresent(renderer);
    };
    draw();  // textures made once
    for (auto _ : state) draw();
    state.counters["commands"] = static_cast<double>(queue.commands.size());
    engine::sdl::releaseRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    engine::Director::instance().reset();
}
BENCHMARK(BM_RasterMatchFrame)->Unit(benchmark::kMillisecond);

}  // namespace
