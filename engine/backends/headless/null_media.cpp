// Picture sizes from file headers, for media that draws nothing: PNG and WebP
// as the picture-header reader declares them, JPEG from its frame header.
#include "engine/backends/headless/null_media.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/services/asset_reader.h"
#include "engine/services/file_utils.h"
#include "engine/services/picture_header.h"

namespace engine::headless {

namespace {

uint32_t be16(const uint8_t* p) {
    return (uint32_t{p[0]} << 8) | p[1];
}

bool jpegSize(const std::vector<uint8_t>& b, uint32_t& w, uint32_t& h) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xff) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            i += 2;
            continue;
        }
        const uint32_t length = be16(b.data() + i + 2);
        if (length < 2) return false;
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            if (i + 9 > b.size()) return false;
            h = be16(b.data() + i + 5);
            w = be16(b.data() + i + 7);
            return true;
        }
        if (marker == 0xd9 || marker == 0xda) return false;  // end of image or scan data before any frame header
        i += 2 + length;
    }
    return false;
}

// The header is near the start of the file, except for JPEGs with long
// metadata segments: those are read on up to this many bytes.
constexpr size_t kMaxHeaderBytes = 1 << 20;

}  // namespace

bool readImageSize(const std::string& fullPath, Image& out) {
    // Through FileUtils: an asset or a file of the writable folder alike.
    std::unique_ptr<AssetStream> in = FileUtils::instance().openResolved(fullPath);
    if (!in) return false;
    std::vector<uint8_t> bytes(64);
    bytes.resize(in->read(bytes.data(), bytes.size()));
    uint32_t w = 0, h = 0;
    bool ok = false;
    if (const std::optional<PictureSize> size =
            readPictureSize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        w = size->width;
        h = size->height;
        ok = true;
    }
    if (!ok && bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8) {
        std::vector<uint8_t> rest(static_cast<size_t>(kMaxHeaderBytes) - bytes.size());
        size_t got = 0;
        while (got < rest.size())
            if (const size_t n = in->read(rest.data() + got, rest.size() - got))
                got += n;
            else
                break;
        bytes.insert(bytes.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(got));
        ok = jpegSize(bytes, w, h);
    }
    if (!ok || w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return false;
    out = Image{};
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    return true;
}

void installNullMedia() {
    setImageDecoder(&readImageSize);
    setPictureLocator([](const std::string& file) { return FileUtils::instance().fullPathForFilename(file); });
    setTextRenderer(nullptr);
}

}  // namespace engine::headless
