// Turned pictures sampled by our own loop (see sdl_render_turned.h).
#include "engine/backends/sdl/sdl_render_turned.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZIRK_TURNED_AVX2 1
#endif

namespace engine::sdl {

namespace {

constexpr double kOne = 65536.0;  // 16.16 fixed point
// Rows sampled before their covered columns are blended in place, one copy a band.
constexpr int kBandRows = 16;

// x * y / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

TurnedSampler::TurnedSampler(const TurnedPicture& picture) : p_(picture) {
    const SDL_FPoint* c = p_.corners;
    const double e1x = c[1].x - c[0].x, e1y = c[1].y - c[0].y;  // along the source's s
    const double e2x = c[3].x - c[0].x, e2y = c[3].y - c[0].y;  // along the source's -t
    const double det = e1x * e2y - e2x * e1y;
    const double sw = p_.s1 - p_.s0, th = p_.t1 - p_.t0;
    if (!p_.texels || std::fabs(det) < 1e-9 || !(sw > 0) || !(th > 0)) return;
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        y0 = std::min(y0, c[i].y);
        x1 = std::max(x1, c[i].x);
        y1 = std::max(y1, c[i].y);
    }
    bounds_.x = static_cast<int>(std::floor(x0));
    bounds_.y = static_cast<int>(std::floor(y0));
    bounds_.w = static_cast<int>(std::ceil(x1)) - bounds_.x;
    bounds_.h = static_cast<int>(std::ceil(y1)) - bounds_.y;
    if (bounds_.w <= 0 || bounds_.h <= 0) return;
    // Pixel (px, py) -> (a, b) in the unit square: a along e1, b along e2;
    // s = s0 + a * width, t = t1 - b * height.
    const double dadx = e2y / det, dady = -e2x / det;
    const double dbdx = -e1y / det, dbdy = e1x / det;
    dsdx_ = sw * dadx;
    dsdy_ = sw * dady;
    dtdx_ = -th * dbdx;
    dtdy_ = -th * dbdy;
    // At the centre of pixel (bounds_.x, 0).
    const double px = bounds_.x + 0.5 - c[0].x, py = 0.5 - c[0].y;
    rowS_ = p_.s0 + px * dsdx_ + py * dsdy_;
    rowT_ = p_.t1 + px * dtdx_ + py * dtdy_;
    stepS_ = std::llround(dsdx_ * kOne);
    stepT_ = std::llround(dtdx_ * kOne);
    sMin_ = std::llround(p_.s0 * kOne);
    sMax_ = std::llround(p_.s1 * kOne);
    tMin_ = std::llround(p_.t0 * kOne);
    tMax_ = std::llround(p_.t1 * kOne);
    ix0_ = static_cast<int>(std::floor(p_.s0));
    ix1_ = std::max(ix0_, static_cast<int>(std::ceil(p_.s1)) - 1);
    iy0_ = static_cast<int>(std::floor(p_.t0));
    iy1_ = std::max(iy0_, static_cast<int>(std::ceil(p_.t1)) - 1);
    white_ = p_.color.r == 255 && p_.color.g == 255 && p_.color.b == 255;
    // Eight at a time in 32-bit lanes while every position a row can reach
    // (the bounds and two pixels more, in texels) stays far inside them.
    const double reach =
        (std::fabs(dsdx_) + std::fabs(dtdx_) + std::fabs(dsdy_) + std::fabs(dtdy_)) * (bounds_.w + bounds_.h + 4) +
        std::max({std::fabs(rowS_), std::fabs(rowT_), std::fabs(double{p_.s1}), std::fabs(double{p_.t1})});
    fits32_ = reach < 16384 && p_.pitch < (1 << 15) && (p_.t1 + 2) * p_.pitch < 2e9;
    drawable_ = p_.color.a != 0;
}

void TurnedSampler::limitToDisk(const TurnedReach& reach) {
    // A pixel takes the texel its position falls in, whose centre is within
    // half a diagonal (0.71) of it; one texel of margin covers that and the
    // fixed point's rounding.
    const double r = static_cast<double>(reach.radius) + 1.0;
    disk_ = true;
    diskS_ = reach.s;
    diskT_ = reach.t;
    diskR2_ = r * r;
}

bool TurnedSampler::rowWindow(int y, int& x0, int& x1, int64_t& s, int64_t& t) const {
    if (y < bounds_.y || y >= bounds_.y + bounds_.h) return false;
    x0 = std::max(x0, bounds_.x);
    x1 = std::min(x1, bounds_.x + bounds_.w);
    if (x0 >= x1) return false;
    const int64_t sRow = std::llround((rowS_ + y * dsdy_) * kOne);
    const int64_t tRow = std::llround((rowT_ + y * dtdy_) * kOne);
    // Columns (from bounds_.x) where s and t lie in the source rectangle, a
    // column wider each side: the test at each pixel decides.
    double lo = 0, hi = bounds_.w;
    const auto narrow = [&](int64_t start, int64_t step, int64_t min, int64_t max) {
        if (step == 0) {
            if (start < min - 1 || start > max + 1) hi = lo - 1;
            return;
        }
        double a = static_cast<double>(min - start) / static_cast<double>(step);
        double b = static_cast<double>(max - start) / static_cast<double>(step);
        if (a > b) std::swap(a, b);
        lo = std::max(lo, std::floor(a) - 1);
        hi = std::min(hi, std::ceil(b) + 1);
    };
    narrow(sRow, stepS_, sMin_, sMax_);
    narrow(tRow, stepT_, tMin_, tMax_);
    if (disk_ && hi > lo) {
        // Columns i whose position (s0 + i ds, t0 + i dt) from the disk's
        // centre lies within its radius: a i^2 + b i + c <= 0.
        const double s0 = static_cast<double>(sRow) / kOne - diskS_, t0 = static_cast<double>(tRow) / kOne - diskT_;
        const double ds = static_cast<double>(stepS_) / kOne, dt = static_cast<double>(stepT_) / kOne;
        const double a = ds * ds + dt * dt, b = 2 * (s0 * ds + t0 * dt), c = s0 * s0 + t0 * t0 - diskR2_;
        if (a > 0) {
            const double d = b * b - 4 * a * c;
            if (d < 0) return false;
            const double root = std::sqrt(d);
            lo = std::max(lo, std::floor((-b - root) / (2 * a)) - 1);
            hi = std::min(hi, std::ceil((-b + root) / (2 * a)) + 1);
        } else if (c > 0) {
            return false;
        }
    }
    if (!(hi > lo)) return false;
    x0 = std::max(x0, bounds_.x + static_cast<int>(lo));
    x1 = std::min(x1, bounds_.x + static_cast<int>(hi));
    if (x0 >= x1) return false;
    s = sRow + (x0 - bounds_.x) * stepS_;
    t = tRow + (x0 - bounds_.x) * stepT_;
    return true;
}

uint32_t TurnedSampler::sample(int64_t s, int64_t t) const {
    const int ix = std::clamp(static_cast<int>(s >> 16), ix0_, ix1_);
    const int iy = std::clamp(static_cast<int>(t >> 16), iy0_, iy1_);
    uint32_t v = p_.texels[static_cast<ptrdiff_t>(iy) * p_.pitch + ix];
    uint32_t a = v >> 24;
    if (p_.color.a != 255) a = mul255(a, p_.color.a);
    if (!white_) {
        const uint32_t r = mul255((v >> 16) & 0xFF, p_.color.r), g = mul255((v >> 8) & 0xFF, p_.color.g),
                       b = mul255(v & 0xFF, p_.color.b);
        v = (r << 16) | (g << 8) | b;
    }
    // A pixel with nothing of the picture is 0, whatever its colour.
    return a ? (a << 24) | (v & 0xFFFFFFu) : 0u;
}

void TurnedSampler::sampleSpan(int64_t s, int64_t t, int n, uint32_t* out) const {
    for (int i = 0; i < n; ++i, s += stepS_, t += stepT_) {
        const bool inside = s >= sMin_ && s < sMax_ && t > tMin_ && t <= tMax_;
        const uint32_t v = sample(s, t);
        out[i] = inside ? v : 0u;
    }
}

#ifdef ZIRK_TURNED_AVX2
namespace {

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// x a / 256 + y g / 256, each rounded down, in 16-bit lanes, as blendOver.
__attribute__((target("avx2"))) inline __m256i mix8(__m256i x, __m256i y, __m256i a, __m256i g) {
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(x, a), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(y, g), 8));
}

