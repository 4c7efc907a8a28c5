#pragma once
// A decoder for the PNG layouts the game's pictures use (8-bit RGBA or RGB,
// not interlaced, no palette or colour key), about twice as fast as SDL_image
// (libdeflate's inflate): the splash is decoded before the first frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

// Decodes the PNG file held in `data` into straight RGBA rows (width * 4
// bytes each), the same pixels SDL_image gives. False, with the outputs
// untouched, for any other layout (decode it the general way) and for a damaged
// file.
bool decodeSimplePng(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace engine::sdl
