// The SDL backend's start-up paths: pictures of every pixel layout decode to
// straight RGBA and draw as such, pictures decoded and texts rendered ahead
// on workers are handed out once with the same pixels, threads asking SDL
// about the processor after start-up all hear the same, and an audio device
// opened late still gets the volumes the game set before.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/sdl/mixer_audio.h"
#include "engine/backends/sdl/sdl_app.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/render.h"
#include "engine/services/asset_reader.h"
#include "engine/services/file_utils.h"
#include "tests/support/package_reader.h"
#include "tests/support/software_frame.h"

namespace {

using namespace engine;

// A picture drawn full size at the top left of the frame, tinted `color`.
DrawCommand PictureAtTopLeft(Texture* t, Color4B color = Color4B(255, 255, 255, 255)) {
    DrawCommand c;
    c.texture = t;
    c.source = Rect(0, 0, t->size().width, t->size().height);
    c.size = t->size();
    c.offset = Vec2(0, 1280 - t->size().height);
    c.color = color;
    return c;
}

// Reads pixel (x, y) after drawing the queue on a fresh software renderer
// (0xAARRGGBB over black); the surface holds only the frame's top 64 rows.
uint32_t DrawAndRead(const RenderQueue& q, int x, int y) {
    return testsupport::DrawAndReadPixel(q, x, y, 64);
}

uint32_t DrawAndRead(Texture* t, int x, int y) {
    RenderQueue q;
    q.push(PictureAtTopLeft(t));
    return DrawAndRead(q, x, y);
}

std::string Writable(const std::string& name) {
    return FileUtils::instance().getWritablePath() + name;
}

// A 2 x 1 PNG: an opaque red pixel, then a half-transparent blue one (or opaque
// blue where the layout has no alpha).
std::string WritePng(const std::string& name, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, SDL_BITSPERPIXEL(format), format);
    if (!s) return {};
    if (SDL_ISPIXELFORMAT_INDEXED(format)) {
        const SDL_Color colors[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
        SDL_SetPaletteColors(s->format->palette, colors, 0, 2);
        static_cast<Uint8*>(s->pixels)[0] = 0;
        static_cast<Uint8*>(s->pixels)[1] = 1;
    } else {
        const Uint8 blueAlpha = SDL_ISPIXELFORMAT_ALPHA(format) ? 128 : 255;
        SDL_Rect left{0, 0, 1, 1}, right{1, 0, 1, 1};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, blueAlpha));
    }
    const std::string path = Writable(name);
    const bool saved = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return saved ? path : std::string();
}

class SdlMedia : public ::testing::Test {
protected:
    void SetUp() override { sdl::installMedia(); }
    void TearDown() override { sdl::dropPredecodedImages(); }
};

