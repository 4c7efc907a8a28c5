// The fast PNG decoder against SDL_image: every PNG the game ships decodes to
// the same pixels, other layouts are left to SDL_image, and a damaged file is
// refused (so that SDL_image refuses it too) without touching the outputs.
#include "engine/backends/sdl/png_decode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/render.h"
#include "engine/services/file_utils.h"

namespace {

using namespace engine;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// SDL_image's pixels as straight RGBA rows; empty when it refuses the file.
std::vector<uint8_t> SdlImagePixels(const std::vector<uint8_t>& bytes, int& w, int& h) {
    // The final 1 makes SDL_image close the stream, whether or not it can decode it. The stream
    // reads bytes in place, without a copy.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!s) return {};
    // Whatever format the file loaded as, RGBA32 puts the bytes in R, G, B, A order on any
    // processor, which is what allows a byte-for-byte comparison.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return {};
    w = rgba->w;
    h = rgba->h;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // Rows are copied one at a time because a surface's pitch may be larger than w * 4, while px
    // is tightly packed.
    for (int y = 0; y < h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * w * 4, static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    return px;
}

// The first search path is taken, so the list must not be empty. A relative name is appended to it
// directly below, which needs a trailing separator.
std::string Assets() {
    return FileUtils::instance().getSearchPaths().front();
}

TEST(PngDecode, EveryPngOfTheGameDecodesToSdlImagesPixels) {
    int taken = 0, seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Assets())) {
        if (entry.path().extension() != ".png") continue;
        ++seen;
        SCOPED_TRACE(entry.path().string());
        const std::vector<uint8_t> bytes = ReadBytes(entry.path().string());
        int w = 0, h = 0, refW = 0, refH = 0;
        std::vector<uint8_t> px;
        const std::vector<uint8_t> reference = SdlImagePixels(bytes, refW, refH);
        // A refused file is skipped here but already counted in seen, so it still fails the
        // comparison of the two counts at the end.
        if (!sdl::decodeSimplePng(bytes.data(), bytes.size(), w, h, px)) continue;
        ++taken;
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(w, refW);
        EXPECT_EQ(h, refH);
        EXPECT_TRUE(px == reference) << "pixels differ";
    }
    // With no PNG found, both counts would be 0 and the next check would pass without testing
    // anything.
    ASSERT_GT(seen, 0) << "no PNG under " << Assets();
    EXPECT_EQ(taken, seen) << "every PNG the game ships is of the simple layout";
}

TEST(PngDecode, OtherLayoutsAreLeftToSdlImage) {
    // A palette picture, as SDL_image writes one.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(s, nullptr);
    // A new surface's pixels are all index 0, so the whole 3 x 2 picture is red, the colour
    // expected from the cache below.
    const SDL_Color colors[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    SDL_SetPaletteColors(s->format->palette, colors, 0, 2);
    const std::string path = FileUtils::instance().getWritablePath() + "palette.png";
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    int w = -1, h = -1;
    // The outputs start with values no decode of this picture would leave, so any write to them
    // before the refusal shows.
    std::vector<uint8_t> px{1, 2, 3};
    EXPECT_FALSE(sdl::decodeSimplePng(bytes.data(), bytes.size(), w, h, px));
    EXPECT_EQ(px, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(w, -1);
    // ... and through the picture cache it still decodes.
    sdl::installMedia();
    Texture* t = TextureCache::instance().get(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    // Only the first pixel is compared, as the picture has a single colour.
    EXPECT_EQ(std::vector<uint8_t>(t->image()->rgba.begin(), t->image()->rgba.begin() + 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    TextureCache::instance().purge();
}

TEST(PngDecode, DamagedFilesAreRefusedAndStayRefused) {
    const std::vector<uint8_t> good = ReadBytes(Assets() + "res/etc/CI_quovant720x1280.png");
    ASSERT_GT(good.size(), 1000u);
    // The first IDAT chunk's data.
    size_t idat = 0;
    // The search starts after the 8-byte signature and looks for the chunk's name byte by byte;
    // the data starts right after its four letters. An idat left at 0 means none was found.
    for (size_t i = 8; i + 8 < good.size(); ++i)
        if (std::memcmp(good.data() + i, "IDAT", 4) == 0) {
            idat = i + 4;
            break;
        }
    ASSERT_GT(idat, 0u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The first half keeps the signature and header intact, so the refusal has to come from the
    // missing rest of the file.
    cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)});
    cases.push_back({"a byte of the pixels changed", good});
    // XOR with a nonzero value is sure to change the byte, and the chunk's stored checksum is left
    // as it was, so the two no longer agree. The file's length and header stay valid.
    cases.back().bytes[idat + 100] ^= 0x5a;
    cases.push_back({"only the signature", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
    cases.push_back({"no PNG", std::vector<uint8_t>(200, 'x')});
    sdl::installMedia();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = -1, h = -1;
        std::vector<uint8_t> px{9};
        EXPECT_FALSE(sdl::decodeSimplePng(c.bytes.data(), c.bytes.size(), w, h, px));
        // A decoder that filled px or set the size before finding the damage would fail these
        // checks, even if it returned false.
        EXPECT_EQ(px, std::vector<uint8_t>{9});
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
        // The picture cache gives nothing for it either (SDL_image refuses it too).
        const std::string path = FileUtils::instance().getWritablePath() + "damaged.png";
        // The temporary stream closes at the end of this statement, so the cache reads a complete
        // file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        EXPECT_EQ(TextureCache::instance().get(path), nullptr);
        // Each case reuses the same path, so the cache is emptied to keep one case's result from
        // answering for the next.
        TextureCache::instance().purge();
    }
}

}  // namespace