// Eight straight-alpha pixels `v` over eight opaque ones `o`, as blendOver
// (below) blends one: the same arithmetic in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i blend8(__m256i v, __m256i o) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF), alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i green = _mm256_set1_epi32(0x0000FF00), opaque = _mm256_set1_epi32(255);
    const __m256i a32 = _mm256_srli_epi32(v, 24);
    const __m256i a = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
    const __m256i g = _mm256_sub_epi16(low, a);
    const __m256i rb = mix8(_mm256_and_si256(v, low), _mm256_and_si256(o, low), a, g);
    const __m256i ag =
        mix8(_mm256_and_si256(_mm256_srli_epi32(v, 8), low), _mm256_and_si256(_mm256_srli_epi32(o, 8), low), a, g);
    __m256i rgb = _mm256_or_si256(rb, _mm256_and_si256(_mm256_slli_epi32(ag, 8), green));
    rgb = _mm256_blendv_epi8(rgb, _mm256_andnot_si256(alpha, v), _mm256_cmpeq_epi32(a32, opaque));
    rgb = _mm256_blendv_epi8(rgb, _mm256_andnot_si256(alpha, o), _mm256_cmpeq_epi32(a32, _mm256_setzero_si256()));
    return _mm256_or_si256(_mm256_and_si256(o, alpha), rgb);
}

}  // namespace