TEST_F(SdlMedia, EveryPixelLayoutDecodesToStraightRgbaAndDrawsAsSuch) {
    struct Case {
        const char* name;
        Uint32 format;
        uint8_t blueAlpha;
        uint32_t blueDrawn;  // over black
    };
    const Case cases[] = {
        {"rgba.png", SDL_PIXELFORMAT_RGBA32, 128, 0xFF000080u},
        {"argb.png", SDL_PIXELFORMAT_ARGB8888, 128, 0xFF000080u},
        {"rgb.png", SDL_PIXELFORMAT_RGB24, 255, 0xFF0000FFu},
        {"palette.png", SDL_PIXELFORMAT_INDEX8, 255, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WritePng(c.name, c.format);
        ASSERT_FALSE(path.empty()) << SDL_GetError();
        Texture* t = TextureCache::instance().get(path);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->width(), 2);
        ASSERT_EQ(t->height(), 1);
        const std::vector<uint8_t>& px = t->image()->rgba;
        ASSERT_EQ(px.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(std::vector<uint8_t>(px.begin() + 4, px.end()), (std::vector<uint8_t>{0, 0, 255, c.blueAlpha}));
        EXPECT_EQ(DrawAndRead(t, 0, 0) & 0xFFFFFFu, 0xFF0000u) << "red stays red on the software renderer";
        const uint32_t blue = DrawAndRead(t, 1, 0);
        EXPECT_NEAR(static_cast<int>(blue & 0xFF), static_cast<int>(c.blueDrawn & 0xFF), 1);
        EXPECT_EQ(blue & 0xFFFF00u, 0u);
    }
}

TEST_F(SdlMedia, OpaquePicturesAreCopiedOnlyAtFullOpacity) {
    const std::string path = WritePng("opaque.png", SDL_PIXELFORMAT_RGB24);
    ASSERT_FALSE(path.empty());
    Texture* t = TextureCache::instance().get(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(DrawAndRead(t, 0, 0) & 0xFFFFFFu, 0xFF0000u);

    RenderQueue faded;
    faded.push(PictureAtTopLeft(t, Color4B(255, 255, 255, 128)));
    EXPECT_NEAR(static_cast<int>((DrawAndRead(faded, 0, 0) >> 16) & 0xFF), 128, 2) << "half opacity still blends";

    // A translucent rotated rectangle after an opaque one blends too.
    RenderQueue solids;
    DrawCommand opaque;
    opaque.size = Size(8, 8);
    opaque.offset = Vec2(40, 1272);
    opaque.color = Color4B(0, 255, 0, 255);
    solids.push(opaque);
    DrawCommand turned;
    turned.size = Size(40, 40);
    turned.offset = Vec2(-20, -20);
    turned.world = Affine::translate(20, 1260) * Affine::rotate(15);
    turned.color = Color4B(255, 255, 255, 128);
    solids.push(turned);
    EXPECT_NEAR(static_cast<int>(DrawAndRead(solids, 20, 20) & 0xFF), 128, 2);
    EXPECT_EQ(DrawAndRead(solids, 44, 4) & 0xFFFFFFu, 0x00FF00u);
}

// Every channel of every pixel reaches the software renderer's texture where
// it belongs (each byte of each pixel differs), and one transparent pixel
// anywhere makes the whole picture blend.
TEST_F(SdlMedia, PicturesReachTheSoftwareRendererChannelForChannel) {
    constexpr int kW = 5, kH = 3;
    auto picture = [](const std::string& key, int clearPixel) {
        Image image;
        image.width = kW;
        image.height = kH;
        for (int i = 0; i < kW * kH; ++i)
            for (uint8_t byte : {uint8_t(0x10 + i), uint8_t(0x80 + i), uint8_t(0xE0 + i), uint8_t(255)})
                image.rgba.push_back(byte);
        if (clearPixel >= 0) image.rgba[static_cast<size_t>(clearPixel) * 4 + 3] = 0;
        return TextureCache::instance().add(key, std::move(image));
    };
    for (int clearPixel : {-1, 0, kW * kH - 1}) {
        SCOPED_TRACE(clearPixel);
        RenderQueue q;
        q.push(PictureAtTopLeft(picture("generated:channels" + std::to_string(clearPixel), clearPixel)));
        for (int i = 0; i < kW * kH; ++i) {
            const uint32_t expected =
                i == clearPixel ? 0u : uint32_t(0x10 + i) << 16 | uint32_t(0x80 + i) << 8 | uint32_t(0xE0 + i);
            EXPECT_EQ(DrawAndRead(q, i % kW, i / kW) & 0xFFFFFFu, expected) << "pixel " << i;
        }
    }
}

TEST_F(SdlMedia, OnlyAnOpaqueFullFramePictureHidesWhatIsDrawnBeforeIt) {
    // A 720 x 1280 picture, red, with one transparent pixel at (2, 2) unless opaque.
    auto frame = [](const std::string& key, bool opaque) {
        Image image;
        image.width = 720;
        image.height = 1280;
        image.rgba.resize(720u * 1280u * 4u);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = 255;
            image.rgba[i + 3] = 255;
        }
        if (!opaque) image.rgba[(2u * 720u + 2u) * 4u + 3u] = 0;
        return TextureCache::instance().add(key, std::move(image));
    };
    Texture* opaque = frame("generated:opaque", true);
    Texture* holed = frame("generated:holed", false);
    DrawCommand green;
    green.size = Size(720, 1280);
    green.color = Color4B(0, 255, 0, 255);

    struct Case {
        const char* what;
        Texture* picture;
        uint8_t alpha;
        float shrink;           // design pixels off the right edge
        uint32_t at22, at7100;  // pixels (2, 2) and (719, 0), RGB
    };
    const Case cases[] = {
        {"opaque, whole frame", opaque, 255, 0, 0xFF0000u, 0xFF0000u},
        {"a transparent pixel", holed, 255, 0, 0x00FF00u, 0xFF0000u},
        {"half opacity", opaque, 128, 0, 0x807F00u, 0x807F00u},
        {"one column short", opaque, 255, 1, 0xFF0000u, 0x00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderQueue q;
        q.push(green);
        DrawCommand top = PictureAtTopLeft(c.picture, Color4B(255, 255, 255, c.alpha));
        top.size = Size(720 - c.shrink, 1280);
        q.push(top);
        for (const auto& [x, expected] : {std::pair<int, uint32_t>{2, c.at22}, {719, c.at7100}}) {
            const uint32_t px = DrawAndRead(q, x, x == 2 ? 2 : 0) & 0xFFFFFFu;
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>((px >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 2)
                    << "pixel x " << x;
        }
    }
}

TEST_F(SdlMedia, PredecodedPicturesAreHandedOutOnceWithTheSamePixels) {
    const std::string picture = FileUtils::instance().fullPathForFilename("res/etc/CI_quovant720x1280.png");
    const std::string second = WritePng("second.png", SDL_PIXELFORMAT_RGBA32);
    const std::string notAPicture = FileUtils::instance().fullPathForFilename("sound/ogg/1.ogg");
    ASSERT_FALSE(picture.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_FALSE(notAPicture.empty());

    // The reference: decoded on this thread, with nothing predecoded.
    Texture* plain = TextureCache::instance().get(picture);
    ASSERT_NE(plain, nullptr);
    const std::vector<uint8_t> reference = plain->image()->rgba;
    TextureCache::instance().purge();

    sdl::predecodeImages({picture, second, notAPicture, picture});
    Texture* ahead = TextureCache::instance().get(picture);
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->width(), 720);
    EXPECT_EQ(ahead->height(), 1280);
    EXPECT_TRUE(ahead->image()->rgba == reference);
    EXPECT_EQ(TextureCache::instance().get(notAPicture), nullptr) << "a file that does not decode stays a failure";
    Texture* small = TextureCache::instance().get(second);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->image()->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));

    // Handed out once: the next decode of the same file reads it again.
    TextureCache::instance().purge();
    Texture* again = TextureCache::instance().get(picture);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->image()->rgba == reference);

    // Dropped before anybody asked: decoded as usual.
    TextureCache::instance().purge();
    sdl::predecodeImages({picture});
    sdl::dropPredecodedImages();
    Texture* afterDrop = TextureCache::instance().get(picture);
    ASSERT_NE(afterDrop, nullptr);
    EXPECT_TRUE(afterDrop->image()->rgba == reference);
}

