// canvas.h - the drawing surface of the asset generator.
//
// ============================================================================
//  The assetgen frame in one page (include "tools/assetgen/assetgen.h")
// ============================================================================
//
//  Registering a group of assets (one file per screen group):
//
//      // tools/assetgen/ui_shop.cpp
//      #include "tools/assetgen/assetgen.h"
//      using namespace assetgen;
//      static void makeShop(AssetWriter& out) {
//          Canvas c(660, 980);
//          style::panel(c, {10, 10, 640, 950});          // palette-true popup body
//          c.drawText("SHOP", {0, 20, 660, 90}, TextStyle::title(56));
//          out.webp("shop/shop_board.webp", c);
//      }
//      ZIRK_ASSET_GROUP("shop", makeShop);
//
//  Groups run in parallel (one thread each); a group runs its own writes in
//  order. A path written twice (by any groups) fails the run, as does any
//  exception thrown by a group. `assetgen --only shop` runs one group,
//  `--list` prints them, `--sheet FILE.png` writes a contact sheet of every
//  picture that was produced.
//
//  Coordinates: pixels, origin at the TOP-LEFT, y grows downwards (the game's
//  layout fractions have y upwards: pixel y = H - fraction * H). Pixel (i, j)
//  covers [i, i+1) x [j, j+1); its centre is (i + 0.5, j + 0.5).
//
//  Colour:      Color{r,g,b,a} floats 0..1, straight alpha. rgb(0xE53935),
//               rgba(0xE53935, 0.5), mix(a, b, t), c.lighter(t), c.darker(t),
//               c.withAlpha(a).
//  Paint:       a solid Color (converts implicitly) or Paint::vertical(top,
//               bottom) - a gradient over the shape's own bounding box - or
//               Paint::vertical(top, bottom, y0, y1) over fixed rows.
//  Shapes (all anti-aliased, composited "over"):
//               fillRect, fillRoundRect(rect, radius, paint),
//               strokeRoundRect(rect, radius, width, color) - the stroke is
//                 centred on the rectangle's edge,
//               fillCircle(cx, cy, r, paint), strokeCircle(..., width, color),
//               fillRing(cx, cy, rOuter, rInner, paint),
//               fillEllipse(cx, cy, rx, ry, paint),
//               fillPolygon(points, paint), strokePolygon(points, width, color),
//               fillShape(sdf, bounds, paint): any signed distance function
//                 (negative inside, in pixels).
//               Point lists: star(cx, cy, rOuter, rInner, n, rot),
//               regularPolygon(cx, cy, r, n, rot), diamond(cx, cy, w, h),
//               triangle(cx, cy, size) (point up).
//  Effects:     fillVertical(top, bottom) fills everything with a gradient;
//               diagonalPattern(color, spacing, width) adds faint stripes;
//               dropShadow(layer, dx, dy, blur, color) puts a blurred,
//               tinted copy of layer's alpha under where layer will go;
//               blurred(radius) returns a blurred copy.
//               shadowed(layer, ...) = dropShadow + draw in one call.
//  Compositing: draw(src, x, y, opacity), drawScaled(src, rect, opacity),
//               drawTransformed(src, cx, cy, angleDeg, scale, opacity[, scaleY])
//               (src centred at (cx, cy), scaled then turned clockwise),
//               tint(color) multiplies rgb, setOpacity(a).
//               multiplyAlpha(mask) uses another canvas's alpha as a mask.
//  Text:        drawText(utf8, box, TextStyle) - real fonts through SDL_ttf:
//               Font::Bold (Liberation Sans Bold), Font::Regular (Liberation
//               Sans), Font::Cjk (WenQuanYi Micro Hei; picked automatically
//               for text holding Hangul or kana/kanji), centred in the box by
//               default (Align::Left/Right too), shrunk to fit its width,
//               optional outline (outlineWidth, outline colour) and shadow.
//               TextStyle::title(size) = white bold, dark-brown outline;
//               TextStyle::dark(size) = #3E2A14 on light panels.
//               measureText(utf8, TextStyle) gives the rendered size.
//  Output:      AssetWriter (writer.h): out.webp(path, canvas[, lossy q]),
//               out.png(path, canvas), out.ogg(path, Sound), out.copyFile(path,
//               absoluteSource), out.copySource(path[, srcRelative]) copies
//               from assets-src, out.bytes(path, data). Paths are relative to
//               the output folder; folders are created; every file is written
//               whole then renamed into place.
//  Sound:       sound.h: Sound (mono float samples at 44.1 kHz), tone(), noise(),
//               envelopes, mixing; encoded as Ogg Vorbis, peak-limited.
//  House style: style.h: the palette of the art direction (style::kRed ...,
//               style::team(i)), backgrounds, panels, buttons, colour marks
//               (red ring, green triangle, blue square, yellow diamond),
//               coins, stars.
// ============================================================================
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color lighter(float t) const;  // towards white by t (0..1)
    Color darker(float t) const;   // towards black by t (0..1)
};

Color rgb(uint32_t hex);
Color rgba(uint32_t hex, float alpha);
Color mix(Color a, Color b, float t);  // a at t = 0, b at t = 1

