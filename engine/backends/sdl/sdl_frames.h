// Frames drawn in part: each frame's draw list is compared with the one drawn
// before, and only the pixels that can differ are drawn again; when a stretch
// of the list has stood still a while (the screen under a popup's dimming
// layer), it is kept drawn in a texture and copied in place of drawing it.
// The result is the frame renderQueue draws whole, pixel for pixel.
//
// Owned by whoever owns the renderer (the window); forget() before the
// renderer goes. The previous frame stays on the target between frames:
// either the renderer's own output (a software renderer drawing into a
// surface, which keeps its pixels) or a texture of ours copied to the output
// each frame (any other renderer: GPU back buffers are not kept).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/render.h"

struct SDL_Renderer;
struct SDL_Texture;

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
    // The output lost its pixels (exposed, resized, back from the background):
    // the next frame is drawn whole.
    void invalidate() { valid_ = false; }
    // Frees our textures; the next frame is drawn whole.
    void forget();

    struct Counts {
        uint64_t whole = 0;        // frames drawn whole
        uint64_t partial = 0;      // frames drawn in part
        uint64_t unchanged = 0;    // frames with nothing to draw
        uint64_t pixels = 0;       // pixels drawn again, partial frames only
        uint64_t layerDraws = 0;   // times the standing stretch was drawn into its texture
        uint64_t layerCopies = 0;  // partial frames that copied it in place of drawing it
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
        int bounds[4]{};  // x, y, w, h in pixels
        bool sameDrawing(const Entry& o) const;
    };

    void describe(const RenderQueue& queue, int pixelWidth, int pixelHeight, std::vector<Entry>& out) const;
    void drawWhole(const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth);
    bool useLayer(const RenderQueue& queue, size_t unchangedPrefix, int pixelWidth, int pixelHeight, bool smooth);
    bool beginTarget(int pixelWidth, int pixelHeight);
    void endTarget();

    SDL_Renderer* renderer_;
    bool useTexture_ = false;
    bool software_ = false;
    SDL_Texture* canvas_ = nullptr;
    SDL_Texture* layer_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    std::vector<Entry> last_, current_;
    // The standing stretch: commands [0, layerCount_) of the list, drawn in
    // layer_ when layerValid_. firstChange_ counts the frames the list's first
    // difference stayed at the same place.
    size_t layerCount_ = 0;
    bool layerValid_ = false;
    size_t lastFirstChange_ = 0;
    int steadyFrames_ = 0;
    Counts counts_;
};

}  // namespace engine::sdl
