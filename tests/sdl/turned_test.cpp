// Turned pictures in software: drawn by our own sampler they look as SDL's
// own triangles draw them (same place, orientation, texels and opacity),
// and every pixel comes out the same whichever part of the picture is drawn,
// so that a frame drawn in part matches the whole frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/backends/sdl/sdl_render_turned.h"
#include "engine/core/render.h"

namespace {

using namespace engine;

// A software renderer over a 720 x 1280 ARGB surface cleared to dark grey.
struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Frame() {
        SDL_SetRenderDrawColor(renderer, 40, 40, 40, 255);
        SDL_RenderClear(renderer);
    }
    ~Frame() {
        sdl::releaseRenderer(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The pixel at (x, y), once present() has run the drawing.
    void present() { SDL_RenderPresent(renderer); }
    uint32_t at(int x, int y) const {
        return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
};

// 64 x 64: four opaque quadrants of different colours (red top left, green
// top right, blue bottom left, white bottom right) inside a transparent
// border, so that a mirrored, turned or shifted drawing shows.
Image QuadrantPicture() {
    Image img;
    img.width = img.height = 64;
    img.rgba.assign(64 * 64 * 4, 0);
    for (int y = 4; y < 60; ++y)
        for (int x = 4; x < 60; ++x) {
            uint8_t* p = &img.rgba[(y * 64 + x) * 4];
            const bool right = x >= 32, bottom = y >= 32;
            const uint8_t rgb[4][3] = {{220, 30, 30}, {30, 220, 30}, {30, 30, 220}, {230, 230, 230}};
            const uint8_t* c = rgb[(bottom ? 2 : 0) + (right ? 1 : 0)];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return img;
}

struct Mapping {
    const char* what;
    Affine world;
    uint8_t opacity;
};
const Mapping kMappings[] = {
    {"turned 30 degrees, twice the size", Affine::translate(300, 700) * Affine::rotate(30) * Affine::scale(2, 2), 255},
    {"turned 45 degrees, faded", Affine::translate(200, 300) * Affine::rotate(45) * Affine::scale(3, 3), 80},
    {"turned and mirrored", Affine::translate(500, 900) * Affine::rotate(-70) * Affine::scale(-2.5f, 2.5f), 255},
    {"sheared", Affine{2.0f, 0.6f, -0.8f, 2.2f, 360, 640}, 200},
    {"half off the frame", Affine::translate(10, 1270) * Affine::rotate(12) * Affine::scale(4, 4), 255},
};

// A 72 x 64 part of an 80 x 70 picture of `texels`, placed by `m` on a 720 x 1280 frame.
sdl::TurnedPicture RandomPicture(const std::vector<uint32_t>& texels, const Mapping& m, SDL_Color tint) {
    sdl::TurnedPicture p;
    p.texels = texels.data();
    p.pitch = 80;
    p.s0 = 3, p.t0 = 2, p.s1 = 75, p.t1 = 66;
    const Vec2 corners[4] = {{-36, -32}, {36, -32}, {36, 32}, {-36, 32}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 w = m.world.apply(corners[i]);
        p.corners[i] = SDL_FPoint{w.x, 1280 - w.y};
    }
    p.color = tint;
    return p;
}

// Runs `check` on the sampler of `texels` placed by every mapping, with each
// of three tints (none, faded, coloured and faded).
template <class Check>
void ForEachRandomPicture(const std::vector<uint32_t>& texels, Check check) {
    const SDL_Color tints[] = {{255, 255, 255, 255}, {255, 255, 255, 80}, {200, 120, 255, 160}};
    for (const Mapping& m : kMappings)
        for (const SDL_Color& tint : tints) {
            SCOPED_TRACE(m.what);
            const sdl::TurnedSampler sampler(RandomPicture(texels, m, tint));
            ASSERT_TRUE(sampler.drawable());
            check(sampler, sampler.bounds());
        }
}

DrawCommand Command(Texture* t, const Affine& world, uint8_t opacity) {
    DrawCommand c;
    c.texture = t;
    c.source = Rect(0, 0, 64, 64);
    c.size = Size(64, 64);
    c.offset = Vec2(-32, -32);
    c.world = world;
    c.color = Color4B(255, 255, 255, opacity);
    return c;
}

// The command as SDL's own triangles draw it, with the picture's pixels.
void DrawWithSdlTriangles(SDL_Renderer* r, const Image& img, const DrawCommand& c, bool smooth) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), 64 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const Vec2 corners[4] = {c.offset, c.offset + Vec2(64, 0), c.offset + Vec2(64, 64), c.offset + Vec2(0, 64)};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = c.world.apply(corners[i]);
        v[i].position = SDL_FPoint{p.x, 1280 - p.y};
        v[i].color = SDL_Color{255, 255, 255, c.color.a};
        v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, t, v, 4, indices, 6);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
}

TEST(TurnedPictures, LookAsSdlsOwnTrianglesDrawThem) {
    Texture* t = TextureCache::instance().add("test/turned-quadrants", QuadrantPicture());
    ASSERT_NE(t, nullptr);
    const Image img = QuadrantPicture();
    for (const bool smooth : {false, true})
        for (const Mapping& m : kMappings) {
            SCOPED_TRACE(std::string(m.what) + (smooth ? ", filtered" : ", nearest texel"));
            RenderQueue q;
            q.push(Command(t, m.world, m.opacity));
            Frame ours, theirs;
            sdl::renderQueue(ours.renderer, q, 720, 1280, smooth);
            DrawWithSdlTriangles(theirs.renderer, img, q.commands[0], smooth);
            ours.present();
            theirs.present();
            const auto near = [](uint32_t a, uint32_t b) {
                for (int shift : {0, 8, 16})
                    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 48)
                        return false;
                return true;
            };
            // Compared where SDL's drawing is flat two pixels around: along the
            // edges between colours the two round to texels a little apart.
            long covered = 0, far = 0;
            for (int y = 2; y < 1278; ++y)
                for (int x = 2; x < 718; ++x) {
                    const uint32_t a = ours.at(x, y), b = theirs.at(x, y);
                    if ((a & 0xFFFFFFu) == 0x282828u && (b & 0xFFFFFFu) == 0x282828u) continue;
                    ++covered;
                    bool flat = true;
                    for (int dy = -2; dy <= 2 && flat; ++dy)
                        for (int dx = -2; dx <= 2 && flat; ++dx) flat = near(theirs.at(x + dx, y + dy), b);
                    if (flat && !near(a, b)) ++far;
                }
            EXPECT_GT(covered, 10000);
            // (SDL moves a picture that reaches past the frame by a pixel or so.)
            EXPECT_LT(far, covered / 50) << far << " of " << covered << " pixels differ";
        }
    TextureCache::instance().remove("test/turned-quadrants");
}

