// Rasterising a RenderQueue with SDL's renderer: one SDL texture per picture
// and renderer, triangles and quads through SDL_RenderGeometry, and software
// screenshots saved as PNG.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/backends/sdl/sdl_render_turned.h"
#include "engine/core/director.h"

namespace engine::sdl {

// ---------------------------------------------------------------------------
// 4. Rasterising
// ---------------------------------------------------------------------------

namespace {

// A command's rectangle in world space, corner by corner from its offset (counter-clockwise).
std::array<Vec2, 4> worldCorners(const DrawCommand& cmd) {
    const Affine& m = cmd.world;
    return {m.apply(cmd.offset), m.apply(cmd.offset + Vec2(cmd.size.width, 0)),
            m.apply(cmd.offset + Vec2(cmd.size.width, cmd.size.height)),
            m.apply(cmd.offset + Vec2(0, cmd.size.height))};
}

// One Texture's SDL textures, one per renderer that drew it.
struct TextureHandles {
    std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> perRenderer;
    int opaque = -1;  // every pixel's alpha is 255: 1, some is not: 0, not looked at yet: -1
    // Its runs of fully opaque pixels, found the first time a turned picture
    // is drawn under it (see TurnedCover).
    bool runsFound = false;
    OpaqueRuns runs;
};

bool allOpaque(const Image& img) {
    const uint8_t* p = img.rgba.data();
    const size_t n = img.rgba.size();
    uint8_t all = 255;
    for (size_t i = 3; i < n; i += 4) all &= p[i];
    return all == 255;
}
// RGBA bytes to ARGB8888 words (the layout SDL's software renderer blends
// fastest), row by row into `dst`; returns whether every alpha was 255. A
// word-wide swap the compiler vectorises: a few times faster than
// SDL_ConvertPixels, which goes pixel by pixel.
bool rgbaToArgb(const Image& img, void* dst, int pitch) {
    uint32_t all = 0xFFFFFFFFu;
    const size_t w = static_cast<size_t>(img.width);
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* from = img.rgba.data() + static_cast<size_t>(y) * w * 4;
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst) + static_cast<size_t>(y) * pitch);
        for (size_t x = 0; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, from + 4 * x, 4);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            // The bytes R G B A read as a word: A << 24 | B << 16 | G << 8 | R.
            to[x] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            all &= v >> 24;
#else
            // R << 24 | G << 16 | B << 8 | A.
            to[x] = (v >> 8) | (v << 24);
            all &= v & 0xFFu;
#endif
        }
    }
    return (all & 0xFFu) == 0xFFu;
}

std::unordered_set<TextureHandles*>& liveHandles() {
    static auto* set = new std::unordered_set<TextureHandles*>();
    return *set;
}
void freeHandles(void* p) {
    auto* h = static_cast<TextureHandles*>(p);
    for (auto& [r, t] : h->perRenderer) SDL_DestroyTexture(t);
    liveHandles().erase(h);
    delete h;
}

