// Canvas: premultiplied float RGBA, shapes by signed distance (coverage =
// 0.5 - distance, clamped), box-blur shadows and bilinear compositing.
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {
// Raster drawing on a float RGBA canvas whose stored colours are already multiplied by their
// alpha. The fill and stroke methods hand a signed-distance function and its bounds to fillShape,
// which turns distance into coverage and passes each touched pixel to blendPixel. Drawing one
// canvas onto another ends in blendPixel too, after optional scaling, rotation or blurring. Color
// values are straight, not premultiplied, so they are multiplied on the way in and divided out
// again by colorAt and toRGBA8. Code that writes pixels directly must keep that form.
constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

struct Box {
    int x0, y0, x1, y1;  // inclusive-exclusive pixel range
};

// Grows the rectangle by pad, rounds outward to whole pixels and cuts it to the canvas. With x
// 10.2, width 5 and pad 1.5 the columns are 8 up to but not including 17. A rectangle wholly off
// the canvas gives a start at or past its end, so the callers' loops run zero times.
Box clipBox(Rect r, int w, int h, float pad) {
    Box b;
    b.x0 = std::max(0, int(std::floor(r.x - pad)));
    b.y0 = std::max(0, int(std::floor(r.y - pad)));
    b.x1 = std::min(w, int(std::ceil(r.x + r.w + pad)));
    b.y1 = std::min(h, int(std::ceil(r.y + r.h + pad)));
    return b;
}

Rect polygonBounds(const std::vector<Point>& pts) {
    if (pts.empty()) return {};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Equal y0 and y1 in the paint mean the gradient has no range of its own and spans the shape's
// bounds. If the range is still empty or reversed, t stays 0 and the top colour is used, which
// also avoids dividing by zero.
Color paintAt(const Paint& p, float y, Rect shape) {
    if (!p.gradient) return p.top;
    float y0 = p.y0, y1 = p.y1;
    if (y0 == y1) {
        y0 = shape.y;
        y1 = shape.y + shape.h;
    }
    float t = y1 > y0 ? clamp01((y - y0) / (y1 - y0)) : 0;
    return mix(p.top, p.bottom, t);
}
}  // namespace

// The white it mixes towards carries this colour's own alpha, so only the brightness changes: t 0
// leaves the colour alone and t 1 gives white.
Color Color::lighter(float t) const {
    return mix(*this, Color{1, 1, 1, a}, t);
}
Color Color::darker(float t) const {
    return mix(*this, Color{0, 0, 0, a}, t);
}

Color rgb(uint32_t hex) {
    return rgba(hex, 1);
}
Color rgba(uint32_t hex, float alpha) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}
// Interpolates straight colours, alpha included. t is not clamped here, so a value outside 0 to 1
// extrapolates; paintAt clamps before calling.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

TextStyle TextStyle::title(float size) {
    TextStyle s;
    s.size = size;
    // The outline grows with the text but stays at least 2 wide: size 42 gives 3, and sizes of 28
    // or less give 2.
    s.outlineWidth = std::max(2.0f, size / 14);
    s.shadow = true;
    return s;
}
TextStyle TextStyle::dark(float size) {
    TextStyle s;
    s.size = size;
    s.color = rgb(0x3E2A14);
    return s;
}

Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    // Checked before the pixel buffer is allocated. Methods that build a larger temporary canvas,
    // such as dropShadow with its padding, meet the same limit and can throw too.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw std::runtime_error("canvas size out of range");
    px_.assign(size_t(w_) * h_ * 4, 0.0f);
}

Color Canvas::colorAt(int x, int y) const {
    const float* p = pixel(x, y);
    // A pixel without alpha has no recoverable colour, and dividing by its alpha would be a
    // division by zero.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Canvas::toRGBA8() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        const float* p = &px_[i * 4];
        float a = clamp01(p[3]);
        uint8_t* o = &out[i * 4];
        if (a <= 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        // Divides out the alpha, since the output bytes are straight RGBA. A stored 0.25 at alpha
        // 0.5 is a colour of 0.5 and becomes 128.
        for (int c = 0; c < 3; ++c) o[c] = uint8_t(std::lround(clamp01(p[c] / a) * 255));
        o[3] = uint8_t(std::lround(a * 255));
    }
    return out;
}

