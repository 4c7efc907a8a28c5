// Frames drawn in part (see sdl_frames.h).
//
// Sections:
//   1. What a command draws, and which pixels two lists draw differently
//   2. The kept layers, and where the upper one ends
//   3. Drawing a frame: whole, or region by region over the kept layers
#include "engine/backends/sdl/sdl_frames.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/backends/sdl/sdl_render_turned.h"

namespace engine::sdl {

namespace {

// Past this share of the frame, a frame is drawn whole: cheaper than many regions.
constexpr double kWholeShare = 0.6;
// At most this many separate regions a frame; more are merged.
constexpr size_t kMaxRegions = 6;
// Frames the list's first difference (or the upper layer's best top) must
// stay in place before the stretch under it is kept in a texture, and the
// least number of commands worth it.
constexpr int kSteadyFrames = 3;
constexpr size_t kLayerMinCommands = 3;
// The upper layer is kept when its frames cost at most this share of the
// pixels drawn without it, and its top looked for among this many places.
constexpr double kUpperShare = 0.75;
constexpr size_t kMaxSplits = 8;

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

long long overlap(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    return SDL_IntersectRect(&a, &b, &r) ? area(r) : 0;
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
        e.bounds = f.bounds;
        // A turned picture drawn in software before draws only inside the
        // disk of its visible texels (a glow's, not its square's corners).
        TurnedReach reach;
        const float rect[4] = {cmd.source.minX(), cmd.source.minY(), cmd.source.maxX(), cmd.source.maxY()};
        if (e.visible && software_ && cmd.texture && (cmd.world.b != 0 || cmd.world.c != 0) &&
            turnedReach(e.texture, rect, reach)) {
            const Vec2 corners[4] = {cmd.offset, cmd.offset + Vec2(cmd.size.width, 0),
                                     cmd.offset + Vec2(cmd.size.width, cmd.size.height),
                                     cmd.offset + Vec2(0, cmd.size.height)};
            SDL_FPoint pixels[4];
            for (int i = 0; i < 4; ++i) pixels[i] = map.toPixel(cmd.world.apply(corners[i]));
            e.bounds = reachBounds(reach, pixels, rect, e.bounds);
            e.visible = e.bounds.w > 0 && e.bounds.h > 0;
        }
        e.node = cmd.node;
        out.push_back(e);
    }
}

void PartialFrames::addChange(size_t index, const Entry& e) {
    if (e.visible) changes_.push_back(Change{index, e.bounds});
}

// Lists of different lengths: their differing middles, [prefix, n - suffix)
// of the new and [prefix, m - suffix) of the old, are paired in order by the
// node that drew each command (its first, second ... command); what is left
// over came or went. Any pairing in order gives the right pixels: this one
// keeps a command that appeared from making all those after it look changed.
// Returns where the old list's place `boundary` falls in the new list.
size_t PartialFrames::alignMiddles(size_t prefix, size_t suffix, size_t boundary) {
    const size_t n = current_.size(), m = last_.size();
    const size_t newEnd = n - suffix, oldEnd = m - suffix;
    std::map<std::pair<const void*, int>, size_t> old;
    std::map<const void*, int> seen;
    for (size_t j = prefix; j < oldEnd; ++j)
        if (last_[j].node) old.emplace(std::pair{last_[j].node, seen[last_[j].node]++}, j);
    seen.clear();
    constexpr size_t kUnknown = static_cast<size_t>(-1);
    size_t mapped = boundary <= prefix ? boundary : boundary >= oldEnd ? boundary + n - m : kUnknown;
    size_t i = prefix, j = prefix;
    auto place = [&] {
        if (mapped == kUnknown && j >= boundary) mapped = i;
    };
    for (; i < newEnd; ++i) {
        place();
        const Entry& e = current_[i];
        size_t match = kUnknown;
        if (e.node) {
            const auto it = old.find(std::pair{e.node, seen[e.node]++});
            if (it != old.end() && it->second >= j) match = it->second;
        }
        if (match == kUnknown) {
            addChange(i, e);
            continue;
        }
        for (; j < match; ++j) {
            place();
            addChange(i, last_[j]);
        }
        place();
        if (!e.sameDrawing(last_[match])) addChange(i, e), addChange(i, last_[match]);
        j = match + 1;
    }
    for (; j < oldEnd; ++j) {
        place();
        addChange(newEnd, last_[j]);
    }
    place();
    return mapped;
}

// ---------------------------------------------------------------------------
// 2. The kept layers
// ---------------------------------------------------------------------------

PartialFrames::PartialFrames(SDL_Renderer* renderer, Target target) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    useTexture_ = target == Target::Texture || (target == Target::Automatic && !software_);
}