// The renderer's texture for a picture, made on first use; `opaque` tells
// whether the picture has no transparent pixel at all.
SDL_Texture* textureFor(SDL_Renderer* renderer, Texture* tex, bool& opaque) {
    if (tex->rendererData && tex->rendererFree != &freeHandles) return nullptr;  // another renderer's handle
    auto* handles = static_cast<TextureHandles*>(tex->rendererData);
    if (!handles) {
        handles = new TextureHandles();
        liveHandles().insert(handles);
        tex->rendererData = handles;
        tex->rendererFree = &freeHandles;
    }
    for (auto& [r, t] : handles->perRenderer)
        if (r == renderer) {
            opaque = handles->opaque == 1;
            return t;
        }
    const Image* img = tex->image();
    if (!img || img->width <= 0 || img->height <= 0) return nullptr;
    int converted = -1;  // whether the picture is opaque, learnt where its pixels are converted
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) info = SDL_RendererInfo{};
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    bool takesRgba = false;
    for (Uint32 i = 0; i < info.num_texture_formats && !software; ++i)
        takesRgba = takesRgba || info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* t = nullptr;
    if (takesRgba) {
        // A GPU renderer that stores RGBA as it is: the pixels go up unconverted.
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        if (t) SDL_UpdateTexture(t, nullptr, img->rgba.data(), img->width * 4);
    } else if (software) {
        // The software renderer blends ARGB fastest; its streaming texture is a
        // plain surface, converted into in place.
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, img->width, img->height);
        void* pixels = nullptr;
        int pitch = 0;
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            converted = rgbaToArgb(*img, pixels, pitch) ? 1 : 0;
            SDL_UnlockTexture(t);
        } else if (t) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    }
    if (!t) {
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        if (!t) return nullptr;
        std::vector<uint32_t> argb(static_cast<size_t>(img->width) * img->height);
        converted = rgbaToArgb(*img, argb.data(), img->width * 4) ? 1 : 0;
        SDL_UpdateTexture(t, nullptr, argb.data(), img->width * 4);
    }
    if (handles->opaque < 0) handles->opaque = converted >= 0 ? converted : allOpaque(*img) ? 1 : 0;
    opaque = handles->opaque == 1;
    tex->uploaded();  // the renderer has its copy now
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Filtering is chosen per draw (see useScaleMode).
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    handles->perRenderer.emplace_back(renderer, t);
    return t;
}

// In the window a picture drawn scaled, turned or between pixels is filtered
// (bilinear), by every renderer alike; one drawn pixel for pixel at whole
// positions looks the same unfiltered and costs less (SDL's software renderer
// copies rows; a software rasteriser behind OpenGL compiles, and runs, a much
// shorter sampler). The mode belongs to the texture, not to the draw, so draws
// already queued are sent before it changes.
void useScaleMode(SDL_Renderer* renderer, SDL_Texture* tex, SDL_ScaleMode mode) {
    SDL_ScaleMode now = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(tex, &now) == 0 && now == mode) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(tex, mode);
}

bool isWhole(float v) {
    return std::fabs(v - std::round(v)) < 1e-3f;
}

// Where blendCopyInPlace (below) puts a copy: the picture's texels from
// `from`'s top left onto `drawn` of the window's surface `out` (nothing when
// `drawn` is empty). False when it does not draw it.
bool placeCopyInPlace(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                      const SDL_Rect& clip, SDL_Surface*& out, SDL_Rect& from, SDL_Rect& drawn) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool mmx = SDL_HasMMX() == SDL_TRUE;
    if (!mmx || static_cast<int>(dst.w) != src.w || static_cast<int>(dst.h) != src.h) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    out = inPlaceOutput(renderer);
    if (!out) return false;
    // The source's part inside the picture, then the destination's inside the clip and the surface.
    from = src;
    SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), src.w, src.h};
    const SDL_Rect picture{0, 0, tw, th};
    SDL_Rect inside;
    drawn = SDL_Rect{0, 0, 0, 0};
    if (!SDL_IntersectRect(&from, &picture, &inside)) return true;
    to.x += inside.x - from.x, to.y += inside.y - from.y, to.w = inside.w, to.h = inside.h;
    from = inside;
    const SDL_Rect surface{0, 0, out->w, out->h};
    SDL_Rect area;
    if (!SDL_IntersectRect(&clip, &surface, &area) || !SDL_IntersectRect(&to, &area, &drawn)) {
        drawn = SDL_Rect{0, 0, 0, 0};
        return true;
    }
    from.x += drawn.x - to.x, from.y += drawn.y - to.y;
    return true;
#else
    (void)renderer, (void)tex, (void)src, (void)dst, (void)clip, (void)out, (void)from, (void)drawn;
    return false;
#endif
}

