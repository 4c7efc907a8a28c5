// zirk-bench-startup: start-up of the desktop window, as the real program
// starts (same options, launch hooks and application object), with two marks
// printed as CLOCK_MONOTONIC nanoseconds, one JSON line on standard output:
//   firstFrameNs  the first frame drawn and shown (the first start-up screen)
//   skipNs        right after that frame the intro is skipped: the main menu
//                 replaces it at once, as the intro's own timer would 3 s later
//   menuNs        the first frame of the main menu is shown; its touch
//                 listeners are live from then on, so the menu takes touches
// The caller notes the monotonic time just before it starts the process, so
// start-up = firstFrameNs - spawn, and the menu without the intro =
// (firstFrameNs - spawn) + (menuNs - skipNs). The program then ends itself.
// Options as for `zirk` (--writable DIR, --country CC, --lang N, ...).
// With --bare alone: no game at all, only what SDL needs for the first frame
// (video, the window, the renderer the window would choose, one clear and
// present), printed as {"firstFrameNs": ...}: the floor under the figure.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/backends/sdl/sdl_app.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/IntroLayer.h"
#include "game/ui/MainMenuScene.h"
#include "game/ui/SceneFlow.h"
#include "platform/desktop/driver.h"

namespace {

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

template <class T>
bool RunningLayerIs() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

long long gFirst = 0, gSkip = 0, gMenu = 0;
std::string gFirstScene;

}  // namespace

int Bare() {
    engine::sdl::preferRendererForThisMachine();  // the renderer the window would take
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("Zirk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    std::printf("{\"firstFrameNs\": %lld}\n", MonotonicNs());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) return Bare();
    zirk::driver::LaunchOptions options;
    std::string error;
    if (!zirk::driver::parseCommandLine(argc, argv, options, error) || options.headless) {
        std::cerr << "zirk-bench-startup: " << (error.empty() ? "the window only" : error) << "\n";
        return 2;
    }
    zirk::driver::prepareLaunch(options);  // as the program itself starts

    engine::sdl::WindowHooks hooks = zirk::driver::gameWindowHooks();  // the program's own
    hooks.framePresented = [] {
        const long long now = MonotonicNs();
        engine::Director& dir = engine::Director::instance();
        if (!gFirst) {
            gFirst = now;
            engine::Scene* s = dir.getRunningScene();
            gFirstScene = s && !s->getChildren().empty() ? s->getChildren()[0]->typeName() : "none";
            if (RunningLayerIs<IntroLayer>()) {
                gSkip = MonotonicNs();
                scenes::Replace(scenes::MainMenu());
                dir.applyPendingScene();
            }
            return;
        }
        if (!gMenu && RunningLayerIs<MainMenuScene>()) {
            gMenu = now;
            dir.end();
        }
    };
    const int status = engine::sdl::runWindowed(hooks);
    std::printf(
        "{\"firstFrameNs\": %lld, \"skipNs\": %lld, \"menuNs\": %lld, \"firstScene\": \"%s\", \"status\": %d}\n",
        gFirst, gSkip, gMenu, gFirstScene.c_str(), status);
    return gMenu ? 0 : 1;
}
