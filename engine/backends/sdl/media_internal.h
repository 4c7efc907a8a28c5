// What the SDL media files share among themselves (not for callers: they
// use sdl_media.h).
#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/render.h"

struct SDL_RWops;

namespace engine::sdl {

// Makes SDL_RWops the process's AssetReader (once).
void installAssetReader();
// A file (a full path as FileUtils resolves it) opened through FileUtils and
// the AssetReader, as an SDL_RWops for SDL_image, SDL_ttf and SDL_mixer; null
// when it cannot be opened. Closing it (or handing it over with freesrc) frees it.
SDL_RWops* openAsset(const std::string& fullPath);

// Decodes a picture file (a predecoded one when the worker has it).
bool decodeImage(const std::string& fullPath, Image& out);

// The process's text renderer, made (and SDL_ttf started) on first use.
TextRenderer* sdlTextRenderer();

// Design space -> output pixels, as renderQueue maps it (exact fit, y down).
struct CommandFootprint {
    SDL_Rect bounds{0, 0, 0, 0};  // every output pixel the command may touch (inside its clip)
    bool visible = false;         // false: it touches none
    // Drawn scaled, turned or between pixels: a software renderer samples such
    // a picture differently when part of it is clipped away.
    bool resampled = false;
};
struct FrameMapping {
    FrameMapping(int pixelWidth, int pixelHeight);
    SDL_FPoint toPixel(Vec2 p) const { return SDL_FPoint{p.x * sx, (designH - p.y) * sy}; }
    SDL_Rect clipRect(const Rect& designClip) const;
    CommandFootprint footprint(const RenderQueue& queue, const DrawCommand& cmd) const;
    int pixelWidth, pixelHeight;
    float sx = 1, sy = 1, designH = 0;
};

// renderQueue of the commands [from, to) restricted to `region` (output
// pixels; null: the whole frame): only commands that reach it are drawn, each
// clipped to it as well. Pixels outside are left as they are.
void renderQueueRegion(SDL_Renderer* renderer, const RenderQueue& queue, size_t from, size_t to, int pixelWidth,
                       int pixelHeight, bool smooth, const SDL_Rect* region);

}  // namespace engine::sdl
