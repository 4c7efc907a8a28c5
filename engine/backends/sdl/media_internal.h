// What the SDL media files share among themselves (not for callers: they
// use sdl_media.h).
#pragma once

#include <string>

#include "engine/core/render.h"

namespace engine::sdl {

// Decodes a picture file (a predecoded one when the worker has it).
bool decodeImage(const std::string& fullPath, Image& out);

// The process's text renderer, made (and SDL_ttf started) on first use.
TextRenderer* sdlTextRenderer();

}  // namespace engine::sdl
