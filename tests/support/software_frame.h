// Draws a draw list on a fresh SDL software renderer over black and reads one
// pixel back (0xAARRGGBB). The design space (720 x 1280) maps 1:1 onto the
// frame; the surface holds only its top `rows` rows.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/render.h"

namespace testsupport {

inline uint32_t DrawAndReadPixel(const engine::RenderQueue& q, int x, int y, int rows = 1280) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, rows, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    engine::sdl::renderQueue(r, q, 720, 1280);
    SDL_RenderPresent(r);
    const uint32_t px = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    engine::sdl::releaseRenderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return px;
}

}  // namespace testsupport