struct Point {
    float x = 0, y = 0;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    Rect inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Rect offset(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
    static Rect centered(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, w, h}; }
};

// A solid colour or a vertical gradient. A gradient with y0 == y1 spans the
// bounding box of whatever shape it fills.
struct Paint {
    Color top, bottom;
    float y0 = 0, y1 = 0;
    bool gradient = false;
    Paint(Color c) : top(c), bottom(c) {}  // NOLINT: implicit on purpose
    static Paint vertical(Color top, Color bottom) {
        Paint p(top);
        p.bottom = bottom;
        p.gradient = true;
        return p;
    }
    static Paint vertical(Color top, Color bottom, float y0, float y1) {
        Paint p = vertical(top, bottom);
        p.y0 = y0;
        p.y1 = y1;
        return p;
    }
};

enum class Font { Bold, Regular, Cjk, CjkAuto };
enum class Align { Left, Center, Right };

struct TextStyle {
    Font font = Font::Bold;  // Bold/Regular switch to Cjk by themselves for CJK text
    float size = 32;         // pixel size of the font
    Color color = {1, 1, 1, 1};
    float outlineWidth = 0;  // 0 = no outline
    Color outline = {0.24f, 0.16f, 0.08f, 1};
    Align align = Align::Center;
    bool shadow = false;  // soft shadow below the text
    bool shrinkToFit = true;
    static TextStyle title(float size);  // white bold, dark outline, shadow
    static TextStyle dark(float size);   // #3E2A14, no outline
};

// Signed distance in pixels from a point to a shape: negative inside.
using Sdf = std::function<float(float x, float y)>;

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    Rect bounds() const { return {0, 0, float(w_), float(h_)}; }

    // Premultiplied RGBA floats, row-major from the top.
    const float* pixel(int x, int y) const { return &px_[(size_t(y) * w_ + x) * 4]; }
    float* pixel(int x, int y) { return &px_[(size_t(y) * w_ + x) * 4]; }
    Color colorAt(int x, int y) const;     // straight alpha
    std::vector<uint8_t> toRGBA8() const;  // straight alpha, 8 bit
    static Canvas fromRGBA8(const uint8_t* data, int width, int height, int stride);

    void clear(Color c = {0, 0, 0, 0});
    void fillVertical(Color top, Color bottom);
    void diagonalPattern(Color c, float spacing, float width);

    void fillShape(const Sdf& sdf, Rect bounds, const Paint& paint);
    void fillRect(Rect r, const Paint& paint);
    void fillRoundRect(Rect r, float radius, const Paint& paint);
    void strokeRoundRect(Rect r, float radius, float width, Color c);
    void fillCircle(float cx, float cy, float r, const Paint& paint);
    void strokeCircle(float cx, float cy, float r, float width, Color c);
    void fillRing(float cx, float cy, float rOuter, float rInner, const Paint& paint);
    void fillEllipse(float cx, float cy, float rx, float ry, const Paint& paint);
    void fillPolygon(const std::vector<Point>& pts, const Paint& paint);
    void strokePolygon(const std::vector<Point>& pts, float width, Color c);
    void strokeLine(Point a, Point b, float width, Color c);

    void draw(const Canvas& src, float x, float y, float opacity = 1);
    void drawScaled(const Canvas& src, Rect dst, float opacity = 1);
    void drawTransformed(const Canvas& src, float cx, float cy, float angleDeg, float scale, float opacity = 1,
                         float scaleY = 0);  // scaleY 0 = scale
    void dropShadow(const Canvas& layer, float x, float y, float dx, float dy, float blur, Color c);
    // Shadow under layer, then layer itself, both placed at (x, y).
    void shadowed(const Canvas& layer, float x, float y, float dx = 0, float dy = 4, float blur = 6,
                  Color c = {0.1f, 0.05f, 0.15f, 0.45f});
    Canvas blurred(float radius) const;
    void tint(Color c);
    void multiplyAlpha(const Canvas& mask);
    void setOpacity(float opacity);

    // Draws text; returns the box actually covered by the rendered text.
    Rect drawText(const std::string& utf8, Rect box, const TextStyle& style);

private:
    void blendPixel(int x, int y, const float rgba[4], float coverage);
    int w_ = 0, h_ = 0;
    std::vector<float> px_;
};

// Point lists for fillPolygon / strokePolygon. Angles in degrees, 0 = up.
std::vector<Point> star(float cx, float cy, float rOuter, float rInner, int points = 5, float rotationDeg = 0);
std::vector<Point> regularPolygon(float cx, float cy, float r, int sides, float rotationDeg = 0);
std::vector<Point> diamond(float cx, float cy, float w, float h);
std::vector<Point> triangle(float cx, float cy, float size);  // equilateral, point up

// Signed distance helpers, usable with fillShape.
float sdRoundRect(float x, float y, Rect r, float radius);
float sdPolygon(float x, float y, const std::vector<Point>& pts);

// Text measuring (no drawing).
Point measureText(const std::string& utf8, const TextStyle& style);
bool hasCjk(const std::string& utf8);

}  // namespace assetgen
