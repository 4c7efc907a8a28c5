// ui_kit.h - shapes shared by the pictures of the menus and popups
// (ui_*.cpp): localized words, text pictures, icon buttons and simple icons.
#pragma once

#include <functional>
#include <string>

#include "tools/assetgen/assetgen.h"

namespace assetgen::ui {

// The words of a localized picture: plain file, "_kr" file, "_ja" file.
struct Words {
    // None of the three may be null, since localized converts each to a std::string.
    const char* en;
    const char* kr;
    const char* ja;
};

// Writes "dir/name.webp", "dir/name_kr.webp" and "dir/name_ja.webp", each drawn
// by `draw` from its language's words.
inline void localized(AssetWriter& out, const std::string& path, const Words& w,
                      const std::function<Canvas(const std::string&)>& draw) {
    // The path needs an extension, because substr throws when no dot is found. "ui/ok.webp" splits
    // into "ui/ok" and ".webp", which gives "ui/ok_kr.webp".
    const auto dot = path.rfind('.');
    const std::string stem = path.substr(0, dot), ext = path.substr(dot);
    out.webp(path, draw(w.en));
    out.webp(stem + "_kr" + ext, draw(w.kr));
    out.webp(stem + "_ja" + ext, draw(w.ja));
}

// A word picture: title-style text (white, dark outline, shadow) fitted in w x h.
inline Canvas wordPicture(const std::string& text, int w, int h, float size, Color color = rgb(0xFFFFFF)) {
    Canvas c(w, h);
    TextStyle st = TextStyle::title(size);
    st.color = color;
    st.outlineWidth = std::max(2.0f, size / 12);
    // The fitting counts only the ink, so the 4 px inset is what leaves room for the shadow.
    c.drawText(text, c.bounds().inset(4), st);
    return c;
}

// A rounded house button with a label and an optional icon at its left.
// The icon is drawn into a square of the button's height.
inline Canvas labelButton(int w, int h, style::ButtonKind kind, const std::string& text,
                          const std::function<void(Canvas&, Rect)>& icon = nullptr, float textSize = 0) {
    Canvas c(w, h);
    // Leaves 4 px at the sides, 3 above and 9 below, since the button's shadow falls downwards.
    const Rect r{4, 3, float(w - 8), float(h - 12)};
    // No label is passed, because the text is drawn below, where it can make room for the icon.
    style::button(c, r, kind);
    Rect textBox = r.inset(std::max(6.0f, r.h * 0.12f));
    if (icon) {
        const float s = r.h * 0.78f;
        const Rect iconBox{r.x + r.h * 0.22f, r.cy() - s / 2, s, s};
        icon(c, iconBox);
        // With r.h = 100 the icon spans 22 to 100 px from the button's left edge, and the text
        // runs from 108 to 25 px before the right edge.
        textBox.x = iconBox.right() + r.h * 0.08f;
        textBox.w = r.right() - textBox.x - r.h * 0.25f;
    }
    TextStyle st = TextStyle::title(textSize > 0 ? textSize : r.h * 0.42f);
    c.drawText(text, textBox, st);
    return c;
}

// A round or square icon button of the house style with an icon drawn in its middle.
inline Canvas iconButton(int w, int h, style::ButtonKind kind, const std::function<void(Canvas&, Rect)>& icon) {
    Canvas c(w, h);
    // The margins are 3 px at the sides, 2 above and 7 below, again with more room under the
    // button for its shadow.
    const Rect r{3, 2, float(w - 6), float(h - 9)};
    style::button(c, r, kind);
    const float s = std::min(r.w, r.h) * 0.62f;
    icon(c, Rect::centered(r.cx(), r.cy() - 1, s, s));
    return c;
}

// --- icons, drawn white (or in `col`) into a square box ---------------------------
inline void iconCheck(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    const float w = b.w * 0.16f;
    // Both strokes share the point at 40 % and 78 %, which closes the corner of the tick.
    c.strokeLine({b.x + b.w * 0.14f, b.y + b.h * 0.52f}, {b.x + b.w * 0.40f, b.y + b.h * 0.78f}, w, col);
    c.strokeLine({b.x + b.w * 0.40f, b.y + b.h * 0.78f}, {b.x + b.w * 0.88f, b.y + b.h * 0.24f}, w, col);
}

inline void iconCross(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    const float w = b.w * 0.16f, p = b.w * 0.2f;
    c.strokeLine({b.x + p, b.y + p}, {b.right() - p, b.bottom() - p}, w, col);
    c.strokeLine({b.right() - p, b.y + p}, {b.x + p, b.bottom() - p}, w, col);
}

inline void iconPlay(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    c.fillPolygon({{b.x + b.w * 0.28f, b.y + b.h * 0.16f},
                   {b.x + b.w * 0.86f, b.cy()},
                   {b.x + b.w * 0.28f, b.bottom() - b.h * 0.16f}},
                  col);
}

inline void iconHome(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    c.fillPolygon({{b.cx(), b.y + b.h * 0.08f},
                   {b.right() - b.w * 0.04f, b.y + b.h * 0.5f},
                   {b.x + b.w * 0.04f, b.y + b.h * 0.5f}},
                  col);
    // The walls start at 46 % of the height, above the roof's lower edge at 50 %, so no seam shows
    // between them.
    c.fillRect({b.x + b.w * 0.18f, b.y + b.h * 0.46f, b.w * 0.64f, b.h * 0.44f}, col);
    // The door is translucent black over the wall, so it darkens whatever colour is used, and it
    // ends level with the wall at 90 %.
    c.fillRoundRect({b.x + b.w * 0.41f, b.y + b.h * 0.62f, b.w * 0.18f, b.h * 0.28f}, 2, rgba(0x000000, 0.35f));
}

inline void iconRetry(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    const float cx = b.cx(), cy = b.cy(), r = b.w * 0.34f, w = b.w * 0.14f;
    const float pi = 3.14159265f;
    // an open ring from 40 degrees round to 320, with an arrow head at its end
    const int steps = 28;
    Point prev{};
    for (int i = 0; i <= steps; ++i) {
        // Angles run clockwise from straight up, hence sine for x and minus cosine for y, as y
        // grows downwards. The 28 steps cover 280 degrees, 10 degrees per stroke.
        const float a = (40.0f + 280.0f * i / steps) * pi / 180.0f;
        Point p{cx + r * std::sin(a), cy - r * std::cos(a)};
        if (i > 0) c.strokeLine(prev, p, w, col);
        prev = p;
    }
    // The arrow head sits at 40 degrees, the angle of the loop's first point, so both must change
    // together.
    const float a = 40.0f * pi / 180.0f;
    Point tip{cx + r * std::sin(a), cy - r * std::cos(a)};
    c.fillPolygon({{tip.x - b.w * 0.2f, tip.y - b.h * 0.08f},
                   {tip.x + b.w * 0.12f, tip.y - b.h * 0.2f},
                   {tip.x + b.w * 0.06f, tip.y + b.h * 0.16f}},
                  col);
}

inline void iconShare(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    const Point a{b.x + b.w * 0.74f, b.y + b.h * 0.2f}, m{b.x + b.w * 0.26f, b.cy()},
        z{b.x + b.w * 0.74f, b.y + b.h * 0.8f};
    c.strokeLine(a, m, b.w * 0.08f, col);
    c.strokeLine(m, z, b.w * 0.08f, col);
    // The dots come after the lines so that they cover the line ends.
    for (Point p : {a, m, z}) c.fillCircle(p.x, p.y, b.w * 0.15f, col);
}

inline void iconGrid(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    // Tiles and gap are measured by the width in both directions, so the box should be square. The
    // tiles span 5 to 43 % and 53 to 91 % of it.
    const float s = b.w * 0.38f, g = b.w * 0.1f;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            c.fillRoundRect({b.x + g / 2 + i * (s + g), b.y + g / 2 + j * (s + g), s, s}, s * 0.25f, col);
}

inline void iconGear(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    const float cx = b.cx(), cy = b.cy(), r = b.w * 0.42f;
    c.fillPolygon(star(cx, cy, r, r * 0.78f, 8, 0), col);
    // This disc reaches 0.8 r, just past the star's inner corners at 0.78 r, so only the tips are
    // left to show as teeth.
    c.fillCircle(cx, cy, r * 0.8f, col);
    c.fillCircle(cx, cy, r * 0.34f, rgba(0x000000, 0.45f));
}

inline void iconPower(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    const float cx = b.cx(), cy = b.cy() + b.h * 0.05f, r = b.w * 0.36f, w = b.w * 0.12f;
    const float pi = 3.14159265f;
    Point prev{};
    for (int i = 0; i <= 30; ++i) {
        // The ring runs from 35 to 325 degrees, which leaves a 70-degree gap at the top for the
        // upright bar drawn after it.
        const float a = (35.0f + 290.0f * i / 30) * pi / 180.0f;
        Point p{cx + r * std::sin(a), cy - r * std::cos(a)};
        if (i > 0) c.strokeLine(prev, p, w, col);
        prev = p;
    }
    c.strokeLine({cx, b.y + b.h * 0.06f}, {cx, cy}, w, col);
}

inline void iconPerson(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    c.fillCircle(b.cx(), b.y + b.h * 0.3f, b.w * 0.2f, col);
    // In a square box the head ends at half the height and the body starts at 55 %, which keeps a
    // thin gap between them.
    c.fillRoundRect({b.x + b.w * 0.18f, b.y + b.h * 0.55f, b.w * 0.64f, b.h * 0.45f}, b.w * 0.25f, col);
}

inline void iconRobot(Canvas& c, Rect b, Color col = rgb(0xFFFFFF), Color eyes = rgba(0x000000, 0.55f)) {
    // The antenna ends at 20 % of the height, exactly where the head begins, so the two join.
    c.strokeLine({b.cx(), b.y + b.h * 0.04f}, {b.cx(), b.y + b.h * 0.2f}, b.w * 0.06f, col);
    c.fillCircle(b.cx(), b.y + b.h * 0.06f, b.w * 0.07f, col);
    c.fillRoundRect({b.x + b.w * 0.12f, b.y + b.h * 0.2f, b.w * 0.76f, b.h * 0.62f}, b.w * 0.16f, col);
    // Eyes and mouth are painted over the head, so `eyes` has to contrast with `col` to be seen.
    c.fillCircle(b.x + b.w * 0.35f, b.y + b.h * 0.45f, b.w * 0.09f, eyes);
    c.fillCircle(b.x + b.w * 0.65f, b.y + b.h * 0.45f, b.w * 0.09f, eyes);
    c.fillRoundRect({b.x + b.w * 0.32f, b.y + b.h * 0.62f, b.w * 0.36f, b.h * 0.07f}, 2, eyes);
}

inline void iconNote(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    c.fillEllipse(b.x + b.w * 0.3f, b.y + b.h * 0.76f, b.w * 0.17f, b.h * 0.13f, col);
    c.fillEllipse(b.x + b.w * 0.76f, b.y + b.h * 0.66f, b.w * 0.17f, b.h * 0.13f, col);
    c.fillRect({b.x + b.w * 0.41f, b.y + b.h * 0.16f, b.w * 0.08f, b.h * 0.6f}, col);
    c.fillRect({b.x + b.w * 0.87f, b.y + b.h * 0.08f, b.w * 0.08f, b.h * 0.58f}, col);
    // The slanted beam begins at the left stem's left edge and top, and ends at 95 % of the width,
    // the right edge of the right stem.
    c.fillPolygon({{b.x + b.w * 0.41f, b.y + b.h * 0.16f},
                   {b.x + b.w * 0.95f, b.y + b.h * 0.06f},
                   {b.x + b.w * 0.95f, b.y + b.h * 0.2f},
                   {b.x + b.w * 0.41f, b.y + b.h * 0.3f}},
                  col);
}

// An arc of a circle from `fromDeg` to `toDeg` (0 = up, clockwise), `width` thick.
inline void arc(Canvas& c, float cx, float cy, float r, float fromDeg, float toDeg, float width, Color col) {
    const float pi = 3.14159265f;
    // About one stroke per 8 degrees, but at least six so that short arcs stay round: 90 degrees
    // takes 11 strokes, 30 degrees takes 6. A toDeg below fromDeg draws the arc anticlockwise.
    const int steps = std::max(6, int(std::abs(toDeg - fromDeg) / 8));
    Point prev{};
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * pi / 180.0f;
        Point p{cx + r * std::sin(a), cy - r * std::cos(a)};
        if (i > 0) c.strokeLine(prev, p, width, col);
        prev = p;
    }
}