// stride is the distance between row starts in bytes, so rows may carry padding beyond width * 4.
// The input is straight RGBA and is premultiplied while being copied.
Canvas Canvas::fromRGBA8(const uint8_t* data, int width, int height, int stride) {
    Canvas c(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = data + size_t(y) * stride + size_t(x) * 4;
            float a = s[3] / 255.0f;
            float* d = c.pixel(x, y);
            d[0] = s[0] / 255.0f * a;
            d[1] = s[1] / 255.0f * a;
            d[2] = s[2] / 255.0f * a;
            d[3] = a;
        }
    return c;
}

// Overwrites every pixel instead of blending, so a translucent colour replaces what was there.
void Canvas::clear(Color c) {
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        px_[i * 4 + 0] = c.r * c.a;
        px_[i * 4 + 1] = c.g * c.a;
        px_[i * 4 + 2] = c.b * c.a;
        px_[i * 4 + 3] = c.a;
    }
}

// Source-over blending of a premultiplied source. Coverage scales colour and alpha alike, so
// partly covered edges stay premultiplied. Opaque white at coverage 0.5 over opaque black gives
// 0.5 grey with alpha 0.5 + 1 * 0.5 = 1. Callers keep x and y inside the canvas.
void Canvas::blendPixel(int x, int y, const float s[4], float coverage) {
    float* d = pixel(x, y);
    float a = s[3] * coverage;
    if (a <= 0) return;
    float k = 1 - a;
    d[0] = s[0] * coverage + d[0] * k;
    d[1] = s[1] * coverage + d[1] * k;
    d[2] = s[2] * coverage + d[2] * k;
    d[3] = a + d[3] * k;
}

void Canvas::fillVertical(Color top, Color bottom) {
    for (int y = 0; y < h_; ++y) {
        // Dividing by h_ - 1 makes the last row exactly the bottom colour; a canvas one pixel high
        // takes the top colour instead of dividing by zero.
        Color c = mix(top, bottom, h_ > 1 ? float(y) / (h_ - 1) : 0);
        for (int x = 0; x < w_; ++x) {
            float* d = pixel(x, y);
            d[0] = c.r * c.a;
            d[1] = c.g * c.a;
            d[2] = c.b * c.a;
            d[3] = c.a;
        }
    }
}

void Canvas::diagonalPattern(Color c, float spacing, float width) {
    float s[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // distance to the nearest line x + y = k * spacing, measured across the line
            float u = std::fmod((x + 0.5f) + (y + 0.5f), spacing);
            // Moving one pixel straight across a line changes x + y by the square root of 2, hence
            // the division. With spacing 20 and u 18 the nearest line is 2 / 1.414, about 1.41
            // pixels away.
            float d = std::min(u, spacing - u) / 1.41421356f;
            // The extra half pixel gives a one-pixel soft edge: at width 4 a pixel is fully
            // covered up to distance 1.5 and untouched from 2.5.
            float cov = clamp01(width / 2 + 0.5f - d);
            if (cov > 0) blendPixel(x, y, s, cov);
        }
}

