// Frames drawn in part (see sdl_frames.h).
//
// Sections:
//   1. What a command draws, and which pixels two lists draw differently
//   2. Drawing a frame: whole, or region by region over the standing layer
#include "engine/backends/sdl/sdl_frames.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_media.h"

namespace engine::sdl {

namespace {

// Past this share of the frame, a frame is drawn whole: cheaper than many regions.
constexpr double kWholeShare = 0.6;
// At most this many separate regions a frame; more are merged.
constexpr size_t kMaxRegions = 6;
// Frames the list's first difference must stay in place before the stretch
// before it is kept in a texture, and the least number of commands worth it.
constexpr int kSteadyFrames = 3;
constexpr size_t kLayerMinCommands = 3;

bool overlapsOrTouches(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
long long area(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

// Merges touching rectangles until none touch; then, while there are too
// many, the pair whose union grows least.
void mergeRegions(std::vector<SDL_Rect>& rs) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size() && !merged; ++j)
                if (overlapsOrTouches(rs[i], rs[j])) {
                    rs[i] = unite(rs[i], rs[j]);
                    rs.erase(rs.begin() + static_cast<long>(j));
                    merged = true;
                }
    }
    while (rs.size() > kMaxRegions) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < rs.size(); ++i)
            for (size_t j = i + 1; j < rs.size(); ++j) {
                const long long grow = area(unite(rs[i], rs[j])) - area(rs[i]) - area(rs[j]);
                if (best < 0 || grow < best) best = grow, bi = i, bj = j;
            }
        rs[bi] = unite(rs[bi], rs[bj]);
        rs.erase(rs.begin() + static_cast<long>(bj));
        mergeRegions(rs);
    }
}

RenderQueue tailOf(const RenderQueue& queue, size_t from) {
    RenderQueue tail;
    tail.clips = queue.clips;
    tail.commands.assign(queue.commands.begin() + static_cast<long>(std::min(from, queue.commands.size())),
                         queue.commands.end());
    return tail;
}

}  // namespace

// ---------------------------------------------------------------------------
// 1. Describing and comparing
// ---------------------------------------------------------------------------

bool PartialFrames::Entry::sameDrawing(const Entry& o) const {
    if (visible != o.visible) return false;
    if (!visible) return true;  // draws nothing either way
    return texture == o.texture && color == o.color && std::memcmp(source, o.source, sizeof source) == 0 &&
           std::memcmp(size, o.size, sizeof size) == 0 && std::memcmp(offset, o.offset, sizeof offset) == 0 &&
           std::memcmp(world, o.world, sizeof world) == 0 && std::memcmp(clip, o.clip, sizeof clip) == 0;
}

void PartialFrames::describe(const RenderQueue& queue, int pixelWidth, int pixelHeight, std::vector<Entry>& out) const {
    const FrameMapping map(pixelWidth, pixelHeight);
    out.clear();
    out.reserve(queue.commands.size());
    for (const DrawCommand& cmd : queue.commands) {
        Entry e;
        e.texture = cmd.texture ? cmd.texture->serial() : 0;
        const float source[4] = {cmd.source.origin.x, cmd.source.origin.y, cmd.source.size.width,
                                 cmd.source.size.height};
        std::memcpy(e.source, source, sizeof source);
        e.size[0] = cmd.size.width;
        e.size[1] = cmd.size.height;
        e.offset[0] = cmd.offset.x;
        e.offset[1] = cmd.offset.y;
        const float world[6] = {cmd.world.a, cmd.world.b, cmd.world.c, cmd.world.d, cmd.world.tx, cmd.world.ty};
        std::memcpy(e.world, world, sizeof world);
        e.color =
            (uint32_t{cmd.color.r} << 24) | (uint32_t{cmd.color.g} << 16) | (uint32_t{cmd.color.b} << 8) | cmd.color.a;
        if (cmd.clip >= 0 && cmd.clip < static_cast<int>(queue.clips.size())) {
            const SDL_Rect c = map.clipRect(queue.clips[static_cast<size_t>(cmd.clip)]);
            const int clip[4] = {c.x, c.y, c.w, c.h};
            std::memcpy(e.clip, clip, sizeof clip);
        }
        const CommandFootprint f = map.footprint(queue, cmd);
        e.visible = f.visible;
        e.resampled = f.resampled;
        const int bounds[4] = {f.bounds.x, f.bounds.y, f.bounds.w, f.bounds.h};
        std::memcpy(e.bounds, bounds, sizeof bounds);
        out.push_back(e);
    }
}

// ---------------------------------------------------------------------------
// 2. Drawing
// ---------------------------------------------------------------------------

PartialFrames::PartialFrames(SDL_Renderer* renderer, Target target) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    useTexture_ = target == Target::Texture || (target == Target::Automatic && !software_);
}

PartialFrames::~PartialFrames() {
    forget();
}

void PartialFrames::forget() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (layer_) SDL_DestroyTexture(layer_);
    canvas_ = layer_ = nullptr;
    valid_ = layerValid_ = false;
    width_ = height_ = 0;
}

bool PartialFrames::beginTarget(int pixelWidth, int pixelHeight) {
    if (!useTexture_) return true;
    if (!canvas_ || width_ != pixelWidth || height_ != pixelHeight) {
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth, pixelHeight);
        valid_ = false;
        if (!canvas_) return false;
    }
    return SDL_SetRenderTarget(renderer_, canvas_) == 0;
}