// Random texels, so that any difference in the arithmetic shows.
TEST(TurnedPictures, EveryPixelIsTheSameWhicheverPartOfTheRowIsSampled) {
    std::mt19937 random(7);
    std::vector<uint32_t> texels(80 * 70);
    for (uint32_t& v : texels) v = random();
    ForEachRandomPicture(texels, [&](const sdl::TurnedSampler& sampler, const SDL_Rect& b) {
        std::vector<uint32_t> whole(static_cast<size_t>(b.w)), parts(whole.size());
        long drawn = 0, differing = 0;
        for (int y = b.y; y < b.y + b.h; ++y) {
            int first = 0, last = 0;
            sampler.sampleRow(y, b.x, b.x + b.w, whole.data(), first, last);
            for (int x = first; x < last; ++x) drawn += whole[static_cast<size_t>(x - b.x)] != 0;
            // Three parts of random widths: columns fall at other places
            // in the processor's groups of eight.
            int cut1 = b.x + static_cast<int>(random() % static_cast<unsigned>(b.w));
            int cut2 = b.x + static_cast<int>(random() % static_cast<unsigned>(b.w));
            if (cut2 < cut1) std::swap(cut1, cut2);
            const int cuts[4] = {b.x, cut1, cut2, b.x + b.w};
            for (int i = 0; i < 3; ++i)
                sampler.sampleRow(y, cuts[i], cuts[i + 1], parts.data() + (cuts[i] - b.x), first, last);
            for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != parts[i];
        }
        EXPECT_GT(drawn, 1000);
        EXPECT_EQ(differing, 0);
    });
}