void Canvas::fillShape(const Sdf& sdf, Rect bounds, const Paint& paint) {
    Box b = clipBox(bounds, w_, h_, 1.5f);
    for (int y = b.y0; y < b.y1; ++y) {
        Color c = paintAt(paint, y + 0.5f, bounds);
        float s[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        for (int x = b.x0; x < b.x1; ++x) {
            float cov = clamp01(0.5f - sdf(x + 0.5f, y + 0.5f));
            if (cov > 0) blendPixel(x, y, s, cov);
        }
    }
}

// Shrinks the rectangle by the radius, measures the distance to that core and subtracts the radius
// again. For a 100 by 40 rectangle at the origin with radius 10, the point (50, -3) has qy = 23 -
// 10 = 13, and 13 - 10 leaves 3 pixels outside. The radius is cut to half the shorter side, where
// the ends become semicircles.
float sdRoundRect(float x, float y, Rect r, float radius) {
    radius = std::max(0.0f, std::min(radius, std::min(r.w, r.h) / 2));
    float qx = std::fabs(x - r.cx()) - (r.w / 2 - radius);
    float qy = std::fabs(y - r.cy()) - (r.h / 2 - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Keeps the smallest squared distance to any edge segment, and takes the root once at the end. The
// sign starts positive and flips at each edge crossed, so an odd count means inside. Either
// winding direction and concave outlines work.
float sdPolygon(float px, float py, const std::vector<Point>& v) {
    size_t n = v.size();
    // Too few points for an area: the huge distance yields zero coverage, for fills and strokes
    // alike.
    if (n < 3) return 1e9f;
    float dx = px - v[0].x, dy = py - v[0].y;
    float d = dx * dx + dy * dy;
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // The edge counts as crossed only when it spans the point's height and the point lies on
        // the matching side, for edges running either way. The comparisons at the two ends differ,
        // >= and <, so a vertex shared by two edges is not counted twice.
        bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

void Canvas::fillRect(Rect r, const Paint& paint) {
    fillRoundRect(r, 0, paint);
}

void Canvas::fillRoundRect(Rect r, float radius, const Paint& paint) {
    fillShape([&](float x, float y) { return sdRoundRect(x, y, r, radius); }, r, paint);
}

void Canvas::strokeRoundRect(Rect r, float radius, float width, Color c) {
    // The absolute distance turns the outline into a band centred on the edge, half of it outside
    // the rectangle; the negative inset widens the bounds to hold that half.
    fillShape([&](float x, float y) { return std::fabs(sdRoundRect(x, y, r, radius)) - width / 2; }, r.inset(-width),
              c);
}

void Canvas::fillCircle(float cx, float cy, float r, const Paint& paint) {
    fillShape([&](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, {cx - r, cy - r, 2 * r, 2 * r}, paint);
}

void Canvas::strokeCircle(float cx, float cy, float r, float width, Color c) {
    fillShape([&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; },
              {cx - r - width, cy - r - width, 2 * (r + width), 2 * (r + width)}, c);
}

void Canvas::fillRing(float cx, float cy, float rOuter, float rInner, const Paint& paint) {
    // A ring is a band around the middle radius. Radii 10 and 6 give mid 8 and half 2, so a point
    // 9 from the centre is at 1 - 2 = -1, inside.
    float mid = (rOuter + rInner) / 2, half = (rOuter - rInner) / 2;
    fillShape([&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - mid) - half; },
              {cx - rOuter, cy - rOuter, 2 * rOuter, 2 * rOuter}, paint);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, const Paint& paint) {
    // An approximate distance, exact only for a circle. Scaling by the smaller radius understates
    // it along the longer axis, which makes the edge softer there: with radii 40 and 10, a point 2
    // pixels beyond the long end measures 0.5.
    float k = std::min(rx, ry);
    fillShape(
        [&](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return (std::sqrt(dx * dx + dy * dy) - 1) * k;
        },
        {cx - rx, cy - ry, 2 * rx, 2 * ry}, paint);
}

void Canvas::fillPolygon(const std::vector<Point>& pts, const Paint& paint) {
    fillShape([&](float x, float y) { return sdPolygon(x, y, pts); }, polygonBounds(pts), paint);
}

void Canvas::strokePolygon(const std::vector<Point>& pts, float width, Color c) {
    Rect b = polygonBounds(pts).inset(-width);
    fillShape([&](float x, float y) { return std::fabs(sdPolygon(x, y, pts)) - width / 2; }, b, c);
}

void Canvas::strokeLine(Point a, Point b, float width, Color c) {
    float ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
    Rect bb = polygonBounds({a, b}).inset(-width);
    fillShape(
        [&](float x, float y) {
            // Clamping t to the segment gives the line round ends. When both points coincide, t is
            // 0 and the result is a dot of diameter width.
            float t = len2 > 0 ? std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0f, 1.0f) : 0;
            return std::hypot(x - a.x - ex * t, y - a.y - ey * t) - width / 2;
        },
        bb, c);
}

namespace {
// Bilinear sample of premultiplied pixels; outside is transparent.
void sample(const Canvas& src, float x, float y, float out[4]) {
    // Pixel centres lie at half coordinates, so the shift makes a sample at 2.5 return pixel 2
    // unblended.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    out[0] = out[1] = out[2] = out[3] = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            int sx = x0 + i, sy = y0 + j;
            // Neighbours outside the source add nothing, so the image fades out at its border
            // instead of repeating its edge pixels.
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const float* p = src.pixel(sx, sy);
            for (int c = 0; c < 4; ++c) out[c] += p[c] * wgt;
        }
}
}  // namespace

// Rounds the position to whole pixels, so the source is copied without resampling and stays sharp.
void Canvas::draw(const Canvas& src, float fx, float fy, float opacity) {
    int ox = int(std::lround(fx)), oy = int(std::lround(fy));
    for (int y = std::max(0, oy); y < std::min(h_, oy + src.height()); ++y)
        for (int x = std::max(0, ox); x < std::min(w_, ox + src.width()); ++x)
            blendPixel(x, y, src.pixel(x - ox, y - oy), opacity);
}

void Canvas::drawScaled(const Canvas& src, Rect dst, float opacity) {
    if (dst.w <= 0 || dst.h <= 0) return;
    float sx = src.width() / dst.w, sy = src.height() / dst.h;
    // Enough samples per axis that no source pixel is skipped: shrinking 100 pixels to 40 is a
    // ratio of 2.5, so n is 3 and nine samples are averaged.
    int n = std::max(1, int(std::ceil(std::max(sx, sy))));  // supersample when shrinking
    Box b = clipBox(dst, w_, h_, 0);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float u = (x + (i + 0.5f) / n - dst.x) * sx;
                    float v = (y + (j + 0.5f) / n - dst.y) * sy;
                    float s[4];
                    sample(src, u, v, s);
                    for (int c = 0; c < 4; ++c) acc[c] += s[c];
                }
            for (float& a : acc) a /= float(n * n);
            blendPixel(x, y, acc, opacity);
        }
}

