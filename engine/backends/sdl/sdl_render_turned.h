// Turned (rotated or sheared) pictures sampled and blended by our own loops,
// for SDL's software renderer: its triangle rasteriser costs about 17 ns a
// pixel, these loops a small part of that. Every pixel's value depends only on the picture,
// the mapping and the pixel's own position, never on which part of the
// picture is drawn: a frame drawn in part gets the pixels a whole frame has.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine::sdl {

// A picture mapped onto output pixels. Texels are 0xAARRGGBB words, straight
// alpha, `pitch` words a row; the source rectangle is [s0, s1) x [t0, t1) in
// texels (t down); `corners` are the output positions of the source
// rectangle's bottom-left, bottom-right, top-right and top-left corners
// (counter-clockwise on screen, as the scene gives them).
struct TurnedPicture {
    const uint32_t* texels = nullptr;
    int pitch = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    SDL_FPoint corners[4]{};
    SDL_Color color{255, 255, 255, 255};  // tint and opacity
};

// Where a turned picture's visible texels lie, learnt the first time
// drawTurnedInSoftware draws it: every texel of the source rectangle whose
// centre is farther than `radius` texels from (`s`, `t`) is fully
// transparent (a glow's disk inside its square).
struct TurnedReach {
    float s = 0, t = 0, radius = 0;
};

// The pixel -> texel mapping of a picture, in 16.16 fixed point, stepped from
// a column and row that depend on the picture only; each pixel takes the
// nearest texel, as SDL's software triangles do whatever the scale mode.
class TurnedSampler {
public:
    explicit TurnedSampler(const TurnedPicture& picture);
    // False when the picture covers no pixel (a degenerate mapping).
    bool drawable() const { return drawable_; }
    // The picture's texels outside `reach` are all fully transparent: pixels
    // that can only take those are not looked at (they come out 0 as before).
    void limitToDisk(const TurnedReach& reach);
    // The output pixels the picture may cover.
    const SDL_Rect& bounds() const { return bounds_; }
    // The texels of the source rectangle that pixels of `pixels` can take
    // (empty when none).
    SDL_Rect texelsReached(const SDL_Rect& pixels) const;
    // Samples row `y`, columns [x0, x1), into `out` as straight-alpha
    // 0xAARRGGBB words (0 where the picture does not reach). Returns the
    // columns [first, last) where some pixel is not fully transparent
    // (first == last: none).
    void sampleRow(int y, int x0, int x1, uint32_t* out, int& first, int& last) const;
    // Blends row `y`, columns [x0, x1), of the picture over `dst` (opaque
    // 0x??RRGGBB words): the cheapest drawing of the picture there is.
    void blendRow(int y, int x0, int x1, uint32_t* dst) const;
    // The same, leaving out the columns of `skip` (sorted, apart, [first,
    // second) each): there `dst` stays as it was.
    void blendRowExcept(int y, int x0, int x1, uint32_t* dst, const std::pair<int, int>* skip, int skips) const;

private:
    // The columns of row `y` whose centres can fall inside the picture,
    // clamped to [x0, x1), and the fixed-point texel position at column x0.
    bool rowWindow(int y, int& x0, int& x1, int64_t& s, int64_t& t) const;
    uint32_t sample(int64_t s, int64_t t) const;
    // Blends the `n` pixels from the one at texel position (s, t) over `dst`.
    void blendRun(int64_t s, int64_t t, int n, uint32_t* dst) const;
    void sampleSpan(int64_t s, int64_t t, int n, uint32_t* out) const;
    // The first multiple of eight of those pixels, untinted, with the
    // processor's vector unit; returns how many it sampled.
    int sampleSpan8(int64_t s, int64_t t, int n, uint32_t* out) const;
    // The same pixels, all `n`, blended over `dst` as they are sampled.
    void blendSpan8(int64_t s, int64_t t, int n, uint32_t* dst) const;
    struct Lanes;