// The texels a rectangle of pixels can take (read ahead before drawing)
// hold every texel those pixels sample: each texel's colour names it here.
TEST(TurnedPictures, TheTexelsReachedHoldEveryTexelSampled) {
    std::vector<uint32_t> texels(80 * 70);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | static_cast<uint32_t>(i);
    std::mt19937 random(13);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.what);
        const sdl::TurnedSampler sampler(RandomPicture(texels, m, SDL_Color{255, 255, 255, 255}));
        const SDL_Rect& b = sampler.bounds();
        long sampled = 0, outside = 0;
        for (int k = 0; k < 20; ++k) {
            // A random part of the picture's bounds; the last one, all of them.
            SDL_Rect r = b;
            if (k < 19) {
                r.w = 1 + static_cast<int>(random() % static_cast<unsigned>(b.w));
                r.h = 1 + static_cast<int>(random() % static_cast<unsigned>(b.h));
                r.x = b.x + static_cast<int>(random() % static_cast<unsigned>(b.w - r.w + 1));
                r.y = b.y + static_cast<int>(random() % static_cast<unsigned>(b.h - r.h + 1));
            }
            const SDL_Rect reached = sampler.texelsReached(r);
            std::vector<uint32_t> row(static_cast<size_t>(r.w));
            for (int y = r.y; y < r.y + r.h; ++y) {
                int first = 0, last = 0;
                sampler.sampleRow(y, r.x, r.x + r.w, row.data(), first, last);
                for (uint32_t v : row) {
                    if (v == 0) continue;
                    ++sampled;
                    const SDL_Point texel{static_cast<int>(v & 0xFFFFFFu) % 80, static_cast<int>(v & 0xFFFFFFu) / 80};
                    outside += !SDL_PointInRect(&texel, &reached);
                }
            }
            // Not the whole picture for a small part of it.
            if (k < 19 && static_cast<long>(r.w) * r.h * 4 < static_cast<long>(b.w) * b.h) {
                EXPECT_LT(static_cast<long>(reached.w) * reached.h, 72 * 64);
            }
        }
        EXPECT_GT(sampled, 10000);
        EXPECT_EQ(outside, 0);
    }
}

// Blending a row over the frame is each sampled pixel over the frame's as
// SDL's software renderer blends (s where opaque, d where transparent, else
// s a / 256 + d (255 - a) / 256, each rounded down), the frame's top byte
// kept: checked against that arithmetic written out here, on random pixels
// with runs of fully transparent ones (which the vector loop skips eight at a time).
TEST(TurnedPictures, BlendedRowsAreEachSampledPixelOverTheFrameRounded) {
    std::mt19937 random(11);
    std::vector<uint32_t> texels(80 * 70);
    for (size_t i = 0; i < texels.size(); ++i) {
        const uint32_t v = random();
        texels[i] = (i / 13) % 3 == 0 ? v & 0xFFFFFFu : v;  // every third run of 13 texels transparent
    }
    ForEachRandomPicture(texels, [&](const sdl::TurnedSampler& sampler, const SDL_Rect& b) {
        std::vector<uint32_t> sampled(static_cast<size_t>(b.w)), frame(sampled.size());
        long blended = 0, skipped = 0, differing = 0;
        for (int y = b.y; y < b.y + b.h; ++y) {
            int first = 0, last = 0;
            sampler.sampleRow(y, b.x, b.x + b.w, sampled.data(), first, last);
            for (uint32_t& v : frame) v = random();
            const std::vector<uint32_t> before = frame;
            // From a column that moves, so the groups of eight fall anywhere.
            const int from = b.x + y % 8;
            sampler.blendRow(y, from, b.x + b.w, frame.data() + (from - b.x));
            for (size_t i = 0; i < frame.size(); ++i) {
                uint32_t want = before[i];
                const uint32_t s = sampled[i], a = s >> 24;
                if (static_cast<int>(i) >= from - b.x) {
                    want &= 0xFF000000u;
                    for (int shift : {0, 8, 16}) {
                        const uint32_t sc = (s >> shift) & 0xFF, dc = (before[i] >> shift) & 0xFF;
                        const uint32_t c = a == 255 ? sc : a == 0 ? dc : sc * a / 256 + dc * (255 - a) / 256;
                        want |= c << shift;
                    }
                    (a ? blended : skipped) += 1;
                }
                differing += frame[i] != want;
            }
        }
        EXPECT_GT(blended, 1000);
        EXPECT_GT(skipped, 1000);
        EXPECT_EQ(differing, 0);
    });
}

