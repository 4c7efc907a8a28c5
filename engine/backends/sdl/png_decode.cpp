/*
 * Decodes a PNG in three passes: it walks the chunks, checking each and collecting the compressed
 * data, inflates it all at once into a buffer of exactly the expected size, then undoes the row
 * filters from top to bottom while writing RGBA. Each row may depend on the one above, so the
 * order of rows is fixed. Anything unexpected returns false, and the outputs are assigned only
 * after the last check.
 */
#include "engine/backends/sdl/png_decode.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine::sdl {

namespace {

// PNG numbers are big-endian: bytes 0, 0, 1, 0 read as 256.
uint32_t readU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Picks the neighbour (left, above, above left) closest to a + b - c. With 50, 60 and 52 the
// target is 58 and 60 wins. Ties go to a, then b; another order would decode wrong pixels.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place; `prev` is the row above, already undone
// (a row of zeros for the first). The first pixel has no left neighbour.
bool unfilter(uint8_t type, uint8_t* row, const uint8_t* prev, size_t bytes, size_t bpp) {
    switch (type) {
        case 0:
            return true;
        case 1:
            // Runs left to right because it adds the byte one pixel back, which must be undone
            // already. Sums wrap at 256: 200 + 100 gives 44.
            for (size_t i = bpp; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + (prev[i] >> 1));
            for (size_t i = bpp; i < bytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prev[i]) >> 1));
            return true;
        case 4:
            // With no left neighbour the predictor is the byte above.
            for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
            for (size_t i = bpp; i < bytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + paeth(row[i - bpp], prev[i], prev[i - bpp]));
            return true;
        default:
            return false;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool decodeSimplePng(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint8_t>& rgba) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 25 bytes are a whole IHDR chunk: length, type, 13 bytes of body and check sum.
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    uint32_t w = 0, h = 0;
    size_t channels = 0;
    std::vector<uint8_t> packed;
    bool header = false, end = false;
    while (!end) {
        // `at` never passes `size`, so the subtraction cannot wrap; 12 is a chunk's size without
        // its body.
        if (size - at < 12) return false;
        const uint32_t length = readU32(data + at);
        const uint8_t* type = data + at + 4;
        const uint8_t* body = data + at + 8;
        // Compared by subtraction, since adding a huge length to `at` could overflow where size_t
        // has 32 bits.
        if (length > size - at - 12) return false;
        // A chunk whose check sum is wrong is damaged: the general decoder refuses the file.
        if (libdeflate_crc32(0, type, length + 4) != readU32(body + length)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || length != 13) return false;
            w = readU32(body);
            h = readU32(body + 4);
            const uint8_t depth = body[8], color = body[9], interlace = body[12];
            if (depth != 8 || interlace != 0 || body[10] != 0 || body[11] != 0) return false;
            if (color == 6)
                channels = 4;
            else if (color == 2)
                channels = 3;
            else
                return false;
            // The limit also bounds memory: the largest picture takes 1 GiB as RGBA, which still
            // fits a 32-bit size_t.
            if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
            header = true;
        } else if (!header) {
            return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT bodies form one zlib stream that may be cut anywhere, so they are joined
            // before inflating.
            packed.insert(packed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            end = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0) {
            return false;  // a colour key or a palette: left to the general decoder
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk this decoder does not know
        }
        at += 12 + length;
    }
    if (!header || packed.empty()) return false;

    const size_t stride = size_t(w) * channels;
    // Each row carries one filter byte in front: 2 x 3 RGB pixels make (6 + 1) * 3 = 21 bytes.
    const size_t filtered = (stride + 1) * h;
    std::vector<uint8_t> raw(filtered);
    // One per thread, reused from picture to picture, so threads do not share its working state.
    static thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) return false;
    size_t produced = 0;
    if (libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(), raw.data(), filtered, &produced) !=
            LIBDEFLATE_SUCCESS ||
        produced != filtered)
        return false;

    // Each row is undone where it lies, then moved down over the filter bytes
    // before it: RGBA rows end up packed in the same buffer.
    const size_t outStride = size_t(w) * 4;
    std::vector<uint8_t> rgb;
    // RGB rows grow when widened, so they need a separate source: at width 2 the first output row
    // fills bytes 0 to 7, and byte 7 is the second row's filter byte.
    if (channels == 3) rgb.swap(raw);
    std::vector<uint8_t>& src = channels == 4 ? raw : rgb;
    if (channels == 3) raw.resize(outStride * h);
    const std::vector<uint8_t> zeros(stride, 0);
    const uint8_t* prev = zeros.data();
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = src.data() + y * (stride + 1);
        if (!unfilter(row[0], row + 1, prev, stride, channels)) return false;
        if (channels == 4) {
            uint8_t* packedRow = raw.data() + size_t(y) * outStride;
            // Source and target overlap, the target lying y + 1 bytes earlier, so memcpy would not
            // do. The move damages the row's old place, hence `prev` follows the moved copy.
            std::memmove(packedRow, row + 1, stride);
            prev = packedRow;
        } else {
            prev = row + 1;
            uint8_t* outRow = raw.data() + size_t(y) * outStride;
            for (uint32_t x = 0; x < w; ++x) {
                outRow[x * 4] = row[1 + x * 3];
                outRow[x * 4 + 1] = row[2 + x * 3];
                outRow[x * 4 + 2] = row[3 + x * 3];
                outRow[x * 4 + 3] = 255;
            }
        }
    }
    // Cuts the h bytes left over from the filter bytes of an RGBA picture; an RGB one already has
    // this size.
    raw.resize(outStride * h);
    rgba = std::move(raw);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace engine::sdl