    TurnedPicture p_;
    bool drawable_ = false;
    SDL_Rect bounds_{0, 0, 0, 0};
    // Texel position at the centre of pixel (bounds_.x, y) is
    // (rowS_ + y * dsdy_, rowT_ + y * dtdy_), as doubles; per column steps in fixed point.
    double rowS_ = 0, rowT_ = 0, dsdy_ = 0, dtdy_ = 0, dsdx_ = 0, dtdx_ = 0;
    int64_t stepS_ = 0, stepT_ = 0;
    int64_t sMin_ = 0, sMax_ = 0, tMin_ = 0, tMax_ = 0;  // the source rectangle, fixed point
    int ix0_ = 0, ix1_ = 0, iy0_ = 0, iy1_ = 0;          // its texels, inclusive
    bool white_ = true;
    bool fits32_ = false;
    // limitToDisk: the disk's centre and squared radius, in texels, with a margin.
    bool disk_ = false;
    double diskS_ = 0, diskT_ = 0, diskR2_ = 0;
};

// Blends `n` straight-alpha 0xAARRGGBB pixels over opaque 0x??RRGGBB ones,
// channel by channel as SDL's own software blend of an ARGB picture over
// 32-bit pixels does on x86 (its MMX loop): s where a is 255, d where it is
// 0, else s a / 256 + d (255 - a) / 256, each rounded down. The destination's
// top byte is kept.
void blendPixelsOver(const uint32_t* src, uint32_t* dst, int n);

// The parts of the frame where pictures drawn later, in place and pixel for
// pixel (blendCopyInPlace), are fully opaque: whatever a turned picture
// under them draws there is covered whole, so it is not drawn at all. Each
// piece is a picture's rectangle on the frame (`drawn`, clipped), where its
// texel (fromX, fromY) falls at drawn's top left, and the runs of fully
// opaque texels of each of its rows: row r's are runs[rowStart[r] ..
// rowStart[r + 1]), [first, second) in texel columns.
struct OpaqueRuns {
    std::vector<int> rowStart;
    std::vector<std::pair<int, int>> runs;
};
struct CoverPiece {
    SDL_Rect drawn;
    int fromX, fromY;
    const OpaqueRuns* runs;
};
using TurnedCover = std::vector<CoverPiece>;
// The opaque runs of `height` rows of `width` 0xAARRGGBB texels, `pitch` words a row.
OpaqueRuns findOpaqueRuns(const uint32_t* texels, int width, int height, int pitch);

// Draws a turned picture with a software renderer (`renderer` must be one)
// inside `area` (output pixels, already within the renderer's clip), sampled
// and blended by our own loops (blendRow): in place on a window's surface,
// elsewhere (a render target, a renderer over a surface) read back a band of
// rows at a time, blended and copied back unblended, the same pixels either
// way. `picture` is a streaming ARGB8888 texture of that renderer. In place,
// the pixels of `cover` are left out. False when it cannot (the caller draws
// it another way).
bool drawTurnedInSoftware(SDL_Renderer* renderer, SDL_Texture* picture, const TurnedPicture& turned,
                          const SDL_Rect& area, uint64_t textureSerial = 0, const TurnedCover* cover = nullptr);

// The surface a software renderer on a window draws into, when turned
// pictures are blended there in place (no render target, no viewport or scale
// of its own, 32-bit xRGB pixels); null otherwise. Runs the queued drawing
// first, so its pixels are those drawn so far.
SDL_Surface* inPlaceOutput(SDL_Renderer* renderer);

// The reach of a picture drawn before (see TurnedReach); false while not known.
bool turnedReach(uint64_t textureSerial, const float source[4], TurnedReach& out);
// The output pixels where a turned picture with that reach can draw: the
// box around its visible disk (with a margin for rounding) inside `bounds`.
// `corners` and the source rectangle as in TurnedPicture.
SDL_Rect reachBounds(const TurnedReach& reach, const SDL_FPoint corners[4], const float source[4],
                     const SDL_Rect& bounds);

// Frees what drawTurnedInSoftware keeps for a renderer.
void releaseTurnedScratch(SDL_Renderer* renderer);

}  // namespace engine::sdl
