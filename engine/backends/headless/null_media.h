// Media that draws nothing: for runs that only play (the simulator, rule and
// match tests), so that they need no image or font library.
//
// A picture is known by the size written in its file's header (PNG, WebP or
// JPEG), without pixels: sprites get their true sizes and layouts come out as
// with real decoding. No text renderer is installed: a label is as large as
// the dimensions it was given, and has no text picture.
#pragma once

#include <string>

#include "engine/core/render.h"

namespace engine::headless {

// Installs the size-only picture decoder and removes any text renderer.
void installNullMedia();

// Reads the width and height from a PNG, WebP (lossy, lossless or extended)
// or JPEG file's header into `out` (its pixels stay empty). False for any
// other file, or one cut short.
[[nodiscard]] bool readImageSize(const std::string& fullPath, Image& out);

}  // namespace engine::headless