// cx and cy place the centre of the source, not its corner. It works backwards: each target pixel
// is rotated and scaled back into the source and sampled there, so no holes appear. scale must be
// above zero because it divides.
void Canvas::drawTransformed(const Canvas& src, float cx, float cy, float angleDeg, float scale, float opacity,
                             float scaleY) {
    // Zero or a negative scaleY asks for uniform scaling.
    if (scaleY <= 0) scaleY = scale;
    float a = angleDeg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    float hw = src.width() / 2.0f * scale, hh = src.height() / 2.0f * scaleY;
    // Half the diagonal reaches the corners at any angle, so the box needs no rotation of its own;
    // half sizes 15 and 20 give 25 plus a pixel of margin.
    float ext = std::sqrt(hw * hw + hh * hh) + 1;
    Box b = clipBox({cx - ext, cy - ext, 2 * ext, 2 * ext}, w_, h_, 0);
    int n = std::min(scale, scaleY) < 0.75f ? 2 : 1;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float dx = x + (i + 0.5f) / n - cx, dy = y + (j + 0.5f) / n - cy;
                    // inverse rotation (screen rotation is clockwise for positive angles)
                    float u = (dx * ca + dy * sa) / scale + src.width() / 2.0f;
                    float v = (-dx * sa + dy * ca) / scaleY + src.height() / 2.0f;
                    float s[4];
                    sample(src, u, v, s);
                    for (int c = 0; c < 4; ++c) acc[c] += s[c];
                }
            for (float& q : acc) q /= float(n * n);
            blendPixel(x, y, acc, opacity);
        }
}

// Three box blurs in a row, each across and then down, come close to a Gaussian. Radius 8 gives r
// = 4, a window of 9 pixels, and a total spread of 12. Even radius 0 blurs with r = 1, so callers
// wanting none must skip the call. Pixels outside count as transparent, so content at the border
// fades and loses what spreads past it.
Canvas Canvas::blurred(float radius) const {
    Canvas out = *this;
    int r = std::max(1, int(std::lround(radius / 2)));
    std::vector<float> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            int len = dir == 0 ? w_ : h_, lines = dir == 0 ? h_ : w_;
            line.resize(size_t(len) * 4);
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> float* { return dir == 0 ? out.pixel(i, l) : out.pixel(l, i); };
                // The line is copied first because the sliding window still needs original values
                // that have already been overwritten in the canvas.
                for (int i = 0; i < len; ++i)
                    for (int c = 0; c < 4; ++c) line[size_t(i) * 4 + c] = at(i)[c];
                float acc[4] = {0, 0, 0, 0};
                auto get = [&](int i, int c) { return (i < 0 || i >= len) ? 0.0f : line[size_t(i) * 4 + c]; };
                for (int i = -r; i <= r; ++i)
                    for (int c = 0; c < 4; ++c) acc[c] += get(i, c);
                float inv = 1.0f / float(2 * r + 1);
                for (int i = 0; i < len; ++i) {
                    float* p = at(i);
                    for (int c = 0; c < 4; ++c) {
                        p[c] = acc[c] * inv;
                        // Moves the window one pixel on by adding the entering value and dropping
                        // the leaving one, so the cost per pixel does not grow with r.
                        acc[c] += get(i + r + 1, c) - get(i - r, c);
                    }
                }
            }
        }
    }
    return out;
}