// On one processor the worker runs in the idle class: it still decodes ahead,
// while the asking thread waits (as the window's thread does on the display).
TEST_F(SdlMedia, OnOneProcessorPicturesAreStillDecodedAheadWhileTheCallerWaits) {
#ifndef __linux__
    GTEST_SKIP() << "needs sched_setaffinity";
#else
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &saved)) ++cpu;
    ASSERT_LT(cpu, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // this thread, and the worker it starts
    struct Restore {
        cpu_set_t set;
        ~Restore() { sched_setaffinity(0, sizeof set, &set); }
    } restore{saved};

    const std::string picture = WritePng("one-processor.png", SDL_PIXELFORMAT_RGBA32);
    ASSERT_FALSE(picture.empty());
    const sdl::PictureDecodes before = sdl::pictureDecodes();
    sdl::predecodeImages({picture});
    for (int i = 0; i < 1000 && sdl::pictureDecodes().pending > 0; ++i) SDL_Delay(10);
    Texture* t = TextureCache::instance().get(picture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->image()->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    const sdl::PictureDecodes after = sdl::pictureDecodes();
    EXPECT_EQ(after.ahead, before.ahead + 1) << "decoded by the worker";
    EXPECT_EQ(after.here, before.here);
    TextureCache::instance().purge();
#endif
}

// Texts rendered ahead on the worker, with fonts of its own, come out pixel
// for pixel as this thread renders them, in every kind of style: a system
// font, bold with an outline, a font file, a file that is no font, wrapped
// Thai (its dictionary), Devanagari, Chinese and Korean in their fallback
// faces. Each is handed out once; the next label of the text renders it here.
TEST_F(SdlMedia, TextsRenderedAheadAreHandedOutOnceWithTheSamePixels) {
    struct Case {
        const char* name;
        TextStyle style;
        std::string text;
    };
    auto style = [](float size) {
        TextStyle s;
        s.font = "Helvetica";
        s.size = size;
        return s;
    };
    std::vector<Case> cases;
    cases.push_back({"system font", style(35), "Brambleton"});
    TextStyle outlined = style(30);
    outlined.bold = true;
    outlined.outline = 2;
    outlined.color = Color4B(255, 220, 0, 255);
    outlined.outlineColor = Color4B(90, 40, 0, 255);
    cases.push_back({"bold, outlined", outlined, "- 2,147,483,647"});
    TextStyle file = style(20);
    file.font = "fonts/arial.ttf";
    file.fontIsFile = true;
    cases.push_back({"font file", file, "1000"});
    TextStyle notAFont = file;
    notAFont.font = "sound/ogg/1.ogg";
    cases.push_back({"no font", notAFont, "PLAYER1"});
    TextStyle wrapped = style(40);
    wrapped.dimensions = Size(300, 200);
    wrapped.hAlign = TextHAlign::Center;
    wrapped.vAlign = TextVAlign::Center;
    cases.push_back({"wrapped Thai", wrapped,
                     "\u0e04\u0e38\u0e13\u0e0a\u0e2d\u0e1a\u0e40\u0e01\u0e21\u0e19\u0e35\u0e49"
                     "\u0e44\u0e2b\u0e21 Zirk?"});
    cases.push_back({"Devanagari", style(28), "\u0915\u094d\u092f\u093e \u0906\u092a\u0915\u094b"});
    cases.push_back({"Chinese and Korean", style(28), "\u4f60\u597d \uc548\ub155\ud558\uc138\uc694"});

    TextRenderer* renderer = textRenderer();
    ASSERT_NE(renderer, nullptr);
    std::vector<Image> reference(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(renderer->render(cases[i].style, cases[i].text, reference[i]));
        ASSERT_GT(reference[i].width, 0);
    }

    std::vector<TextJob> jobs;
    for (const Case& c : cases) jobs.push_back(TextJob{c.style, c.text});
    const sdl::TextRenders before = sdl::textRenders();
    TextureCache::instance().prefetchTexts(jobs);
    for (int waited = 0; sdl::textRenders().working && waited < 30000; ++waited) SDL_Delay(1);
    ASSERT_FALSE(sdl::textRenders().working) << "the worker did not finish in 30 s";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Image ahead;
        ASSERT_TRUE(renderer->render(cases[i].style, cases[i].text, ahead));
        EXPECT_EQ(ahead.width, reference[i].width);
        EXPECT_EQ(ahead.height, reference[i].height);
        EXPECT_TRUE(ahead.rgba == reference[i].rgba);
    }
    const sdl::TextRenders after = sdl::textRenders();
    EXPECT_EQ(after.here, before.here) << "a text rendered ahead was rendered again here";
    EXPECT_EQ(after.ahead, before.ahead + cases.size());

    Image again;
    ASSERT_TRUE(renderer->render(cases[0].style, cases[0].text, again));
    EXPECT_TRUE(again.rgba == reference[0].rgba);
    EXPECT_EQ(sdl::textRenders().here, after.here + 1) << "handed out once";
}

