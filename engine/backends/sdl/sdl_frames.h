// Frames drawn in part: each frame's draw list is compared with the one drawn
// before, and only the pixels that can differ are drawn again. Stretches of
// the list that stand still are kept drawn in textures (kept layers) and
// copied in place of drawing them:
//   - the base layer: the list up to its first change, once that has stayed
//     in place a few frames (the screen under a popup's dimming layer);
//   - the upper layer, over the base, up to where the larger changes start,
//     when the changes under it are small (a mark spinning under the dimming
//     layer while glows turn on the popup). It is mended in place where those
//     changes are: the base copied there and the commands between drawn again.
// The result is the frame renderQueue draws whole, pixel for pixel.
//
// Owned by whoever owns the renderer (the window); forget() before the
// renderer goes. The previous frame stays on the target between frames:
// either the renderer's own output (a software renderer drawing into a
// surface, which keeps its pixels) or a texture of ours copied to the output
// each frame (any other renderer: GPU back buffers are not kept).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/render.h"

namespace engine::sdl {

class PartialFrames {
public:
    enum class Target {
        Automatic,  // the output itself for SDL's software renderer, a texture for any other
        Output,     // the renderer's output keeps its pixels between frames
        Texture,    // a texture of ours, copied to the output
    };
    explicit PartialFrames(SDL_Renderer* renderer, Target target = Target::Automatic);
    ~PartialFrames();
    PartialFrames(const PartialFrames&) = delete;
    PartialFrames& operator=(const PartialFrames&) = delete;

    // Draws the queue's frame (over black, like a cleared renderQueue) on an
    // output of `pixelWidth` x `pixelHeight`. False when not a pixel differs
    // from the frame drawn before and nothing was drawn: no need to present.
    bool draw(const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth);
    // The output's rectangles the last draw changed when it drew in part on
    // the output itself (the window's surface can then be shown by those
    // alone); null when it drew whole, through a texture, or nothing.
    const std::vector<SDL_Rect>* drawnRegions() const { return shown_.empty() ? nullptr : &shown_; }
    // The output lost its pixels (exposed, resized, back from the background):
    // the next frame is drawn whole, and the kept layers again.
    void invalidate() { valid_ = false; }
    // Frees our textures; the next frame is drawn whole.
    void forget();

    struct Counts {
        uint64_t whole = 0;        // frames drawn whole
        uint64_t partial = 0;      // frames drawn in part
        uint64_t unchanged = 0;    // frames with nothing to draw
        uint64_t pixels = 0;       // pixels drawn again, partial frames only
        uint64_t layerDraws = 0;   // times a kept layer was drawn whole into its texture
        uint64_t layerCopies = 0;  // partial frames that copied a kept layer in place of drawing it
        uint64_t upperCopies = 0;  // of those, the ones that copied the upper layer
        uint64_t layerMends = 0;   // rectangles of the upper layer drawn again for a change under it
    };
    const Counts& counts() const { return counts_; }

private:
    struct Entry {
        uint64_t texture = 0;  // Texture::serial(), 0 for a solid rectangle
        float source[4]{};
        float size[2]{};
        float offset[2]{};
        float world[6]{};
        uint32_t color = 0;
        int clip[4]{-1, -1, -1, -1};  // the clip in pixels, all -1 for none
        bool visible = false;
        bool resampled = false;
        SDL_Rect bounds{0, 0, 0, 0};  // in pixels
        const void* node = nullptr;   // who drew it: pairs the commands of lists that grew or shrank
        bool sameDrawing(const Entry& o) const;
    };
    // Pixels that differ between the two lists, from the command at `index`
    // of the new list (or, for one of the old list gone, the first place the
    // lists part).
    struct Change {
        size_t index;
        SDL_Rect rect;
    };
    // The frame of commands [0, count) of the list, drawn in `texture`.
    struct Layer {
        SDL_Texture* texture = nullptr;
        size_t count = 0;
        bool valid = false;
    };

    void describe(const RenderQueue& queue, int pixelWidth, int pixelHeight, std::vector<Entry>& out) const;
    void addChange(size_t index, const Entry& e);
    size_t alignMiddles(size_t prefix, size_t suffix, size_t boundary);
    Uint32 layerFormat() const;
    void clearTo(const Layer* below, const SDL_Rect* rect);
    bool drawLayer(Layer& layer, const Layer* below, const RenderQueue& queue, size_t count, int pixelWidth,
                   int pixelHeight, bool smooth);
    size_t bestSplit(size_t base) const;
    void growOverResampled(std::vector<SDL_Rect>& regions, size_t from, size_t to) const;
    bool beginTarget(int pixelWidth, int pixelHeight);
    void endTarget();
    void dropLayers();

    SDL_Renderer* renderer_;
    bool useTexture_ = false;
    bool software_ = false;
    SDL_Texture* canvas_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    std::vector<Entry> last_, current_;
    std::vector<Change> changes_;
    std::vector<SDL_Rect> shown_;  // see drawnRegions
    Layer base_, upper_;
    // How many frames in a row the list's first difference (for the base)
    // and the best place for the upper layer's top (0: none) stayed the same.
    size_t lastFirstChange_ = 0, lastSplit_ = 0;
    int steadyFrames_ = 0, steadySplits_ = 0;
    Counts counts_;
};

}  // namespace engine::sdl
