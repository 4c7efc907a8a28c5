// Media that draws nothing knows every picture by the size in its file's
// header: the same size SDL_image decodes, for each format the game may meet,
// and no size at all for a file that is cut short or is no picture.
#include "engine/backends/headless/null_media.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/file_utils.h"

namespace {

using engine::Image;
using engine::headless::readImageSize;

// The size SDL_image decodes, or 0 x 0.
std::pair<int, int> DecodedSize(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return {0, 0};
    // The size is copied out before the surface holding w and h is freed.
    const std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

// The name is appended with no separator, so getWritablePath() has to end in one for the file to
// land inside that directory.
std::string Writable(const std::string& name) {
    return engine::FileUtils::instance().getWritablePath() + name;
}

std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = Writable(name);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a caller opens the returned path. Opening it also truncates a file of the
    // same name.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// A file that can't be opened gives an empty vector, not an error, so callers check the size or
// the layout.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A w x h picture whose alpha changes across it (or is opaque).
std::vector<uint8_t> Pixels(int w, int h, bool opaque) {
    // The cast comes first so that the whole product is computed as size_t.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // The products wrap modulo 256 to vary the colours: the second pixel (i = 4) gets 28, 52,
        // 4.
        rgba[i] = static_cast<uint8_t>(i * 7);
        rgba[i + 1] = static_cast<uint8_t>(i * 13);
        rgba[i + 2] = static_cast<uint8_t>(i);
        // Alpha is the pixel's index modulo 256, so a 64 x 33 picture runs through all values from
        // 0 to 255 eight times.
        rgba[i + 3] = opaque ? 255 : static_cast<uint8_t>(i / 4 % 256);
    }
    return rgba;
}

std::string WriteWebp(const std::string& name, int w, int h, const std::string& kind) {
    std::vector<uint8_t> rgba = Pixels(w, h, kind == "lossy");
    uint8_t* out = nullptr;
    size_t n = 0;
    if (kind == "lossless") {
        n = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    } else if (kind == "lossy") {
        std::vector<uint8_t> rgb;
        // WebPEncodeRGB takes three bytes a pixel, so every fourth byte is dropped and the stride
        // falls from w * 4 to w * 3.
        for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
        n = WebPEncodeRGB(rgb.data(), w, h, w * 3, 80, &out);
    } else {
        n = WebPEncodeRGBA(rgba.data(), w, h, w * 4, 80, &out);  // lossy with alpha: the extended layout
    }
    // The encoder allocates out, so the bytes are copied before WebPFree. If encoding fails, n is
    // 0 and an empty file is written; the layout check then reports it.
    std::vector<uint8_t> bytes(out, out + n);
    WebPFree(out);
    return WriteBytes(name, bytes);
}

std::string WriteWithSdl(const std::string& name, int w, int h, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return {};
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    const std::string path = Writable(name);
    const int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    // An empty name stands for a failed save, as it does above for a surface that couldn't be
    // created.
    return rc == 0 ? path : std::string();
}

// The layout each file really has, so that every branch of the reader is taken.
std::string Layout(const std::vector<uint8_t>& b) {
    // A WebP file has "WEBP" at bytes 8 to 11 and its first chunk's name at 12 to 15. Names have
    // four characters, so plain lossy is "VP8 " with a trailing space.
    if (b.size() > 16 && std::string(b.begin() + 8, b.begin() + 12) == "WEBP")
        return std::string(b.begin() + 12, b.begin() + 16);
    if (b.size() > 4 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "PNG";
    if (b.size() > 2 && b[0] == 0xff && b[1] == 0xd8) return "JPEG";
    return "?";
}

TEST(NullMedia, SizesOfEveryFormatMatchTheDecoder) {
    struct Case {
        std::string file, layout;
        int w, h;
    };
    // The files are written while this list is built. Width and height differ in each case, so a
    // reader that swaps them fails; 16383 is the largest side WebP allows.
    const std::vector<Case> cases = {
        {WriteWithSdl("a.png", 37, 23, false), "PNG", 37, 23},
        {WriteWithSdl("b.jpg", 720, 1281, true), "JPEG", 720, 1281},
        {WriteWebp("c.webp", 301, 7, "lossless"), "VP8L", 301, 7},
        {WriteWebp("d.webp", 16383, 2, "lossless"), "VP8L", 16383, 2},
        {WriteWebp("e.webp", 45, 99, "lossy"), "VP8 ", 45, 99},
        {WriteWebp("f.webp", 64, 33, "alpha"), "VP8X", 64, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.file.empty());
        EXPECT_EQ(Layout(ReadBytes(c.file)), c.layout);
        Image size;
        ASSERT_TRUE(readImageSize(c.file, size));
        EXPECT_EQ(size.width, c.w);
        EXPECT_EQ(size.height, c.h);
        EXPECT_TRUE(size.rgba.empty()) << "no pixels";
        // The extra parentheses keep the macro from splitting its argument at the comma in the
        // template arguments.
        EXPECT_EQ(DecodedSize(c.file), (std::pair<int, int>{c.w, c.h}));
    }
}

TEST(NullMedia, EveryGeneratedPictureHasItsDecodedSize) {
    const char* assets = std::getenv("ZIRK_ASSETS_DIR");
    ASSERT_NE(assets, nullptr);
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".webp") continue;
        const std::string path = entry.path().string();
        Image size;
        ASSERT_TRUE(readImageSize(path, size)) << path;
        EXPECT_EQ((std::pair<int, int>{size.width, size.height}), DecodedSize(path)) << path;
        ++pictures;
    }
    // Guards against a pass on a nearly empty directory, where the loop would have had little to
    // compare.
    EXPECT_GT(pictures, 100);
}