// The worker hands the fonts it opened (and loaded with the Latin letters)
// over to this thread: a text that only this thread knows, in a style the
// worker drew, opens no font again and comes out as from a font just opened.
TEST_F(SdlMedia, FontsOpenedForTextsAheadServeTheTextsRenderedHere) {
    const std::string assets = FileUtils::instance().getSearchPaths().front();
    auto owned = std::make_unique<testsupport::PackageReader>();
    testsupport::PackageReader& package = *owned;
    package.addFromDisk(assets, "fonts/arial.ttf");
    const auto saved = FileUtils::instance().getSearchPaths();
    setAssetReader(std::move(owned));
    FileUtils::instance().setSearchPaths({""});
    auto opens = [&package] { return std::count(package.opened.begin(), package.opened.end(), "fonts/arial.ttf"); };

    TextStyle style;
    style.font = "fonts/arial.ttf";
    style.fontIsFile = true;
    style.size = 37;
    TextureCache::instance().prefetchTexts({TextJob{style, "PLAYER1"}});
    for (int waited = 0; sdl::textRenders().working && waited < 30000; ++waited) SDL_Delay(1);
    EXPECT_EQ(opens(), 1) << "the worker opens the font";
    const uint64_t here = sdl::textRenders().here;
    Image later;
    EXPECT_TRUE(textRenderer()->render(style, "Brambleton", later));
    EXPECT_GT(later.width, 100);
    EXPECT_EQ(sdl::textRenders().here, here + 1);
    EXPECT_EQ(opens(), 1) << "the font was opened again for a text drawn here";

    // The worker, its fonts handed over, opens the font anew for the same text.
    TextureCache::instance().prefetchTexts({TextJob{style, "Brambleton"}});
    for (int waited = 0; sdl::textRenders().working && waited < 30000; ++waited) SDL_Delay(1);
    EXPECT_EQ(opens(), 2);
    Image fresh;
    EXPECT_TRUE(textRenderer()->render(style, "Brambleton", fresh));
    EXPECT_EQ(sdl::textRenders().here, here + 1);
    EXPECT_EQ(fresh.width, later.width);
    EXPECT_EQ(fresh.height, later.height);
    EXPECT_TRUE(fresh.rgba == later.rgba);

    TextureCache::instance().purge();
    FileUtils::instance().setSearchPaths(saved);
    setAssetReader(nullptr);
}

