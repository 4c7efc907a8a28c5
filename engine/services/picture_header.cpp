// Picture headers: PNG's IHDR chunk and the first chunk of a WebP file.
#include "engine/services/picture_header.h"

namespace engine {

namespace {

uint32_t byteAt(std::string_view b, size_t i) {
    return static_cast<uint8_t>(b[i]);
}
uint32_t bigEndian32(std::string_view b, size_t i) {
    return byteAt(b, i) << 24 | byteAt(b, i + 1) << 16 | byteAt(b, i + 2) << 8 | byteAt(b, i + 3);
}
uint32_t littleEndian16(std::string_view b, size_t i) {
    return byteAt(b, i) | byteAt(b, i + 1) << 8;
}
uint32_t littleEndian24(std::string_view b, size_t i) {
    return byteAt(b, i) | byteAt(b, i + 1) << 8 | byteAt(b, i + 2) << 16;
}

std::optional<PictureSize> png(std::string_view b) {
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height (big-endian).
    if (b.size() < 24 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) || b.substr(12, 4) != "IHDR")
        return std::nullopt;
    return PictureSize{bigEndian32(b, 16), bigEndian32(b, 20)};
}

std::optional<PictureSize> webp(std::string_view b) {
    if (b.size() < 30 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WEBP") return std::nullopt;
    const std::string_view chunk = b.substr(12, 4);
    if (chunk == "VP8 ") {
        // Lossy: a 3-byte frame tag, the start code 9d 01 2a, then 14-bit width and height.
        if (byteAt(b, 23) != 0x9d || byteAt(b, 24) != 0x01 || byteAt(b, 25) != 0x2a) return std::nullopt;
        return PictureSize{littleEndian16(b, 26) & 0x3fff, littleEndian16(b, 28) & 0x3fff};
    }
    if (chunk == "VP8L") {
        // Lossless: the signature 0x2f, then width - 1 and height - 1 in 14 bits each.
        if (byteAt(b, 20) != 0x2f) return std::nullopt;
        const uint32_t bits = byteAt(b, 21) | byteAt(b, 22) << 8 | byteAt(b, 23) << 16 | byteAt(b, 24) << 24;
        return PictureSize{(bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1};
    }
    if (chunk == "VP8X") {
        // Extended: flags and reserved bytes, then canvas width - 1 and height - 1 in 24 bits each.
        return PictureSize{littleEndian24(b, 24) + 1, littleEndian24(b, 27) + 1};
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(std::string_view bytes) {
    std::optional<PictureSize> size = png(bytes);
    if (!size) size = webp(bytes);
    if (size && (size->width == 0 || size->height == 0)) return std::nullopt;
    return size;
}

bool pictureFits(std::string_view bytes, const PictureLimits& limits) {
    const std::optional<PictureSize> size = readPictureSize(bytes);
    return size && size->width <= limits.maxSide && size->height <= limits.maxSide &&
           size->decodedBytes() <= limits.maxDecodedBytes;
}

}  // namespace engine