// A picture with transparent pixels copied pixel for pixel, untinted, onto
// the window's own surface by SDL's software renderer: SDL blends it one
// pixel at a time (its MMX loop on x86); the same arithmetic eight pixels at
// a time here (blendPixelsOver), in place, for the same pixels. The copy is
// placed as SDL places it (the destination's position and size truncated to
// whole pixels; a size other than the source's is SDL's to stretch) and
// clipped to `clip`. False when it is not such a copy, or
// elsewhere than on x86, where SDL blends another way: SDL then draws it.
bool blendCopyInPlace(SDL_Renderer* renderer, SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                      const SDL_Rect& clip) {
    SDL_Surface* out = nullptr;
    SDL_Rect from, drawn;
    if (!placeCopyInPlace(renderer, tex, src, dst, clip, out, from, drawn)) return false;
    if (drawn.w <= 0 || drawn.h <= 0) return true;
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0) return false;
    for (int y = 0; y < drawn.h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(texels) +
                                                          static_cast<ptrdiff_t>(from.y + y) * pitch) +
                        from.x;
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                              static_cast<ptrdiff_t>(drawn.y + y) * out->pitch) +
                  drawn.x;
        blendPixelsOver(s, d, drawn.w);
    }
    SDL_UnlockTexture(tex);
    return true;
}

// The opaque runs of a picture (found once, from its renderer's texture).
const OpaqueRuns* opaqueRunsOf(Texture* texture, SDL_Texture* tex) {
    auto* handles = static_cast<TextureHandles*>(texture->rendererData);
    if (!handles || texture->rendererFree != &freeHandles) return nullptr;
    if (!handles->runsFound) {
        int w = 0, h = 0;
        void* texels = nullptr;
        int pitch = 0;
        if (SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) != 0 || SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0)
            return nullptr;
        handles->runs = findOpaqueRuns(static_cast<const uint32_t*>(texels), w, h, pitch / 4);
        SDL_UnlockTexture(tex);
        handles->runsFound = true;
    }
    return &handles->runs;
}

struct ScreenshotTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int w = 0, h = 0;
};
ScreenshotTarget gShot;

}  // namespace

void releaseRenderer(SDL_Renderer* renderer) {
    releaseTurnedScratch(renderer);
    for (TextureHandles* h : liveHandles()) {
        auto& v = h->perRenderer;
        for (auto it = v.begin(); it != v.end();) {
            if (it->first == renderer) {
                SDL_DestroyTexture(it->second);
                it = v.erase(it);
            } else {
                ++it;
            }
        }
    }
}

FrameMapping::FrameMapping(int pixelWidth, int pixelHeight) : pixelWidth(pixelWidth), pixelHeight(pixelHeight) {
    const Size design = Director::instance().getWinSize();
    // No design size yet: the design space is the output, pixel for pixel.
    const float designW = design.width > 0 ? design.width : static_cast<float>(pixelWidth);
    designH = design.height > 0 ? design.height : static_cast<float>(pixelHeight);
    sx = pixelWidth / designW;
    sy = pixelHeight / designH;
}