// 96 x 96: a disk of radius 40 (random colours and alphas, some texels fully
// transparent) in a transparent square.
Image DiskPicture() {
    std::mt19937 random(5);
    Image img;
    img.width = img.height = 96;
    img.rgba.assign(96 * 96 * 4, 0);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = x + 0.5f - 48, dy = y + 0.5f - 48;
            if (dx * dx + dy * dy > 40 * 40) continue;
            const uint32_t v = random();
            uint8_t* p = &img.rgba[(y * 96 + x) * 4];
            p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF, p[2] = (v >> 16) & 0xFF, p[3] = (v >> 24) % 7 == 0 ? 0 : v >> 24;
        }
    return img;
}

// Once drawn turned, a picture's visible disk is known: the box around it is
// smaller than its turned square's, and every pixel the picture changed lies
// inside it, whatever the turn, scale or shear.
TEST(TurnedPictures, TheirVisibleDiskBoundsEveryPixelTheyChange) {
    Texture* t = TextureCache::instance().add("test/turned-disk", DiskPicture());
    ASSERT_NE(t, nullptr);
    for (const Mapping& m : kMappings) {
        SCOPED_TRACE(m.what);
        DrawCommand c = Command(t, m.world, m.opacity);
        c.source = Rect(0, 0, 96, 96);
        c.size = Size(96, 96);
        c.offset = Vec2(-48, -48);
        RenderQueue q;
        q.push(c);
        Frame frame;
        sdl::renderQueue(frame.renderer, q, 720, 1280, false);
        frame.present();
        sdl::TurnedReach reach;
        const float source[4] = {0, 0, 96, 96};
        ASSERT_TRUE(sdl::turnedReach(t->serial(), source, reach));
        EXPECT_NEAR(reach.radius, 40.0f, 1.0f);
        const Vec2 corners[4] = {c.offset, c.offset + Vec2(96, 0), c.offset + Vec2(96, 96), c.offset + Vec2(0, 96)};
        SDL_FPoint pixels[4];
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = m.world.apply(corners[i]);
            pixels[i] = SDL_FPoint{p.x, 1280 - p.y};
            x0 = std::min(x0, pixels[i].x), y0 = std::min(y0, pixels[i].y);
            x1 = std::max(x1, pixels[i].x), y1 = std::max(y1, pixels[i].y);
        }
        const SDL_Rect square{static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1 - x0) + 3,
                              static_cast<int>(y1 - y0) + 3};
        const SDL_Rect all{0, 0, 720, 1280};
        SDL_Rect bounds;
        ASSERT_TRUE(SDL_IntersectRect(&square, &all, &bounds));
        const SDL_Rect disk = sdl::reachBounds(reach, pixels, source, bounds);
        EXPECT_LT(static_cast<long>(disk.w) * disk.h, static_cast<long>(bounds.w) * bounds.h * 9 / 10);
        long changed = 0, outside = 0;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) {
                if ((frame.at(x, y) & 0xFFFFFFu) == 0x282828u) continue;
                ++changed;
                const SDL_Point p{x, y};
                outside += !SDL_PointInRect(&p, &disk);
            }
        EXPECT_GT(changed, 1000);
        EXPECT_EQ(outside, 0);
    }
    TextureCache::instance().remove("test/turned-disk");
}

