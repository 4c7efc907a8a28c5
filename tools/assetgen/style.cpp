// The house style's shared shapes.
#include "tools/assetgen/style.h"

#include <algorithm>
#include <cmath>

namespace assetgen::style {

// Draws the shared pictures by layering Canvas fills, from team colours up to whole panels and
// buttons. panel and button pass a painting callback to withShadow, which runs it on an empty
// layer, finds the painted box with alphaBounds, cuts it out with crop and gives that piece to
// Canvas::shadowed. The shapes take their outline, gloss and rim from overlapping fills, so the
// order of the calls decides what stays visible. Nothing is kept between calls; the result is in
// the canvas passed in or returned.
TeamColors team(int i) {
    switch (i) {
        case 0:
            return {rgb(0xE53935), rgb(0xFF8A80), rgb(0x8E1B1B)};
        case 1:
            return {rgb(0x43A047), rgb(0xB9F6CA), rgb(0x1B5E20)};
        case 2:
            return {rgb(0x1E88E5), rgb(0x82B1FF), rgb(0x0D3C78)};
        default:
            return {rgb(0xFDD835), rgb(0xFFF59D), rgb(0x9A7D00)};
    }
}

// The index is clamped so that it cannot read outside the table: 7 gives "yellow" and -1 gives
// "red".
const char* teamName(int i) {
    static const char* kNames[] = {"red", "green", "blue", "yellow"};
    return kNames[std::clamp(i, 0, 3)];
}

float radius(Rect r) {
    return 0.14f * std::min(r.w, r.h);
}

void background(Canvas& c) {
    c.fillVertical(kBgTop, kBgBottom);
    c.diagonalPattern(rgba(0xFFFFFF, 0.035f), 28, 9);
    // a soft light from the top centre
    float cx = c.width() / 2.0f, r = c.width() * 0.9f;
    // The light is strongest at the middle of the top edge, 10 % white, and falls off in a
    // straight line to nothing at distance r, which is 90 % of the width.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            float d = std::hypot(x - cx, float(y)) / r;
            float a = 0.10f * std::max(0.0f, 1 - d);
            float* p = c.pixel(x, y);
            // Moves each colour channel towards the pixel's alpha, which is white in premultiplied
            // form, so no channel can rise above its alpha. For an opaque pixel, 0.2 with a = 0.1
            // becomes 0.28.
            for (int k = 0; k < 3; ++k) p[k] = p[k] + (p[3] - p[k]) * a;
        }
}

// The box starts inside out, so the first visible pixel sets all four sides, and x1 still at -1
// means that none was found.
Rect alphaBounds(const Canvas& c) {
    int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y)[3] > 0.001f) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    // Both ends are inclusive, hence the + 1: visible columns 3 to 7 give x = 3 and w = 5.
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// Fractions are cut off, and the size is at least 1 x 1 even for an empty rect. Drawing the source
// at a negative offset brings the corner of r to (0, 0).
Canvas crop(const Canvas& c, Rect r) {
    int x0 = int(r.x), y0 = int(r.y), w = std::max(1, int(r.w)), h = std::max(1, int(r.h));
    Canvas out(w, h);
    out.draw(c, float(-x0), float(-y0));
    return out;
}

void withShadow(Canvas& c, const std::function<void(Canvas&)>& paint, float dy, float blur, Color shadow) {
    Canvas layer(c.width(), c.height());
    paint(layer);
    Rect b = alphaBounds(layer);
    // An empty layer has no box to cut, and crop would still return a 1 x 1 canvas, so stop here.
    if (b.w <= 0) return;
    Canvas part = crop(layer, b);
    // The piece goes back to the corner it was cut from, so `paint` can use the coordinates of c.
    // The shadow moves only downwards, by dy.
    c.shadowed(part, b.x, b.y, 0, dy, blur, shadow);
}

void panel(Canvas& c, Rect r, float headerH) {
    // The cap takes effect once the shorter side passes about 286 px, where 14 % reaches 40.
    float rad = std::min(radius(r), 40.0f);
    // The outline grows with the panel within limits: a shorter side of 360 gives 4 px, below 270
    // it stays 3, above 450 it stays 5.
    float ow = std::clamp(std::min(r.w, r.h) / 90, 3.0f, 5.0f);
    withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(r, rad, kPanelOutline);
            Rect in = r.inset(ow);
            // The body covers all but a rim of the outline shape. Its radius shrinks by the same
            // ow, which keeps the rim equally wide round the corners.
            l.fillRoundRect(in, rad - ow, Paint::vertical(kPanelBody, rgb(0xF8EBD0)));
            if (headerH > 0) {
                Canvas band(l.width(), l.height());
                band.fillRect({in.x, in.y, in.w, headerH}, Paint::vertical(kPanelHeader.lighter(0.2f), kPanelHeader));
                band.fillRect({in.x, in.y + headerH - 2, in.w, 3}, kPanelOutline.withAlpha(0.35f));
                // The band is a plain rectangle, so its top corners would cover the rounded
                // outline. Multiplying its alpha by an opaque copy of the body shape cuts them
                // off.
                Canvas clip(l.width(), l.height());
                clip.fillRoundRect(in, rad - ow, rgb(0xFFFFFF));
                band.multiplyAlpha(clip);
                l.draw(band, 0, 0);
            }
            // a faint inner highlight along the top edge
            l.strokeRoundRect(r.inset(ow + 2), rad - ow - 2, 2, rgba(0xFFFFFF, 0.55f));
        },
        8, 12);
}

