// Frames: the engine's work per frame over one whole 4-player match played at
// 60 frames per second (per-frame updates, timers, actions, building the draw
// list; nothing rasterised), and separately SDL's software rasteriser drawing
// one full 720 x 1280 frame of the match screen. BM_FirstMatchFrames: the
// first match of a fresh process, pictures not decoded yet (see below).
//
// Counters of BM_MatchFrames: frames, median_us, p99_us, worst_us and
// worst_cause (what happened in the worst frame, see kCauses), and the worst
// frame of each cause (worst_<cause>_us), all in wall-clock time (what a
// player waits, a save's fsync included); the same in the thread's CPU time
// (cpu_*: the engine's own work, without the waits for the disk and without
// the time other programs held the core).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/support.h"
#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "game/match/InGame.h"
#include "game/ui/SceneFlow.h"
#include "game/ui/VSCOMPopup.h"

namespace {

// What a frame did, the first that applies.
enum Cause { kSceneStart, kTurnStart, kThrowEnd, kWalkStep, kOther, kMatchEnd, kCauseCount };
const char* const kCauses[kCauseCount] = {"scene_start", "turn_start", "throw_end", "walk_step", "other", "match_end"};

Cause Classify(const InGame* game, int oldTurn, int oldThrows, const rules::Position& oldPos, bool first) {
    if (first) return kSceneStart;
    if (game->IsGameOver()) return kMatchEnd;
    if (game->turnKind != oldTurn && rules::PhaseOfTurn(game->turnKind) == 0) return kTurnStart;
    if (game->ThrowCount() != oldThrows) return kThrowEnd;
    if (game->CurrentPosition() != oldPos) return kWalkStep;
    return kOther;
}

double ThreadCpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void BM_MatchFrames(benchmark::State& state) {
    bench::Setup(static_cast<bench::Storage>(state.range(0)));
    engine::Director& dir = engine::Director::instance();
    engine::RenderQueue queue;
    // One match first, drawn at every event and at its end, so that the pictures
    // are decoded and the fonts open before the measured one, as after the menu.
    {
        bench::SetUpMatch();
        InGame* warm = bench::StartMatch();
        while (warm && !warm->IsGameOver()) {
            engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond);
            dir.buildDrawList(queue);
        }
        engine::headless::stepFrame();
        dir.buildDrawList(queue);
    }
    std::vector<double> frames, cpuFrames;
    std::array<double, kCauseCount> worstOf{}, cpuWorstOf{};
    std::array<long, kCauseCount> countOf{};
    int worstCause = kOther, cpuWorstCause = kOther;
    double worst = -1, cpuWorst = -1;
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
        // Up to the frame after the end: the result popup's first frame is drawn too.
        bool ended = false;
        while (!ended && frames.size() < 2000000) {
            ended = game->IsGameOver();
            const int oldTurn = game->turnKind, oldThrows = game->ThrowCount();
            const rules::Position oldPos = game->CurrentPosition();
            const double c0 = ThreadCpuMicros();
            const auto t0 = bench::Clock::now();
            dir.step(engine::kTicksPerFrame);
            const bool redraw = dir.needsRedraw();
            if (redraw) dir.buildDrawList(queue);
            const double us = bench::MicrosSince(t0);
            const double cpu = ThreadCpuMicros() - c0;
            drawn += redraw;
            frames.push_back(us);
            cpuFrames.push_back(cpu);
            const Cause c = Classify(game, oldTurn, oldThrows, oldPos, first);
            first = false;
            ++countOf[c];
            worstOf[c] = std::max(worstOf[c], us);
            cpuWorstOf[c] = std::max(cpuWorstOf[c], cpu);
            if (us > worst) {
                worst = us;
                worstCause = c;
            }
            if (cpu > cpuWorst) {
                cpuWorst = cpu;
                cpuWorstCause = c;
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
    const bench::Stats cs = bench::Summarise(cpuFrames);
    state.counters["cpu_median_us"] = cs.median;
    state.counters["cpu_p99_us"] = cs.p99;
    state.counters["cpu_worst_us"] = cs.worst;
    state.counters["cpu_worst_cause"] = cpuWorstCause;
    for (int c = 0; c < kCauseCount; ++c) {
        state.counters[std::string("cpu_worst_") + kCauses[c] + "_us"] = cpuWorstOf[c];
        state.counters[std::string("worst_") + kCauses[c] + "_us"] = worstOf[c];
        state.counters[std::string("n_") + kCauses[c]] = static_cast<double>(countOf[c]);
    }
    dir.reset();
}
BENCHMARK(BM_MatchFrames)->Arg(0)->Arg(1)->ArgName("disk")->Iterations(1)->Unit(benchmark::kMillisecond);

// The first match of a fresh process, its pictures not decoded yet, started as
// a player starts it: the main menu, then the set-up popup, which has the
// match's pictures decoded and its texts rendered on worker threads. With
// `ahead:1` the popup stands until they are done (at most 5 s; a player takes
// longer to choose), with `ahead:0` the match starts at once. Every frame of the match is then timed as
// in BM_MatchFrames, the first being the one that builds the match scene.
// Meant to run alone in a fresh process (bench/run does): in a process that
// already showed a match the pictures are loaded.
// Counters: frames, worst_us, cpu_worst_us, cpu_first_us (the frame that
// builds the scene), cpu_end_us (the match's end, the result popup),
// cpu_p99_us, decoded_on_main (pictures the main thread
// decoded from the popup to the result popup).
void BM_FirstMatchFrames(benchmark::State& state) {
    bench::Setup(bench::Storage::Memory);
    const bool ahead = state.range(0) != 0;
    engine::Director& dir = engine::Director::instance();
    engine::RenderQueue queue;
    std::vector<double> frames, cpuFrames;
    double firstCpu = 0, endCpu = 0;
    uint64_t decodedOnMain = 0;
    for (auto _ : state) {
        dir.runWithScene(scenes::MainMenu());
        dir.applyPendingScene();
        engine::headless::stepFrame();
        dir.buildDrawList(queue);
        const uint64_t before = engine::sdl::pictureDecodes().here;
        if (engine::Scene* menu = dir.getRunningScene()) menu->addChild(VSCOMPopup::create(), 100);
        engine::headless::stepFrame();
        dir.buildDrawList(queue);
        const uint64_t popupOwn = engine::sdl::pictureDecodes().here - before;
        if (ahead) {
            const auto until = bench::Clock::now() + std::chrono::seconds(5);
            while ((engine::sdl::pictureDecodes().pending > 0 || engine::sdl::textRenders().working) &&
                   bench::Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bench::SetUpMatch();
        const double c0 = ThreadCpuMicros();
        const auto t0 = bench::Clock::now();
        InGame* game = bench::StartMatch();
        if (!game) {
            state.SkipWithError("no match scene");
            return;
        }
        dir.step(engine::kTicksPerFrame);
        if (dir.needsRedraw()) dir.buildDrawList(queue);
        frames.push_back(bench::MicrosSince(t0));
        firstCpu = ThreadCpuMicros() - c0;
        cpuFrames.push_back(firstCpu);
        engine::RetainGuard<InGame> keep(game);
        bool ended = false;
        while (!ended && frames.size() < 2000000) {
            ended = game->IsGameOver();
            const double c = ThreadCpuMicros();
            const auto t = bench::Clock::now();
            dir.step(engine::kTicksPerFrame);
            if (dir.needsRedraw()) dir.buildDrawList(queue);
            frames.push_back(bench::MicrosSince(t));
            cpuFrames.push_back(ThreadCpuMicros() - c);
        }
        decodedOnMain = engine::sdl::pictureDecodes().here - before - popupOwn;
        // The match ends in one of the last two frames (the result popup comes in the last).
        const size_t n = cpuFrames.size();
        endCpu = std::max(cpuFrames[n - 1], n >= 2 ? cpuFrames[n - 2] : 0.0);
    }
    const bench::Stats s = bench::Summarise(frames);
    const bench::Stats cs = bench::Summarise(cpuFrames);
    state.counters["frames"] = static_cast<double>(s.count);
    state.counters["worst_us"] = s.worst;
    state.counters["cpu_worst_us"] = cs.worst;
    state.counters["cpu_p99_us"] = cs.p99;
    state.counters["cpu_first_us"] = firstCpu;
    state.counters["cpu_end_us"] = endCpu;
    state.counters["decoded_on_main"] = static_cast<double>(decodedOnMain);
    dir.reset();
}
BENCHMARK(BM_FirstMatchFrames)->Arg(0)->Arg(1)->ArgName("ahead")->Iterations(1)->Unit(benchmark::kMillisecond);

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