void PartialFrames::endTarget() {
    if (!useTexture_ || !canvas_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
}

void PartialFrames::drawWhole(const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    renderQueue(renderer_, queue, pixelWidth, pixelHeight, smooth);
}

// Keeps commands [0, count) drawn in layer_; false when the texture cannot be had.
bool PartialFrames::useLayer(const RenderQueue& queue, size_t count, int pixelWidth, int pixelHeight, bool smooth) {
    if (layerValid_ && layerCount_ == count) return true;
    if (!layer_) {
        layer_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pixelWidth, pixelHeight);
        if (!layer_) return false;
    }
    SDL_Texture* back = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, layer_) != 0) return false;
    RenderQueue head;
    head.clips = queue.clips;
    head.commands.assign(queue.commands.begin(), queue.commands.begin() + static_cast<long>(count));
    drawWhole(head, pixelWidth, pixelHeight, smooth);
    SDL_SetRenderTarget(renderer_, back);
    layerCount_ = count;
    layerValid_ = true;
    ++counts_.layerDraws;
    return true;
}

bool PartialFrames::draw(const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth) {
    describe(queue, pixelWidth, pixelHeight, current_);
    const bool sizeChanged = pixelWidth != width_ || pixelHeight != height_;
    if (sizeChanged && layer_) {
        SDL_DestroyTexture(layer_);
        layer_ = nullptr;
        layerValid_ = false;
    }
    if (!beginTarget(pixelWidth, pixelHeight)) {
        // No texture to draw in: the output, whole.
        if (useTexture_) SDL_SetRenderTarget(renderer_, nullptr);
        drawWhole(queue, pixelWidth, pixelHeight, smooth);
        valid_ = false;
        ++counts_.whole;
        return true;
    }
    bool whole = !valid_ || sizeChanged;
    width_ = pixelWidth;
    height_ = pixelHeight;

    // The commands both lists share at their start and end; what lies between
    // differs (pairwise when both middles are as long, else all of it).
    std::vector<SDL_Rect> regions;
    size_t prefix = 0;
    if (!whole) {
        const size_t n = current_.size(), m = last_.size();
        while (prefix < n && prefix < m && current_[prefix].sameDrawing(last_[prefix])) ++prefix;
        size_t suffix = 0;
        while (suffix < n - prefix && suffix < m - prefix &&
               current_[n - 1 - suffix].sameDrawing(last_[m - 1 - suffix]))
            ++suffix;
        auto add = [&](const Entry& e) {
            if (e.visible) regions.push_back(SDL_Rect{e.bounds[0], e.bounds[1], e.bounds[2], e.bounds[3]});
        };
        if (n - prefix - suffix == m - prefix - suffix) {
            for (size_t i = prefix; i < n - suffix; ++i)
                if (!current_[i].sameDrawing(last_[i])) add(current_[i]), add(last_[i]);
        } else {
            for (size_t i = prefix; i < n - suffix; ++i) add(current_[i]);
            for (size_t i = prefix; i < m - suffix; ++i) add(last_[i]);
        }
        mergeRegions(regions);
        if (software_) {
            // A software renderer samples a scaled or turned picture from where
            // its clipped part starts: such a picture is drawn whole or not at all.
            for (bool grown = true; grown && !regions.empty();) {
                grown = false;
                for (const Entry& e : current_) {
                    if (!e.visible || !e.resampled) continue;
                    const SDL_Rect b{e.bounds[0], e.bounds[1], e.bounds[2], e.bounds[3]};
                    for (SDL_Rect& r : regions)
                        if (SDL_HasIntersection(&r, &b) && !contains(r, b)) {
                            r = unite(r, b);
                            grown = true;
                        }
                }
                if (grown) mergeRegions(regions);
            }
        }
        long long drawnArea = 0;
        for (const SDL_Rect& r : regions) drawnArea += area(r);
        if (drawnArea > kWholeShare * pixelWidth * pixelHeight) whole = true;
    }

    // The standing stretch: still the same since it was drawn, and steady enough to keep.
    if (whole || prefix < layerCount_) layerValid_ = false;
    if (!whole) {
        steadyFrames_ = prefix == lastFirstChange_ ? steadyFrames_ + 1 : 0;
        lastFirstChange_ = prefix;
    } else {
        steadyFrames_ = 0;
        lastFirstChange_ = 0;
    }

    bool drew = true;
    if (whole) {
        drawWhole(queue, pixelWidth, pixelHeight, smooth);
        ++counts_.whole;
    } else if (regions.empty()) {
        drew = false;
        ++counts_.unchanged;
    } else {
        const bool layer = prefix >= kLayerMinCommands && (layerValid_ || steadyFrames_ >= kSteadyFrames) &&
                           useLayer(queue, layerValid_ ? layerCount_ : prefix, pixelWidth, pixelHeight, smooth);
        const RenderQueue rest = layer ? tailOf(queue, layerCount_) : RenderQueue{};
        for (const SDL_Rect& r : regions) {
            SDL_RenderSetClipRect(renderer_, &r);
            if (layer) {
                SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(renderer_, layer_, &r, &r);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderFillRect(renderer_, &r);
            }
            renderQueueRegion(renderer_, layer ? rest : queue, pixelWidth, pixelHeight, smooth, &r);
            counts_.pixels += static_cast<uint64_t>(area(r));
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        counts_.layerCopies += layer;
        ++counts_.partial;
    }
    if (drew)
        endTarget();
    else if (useTexture_)
        SDL_SetRenderTarget(renderer_, nullptr);
    valid_ = true;
    std::swap(last_, current_);
    return drew;
}

}  // namespace engine::sdl