void Canvas::dropShadow(const Canvas& layer, float x, float y, float dx, float dy, float blur, Color c) {
    // Padding that outreaches the blur, so the shadow is not cut off: blur 8 gives 18 pixels
    // against a spread of 12.
    int pad = int(std::ceil(blur * 2)) + 2;
    Canvas sh(layer.width() + 2 * pad, layer.height() + 2 * pad);
    for (int j = 0; j < layer.height(); ++j)
        for (int i = 0; i < layer.width(); ++i) {
            // Only the layer's alpha matters; its colours are replaced by the shadow colour.
            float a = layer.pixel(i, j)[3] * c.a;
            float* d = sh.pixel(i + pad, j + pad);
            d[0] = c.r * a;
            d[1] = c.g * a;
            d[2] = c.b * a;
            d[3] = a;
        }
    if (blur > 0) sh = sh.blurred(blur);
    // Subtracting the padding lines the shadow up with the layer before the offset applies.
    draw(sh, x + dx - pad, y + dy - pad);
}

void Canvas::shadowed(const Canvas& layer, float x, float y, float dx, float dy, float blur, Color c) {
    // The shadow must go first, or it would darken the layer itself.
    dropShadow(layer, x, y, dx, dy, blur, c);
    draw(layer, x, y);
}

// Multiplies colour only; alpha stays and c.a is ignored. Factors up to 1 keep each colour within
// its alpha.
void Canvas::tint(Color c) {
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        px_[i * 4 + 0] *= c.r;
        px_[i * 4 + 1] *= c.g;
        px_[i * 4 + 2] *= c.b;
    }
}

// Uses the mask's alpha, aligned at the top left corner. Whatever lies beyond a smaller mask
// becomes transparent.
void Canvas::multiplyAlpha(const Canvas& mask) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float m = (x < mask.width() && y < mask.height()) ? mask.pixel(x, y)[3] : 0;
            float* p = pixel(x, y);
            for (int c = 0; c < 4; ++c) p[c] *= m;
        }
}

void Canvas::setOpacity(float opacity) {
    // All four channels are scaled because the colours are premultiplied; scaling alpha alone
    // would brighten them.
    for (float& v : px_) v *= opacity;
}

// Alternates outer and inner vertices, 2 * points in all. Angles are in degrees, clockwise from
// straight up, so with rot 0 the first tip is at the top; five points step by 36 degrees.
std::vector<Point> star(float cx, float cy, float rOuter, float rInner, int points, float rot) {
    std::vector<Point> p;
    for (int i = 0; i < points * 2; ++i) {
        float a = (rot + 180.0f * i / points) * kPi / 180;
        float r = (i % 2) ? rInner : rOuter;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

// Here r reaches the corners, not the sides. The first corner is at the top when rot is 0, so four
// sides give a square standing on its corner.
std::vector<Point> regularPolygon(float cx, float cy, float r, int sides, float rot) {
    std::vector<Point> p;
    for (int i = 0; i < sides; ++i) {
        float a = (rot + 360.0f * i / sides) * kPi / 180;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

std::vector<Point> diamond(float cx, float cy, float w, float h) {
    return {{cx, cy - h / 2}, {cx + w / 2, cy}, {cx, cy + h / 2}, {cx - w / 2, cy}};
}

// size is the side length; the centre-to-corner distance is size over the square root of 3. For
// size 30 the tip is 17.3 above the centre and the base 8.7 below.
std::vector<Point> triangle(float cx, float cy, float size) {
    // centred on the triangle's centroid
    float r = size / std::sqrt(3.0f);
    return regularPolygon(cx, cy + r * 0.0f, r, 3, 0);
}

}  // namespace assetgen