SDL_Rect FrameMapping::clipRect(const Rect& c) const {
    const int x0 = static_cast<int>(std::floor(c.minX() * sx));
    const int y0 = static_cast<int>(std::floor((designH - c.maxY()) * sy));
    const int x1 = static_cast<int>(std::ceil(c.maxX() * sx));
    const int y1 = static_cast<int>(std::ceil((designH - c.minY()) * sy));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

CommandFootprint FrameMapping::footprint(const RenderQueue& queue, const DrawCommand& cmd) const {
    CommandFootprint f;
    if (cmd.color.a == 0) return f;
    const Affine& m = cmd.world;
    const std::array<Vec2, 4> corners = worldCorners(cmd);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& c : corners) {
        const SDL_FPoint p = toPixel(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (!(x1 > x0) || !(y1 > y0)) return f;
    // One pixel of margin: rounding of the renderers' edges and filtering.
    const auto lo = [](float v, int limit) {
        return static_cast<int>(std::clamp(std::floor(v) - 1.0f, 0.0f, float(limit)));
    };
    const auto hi = [](float v, int limit) {
        return static_cast<int>(std::clamp(std::ceil(v) + 1.0f, 0.0f, float(limit)));
    };
    SDL_Rect r{lo(x0, pixelWidth), lo(y0, pixelHeight), 0, 0};
    r.w = hi(x1, pixelWidth) - r.x;
    r.h = hi(y1, pixelHeight) - r.y;
    if (cmd.clip >= 0 && cmd.clip < static_cast<int>(queue.clips.size())) {
        const SDL_Rect c = clipRect(queue.clips[static_cast<size_t>(cmd.clip)]);
        if (!SDL_IntersectRect(&r, &c, &r)) return f;
    }
    if (r.w <= 0 || r.h <= 0) return f;
    f.bounds = r;
    f.visible = true;
    const bool axisAligned = m.b == 0 && m.c == 0;
    if (cmd.texture && !axisAligned) {
        f.resampled = true;
    } else if (cmd.texture) {
        // As renderQueue copies it: a software renderer takes the destination's
        // whole pixels (truncated) and stretches when they differ from the source's.
        const SDL_FPoint p0 = toPixel(corners[0]), p2 = toPixel(corners[2]);
        const int w = static_cast<int>(std::fabs(p2.x - p0.x)), h = static_cast<int>(std::fabs(p2.y - p0.y));
        f.resampled = w != static_cast<int>(std::lround(cmd.source.size.width)) ||
                      h != static_cast<int>(std::lround(cmd.source.size.height));
    }
    return f;
}

void renderQueue(SDL_Renderer* renderer, const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth) {
    renderQueueRegion(renderer, queue, 0, queue.commands.size(), pixelWidth, pixelHeight, smooth, nullptr);
}

void renderQueueRegion(SDL_Renderer* renderer, const RenderQueue& queue, size_t from, size_t to, int pixelWidth,
                       int pixelHeight, bool smooth, const SDL_Rect* region) {
    const FrameMapping map(pixelWidth, pixelHeight);
    auto toPixel = [&](Vec2 p) { return map.toPixel(p); };
    to = std::min(to, queue.commands.size());
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // An opaque picture over the whole frame (a screen's background) hides
    // everything drawn before it: drawing starts there.
    size_t first = from;
    for (size_t i = to; i-- > from;) {
        const DrawCommand& cmd = queue.commands[i];
        const Affine& m = cmd.world;
        if (!cmd.texture || cmd.color.a != 255 || m.b != 0 || m.c != 0 || cmd.clip >= 0) continue;
        const SDL_FPoint p0 = toPixel(m.apply(cmd.offset));
        const SDL_FPoint p2 = toPixel(m.apply(cmd.offset + Vec2(cmd.size.width, cmd.size.height)));
        const float slack = 0.01f;
        if (std::min(p0.x, p2.x) > slack || std::min(p0.y, p2.y) > slack || std::max(p0.x, p2.x) < pixelWidth - slack ||
            std::max(p0.y, p2.y) < pixelHeight - slack)
            continue;
        bool opaque = false;
        if (!textureFor(renderer, cmd.texture, opaque) || !opaque) continue;
        first = i;
        break;
    }

    // Whether a command is drawn at all (0: not), and in what: the whole
    // output (-1), or the clip rectangle `r` (1).
    const auto clipOf = [&](const DrawCommand& cmd, SDL_Rect& r) {
        if (cmd.color.a == 0) return 0;
        const bool clipped = cmd.clip >= 0 && cmd.clip < static_cast<int>(queue.clips.size());
        if (clipped) {
            const Rect& c = queue.clips[static_cast<size_t>(cmd.clip)];
            if (c.size.width <= 0 || c.size.height <= 0) return 0;
        }
        if (!clipped && !region) return -1;
        r = clipped ? map.clipRect(queue.clips[static_cast<size_t>(cmd.clip)]) : *region;
        if (clipped && region && !SDL_IntersectRect(&r, region, &r)) return 0;
        // Nothing inside: SDL treats an empty clip as "no clip", so skip instead.
        if (r.w <= 0 || r.h <= 0) return 0;
        if (region) {
            // Only what reaches the region is drawn at all.
            const CommandFootprint f = map.footprint(queue, cmd);
            if (!f.visible || !SDL_HasIntersection(&f.bounds, &r)) return 0;
        }
        return 1;
    };
    // An axis-aligned picture's copy: its source texels and where they go.
    const auto copyOf = [&](const DrawCommand& cmd, SDL_FRect& dst, SDL_Rect& src, int& flip) {
        const std::array<Vec2, 4> corners = worldCorners(cmd);
        const SDL_FPoint p0 = toPixel(corners[0]), p2 = toPixel(corners[2]);
        dst = SDL_FRect{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::fabs(p2.x - p0.x), std::fabs(p2.y - p0.y)};
        src =
            SDL_Rect{static_cast<int>(std::lround(cmd.source.minX())), static_cast<int>(std::lround(cmd.source.minY())),
                     static_cast<int>(std::lround(cmd.source.size.width)),
                     static_cast<int>(std::lround(cmd.source.size.height))};
        flip = SDL_FLIP_NONE;
        if (p2.x < p0.x) flip |= SDL_FLIP_HORIZONTAL;
        if (p2.y > p0.y) flip |= SDL_FLIP_VERTICAL;  // content y up maps to screen y down unless mirrored
    };
    // Whether a picture is copied by blendCopyInPlace (see the copies below).
    const auto copiedInPlace = [&](const DrawCommand& cmd, bool opaque, int flip) {
        return software && flip == SDL_FLIP_NONE && !opaque && cmd.color.r == 255 && cmd.color.g == 255 &&
               cmd.color.b == 255 && cmd.color.a == 255;
    };
    // The fully opaque parts of the pictures after command `index` copied in
    // place onto the window's surface: a turned picture there is covered.
    TurnedCover cover;
    const auto coverAfter = [&](size_t index) {
        cover.clear();
        if (!software || !inPlaceOutput(renderer)) return;  // nothing is copied in place: nothing to look for
        for (size_t j = index + 1; j < to; ++j) {
            const DrawCommand& c = queue.commands[j];
            if (!c.texture || c.world.b != 0 || c.world.c != 0 || c.source.size.width <= 0 || c.source.size.height <= 0)
                continue;
            SDL_Rect r;
            const int clipping = clipOf(c, r);
            if (clipping == 0) continue;
            bool opaque = false;
            SDL_Texture* t = textureFor(renderer, c.texture, opaque);
            SDL_FRect dst;
            SDL_Rect src, from, drawn;
            int flip = 0;
            copyOf(c, dst, src, flip);
            if (!t || dst.w <= 0 || dst.h <= 0 || !copiedInPlace(c, opaque, flip)) continue;
            SDL_Surface* out = nullptr;
            if (!placeCopyInPlace(renderer, t, src, dst, clipping == 1 ? r : SDL_Rect{0, 0, pixelWidth, pixelHeight},
                                  out, from, drawn) ||
                drawn.w <= 0 || drawn.h <= 0)
                continue;
            if (const OpaqueRuns* runs = opaqueRunsOf(c.texture, t))
                cover.push_back(CoverPiece{drawn, from.x, from.y, runs});
        }
    };

    // The clip rectangle set on the renderer: none (-1), or `applied`.
    int clipState = -2;
    SDL_Rect applied{0, 0, 0, 0};
    for (size_t index = first; index < to; ++index) {
        const DrawCommand& cmd = queue.commands[index];
        SDL_Rect r;
        const int clipping = clipOf(cmd, r);
        if (clipping == 0) continue;
        if (clipping < 0) {
            if (clipState != -1) SDL_RenderSetClipRect(renderer, nullptr);
            clipState = -1;
        } else {
            if (clipState != 1 || !SDL_RectEquals(&r, &applied)) SDL_RenderSetClipRect(renderer, &r);
            clipState = 1;
            applied = r;
        }

        const Affine& m = cmd.world;
        const std::array<Vec2, 4> corners = worldCorners(cmd);
        SDL_Texture* tex = nullptr;
        bool opaque = false;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (cmd.texture) {
            tex = textureFor(renderer, cmd.texture, opaque);
            if (!tex) continue;
            const float tw = static_cast<float>(cmd.texture->width()), th = static_cast<float>(cmd.texture->height());
            u0 = cmd.source.minX() / tw;
            u1 = cmd.source.maxX() / tw;
            v0 = cmd.source.minY() / th;
            v1 = cmd.source.maxY() / th;
        }
        const SDL_Color col{cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a};
        // An opaque picture drawn at full opacity is copied, not blended: the
        // same pixels, for much less work (a software renderer copies rows).
        if (tex) SDL_SetTextureBlendMode(tex, opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const bool axisAligned = m.b == 0 && m.c == 0;
        if (axisAligned && !cmd.texture) {
            const SDL_FPoint p0 = toPixel(corners[0]), p2 = toPixel(corners[2]);
            SDL_FRect r{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::fabs(p2.x - p0.x), std::fabs(p2.y - p0.y)};
            SDL_SetRenderDrawBlendMode(renderer, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer, &r);
            continue;
        }
        if (axisAligned && cmd.source.size.width > 0 && cmd.source.size.height > 0) {
            // The common case, a scaled (possibly mirrored) copy: the renderer's fast path.
            SDL_FRect dst;
            SDL_Rect src;
            int flip = SDL_FLIP_NONE;
            copyOf(cmd, dst, src, flip);
            if (dst.w <= 0 || dst.h <= 0) continue;
            const bool pixelForPixel = std::fabs(dst.w - src.w) < 1e-3f && std::fabs(dst.h - src.h) < 1e-3f &&
                                       isWhole(dst.x) && isWhole(dst.y);
            if (copiedInPlace(cmd, opaque, flip) &&
                blendCopyInPlace(renderer, tex, src, dst,
                                 clipState == 1 ? applied : SDL_Rect{0, 0, pixelWidth, pixelHeight}))
                continue;
            useScaleMode(renderer, tex, smooth && !pixelForPixel ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyExF(renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            continue;
        }
        if (tex && software) {
            // Rotated or sheared, in software: our own sampler and blend (in
            // place on a window's surface). SDL's software triangles always took the nearest texel,
            // whatever the texture's scale mode: so does the sampler here, and
            // the picture looks as it always did, for a quarter of the reads.
            TurnedPicture turned;
            turned.s0 = cmd.source.minX();
            turned.s1 = cmd.source.maxX();
            turned.t0 = cmd.source.minY();
            turned.t1 = cmd.source.maxY();
            for (int i = 0; i < 4; ++i) turned.corners[i] = toPixel(corners[i]);
            turned.color = col;
            const SDL_Rect area = clipState == 1 ? applied : SDL_Rect{0, 0, pixelWidth, pixelHeight};
            // What pictures drawn after it cover wholly (on the window's own surface) is left out.
            coverAfter(index);
            if (drawTurnedInSoftware(renderer, tex, turned, area, cmd.texture->serial(), &cover)) continue;
        }
        // Rotated or sheared: two triangles.
        SDL_Vertex v[4];
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v1, v1, v0, v0};
        for (int i = 0; i < 4; ++i) {
            v[i].position = toPixel(corners[i]);
            v[i].color = col;
            v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (tex) {
            useScaleMode(renderer, tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        } else {
            // An untextured triangle takes the renderer's blend mode, whatever the last rectangle left.
            SDL_SetRenderDrawBlendMode(renderer, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        SDL_RenderGeometry(renderer, tex, v, 4, indices, 6);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool renderToPng(const RenderQueue& queue, const std::string& pngPath, int width, int height) {
    if (width == 0 || height == 0) {
        const Size design = Director::instance().getWinSize();
        width = static_cast<int>(std::lround(design.width));
        height = static_cast<int>(std::lround(design.height));
    }
    if (width <= 0 || height <= 0) return false;
    if (!gShot.renderer || gShot.w != width || gShot.h != height) {
        if (gShot.renderer) {
            releaseRenderer(gShot.renderer);
            SDL_DestroyRenderer(gShot.renderer);
            SDL_FreeSurface(gShot.surface);
            gShot = {};
        }
        gShot.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        if (!gShot.surface) return false;
        gShot.renderer = SDL_CreateSoftwareRenderer(gShot.surface);
        if (!gShot.renderer) {
            SDL_FreeSurface(gShot.surface);
            gShot = {};
            return false;
        }
        gShot.w = width;
        gShot.h = height;
    }
    SDL_SetRenderDrawBlendMode(gShot.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(gShot.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gShot.renderer);
    renderQueue(gShot.renderer, queue, width, height);
    SDL_RenderPresent(gShot.renderer);
    return IMG_SavePNG(gShot.surface, pngPath.c_str()) == 0;
}

}  // namespace engine::sdl