PartialFrames::~PartialFrames() {
    forget();
}

void PartialFrames::dropLayers() {
    for (Layer* layer : {&base_, &upper_}) {
        if (layer->texture) SDL_DestroyTexture(layer->texture);
        *layer = Layer{};
    }
}

void PartialFrames::forget() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = nullptr;
    dropLayers();
    valid_ = false;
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

// A software renderer on a window keeps its layers in the window surface's
// own format: copied back under a region they are then plain rows of memory,
// not converted pixel by pixel. Any other renderer: ARGB.
Uint32 PartialFrames::layerFormat() const {
    SDL_Window* window = software_ && !useTexture_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    const SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface && surface->format && surface->format->BytesPerPixel == 4 &&
        !SDL_ISPIXELFORMAT_FOURCC(surface->format->format))
        return surface->format->format;
    return SDL_PIXELFORMAT_ARGB8888;
}

// The target's pixels in `rect` (null: all of them) made those of `below`, or black.
void PartialFrames::clearTo(const Layer* below, const SDL_Rect* rect) {
    SDL_RenderSetClipRect(renderer_, rect);
    if (below) {
        SDL_SetTextureBlendMode(below->texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, below->texture, rect, rect);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (rect)
            SDL_RenderFillRect(renderer_, rect);
        else
            SDL_RenderClear(renderer_);
    }
}

// Draws commands [0, count) into `layer` (its texture made when missing):
// `below` copied and the commands above it drawn, or all of them over black.
bool PartialFrames::drawLayer(Layer& layer, const Layer* below, const RenderQueue& queue, size_t count, int pixelWidth,
                              int pixelHeight, bool smooth) {
    layer.valid = false;
    if (!layer.texture) {
        layer.texture = SDL_CreateTexture(renderer_, layerFormat(), SDL_TEXTUREACCESS_TARGET, pixelWidth, pixelHeight);
        if (!layer.texture) return false;
    }
    SDL_Texture* back = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, layer.texture) != 0) return false;
    clearTo(below, nullptr);
    renderQueueRegion(renderer_, queue, below ? below->count : 0, count, pixelWidth, pixelHeight, smooth, nullptr);
    SDL_SetRenderTarget(renderer_, back);
    layer.count = count;
    layer.valid = true;
    ++counts_.layerDraws;
    return true;
}