// Inside a package SDL_image and SDL_ttf get their files through the
// engine's reader, as SDL_RWops: a picture and a label come out as they do
// from the asset folder.
TEST_F(SdlMedia, PicturesAndFontsAreReadThroughTheAssetReader) {
    const std::string assets = FileUtils::instance().getSearchPaths().front();
    sdl::installMedia();
    auto owned = std::make_unique<testsupport::PackageReader>();
    testsupport::PackageReader& package = *owned;
    package.addFromDisk(assets, "mainmenu/menu_computer.webp");
    package.addFromDisk(assets, "fonts/arial.ttf");
    package.addFromDisk(assets, "fonts/LiberationSans-Regular.ttf");
    ASSERT_GT(package.files["fonts/arial.ttf"].size(), 10000u);
    TextureCache::instance().purge();
    Texture* disk = TextureCache::instance().get("mainmenu/menu_computer.webp");
    ASSERT_NE(disk, nullptr);
    ASSERT_NE(disk->image(), nullptr);
    const Image fromDisk = *disk->image();
    TextureCache::instance().purge();
    const auto saved = FileUtils::instance().getSearchPaths();
    setAssetReader(std::move(owned));
    FileUtils::instance().setSearchPaths({""});

    Texture* packed = TextureCache::instance().get("mainmenu/menu_computer.webp");
    ASSERT_NE(packed, nullptr);
    ASSERT_NE(packed->image(), nullptr);
    const Image fromPackage = *packed->image();
    EXPECT_NE(std::count(package.opened.begin(), package.opened.end(), "mainmenu/menu_computer.webp"), 0);
    EXPECT_EQ(fromPackage.width, fromDisk.width);
    EXPECT_EQ(fromPackage.height, fromDisk.height);
    EXPECT_TRUE(fromPackage.rgba == fromDisk.rgba);

    TextStyle style;
    style.font = "fonts/arial.ttf";
    style.fontIsFile = true;
    style.size = 40;
    Image text;
    ASSERT_NE(textRenderer(), nullptr);
    ASSERT_TRUE(textRenderer()->render(style, "Zirk", text));
    EXPECT_GT(text.width, 40);
    EXPECT_GT(text.height, 20);
    EXPECT_NE(std::count(package.opened.begin(), package.opened.end(), "fonts/arial.ttf"), 0);

    TextureCache::instance().purge();
    FileUtils::instance().setSearchPaths(saved);
    setAssetReader(nullptr);
}