// The sampler's arithmetic for eight pixels at a time in 32-bit lanes (an
// untinted picture): each lane comes out as sample() and the inside test of
// sampleSpan make its pixel.
struct TurnedSampler::Lanes {
    __m256i vs, vt, stepS8, stepT8, x0, x1, y0, y1, pitch, sMin, sMax, tMin, tMax, rgb, opacity, round;
    bool faded;
    const int* texels;

    __attribute__((target("avx2"))) Lanes(const TurnedSampler& k, int64_t s, int64_t t) {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const auto dS = static_cast<int32_t>(k.stepS_), dT = static_cast<int32_t>(k.stepT_);
        vs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(s)),
                              _mm256_mullo_epi32(lane, _mm256_set1_epi32(dS)));
        vt = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(t)),
                              _mm256_mullo_epi32(lane, _mm256_set1_epi32(dT)));
        stepS8 = _mm256_set1_epi32(dS * 8), stepT8 = _mm256_set1_epi32(dT * 8);
        x0 = _mm256_set1_epi32(k.ix0_), x1 = _mm256_set1_epi32(k.ix1_);
        y0 = _mm256_set1_epi32(k.iy0_), y1 = _mm256_set1_epi32(k.iy1_);
        pitch = _mm256_set1_epi32(k.p_.pitch);
        sMin = _mm256_set1_epi32(static_cast<int32_t>(k.sMin_)),
        sMax = _mm256_set1_epi32(static_cast<int32_t>(k.sMax_));
        tMin = _mm256_set1_epi32(static_cast<int32_t>(k.tMin_)),
        tMax = _mm256_set1_epi32(static_cast<int32_t>(k.tMax_));
        rgb = _mm256_set1_epi32(0xFFFFFF);
        opacity = _mm256_set1_epi32(k.p_.color.a), round = _mm256_set1_epi32(128);
        faded = k.p_.color.a != 255;
        texels = reinterpret_cast<const int*>(k.p_.texels);
    }

    // The next eight pixels of the row.
    __attribute__((target("avx2"))) inline __m256i next() {
        const __m256i ix = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vs, 16), x0), x1);
        const __m256i iy = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vt, 16), y0), y1);
        const __m256i v = _mm256_i32gather_epi32(texels, _mm256_add_epi32(_mm256_mullo_epi32(iy, pitch), ix), 4);
        __m256i a = _mm256_srli_epi32(v, 24);
        if (faded) {
            const __m256i m = _mm256_add_epi32(_mm256_mullo_epi32(a, opacity), round);
            a = _mm256_srli_epi32(_mm256_add_epi32(m, _mm256_srli_epi32(m, 8)), 8);
        }
        __m256i px = _mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_and_si256(v, rgb));
        // Outside the picture, or nothing of it: 0.
        __m256i outside = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
        outside = _mm256_or_si256(outside, _mm256_cmpgt_epi32(sMin, vs));
        outside = _mm256_or_si256(outside, _mm256_cmpgt_epi32(sMax, vs) ^ _mm256_set1_epi32(-1));
        outside = _mm256_or_si256(outside, _mm256_cmpgt_epi32(vt, tMin) ^ _mm256_set1_epi32(-1));
        outside = _mm256_or_si256(outside, _mm256_cmpgt_epi32(vt, tMax));
        vs = _mm256_add_epi32(vs, stepS8);
        vt = _mm256_add_epi32(vt, stepT8);
        return _mm256_andnot_si256(outside, px);
    }
};