// Where the upper layer over a base of `base` commands would best end (0: no
// upper layer), for this frame's changes: each place where a run of changes
// starts is tried, and the pixels the commands would draw counted: those of
// the changes under the top mending the layer, all of them over it.
size_t PartialFrames::bestSplit(size_t base) const {
    std::vector<size_t> starts;
    for (const Change& c : changes_)
        if (c.index > base) starts.push_back(c.index);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<std::pair<size_t, size_t>> runs;  // (commands unchanged before it, start)
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t before = i == 0 ? base : starts[i - 1];
        if (starts[i] > before + 1 || i == 0) runs.emplace_back(starts[i] - before, starts[i]);
    }
    if (runs.empty()) return 0;
    if (runs.size() > kMaxSplits) {
        std::partial_sort(runs.begin(), runs.begin() + kMaxSplits, runs.end(), std::greater<>());
        runs.resize(kMaxSplits);
    }
    std::vector<SDL_Rect> all;
    for (const Change& c : changes_) all.push_back(c.rect);
    mergeRegions(all);
    const size_t n = current_.size();
    auto drawn = [&](size_t from, size_t to, const std::vector<SDL_Rect>& rs) {
        long long pixels = 0;
        for (size_t i = from; i < to && i < n; ++i) {
            if (!current_[i].visible) continue;
            for (const SDL_Rect& r : rs) pixels += overlap(current_[i].bounds, r);
        }
        for (const SDL_Rect& r : rs) pixels += area(r);  // the copy or clear under them
        return pixels;
    };
    const long long without = drawn(base, n, all);
    size_t best = 0;
    long long bestPixels = static_cast<long long>(kUpperShare * static_cast<double>(without));
    for (const auto& [gap, split] : runs) {
        std::vector<SDL_Rect> under;
        for (const Change& c : changes_)
            if (c.index < split) under.push_back(c.rect);
        mergeRegions(under);
        const long long pixels = drawn(base, split, under) + drawn(split, n, all);
        if (pixels < bestPixels) bestPixels = pixels, best = split;
    }
    return best;
}

// A software renderer samples a scaled or turned picture from where its
// clipped part starts: such a picture among commands [from, to) is drawn
// whole or not at all.
void PartialFrames::growOverResampled(std::vector<SDL_Rect>& regions, size_t from, size_t to) const {
    if (!software_) return;
    to = std::min(to, current_.size());
    for (bool grown = true; grown && !regions.empty();) {
        grown = false;
        for (size_t i = from; i < to; ++i) {
            const Entry& e = current_[i];
            if (!e.visible || !e.resampled) continue;
            for (SDL_Rect& r : regions)
                if (SDL_HasIntersection(&r, &e.bounds) && !contains(r, e.bounds)) {
                    r = unite(r, e.bounds);
                    grown = true;
                }
        }
        if (grown) mergeRegions(regions);
    }
}

// ---------------------------------------------------------------------------
// 3. Drawing
// ---------------------------------------------------------------------------