// Each case runs in a process of its own: here nothing has asked SDL about the
// processor before the media start-up. Sixteen threads then ask at once, as
// the picture and text workers do through their blits; before the start-up
// asked first, most such runs left some thread, often the whole process,
// without SSE2, and pictures blended by paths rounding one level apart.
TEST_F(SdlMedia, ThreadsAskingSdlAboutTheProcessorAtOnceAfterStartUpAllHearTheSame) {
    constexpr int kThreads = 16;
    const auto ask = [] {
        return std::array<bool, 4>{SDL_HasMMX() == SDL_TRUE, SDL_HasSSE() == SDL_TRUE, SDL_HasSSE2() == SDL_TRUE,
                                   SDL_HasNEON() == SDL_TRUE};
    };
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::array<bool, 4>> heard(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (!go.load(std::memory_order_acquire)) {
            }
            heard[static_cast<size_t>(i)] = ask();
        });
    while (ready.load() < kThreads) {
    }
    go.store(true, std::memory_order_release);
    for (std::thread& t : threads) t.join();
    const std::array<bool, 4> after = ask();
#if defined(__x86_64__)
    EXPECT_TRUE(after[2]) << "every x86-64 processor has SSE2";
#endif
    for (int i = 0; i < kThreads; ++i) EXPECT_EQ(heard[static_cast<size_t>(i)], after) << "thread " << i;
}

TEST(SdlWindow, SoftwareOnlyOpenGlTakesTheSoftwareRendererUnlessOneIsNamed) {
    auto hint = [](const char* name) {
        const char* v = SDL_GetHint(name);
        return std::string(v ? v : "(unset)");
    };
    struct Case {
        const char* renderDriver;  // SDL_RENDER_DRIVER, null: unset
        const char* renderer;      // the hint afterwards
        const char* framebuffer;
    };
    const Case cases[] = {
        {nullptr, "software", "0"},
        {"opengl", "opengl", "(unset)"},
        {"software", "software", "(unset)"},
    };
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderDriver ? c.renderDriver : "no SDL_RENDER_DRIVER");
        if (c.renderDriver)
            setenv("SDL_RENDER_DRIVER", c.renderDriver, 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        SDL_ResetHints();
        sdl::preferRendererForThisMachine();
        EXPECT_EQ(hint(SDL_HINT_RENDER_DRIVER), c.renderer);
        EXPECT_EQ(hint(SDL_HINT_FRAMEBUFFER_ACCELERATION), c.framebuffer);
    }
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    SDL_ResetHints();
}

TEST(SdlAudio, ADeviceOpenedLateGetsTheVolumesSetBeforeAndOpensOnFirstUse) {
    const std::string effect = FileUtils::instance().fullPathForFilename("sound/ogg/1.ogg");
    ASSERT_FALSE(effect.empty());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        sdl::MixerAudioBackend audio(false);
        EXPECT_FALSE(audio.isOpen());
        audio.setMusicVolume(0.25f);
        audio.setEffectsVolume(0.5f);
        EXPECT_FALSE(audio.isMusicPlaying());
        audio.stopAllEffects();
        EXPECT_FALSE(audio.isOpen()) << "calls that need no device do not open it";
        ASSERT_TRUE(audio.open());
        EXPECT_EQ(Mix_VolumeMusic(-1), 32);
        EXPECT_EQ(Mix_Volume(0, -1), 64);
        EXPECT_TRUE(audio.open()) << "opening again keeps it open";
    }
    sdl::MixerAudioBackend lazy(false);
    EXPECT_GE(lazy.playEffect(effect, false, 1, 0, 1), 0) << "the first effect opens the device";
    EXPECT_TRUE(lazy.isOpen());
}

}  // namespace