// sampleSpan for an untinted picture, eight pixels at a time.
__attribute__((target("avx2"))) int TurnedSampler::sampleSpan8(int64_t s, int64_t t, int n, uint32_t* out) const {
    const int count = n & ~7;
    Lanes lanes(*this, s, t);
    for (int i = 0; i < count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), lanes.next());
    return count;
}

// Samples eight pixels at a time and blends them over `dst` at once, in
// registers (a pixel with nothing of the picture leaves its destination as it
// was); the last few with the lanes past the end masked off (their texels,
// clamped into the picture, are read and left unused). No test on the sampled
// pixels: a branch on them (between a glow's rays or not) is mispredicted too
// often, and each time waits on the texels. Draws all `n`.
__attribute__((target("avx2"))) void TurnedSampler::blendSpan8(int64_t s, int64_t t, int n, uint32_t* dst) const {
    const int count = n & ~7;
    Lanes lanes(*this, s, t);
    for (int i = 0; i < count; i += 8) {
        const __m256i v = lanes.next();
        auto* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(d, blend8(v, _mm256_loadu_si256(d)));
    }
    if (count == n) return;
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    auto* d = reinterpret_cast<int*>(dst + count);
    const __m256i v = lanes.next();
    _mm256_maskstore_epi32(d, mask, blend8(v, _mm256_maskload_epi32(d, mask)));
}
#endif

