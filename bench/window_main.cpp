// zirk-bench-window: the processor time the desktop window takes on each
// screen at rest, as the real program runs (same options, launch hooks and
// application object), one JSON line per screen on standard output:
//   {"screen": "main_menu", "cpuPercent": 0.4, "framesPerSecond": 0, "seconds": 5}
// cpuPercent is the user + system time of every thread of the process over
// the measured wall time (100 = one core). Run it under Xvfb with a fresh
// writable folder (--writable DIR; a fresh profile: the first match shows the
// tutorial hand). Options as for `zirk`; ZIRK_BENCH_SECONDS sets the measured
// seconds per screen (default 5).
//
// The screens, in the order they are reached, each left to settle 2 s before
// it is measured: main_menu (after the intro), shop, tutorial_hand (the first
// match against the computer, waiting for the first throw), match_waiting (a
// new match after the first was left, waiting for a throw), match_auto (auto
// play on), then the same match played to its end at once and the review
// question declined: result_popup when the player won (the popup's two glows
// turn), result_popup_lost when not (no glows). Whichever came first, the match
// is played again (retry, auto play on) until the other one came too, up to 6
// matches. Ends with status 1 when a screen cannot be reached.
//
// The won result popup's line also gives its floor: the cheapest drawing of
// its turned pictures (the two glows) alone on this processor, each sampled
// as the window samples them (nearest texel) and blended straight into a
// frame in memory, no renderer, no copy, nothing else of the frame:
//   "floorMsPerFrame": CPU milliseconds a frame, over 120 angles of a turn;
//   "floorPercent": that at the frames the popup showed a second.
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_app.h"
#include "engine/backends/sdl/sdl_render_turned.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "game/app/AppDelegate.h"
#include "game/match/InGame.h"
#include "game/ui/SceneFlow.h"
#include "platform/desktop/driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The floor of a screen with turned pictures (see the header): CPU
// milliseconds a frame; NaN when the screen draws none. The design space is
// taken as the window's pixels (720 x 1280 under the benchmark's Xvfb screens).
double TurnedPicturesFloorMs() {
    engine::RenderQueue queue;
    engine::Director::instance().buildDrawList(queue);
    const engine::Size design = engine::Director::instance().getWinSize();
    const int width = static_cast<int>(std::lround(design.width)),
              height = static_cast<int>(std::lround(design.height));
    if (width <= 0 || height <= 0) return NAN;
    std::vector<uint32_t> frame(static_cast<size_t>(width) * height, 0xFF302040u);
    struct Turned {
        engine::DrawCommand command;
        std::vector<uint32_t> texels;  // 0xAARRGGBB
        int width;
    };
    std::vector<Turned> turned;
    for (const engine::DrawCommand& c : queue.commands) {
        if (!c.texture || c.color.a == 0 || (c.world.b == 0 && c.world.c == 0)) continue;
        const engine::Image* img = c.texture->image();
        if (!img) continue;
        Turned t{c, std::vector<uint32_t>(static_cast<size_t>(img->width) * img->height), img->width};
        for (size_t i = 0; i < t.texels.size(); ++i) {
            const uint8_t* p = &img->rgba[i * 4];
            t.texels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
        turned.push_back(std::move(t));
    }
    if (turned.empty()) return NAN;
    constexpr int kAngles = 120;
    const double cpu0 = ThreadCpuSeconds();
    for (int k = 0; k < kAngles; ++k)
        for (const Turned& t : turned) {
            const engine::DrawCommand& c = t.command;
            const engine::Vec2 centre = c.world.apply(c.offset + engine::Vec2(c.size.width / 2, c.size.height / 2));
            const engine::Affine world = engine::Affine::translate(centre.x, centre.y) *
                                         engine::Affine::rotate(3.0f * static_cast<float>(k)) *
                                         engine::Affine::translate(-centre.x, -centre.y) * c.world;
            const engine::Vec2 corners[4] = {c.offset, c.offset + engine::Vec2(c.size.width, 0),
                                             c.offset + engine::Vec2(c.size.width, c.size.height),
                                             c.offset + engine::Vec2(0, c.size.height)};
            engine::sdl::TurnedPicture p;
            p.texels = t.texels.data();
            p.pitch = t.width;
            p.s0 = c.source.minX();
            p.s1 = c.source.maxX();
            p.t0 = c.source.minY();
            p.t1 = c.source.maxY();
            for (int i = 0; i < 4; ++i) {
                const engine::Vec2 w = world.apply(corners[i]);
                p.corners[i] = SDL_FPoint{w.x, design.height - w.y};
            }
            p.color = SDL_Color{c.color.r, c.color.g, c.color.b, c.color.a};
            const engine::sdl::TurnedSampler sampler(p);
            if (!sampler.drawable()) continue;
            SDL_Rect b;
            const SDL_Rect all{0, 0, width, height};
            if (!SDL_IntersectRect(&sampler.bounds(), &all, &b)) continue;
            for (int y = b.y; y < b.y + b.h; ++y)
                sampler.blendRow(y, b.x, b.x + b.w, &frame[static_cast<size_t>(y) * width + b.x]);
        }
    return (ThreadCpuSeconds() - cpu0) * 1e3 / kAngles;
}

// Runs one driver command line (tap, back, host, rig ...); false when it failed.
bool Run(const std::string& line) {
    const std::vector<std::string> words = zirk::driver::splitWords(line);
    auto it = zirk::driver::commands().find(words.at(0));
    if (it == zirk::driver::commands().end()) return false;
    const zirk::driver::CommandResult r = it->second(words);
    if (!r.ok) std::cerr << "zirk-bench-window: " << line << ": " << r.error << "\n";
    return r.ok;
}

InGame* RunningMatch() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<InGame*>(child)) return game;
    return nullptr;
}