void button(Canvas& c, Rect r, ButtonKind kind, const std::string& label, float labelSize) {
    Color top, bottom;
    switch (kind) {
        case ButtonKind::Positive:
            top = kPositiveTop;
            bottom = kPositiveBottom;
            break;
        case ButtonKind::Negative:
            top = kNegativeTop;
            bottom = kNegativeBottom;
            break;
        case ButtonKind::Gold:
            top = kGoldShine;
            bottom = kGold;
            break;
        default: {
            // The index is the distance from Team0, so Team0 to Team3 must stay next to each other
            // and in colour order in the enum.
            TeamColors t = team(int(kind) - int(ButtonKind::Team0));
            top = t.base.lighter(0.15f);
            bottom = t.base.darker(0.1f);
        }
    }
    float rad = radius(r);
    float ow = std::clamp(std::min(r.w, r.h) / 30, 2.0f, 4.0f);
    Color edge = bottom.darker(0.45f);
    withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(r, rad, edge);
            Rect in = r.inset(ow);
            l.fillRoundRect(in, rad - ow, Paint::vertical(top, bottom));
            // gloss on the upper half
            Rect gloss{in.x + in.w * 0.04f, in.y + in.h * 0.05f, in.w * 0.92f, in.h * 0.42f};
            // The radius is held to half the strip's height at most, so the rounded ends cannot
            // overlap.
            l.fillRoundRect(gloss, std::min(gloss.h / 2, rad),
                            Paint::vertical(rgba(0xFFFFFF, 0.45f), rgba(0xFFFFFF, 0.05f)));
            // darker lip at the bottom
            Canvas lip(l.width(), l.height());
            lip.fillRect({in.x, in.bottom() - in.h * 0.12f, in.w, in.h * 0.12f}, bottom.darker(0.18f).withAlpha(0.7f));
            Canvas clip(l.width(), l.height());
            clip.fillRoundRect(in, rad - ow, rgb(0xFFFFFF));
            // The lip is also a rectangle and is trimmed to the rounded face, as the header band
            // is in panel.
            lip.multiplyAlpha(clip);
            l.draw(lip, 0, 0);
        },
        std::max(3.0f, r.h / 22), std::max(4.0f, r.h / 14));
    if (!label.empty()) {
        // Without a given size the label starts at 46 % of the height, so a button 100 px high
        // gets size 46.
        TextStyle st = TextStyle::title(labelSize > 0 ? labelSize : r.h * 0.46f);
        st.outline = edge.darker(0.2f);
        c.drawText(label, r.inset(std::max(6.0f, r.h * 0.12f)), st);
    }
}

void mark(Canvas& c, int i, float cx, float cy, float size, Color col) {
    float s = size / 2;
    switch (i) {
        case 0:
            c.fillRing(cx, cy, s, s * 0.55f, col);
            break;
        case 1: {
            // triangle centred on its bounding box
            float h = size * 0.92f, w = size;
            c.fillShape(
                [&](float x, float y) {
                    // The distance function is evaluated per point, so the corners are built from
                    // cx and cy here and need no outside state.
                    std::vector<Point> p{{cx, cy - h / 2}, {cx + w / 2, cy + h / 2}, {cx - w / 2, cy + h / 2}};
                    // Taking a constant off the distance grows the triangle by 6 % of its size and
                    // rounds its corners. It is then 1.12 sizes wide, which the 1.2 box handed to
                    // fillShape still holds.
                    return sdPolygon(x, y, p) - size * 0.06f;
                },
                Rect::centered(cx, cy, size * 1.2f, size * 1.2f), col);
            break;
        }
        case 2:
            c.fillRoundRect(Rect::centered(cx, cy, size * 0.84f, size * 0.84f), size * 0.12f, col);
            break;
        default:
            c.fillShape(
                [&](float x, float y) {
                    return sdPolygon(x, y, diamond(cx, cy, size * 0.9f, size * 1.04f)) - size * 0.04f;
                },
                Rect::centered(cx, cy, size * 1.2f, size * 1.2f), col);
    }
}

void coin(Canvas& c, float cx, float cy, float r) {
    c.fillCircle(cx, cy, r, kGoldDark);
    c.fillCircle(cx, cy, r * 0.92f, Paint::vertical(kGoldShine, kGold));
    c.fillRing(cx, cy, r * 0.78f, r * 0.70f, kGoldDark.withAlpha(0.55f));
    // The dark star is slightly larger and lower than the bright one drawn over it; the part left
    // showing makes the star look raised.
    c.fillPolygon(star(cx, cy + r * 0.03f, r * 0.46f, r * 0.2f), kGoldDark.withAlpha(0.6f));
    c.fillPolygon(star(cx, cy - r * 0.02f, r * 0.44f, r * 0.19f), kGoldShine.lighter(0.3f));
    // shine
    c.fillEllipse(cx - r * 0.36f, cy - r * 0.45f, r * 0.24f, r * 0.12f, rgba(0xFFFFFF, 0.7f));
}

void goldStar(Canvas& c, float cx, float cy, float r) {
    // Growing the outline by 6 % of r brings its tips to 1.06 r from the centre, inside the box,
    // which reaches 1.15 r each way.
    c.fillShape([&](float x, float y) { return sdPolygon(x, y, star(cx, cy, r, r * 0.48f)) - r * 0.06f; },
                Rect::centered(cx, cy, 2.3f * r, 2.3f * r), kGoldDark);
    c.fillPolygon(star(cx, cy, r * 0.86f, r * 0.41f), Paint::vertical(kGoldShine, kGold));
}

}  // namespace assetgen::style