SDL_Rect TurnedSampler::texelsReached(const SDL_Rect& pixels) const {
    if (!drawable_ || pixels.w <= 0 || pixels.h <= 0) return SDL_Rect{ix0_, iy0_, 0, 0};
    // The mapping is affine: the corners' pixel centres bound every texel
    // position inside, one texel more each side for rounding.
    double s0 = 1e300, s1 = -1e300, t0 = 1e300, t1 = -1e300;
    for (const int y : {pixels.y, pixels.y + pixels.h - 1})
        for (const int x : {pixels.x, pixels.x + pixels.w - 1}) {
            const double s = rowS_ + y * dsdy_ + (x - bounds_.x) * dsdx_;
            const double t = rowT_ + y * dtdy_ + (x - bounds_.x) * dtdx_;
            s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
        }
    const int x0 = std::max(ix0_, static_cast<int>(std::max(-1e9, std::floor(s0))) - 1);
    const int x1 = std::min(ix1_, static_cast<int>(std::min(1e9, std::floor(s1))) + 1);
    const int y0 = std::max(iy0_, static_cast<int>(std::max(-1e9, std::floor(t0))) - 1);
    const int y1 = std::min(iy1_, static_cast<int>(std::min(1e9, std::floor(t1))) + 1);
    if (x1 < x0 || y1 < y0) return SDL_Rect{ix0_, iy0_, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void TurnedSampler::sampleRow(int y, int x0, int x1, uint32_t* out, int& first, int& last) const {
    first = last = x0;
    int wx0 = x0, wx1 = x1;
    int64_t s = 0, t = 0;
    if (!drawable_ || !rowWindow(y, wx0, wx1, s, t)) {
        std::fill(out, out + (x1 - x0), 0u);
        return;
    }
    std::fill(out, out + (wx0 - x0), 0u);
    uint32_t* o = out + (wx0 - x0);
    const int n = wx1 - wx0;
    int done = 0;
#ifdef ZIRK_TURNED_AVX2
    if (fits32_ && white_ && hasAvx2()) done = sampleSpan8(s, t, n, o);
#endif
    sampleSpan(s + done * stepS_, t + done * stepT_, n - done, o + done);
    std::fill(o + n, out + (x1 - x0), 0u);
    int lo = 0, hi = n;
    while (lo < hi && o[lo] == 0) ++lo;
    while (hi > lo && o[hi - 1] == 0) --hi;
    if (hi > lo) first = wx0 + lo, last = wx0 + hi;
}

namespace {

// Blends straight-alpha pixels over opaque ones, channel by channel, as SDL's
// own software blend of an ARGB picture does (so a turned picture looks as it
// did when SDL blended our sampled rows): s where a is 255, d where it is 0,
// else s a / 256 + d (255 - a) / 256, each rounded down. The destination's top
// byte is kept. Plain loops the compiler can vectorise.
inline __attribute__((always_inline)) void blendOver(const uint32_t* src, uint32_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t v = src[i], o = dst[i], a = v >> 24, g = 255 - a;
        const uint32_t rb = ((((v & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((o & 0xFF00FFu) * g) >> 8) & 0xFF00FFu);
        const uint32_t xg = ((((v >> 8) & 0xFFu) * a) >> 8) + ((((o >> 8) & 0xFFu) * g) >> 8);
        const uint32_t rgb = a == 255 ? v & 0xFFFFFFu : a == 0 ? o & 0xFFFFFFu : rb | (xg << 8);
        dst[i] = (o & 0xFF000000u) | rgb;
    }
}

#ifdef ZIRK_TURNED_AVX2
// blendOver eight pixels at a time (blend8): the same arithmetic.
__attribute__((target("avx2"))) void blendOverAvx2(const uint32_t* src, uint32_t* dst, int n) {
    const int count = n & ~7;
    for (int i = 0; i < count; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // Nothing of the picture in these eight (between a glow's rays): they stay as they are.
        if (_mm256_testz_si256(v, v)) continue;
        auto* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(d, blend8(v, _mm256_loadu_si256(d)));
    }
    blendOver(src + count, dst + count, n - count);
}
#endif

}  // namespace

void blendPixelsOver(const uint32_t* src, uint32_t* dst, int n) {
#ifdef ZIRK_TURNED_AVX2
    if (hasAvx2()) {
        blendOverAvx2(src, dst, n);
        return;
    }
#endif
    blendOver(src, dst, n);
}

void TurnedSampler::blendRun(int64_t s, int64_t t, int n, uint32_t* d) const {
#ifdef ZIRK_TURNED_AVX2
    if (fits32_ && white_ && hasAvx2()) {
        blendSpan8(s, t, n, d);
        return;
    }
#endif
    for (int i = 0; i < n; ++i, s += stepS_, t += stepT_) {
        if (!(s >= sMin_ && s < sMax_ && t > tMin_ && t <= tMax_)) continue;
        const uint32_t v = sample(s, t);
        if (v) blendOver(&v, d + i, 1);
    }
}

void TurnedSampler::blendRow(int y, int x0, int x1, uint32_t* dst) const {
    blendRowExcept(y, x0, x1, dst, nullptr, 0);
}

void TurnedSampler::blendRowExcept(int y, int x0, int x1, uint32_t* dst, const std::pair<int, int>* skip,
                                   int skips) const {
    // Sampled and blended at once, the vector loop where it can: the pixels
    // sampleRow gives, blended as blendPixelsOver blends them (a pixel with
    // nothing of the picture leaves its destination as it was).
    int wx0 = x0, wx1 = x1;
    int64_t s = 0, t = 0;
    if (!drawable_ || !rowWindow(y, wx0, wx1, s, t)) return;
    int at = wx0;
    const auto run = [&](int to) {
        if (to > at) blendRun(s + (at - wx0) * stepS_, t + (at - wx0) * stepT_, to - at, dst + (at - x0));
    };
    for (int k = 0; k < skips && at < wx1; ++k) {
        if (skip[k].second <= at) continue;
        run(std::min(skip[k].first, wx1));
        at = std::max(at, skip[k].second);
    }
    run(wx1);
}

OpaqueRuns findOpaqueRuns(const uint32_t* texels, int width, int height, int pitch) {
    OpaqueRuns r;
    r.rowStart.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        r.rowStart.push_back(static_cast<int>(r.runs.size()));
        const uint32_t* row = texels + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width;) {
            if ((row[x] >> 24) != 255) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < width && (row[x] >> 24) == 255) ++x;
            r.runs.emplace_back(from, x);
        }
    }
    r.rowStart.push_back(static_cast<int>(r.runs.size()));
    return r;
}

