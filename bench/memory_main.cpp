// zirk-bench-memory: peak resident memory while a match is played with every
// picture loaded. Decodes every picture of the asset folder into the texture
// cache, gives each its renderer texture (a software renderer, as the window
// holds one per picture it has drawn), then plays one whole 4-player match
// through the match scene, drawing a frame (draw list and raster) every
// simulated second. Prints one line of JSON with the resident sizes in KiB.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/support.h"
#include "engine/backends/headless/headless.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/director.h"
#include "engine/core/render.h"
#include "engine/services/file_utils.h"
#include "game/match/InGame.h"

namespace {

long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

}  // namespace

int main() {
    bench::Setup(bench::Storage::Memory);
    // As in the window: a picture's decoded pixels go once its renderer texture is made.
    engine::TextureCache::instance().setKeepPixelsAfterUpload(false);
    const long startKiB = StatusKiB("VmRSS");

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::cerr << "zirk-bench-memory: no software renderer\n";
        return 1;
    }
    auto draw = [&](const engine::RenderQueue& q) {
        SDL_RenderClear(renderer);
        engine::sdl::renderQueue(renderer, q, 720, 1280);
        SDL_RenderPresent(renderer);
    };

    // Every picture, decoded and given its renderer texture.
    std::string assets;
    for (const std::string& dir : engine::FileUtils::instance().getSearchPaths())
        if (std::filesystem::is_directory(dir)) {
            assets = dir;
            break;
        }
    long pictures = 0;
    engine::RenderQueue all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(assets)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".webp" && ext != ".png" && ext != ".jpg") continue;
        const std::string rel = std::filesystem::relative(e.path(), assets).string();
        engine::Texture* t = engine::TextureCache::instance().get(rel);
        if (!t) continue;
        ++pictures;
        engine::DrawCommand c;
        c.texture = t;
        c.source = engine::Rect(0, 0, t->size().width, t->size().height);
        c.size = engine::Size(1, 1);
        all.push(c);
    }
    draw(all);
    const long loadedKiB = StatusKiB("VmRSS");

    bench::SetUpMatch();
    InGame* game = bench::StartMatch();
    engine::RenderQueue queue;
    engine::Director& dir = engine::Director::instance();
    long frames = 0;
    while (game && !game->IsGameOver() && frames < 200000) {
        engine::headless::advanceFrames(60);
        frames += 60;
        dir.buildDrawList(queue);
        draw(queue);
    }
    const bool finished = game && game->IsGameOver();
    const long peakKiB = StatusKiB("VmHWM");
    std::cout << "{\"pictures\": " << pictures << ", \"startKiB\": " << startKiB << ", \"loadedKiB\": " << loadedKiB
              << ", \"peakKiB\": " << peakKiB << ", \"matchFinished\": " << (finished ? "true" : "false")
              << ", \"frames\": " << frames << "}" << std::endl;
    dir.reset();
    engine::sdl::releaseRenderer(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return finished ? 0 : 1;
}