inline void iconSpeaker(Canvas& c, Rect b, Color col = rgb(0xFFFFFF)) {
    c.fillPolygon({{b.x + b.w * 0.06f, b.y + b.h * 0.36f},
                   {b.x + b.w * 0.26f, b.y + b.h * 0.36f},
                   {b.x + b.w * 0.5f, b.y + b.h * 0.12f},
                   {b.x + b.w * 0.5f, b.y + b.h * 0.88f},
                   {b.x + b.w * 0.26f, b.y + b.h * 0.64f},
                   {b.x + b.w * 0.06f, b.y + b.h * 0.64f}},
                  col);
    // 90 degrees points right, so both ranges are centred on it, and the two waves share a centre
    // just past the cone.
    arc(c, b.x + b.w * 0.52f, b.cy(), b.w * 0.2f, 45, 135, b.w * 0.07f, col);
    arc(c, b.x + b.w * 0.52f, b.cy(), b.w * 0.36f, 40, 140, b.w * 0.07f, col);
}

inline void iconTrophy(Canvas& c, Rect b, Color col = style::kGold) {
    c.fillRoundRect({b.x + b.w * 0.22f, b.y + b.h * 0.06f, b.w * 0.56f, b.h * 0.5f}, b.w * 0.2f, col);
    // The rings are centred on the cup's side edges. Their inner halves merge with the cup in the
    // same colour, and the outer halves remain as handles.
    c.fillRing(b.x + b.w * 0.22f, b.y + b.h * 0.26f, b.w * 0.16f, b.w * 0.09f, col);
    c.fillRing(b.x + b.w * 0.78f, b.y + b.h * 0.26f, b.w * 0.16f, b.w * 0.09f, col);
    // The stem runs from 55 to 75 % of the height, overlapping the cup and the foot by 1 % each,
    // so no gap opens.
    c.fillRect({b.x + b.w * 0.44f, b.y + b.h * 0.55f, b.w * 0.12f, b.h * 0.2f}, col);
    c.fillRoundRect({b.x + b.w * 0.26f, b.y + b.h * 0.74f, b.w * 0.48f, b.h * 0.16f}, 4, col);
    c.fillRoundRect({b.x + b.w * 0.32f, b.y + b.h * 0.12f, b.w * 0.1f, b.h * 0.3f}, 3, rgba(0xFFFFFF, 0.5f));
}

// A small pile of coins, `n` coins high, standing on (cx, baseY).
inline void coinStack(Canvas& c, float cx, float baseY, float r, int n) {
    // Coins are drawn from the bottom up so that each covers part of the one below; n of zero or
    // less draws nothing.
    for (int i = 0; i < n; ++i) {
        // With r = 20 the lowest face is centred 11 px above baseY and each further coin sits 8.4
        // px higher.
        const float y = baseY - r * 0.55f - i * r * 0.42f;
        // The dark ellipse lies slightly lower than the face, and the sliver left showing is the
        // coin's edge.
        c.fillEllipse(cx, y + r * 0.12f, r, r * 0.5f, style::kGoldDark);
        c.fillEllipse(cx, y, r, r * 0.5f, Paint::vertical(style::kGoldShine, style::kGold));
        c.fillRing(cx, y, r * 0.7f, r * 0.6f, style::kGoldDark.withAlpha(0.4f));
    }
}

}  // namespace assetgen::ui