// ---------------------------------------------------------------------------
// Drawing with a software renderer
// ---------------------------------------------------------------------------

namespace {

struct Scratch {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};
std::vector<Scratch>& scratches() {
    static auto* v = new std::vector<Scratch>();
    return *v;
}

// The renderer's streaming texture of at least w x h, made or grown as needed.
SDL_Texture* scratchFor(SDL_Renderer* renderer, int w, int h) {
    Scratch* s = nullptr;
    for (Scratch& e : scratches())
        if (e.renderer == renderer) s = &e;
    if (!s) {
        scratches().push_back(Scratch{renderer});
        s = &scratches().back();
    }
    if (s->texture && s->w >= w && s->h >= h) return s->texture;
    if (s->texture) SDL_DestroyTexture(s->texture);
    s->w = std::max(s->w, w);
    s->h = std::max(s->h, h);
    s->texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (!s->texture) {
        s->w = s->h = 0;
        return nullptr;
    }
    SDL_SetTextureBlendMode(s->texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(s->texture, SDL_ScaleModeNearest);
    return s->texture;
}

}  // namespace

void releaseTurnedScratch(SDL_Renderer* renderer) {
    auto& v = scratches();
    for (auto it = v.begin(); it != v.end();) {
        if (it->renderer == renderer) {
            if (it->texture) SDL_DestroyTexture(it->texture);
            it = v.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// The sampler walks the picture along turned lines, which the processor's
// own prefetching cannot follow: each new cache line it reaches would wait
// on memory (between frames the rest of the frame's drawing pushes the
// picture out of the nearer caches). Read first in address order, one word a
// cache line, the rows stream in at the memory's speed; prefetch hints alone
// were mostly dropped, as fast as they were asked for. Only the texels the
// pixels drawn can reach, and only a picture that fits the nearer caches.
void warmTexels(const TurnedPicture& p, const SDL_Rect& texels) {
    constexpr size_t kMaxBytes = 512 * 1024;
    constexpr int kLineWords = 16;
    if (texels.w <= 0 || texels.h <= 0 || static_cast<size_t>(texels.w) * static_cast<size_t>(texels.h) * 4 > kMaxBytes)
        return;
    uint32_t any = 0;
    for (int y = texels.y; y < texels.y + texels.h; ++y) {
        const uint32_t* row = p.texels + static_cast<ptrdiff_t>(y) * p.pitch;
        for (int x = texels.x; x < texels.x + texels.w; x += kLineWords) any |= row[x];
        any |= row[texels.x + texels.w - 1];
    }
    // Kept, so that the reads are made.
    asm volatile("" : : "r"(any));
}

}  // namespace

namespace {

struct KnownReach {
    uint64_t serial;
    float source[4];
    TurnedReach reach;
};
std::vector<KnownReach>& knownReaches() {
    static auto* v = new std::vector<KnownReach>();
    return *v;
}
constexpr size_t kMaxKnownReaches = 64;

// The disk around the source rectangle's centre that holds every texel with
// some alpha: per row, its first and last such texels are the farthest.
TurnedReach measureReach(const TurnedPicture& p) {
    const int x0 = static_cast<int>(std::floor(p.s0)), x1 = static_cast<int>(std::ceil(p.s1));
    const int y0 = static_cast<int>(std::floor(p.t0)), y1 = static_cast<int>(std::ceil(p.t1));
    TurnedReach r;
    r.s = (p.s0 + p.s1) / 2;
    r.t = (p.t0 + p.t1) / 2;
    double far2 = 0;
    const auto reach = [&](int x, int y) {
        const double dx = x + 0.5 - r.s, dy = y + 0.5 - r.t;
        far2 = std::max(far2, dx * dx + dy * dy);
    };
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = p.texels + static_cast<ptrdiff_t>(y) * p.pitch;
        int first = x0;
        while (first < x1 && (row[first] >> 24) == 0) ++first;
        if (first == x1) continue;
        int last = x1 - 1;
        while ((row[last] >> 24) == 0) --last;
        reach(first, y);
        reach(last, y);
    }
    r.radius = static_cast<float>(std::sqrt(far2));
    return r;
}

}  // namespace

bool turnedReach(uint64_t textureSerial, const float source[4], TurnedReach& out) {
    if (textureSerial == 0) return false;
    for (const KnownReach& k : knownReaches())
        if (k.serial == textureSerial && std::equal(source, source + 4, k.source)) {
            out = k.reach;
            return true;
        }
    return false;
}

SDL_Rect reachBounds(const TurnedReach& reach, const SDL_FPoint corners[4], const float source[4],
                     const SDL_Rect& bounds) {
    // Texel (s, t) -> pixel: corners[0] is (s0, t1); corners[1] - corners[0]
    // spans the width along s, corners[3] - corners[0] the height along -t.
    const double sw = source[2] - source[0], th = source[3] - source[1];
    if (!(sw > 0) || !(th > 0)) return bounds;
    const double ax = (corners[1].x - corners[0].x) / sw, ay = (corners[1].y - corners[0].y) / sw;
    const double bx = (corners[3].x - corners[0].x) / th, by = (corners[3].y - corners[0].y) / th;
    const double cx = corners[0].x + (reach.s - source[0]) * ax + (source[3] - reach.t) * bx;
    const double cy = corners[0].y + (reach.s - source[0]) * ay + (source[3] - reach.t) * by;
    // A pixel whose centre falls in a visible texel is within the texel's
    // half diagonal of its centre; one texel and two pixels more for rounding.
    const double r = reach.radius + 1.5;
    const double hx = r * std::sqrt(ax * ax + bx * bx), hy = r * std::sqrt(ay * ay + by * by);
    const SDL_Rect disk{static_cast<int>(std::floor(cx - hx)) - 2, static_cast<int>(std::floor(cy - hy)) - 2,
                        static_cast<int>(std::ceil(2 * hx)) + 5, static_cast<int>(std::ceil(2 * hy)) + 5};
    SDL_Rect out;
    if (!SDL_IntersectRect(&disk, &bounds, &out)) return SDL_Rect{bounds.x, bounds.y, 0, 0};
    return out;
}

SDL_Surface* inPlaceOutput(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return nullptr;
    if (SDL_GetRenderTarget(renderer)) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (!window) return nullptr;
    SDL_RenderFlush(renderer);
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || !s->pixels || SDL_MUSTLOCK(s) || !s->format || s->format->BytesPerPixel != 4 ||
        s->format->Rmask != 0xFF0000u || s->format->Gmask != 0xFF00u || s->format->Bmask != 0xFFu)
        return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w != s->w || h != s->h) return nullptr;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer, &sx, &sy);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h || sx != 1.0f || sy != 1.0f)
        return nullptr;
    return s;
}