bool PartialFrames::draw(const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth) {
    shown_.clear();
    describe(queue, pixelWidth, pixelHeight, current_);
    const bool sizeChanged = pixelWidth != width_ || pixelHeight != height_;
    if (sizeChanged) dropLayers();
    if (!beginTarget(pixelWidth, pixelHeight)) {
        // No texture to draw in: the output, whole.
        if (useTexture_) SDL_SetRenderTarget(renderer_, nullptr);
        clearTo(nullptr, nullptr);
        renderQueue(renderer_, queue, pixelWidth, pixelHeight, smooth);
        valid_ = false;
        ++counts_.whole;
        return true;
    }
    const size_t n = current_.size(), m = last_.size();
    auto finish = [&](bool drew) {
        if (drew)
            endTarget();
        else if (useTexture_)
            SDL_SetRenderTarget(renderer_, nullptr);
        valid_ = true;
        std::swap(last_, current_);
        return drew;
    };
    if (!valid_ || sizeChanged) {
        width_ = pixelWidth;
        height_ = pixelHeight;
        base_.valid = upper_.valid = false;
        steadyFrames_ = steadySplits_ = 0;
        lastFirstChange_ = lastSplit_ = 0;
        clearTo(nullptr, nullptr);
        renderQueue(renderer_, queue, pixelWidth, pixelHeight, smooth);
        ++counts_.whole;
        return finish(true);
    }

    // The commands both lists share at their start and end; what lies between
    // differs (pairwise when both lists are as long, else all of it).
    size_t prefix = 0;
    while (prefix < n && prefix < m && current_[prefix].sameDrawing(last_[prefix])) ++prefix;
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && current_[n - 1 - suffix].sameDrawing(last_[m - 1 - suffix]))
        ++suffix;
    changes_.clear();
    size_t upperTop = upper_.count;
    if (n == m) {
        for (size_t i = prefix; i < n - suffix; ++i)
            if (!current_[i].sameDrawing(last_[i])) addChange(i, current_[i]), addChange(i, last_[i]);
    } else {
        upperTop = alignMiddles(prefix, suffix, upper_.count);
    }
    if (changes_.empty()) {
        ++counts_.unchanged;
        return finish(false);
    }

    // The kept layers this list still has: the base while nothing under its
    // top changed; the upper while the base stands (its top moves with the
    // commands that came or went under it).
    if (base_.valid && prefix < base_.count) base_.valid = false;
    upper_.count = upperTop;
    if (!base_.valid || upper_.count <= base_.count) upper_.valid = false;
    steadyFrames_ = prefix == lastFirstChange_ ? steadyFrames_ + 1 : 0;
    lastFirstChange_ = prefix;
    bool base = base_.valid || (prefix >= kLayerMinCommands && steadyFrames_ >= kSteadyFrames);
    const size_t baseCount = base_.valid ? base_.count : prefix;
    const size_t split = base ? bestSplit(baseCount) : 0;
    steadySplits_ = split == lastSplit_ ? steadySplits_ + 1 : 0;
    lastSplit_ = split;
    // A better top for the upper layer, steady a while, replaces the one it has.
    if (upper_.valid && steadySplits_ >= kSteadyFrames && split != upper_.count) upper_.valid = false;
    bool upper = base && (upper_.valid || (split != 0 && steadySplits_ >= kSteadyFrames));
    if (base && !base_.valid && !drawLayer(base_, nullptr, queue, baseCount, pixelWidth, pixelHeight, smooth))
        base = upper = false;
    bool mend = upper && upper_.valid;
    if (upper && !upper_.valid && !drawLayer(upper_, &base_, queue, split, pixelWidth, pixelHeight, smooth))
        upper = false;

    // Where the upper layer needs mending (the changes under its top), and
    // where the frame needs drawing (every change, over the topmost layer).
    std::vector<SDL_Rect> mends, regions;
    for (const Change& c : changes_) (mend && c.index < upper_.count ? mends : regions).push_back(c.rect);
    const size_t drawnFrom = upper ? upper_.count : base ? base_.count : 0;
    if (!mends.empty()) {
        mergeRegions(mends);
        growOverResampled(mends, base_.count, upper_.count);
        regions.insert(regions.end(), mends.begin(), mends.end());
    }
    mergeRegions(regions);
    growOverResampled(regions, drawnFrom, n);
    long long drawnArea = 0;
    for (const SDL_Rect& r : regions) drawnArea += area(r);
    const SDL_Rect frame{0, 0, pixelWidth, pixelHeight};
    if (drawnArea > kWholeShare * pixelWidth * pixelHeight) regions.assign(1, frame);

    if (!mends.empty()) {
        SDL_Texture* back = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, upper_.texture) == 0) {
            for (const SDL_Rect& r : mends) {
                clearTo(&base_, &r);
                renderQueueRegion(renderer_, queue, base_.count, upper_.count, pixelWidth, pixelHeight, smooth, &r);
                ++counts_.layerMends;
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderTarget(renderer_, back);
        } else {
            // Cannot be mended: drawn from the base instead.
            SDL_SetRenderTarget(renderer_, back);
            upper_.valid = upper = false;
            regions.assign(1, frame);
        }
    }
    const Layer* under = upper ? &upper_ : base ? &base_ : nullptr;
    const size_t from = under ? under->count : 0;
    for (const SDL_Rect& r : regions) {
        clearTo(under, &r);
        renderQueueRegion(renderer_, queue, from, n, pixelWidth, pixelHeight, smooth, &r);
        counts_.pixels += static_cast<uint64_t>(area(r));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!useTexture_ && !(regions.size() == 1 && SDL_RectEquals(&regions[0], &frame))) shown_ = regions;
    counts_.layerCopies += under != nullptr;
    counts_.upperCopies += upper;
    ++counts_.partial;
    return finish(true);
}

}  // namespace engine::sdl