TEST(NullMedia, NoSizeForFilesCutShortOrOfOtherKinds) {
    const std::vector<uint8_t> png = ReadBytes(WriteWithSdl("whole.png", 5, 5, false));
    const std::vector<uint8_t> jpeg = ReadBytes(WriteWithSdl("whole.jpg", 5, 5, true));
    const std::vector<uint8_t> webp = ReadBytes(WriteWebp("whole.webp", 5, 5, "lossless"));
    // A failed save reads back as an empty vector, and the slices below need their bytes to exist.
    ASSERT_GT(jpeg.size(), 200u);
    std::vector<uint8_t> zeroWidth = png;
    // The width follows the 8-byte signature, the chunk's 4-byte length and its 4-byte name, so it
    // fills bytes 16 to 19.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    std::vector<uint8_t> badStartCode = ReadBytes(WriteWebp("lossy.webp", 5, 5, "lossy"));
    // The container header takes 12 bytes, the chunk header 8 and the frame tag 3, so the start
    // code begins at byte 23.
    badStartCode[23] ^= 0xff;
    // The cuts fall at field boundaries: 20 bytes of PNG end after the width but before the
    // height, and 20 bytes of WebP end after the chunk header with no data. The last JPEG has one
    // segment of length 4, which counts its own two length bytes, and then the end marker.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", {png.begin(), png.begin() + 8}},
        {"png header cut", {png.begin(), png.begin() + 20}},
        {"png of width 0", zeroWidth},
        {"webp cut", {webp.begin(), webp.begin() + 20}},
        {"lossy webp without its start code", badStartCode},
        {"jpeg start only", {jpeg.begin(), jpeg.begin() + 4}},
        {"jpeg without a frame header", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xd9}},
    };
    for (const auto& c : cases) {
        Image out;
        // All cases share a name without an extension, so only the bytes differ from one case to
        // the next.
        EXPECT_FALSE(readImageSize(WriteBytes("bad", c.bytes), out)) << c.what;
    }
    Image out;
    EXPECT_FALSE(readImageSize(Writable("missing.png"), out));
}

}  // namespace