// Plays the running match to its end in one go (time jumping to each event).
bool PlayToTheEnd() {
    for (int i = 0; i < 200000; ++i) {
        InGame* game = RunningMatch();
        if (!game) return false;
        if (game->IsGameOver()) return true;
        engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond);
    }
    return false;
}

// Whether the result popup shows its glows (the player won).
bool ResultGlows() {
    std::vector<zirk::driver::SelectorPart> selector;
    std::string error;
    if (!zirk::driver::parseSelector({"picture=result/shine1.webp"}, selector, error)) return false;
    for (engine::Node* node : zirk::driver::matchNodes(selector))
        if (zirk::driver::isVisibleInTree(node)) return true;
    return false;
}

struct Stage {
    const char* screen;                // measured under this name; null: only steps to the next
    std::vector<std::string> actions;  // driver commands, 0.5 s apart
    std::function<bool()> then;        // run after the actions (may be empty)
    // A result popup: named after what it shows, measured once a name; a
    // stage that only plays again is left out once both were measured.
    bool result = false, again = false;
};

class Plan {
public:
    explicit Plan(std::vector<Stage> stages) : stages_(std::move(stages)) {
        const char* s = std::getenv("ZIRK_BENCH_SECONDS");
        measure_ = s ? std::max(1.0, std::atof(s)) : 5.0;
        phaseStart_ = Clock::now();
    }