// Told that its texels outside a disk are all transparent, the sampler
// leaves the pixels that can only take those alone and blends every other
// pixel as before: the disk picture with its exact radius (texels visible up
// to it), over random frames, every mapping and tint, each row from a column
// that moves.
TEST(TurnedPictures, LimitedToTheirDiskTheyBlendEveryPixelAsBefore) {
    const Image disk = DiskPicture();
    std::vector<uint32_t> texels(96 * 96);
    for (size_t i = 0; i < texels.size(); ++i) {
        const uint8_t* p = &disk.rgba[i * 4];
        texels[i] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    const SDL_Color tints[] = {{255, 255, 255, 255}, {255, 255, 255, 80}, {200, 120, 255, 160}};
    std::mt19937 random(19);
    for (const Mapping& m : kMappings)
        for (const SDL_Color& tint : tints) {
            SCOPED_TRACE(m.what);
            sdl::TurnedPicture p;
            p.texels = texels.data();
            p.pitch = 96;
            p.s0 = 0, p.t0 = 0, p.s1 = 96, p.t1 = 96;
            const Vec2 corners[4] = {{-48, -48}, {48, -48}, {48, 48}, {-48, 48}};
            for (int i = 0; i < 4; ++i) {
                const Vec2 w = m.world.apply(corners[i]);
                p.corners[i] = SDL_FPoint{w.x, 1280 - w.y};
            }
            p.color = tint;
            const sdl::TurnedSampler whole(p);
            sdl::TurnedSampler limited(p);
            limited.limitToDisk(sdl::TurnedReach{48, 48, 40});
            const SDL_Rect& b = whole.bounds();
            std::vector<uint32_t> a(static_cast<size_t>(b.w)), c(a.size()), sampled(a.size());
            long changed = 0, differing = 0, sampledDiffering = 0;
            for (int y = b.y; y < b.y + b.h; ++y) {
                for (uint32_t& v : a) v = random();
                c = a;
                const std::vector<uint32_t> before = a;
                const int from = b.x + y % 8;
                whole.blendRow(y, from, b.x + b.w, a.data() + (from - b.x));
                limited.blendRow(y, from, b.x + b.w, c.data() + (from - b.x));
                int first = 0, last = 0;
                whole.sampleRow(y, b.x, b.x + b.w, sampled.data(), first, last);
                std::vector<uint32_t> sampledLimited(a.size());
                limited.sampleRow(y, b.x, b.x + b.w, sampledLimited.data(), first, last);
                for (size_t i = 0; i < a.size(); ++i) {
                    changed += a[i] != before[i];
                    differing += a[i] != c[i];
                    sampledDiffering += sampled[i] != sampledLimited[i];
                }
            }
            EXPECT_GT(changed, 1000);
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(sampledDiffering, 0);
        }
}

// Through the renderer: the picture drawn in four clipped parts is the picture drawn whole.
TEST(TurnedPictures, DrawnInPartsTheyAreTheWholeDrawing) {
    Texture* t = TextureCache::instance().add("test/turned-quadrants", QuadrantPicture());
    ASSERT_NE(t, nullptr);
    for (const bool smooth : {false, true})
        for (const Mapping& m : kMappings) {
            SCOPED_TRACE(m.what);
            RenderQueue q;
            q.push(Command(t, m.world, m.opacity));
            Frame whole, parts;
            sdl::renderQueue(whole.renderer, q, 720, 1280, smooth);
            const SDL_Rect quarters[4] = {
                {0, 0, 333, 517}, {333, 0, 387, 517}, {0, 517, 333, 763}, {333, 517, 387, 763}};
            for (const SDL_Rect& r : quarters) sdl::renderQueueRegion(parts.renderer, q, 0, 1, 720, 1280, smooth, &r);
            whole.present();
            parts.present();
            long differing = 0;
            for (int y = 0; y < 1280; ++y)
                for (int x = 0; x < 720; ++x) differing += whole.at(x, y) != parts.at(x, y);
            EXPECT_EQ(differing, 0);
        }
    TextureCache::instance().remove("test/turned-quadrants");
}

}  // namespace
