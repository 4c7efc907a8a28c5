// Picture headers: the width and height a PNG or WebP file declares, read from
// its first bytes without decoding any pixel, so that a picture from outside
// can be refused before its decoding costs the memory it asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    // Bytes of its decoded pixels (four a pixel), without overflow.
    uint64_t decodedBytes() const { return uint64_t(width) * uint64_t(height) * 4u; }
};

// Bytes from the start of a file that readPictureSize needs at most.
inline constexpr size_t kPictureHeaderBytes = 32;

// The size a PNG (IHDR) or WebP (VP8, VP8L or VP8X) header declares; nothing for
// any other format, a header cut short, or a width or height of 0.
std::optional<PictureSize> readPictureSize(std::string_view bytes);

struct PictureLimits {
    uint32_t maxSide = 2048;
    uint64_t maxDecodedBytes = uint64_t(16) << 20;
};

// A PNG or WebP whose sides and decoded size stay within `limits`.
bool pictureFits(std::string_view bytes, const PictureLimits& limits);

}  // namespace engine