bool drawTurnedInSoftware(SDL_Renderer* renderer, SDL_Texture* picture, const TurnedPicture& turned,
                          const SDL_Rect& area, uint64_t textureSerial, const TurnedCover* cover) {
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(picture, &format, &access, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    // Where the picture can reach, found before anything is locked.
    TurnedPicture probe = turned;
    static const uint32_t kNone = 0;
    probe.texels = &kNone;
    SDL_Rect rect;
    const TurnedSampler outline(probe);
    if (!outline.drawable() || !SDL_IntersectRect(&outline.bounds(), &area, &rect)) return true;
    SDL_Surface* output = inPlaceOutput(renderer);
    // Elsewhere (a render target, a renderer over a surface of its own) one
    // band of rows at a time is read back into a scratch band, blended there
    // and copied back unblended: the same arithmetic as in place, so every
    // pixel comes out as it would on the window itself.
    SDL_Texture* scratch = output ? nullptr : scratchFor(renderer, rect.w, kBandRows);
    if (!output && !scratch) return false;
    void* texels = nullptr;
    int texelPitch = 0;
    if (SDL_LockTexture(picture, nullptr, &texels, &texelPitch) != 0) return false;
    TurnedPicture p = turned;
    p.texels = static_cast<const uint32_t*>(texels);
    p.pitch = texelPitch / 4;
    TurnedSampler sampler(p);
    const float source[4] = {p.s0, p.t0, p.s1, p.t1};
    TurnedReach known;
    if (textureSerial != 0 && !turnedReach(textureSerial, source, known)) {
        auto& v = knownReaches();
        if (v.size() >= kMaxKnownReaches) v.erase(v.begin());
        known = measureReach(p);
        v.push_back(KnownReach{textureSerial, {source[0], source[1], source[2], source[3]}, known});
    }
    if (textureSerial != 0) sampler.limitToDisk(known);
    warmTexels(p, sampler.texelsReached(rect));
    // False only while nothing is drawn yet: the caller then draws it another way.
    bool drawn = true;
    if (output) {
        // The pieces of the cover over the picture, and each row's columns covered.
        std::vector<const CoverPiece*> over;
        if (cover)
            for (const CoverPiece& piece : *cover)
                if (SDL_HasIntersection(&piece.drawn, &rect)) over.push_back(&piece);
        std::vector<std::pair<int, int>> skip;
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(output->pixels) +
                                                    static_cast<ptrdiff_t>(y) * output->pitch) +
                        rect.x;
            skip.clear();
            for (const CoverPiece* piece : over) {
                const SDL_Rect& d = piece->drawn;
                if (y < d.y || y >= d.y + d.h) continue;
                const int texelRow = piece->fromY + (y - d.y), shift = d.x - piece->fromX;
                const OpaqueRuns& runs = *piece->runs;
                for (int k = runs.rowStart[static_cast<size_t>(texelRow)];
                     k < runs.rowStart[static_cast<size_t>(texelRow) + 1]; ++k) {
                    const auto& [a, b] = runs.runs[static_cast<size_t>(k)];
                    const int from = std::max(a + shift, d.x), to = std::min(b + shift, d.x + d.w);
                    if (to > from) skip.emplace_back(from, to);
                }
            }
            if (skip.size() > 1) {
                std::sort(skip.begin(), skip.end());
                size_t kept = 0;
                for (size_t k = 1; k < skip.size(); ++k) {
                    if (skip[k].first <= skip[kept].second)
                        skip[kept].second = std::max(skip[kept].second, skip[k].second);
                    else
                        skip[++kept] = skip[k];
                }
                skip.resize(kept + 1);
            }
            sampler.blendRowExcept(y, rect.x, rect.x + rect.w, row, skip.data(), static_cast<int>(skip.size()));
        }
    } else {
        for (int by = 0; by < rect.h && drawn; by += kBandRows) {
            const int rows = std::min(kBandRows, rect.h - by);
            const SDL_Rect band{0, 0, rect.w, rows};
            const SDL_Rect place{rect.x, rect.y + by, rect.w, rows};
            void* pixels = nullptr;
            int pitch = 0;
            // Locking the band again first runs the copy queued from it.
            if (SDL_LockTexture(scratch, &band, &pixels, &pitch) != 0) {
                drawn = by > 0;
                break;
            }
            const bool read = SDL_RenderReadPixels(renderer, &place, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
            for (int row = 0; row < rows && read; ++row)
                sampler.blendRow(
                    place.y + row, rect.x, rect.x + rect.w,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch));
            SDL_UnlockTexture(scratch);
            if (!read || SDL_RenderCopy(renderer, scratch, &band, &place) != 0) drawn = by > 0;
            if (!read) break;
        }
    }
    SDL_UnlockTexture(picture);
    return drawn;
}

}  // namespace engine::sdl
