// What the SDL media files share among themselves (not for callers: they
// use sdl_media.h).
#pragma once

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

}  // namespace engine::sdl