    // Called after every frame the window shows, and between frames.
    void tick(bool presented) {
        if (done_) return;
        if (presented) ++frames_;
        const double since = std::chrono::duration<double>(Clock::now() - phaseStart_).count();
        const Stage& stage = stages_[index_];
        switch (phase_) {
            case Phase::Intro:
                if (since >= 6.0) next(Phase::Actions);
                break;
            case Phase::Actions:
                if (stage.again && bothResults()) {
                    next(Phase::Advance);
                    break;
                }
                if (since < 0.5 * static_cast<double>(action_ + 1)) break;
                if (action_ < stage.actions.size()) {
                    const std::string& a = stage.actions[action_];
                    // A leading '?': the command may find nothing to do.
                    if (a[0] == '?' ? (Run(a.substr(1)), false) : !Run(a)) return fail();
                    ++action_;
                    break;
                }
                // Time jumps run between frames, never inside the director's step.
                if (stage.then && !presented) break;
                if (stage.then && !stage.then()) return fail();
                next(stage.screen ? Phase::Settle : Phase::Advance);
                break;
            case Phase::Settle:
                if (since < 2.0) break;
                name_ = stage.screen;
                if (stage.result) {
                    name_ = ResultGlows() ? "result_popup" : "result_popup_lost";
                    if (!measuredResults_.insert(name_).second) {
                        next(Phase::Advance);
                        break;
                    }
                }
                cpu0_ = ProcessCpuSeconds();
                frames_ = 0;
                next(Phase::Measure);
                break;
            case Phase::Measure:
                if (since < measure_) break;
                {
                    const double cpu = 100.0 * (ProcessCpuSeconds() - cpu0_) / since, fps = frames_ / since;
                    std::string floor;
                    if (std::string(name_) == "result_popup") {
                        const double ms = TurnedPicturesFloorMs();
                        if (!std::isnan(ms)) {
                            char text[96];
                            std::snprintf(text, sizeof text, ", \"floorMsPerFrame\": %.4f, \"floorPercent\": %.3f", ms,
                                          ms * fps / 10.0);
                            floor = text;
                        }
                    }
                    std::printf(
                        "{\"screen\": \"%s\", \"cpuPercent\": %.3f, \"framesPerSecond\": %.2f, \"seconds\": %.2f%s}\n",
                        name_, cpu, fps, since, floor.c_str());
                }
                std::fflush(stdout);
                next(Phase::Advance);
                break;
            case Phase::Advance:
                break;
        }
        if (phase_ == Phase::Advance) {
            if (++index_ == stages_.size()) {
                done_ = true;
                engine::Director::instance().end();
                return;
            }
            action_ = 0;
            next(Phase::Actions);
        }
    }
    bool failed() const { return failed_; }

private:
    enum class Phase { Intro, Actions, Settle, Measure, Advance };
    bool bothResults() const { return measuredResults_.size() == 2; }
    void next(Phase p) {
        phase_ = p;
        phaseStart_ = Clock::now();
    }
    void fail() {
        std::cerr << "zirk-bench-window: cannot reach "
                  << (stages_[index_].screen ? stages_[index_].screen : "a screen") << "\n";
        failed_ = done_ = true;
        engine::Director::instance().end();
    }

    std::vector<Stage> stages_;
    size_t index_ = 0, action_ = 0;
    Phase phase_ = Phase::Intro;
    Clock::time_point phaseStart_;
    double measure_ = 5, cpu0_ = 0;
    const char* name_ = nullptr;
    std::set<std::string> measuredResults_;
    long frames_ = 0;
    bool done_ = false, failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    zirk::driver::LaunchOptions options;
    std::string error;
    if (!zirk::driver::parseCommandLine(argc, argv, options, error) || options.headless) {
        std::cerr << "zirk-bench-window: " << (error.empty() ? "the window only" : error) << "\n";
        return 2;
    }
    zirk::driver::prepareLaunch(options);

    std::vector<Stage> stages = {
        {"main_menu", {}, {}},
        {"shop", {"tap picture=mainmenu/menu_shop.webp"}, {}},
        {"tutorial_hand",
         {"tap picture=etc/button_close.webp", "tap picture=mainmenu/menu_computer.webp",
          "tap picture=setup/button_start.webp"},
         {}},
        // Leaving the first match counts the tutorial as done; its saved match is declined.
        {nullptr,
         {"back", "tap picture=pause/menu.webp", "tap picture=etc/button_yes.webp",
          "tap picture=mainmenu/menu_computer.webp", "tap picture=etc/button_no.webp",
          "tap picture=setup/button_start.webp"},
         {}},
        {"match_waiting", {}, {}},
        {"match_auto", {"tap picture=ingame/auto_off.webp"}, {}},
        {nullptr, {}, [] { return PlayToTheEnd(); }},
        // The question whether to review the game stands over the result: declined.
        {"result_popup", {"?tap picture=etc/button_no.webp"}, {}, true},
    };
    for (int i = 0; i < 5; ++i) {
        stages.push_back({nullptr,
                          {"tap picture=result/button_retry.webp", "?tap picture=ingame/auto_off.webp"},
                          [] { return PlayToTheEnd(); },
                          false,
                          true});
        stages.push_back({"result_popup", {"?tap picture=etc/button_no.webp"}, {}, true, true});
    }
    Plan plan(std::move(stages));

    engine::sdl::WindowHooks hooks = zirk::driver::gameWindowHooks();  // the program's own
    hooks.framePresented = [&plan] { plan.tick(true); };
    engine::Director::instance().addStepObserver([&plan] { plan.tick(false); });
    const int status = engine::sdl::runWindowed(hooks);
    return status != 0 ? status : plan.failed() ? 1 : 0;
}
