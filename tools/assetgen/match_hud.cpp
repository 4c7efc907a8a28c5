// The match screen's pictures around the board: die faces and throw frames,
// the turn panel with its plates and check mark, item, auto and pause
// buttons, trophy and coins, the goal mark, the shine marker and the
// tutorial hand.
//
// Sizes follow the layout: the turn panel is 720 x 170 along the bottom edge;
// its plates stand at x 0.1 / 0.27 / 0.73 / 0.9 and y 0.35, the die at
// (0.5, 0.48); item buttons at 1.4 x the panel's height, 180 px apart; auto
// buttons sit in the band above the yard seats.
#include <string>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

const Color kPip = rgb(0x3E2A14);
const Color kPipRed = rgb(0xD32F2F);

// --- die ---------------------------------------------------------------------

void pips(Canvas& c, Rect face, int value, float pipR, bool redOne = true) {
    float l = face.x + face.w * 0.25f, m = face.cx(), r = face.x + face.w * 0.75f;
    float t = face.y + face.h * 0.25f, cy = face.cy(), b = face.y + face.h * 0.75f;
    std::vector<Point> p;
    switch (value) {
        case 1:
            p = {{m, cy}};
            break;
        case 2:
            p = {{r, t}, {l, b}};
            break;
        case 3:
            p = {{r, t}, {m, cy}, {l, b}};
            break;
        case 4:
            p = {{l, t}, {r, t}, {l, b}, {r, b}};
            break;
        case 5:
            p = {{l, t}, {r, t}, {m, cy}, {l, b}, {r, b}};
            break;
        default:
            p = {{l, t}, {r, t}, {l, cy}, {r, cy}, {l, b}, {r, b}};
            break;
    }
    bool big = value == 1;
    for (const Point& q : p) {
        float rr = big ? pipR * 1.55f : pipR;
        Color col = (big && redOne) ? kPipRed : kPip;
        c.fillCircle(q.x, q.y + rr * 0.18f, rr, rgba(0xFFFFFF, 0.9f));  // lower rim light
        c.fillCircle(q.x, q.y, rr, Paint::vertical(col.darker(0.25f), col));
    }
}

// A die face filling a size x size canvas (a little room left for its shadow).
Canvas dieFace(int value, int size) {
    Canvas c(size, size);
    float s = float(size);
    Rect body{s * 0.06f, s * 0.04f, s * 0.88f, s * 0.88f};
    style::withShadow(
        c,
        [&](Canvas& l) {
            float rad = body.w * 0.2f;
            l.fillRoundRect(body, rad, rgb(0x8D7A66));
            l.fillRoundRect(body.inset(2.5f), rad - 2, Paint::vertical(rgb(0xFFFFFF), rgb(0xE9E2D8)));
            l.fillRoundRect(body.inset(6), rad - 5, Paint::vertical(rgb(0xFFFFFF), rgb(0xF6F1EA)));
            pips(l, body.inset(body.w * 0.06f), value, body.w * 0.085f);
        },
        s * 0.035f, s * 0.05f);
    return c;
}

void makeDice(AssetWriter& out) {
    for (int v = 1; v <= 6; ++v) out.webp("ingame/dice" + std::to_string(v) + ".webp", dieFace(v, 96));
    // Twelve throw frames: the die tumbles (turning and squashing as it rolls
    // over an edge), showing a new face every second frame, with motion trails.
    const int faces[12] = {3, 3, 5, 5, 2, 2, 6, 6, 4, 4, 1, 1};
    for (int i = 0; i < 12; ++i) {
        Canvas f(120, 120);
        float t = i / 12.0f;
        float angle = 360.0f * t * 1.5f + 10;
        float roll = std::fabs(std::cos(3.14159265f * (i % 2 == 0 ? 0.15f : 0.4f)));
        float sx = 0.86f, sy = 0.86f * (0.72f + 0.28f * roll);
        float bounce = 6 * std::fabs(std::sin(3.14159265f * t * 3));
        Canvas face = dieFace(faces[i], 96);
        for (int k = 3; k >= 1; --k)  // trails
            f.drawTransformed(face, 60 + k * 3.0f, 58 - bounce + k * 1.5f, angle - k * 14.0f, sx, 0.12f, sy);
        f.drawTransformed(face, 60, 58 - bounce, angle, sx, 1, sy);
        // a few speed flecks
        for (int k = 0; k < 3; ++k) {
            float a = (angle + 120 * k) * 3.14159265f / 180;
            Point p{60 + 52 * std::cos(a), 60 + 52 * std::sin(a)};
            Point q{60 + 44 * std::cos(a - 0.35f), 60 + 44 * std::sin(a - 0.35f)};
            f.strokeLine(p, q, 3, rgba(0xFFFFFF, 0.55f));
        }
        char name[40];
        std::snprintf(name, sizeof name, "ingame/diceani%02d.webp", i);
        out.webp(name, f);
    }
}

// --- turn panel ----------------------------------------------------------------

constexpr int kPanelW = 720, kPanelH = 170;
const float kPlateX[4] = {0.1f, 0.27f, 0.73f, 0.9f};

void makeTurnPanel(AssetWriter& out) {
    Canvas c(kPanelW, kPanelH);
    // a wooden tray whose top edge has rounded corners
    Rect tray{0, 8, float(kPanelW), float(kPanelH) + 30};
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(tray, 30, rgb(0x5E3914));
            l.fillRoundRect(tray.inset(4), 27, Paint::vertical(rgb(0xA86B3A), rgb(0x6E4322)));
            l.fillRoundRect({10, 16, kPanelW - 20.0f, kPanelH + 10.0f}, 22,
                            Paint::vertical(rgb(0xFFF3DC), rgb(0xF0D9B0)));
            Canvas pat(l.width(), l.height());
            pat.diagonalPattern(rgba(0xB98B4E, 0.08f), 18, 6);
            Canvas clip(l.width(), l.height());
            clip.fillRoundRect({10, 16, kPanelW - 20.0f, kPanelH + 10.0f}, 22, rgb(0xFFFFFF));
            pat.multiplyAlpha(clip);
            l.draw(pat, 0, 0);
        },
        -3, 8, style::kShadow.withAlpha(0.35f));
    // sockets for the four plates and the die well
    float plateY = kPanelH * (1 - 0.35f);
    for (float fx : kPlateX) {
        Rect s = Rect::centered(fx * kPanelW, plateY, 118, 108);
        c.fillRoundRect(s, 24, rgba(0x7A4B1E, 0.22f));
        c.fillRoundRect(s.inset(3), 21, rgba(0x7A4B1E, 0.12f));
    }
    float dieY = kPanelH * (1 - 0.48f);
    c.fillCircle(kPanelW / 2.0f, dieY + 2, 64, rgba(0xFFFFFF, 0.7f));
    c.fillCircle(kPanelW / 2.0f, dieY, 63, Paint::vertical(rgb(0x7A4B1E), rgb(0x9C6433)));
    c.fillCircle(kPanelW / 2.0f, dieY + 3, 58, Paint::vertical(rgb(0x2E7D5B).darker(0.3f), rgb(0x2E7D5B)));
    c.fillRing(kPanelW / 2.0f, dieY + 3, 58, 55, rgba(0x000000, 0.18f));
    // little arrows between the plates showing the turn order
    for (float fx : {0.185f, 0.815f}) {
        float x = fx * kPanelW;
        c.fillPolygon({{x - 7, plateY - 10}, {x + 7, plateY}, {x - 7, plateY + 10}}, rgba(0x7A4B1E, 0.45f));
    }
    out.webp("ingame/turn_ui.webp", c);
}

// A colour plate: the colour's rounded tile with its white mark. The game
// tints it grey (waiting) or black (absent).
Canvas plate(int color) {
    style::TeamColors t = style::team(color);
    Canvas c(112, 102);
    Rect r{5, 3, 102, 92};
    style::withShadow(
        c,
        [&](Canvas& l) {
            float rad = style::radius(r);
            l.fillRoundRect(r, rad, t.dark);
            l.fillRoundRect(r.inset(3.5f), rad - 3, Paint::vertical(t.base.lighter(0.22f), t.base.darker(0.08f)));
            l.fillRoundRect({r.x + 10, r.y + 7, r.w - 20, r.h * 0.36f}, 12,
                            Paint::vertical(rgba(0xFFFFFF, 0.42f), rgba(0xFFFFFF, 0.04f)));
            style::mark(l, color, r.cx(), r.cy() + 2.5f, 44, t.dark.withAlpha(0.5f));
            style::mark(l, color, r.cx(), r.cy(), 44);
        },
        3, 4);
    return c;
}

// The check mark: a glowing gold frame around the plate of the colour to
// play, with a green tick badge on its upper right corner.
Canvas turnCheck() {
    Canvas c(136, 126);
    Rect frame = Rect::centered(68, 64, 120, 110);
    Canvas glow(c.width(), c.height());
    glow.strokeRoundRect(frame, 26, 10, rgba(0xFFE082, 0.9f));
    c.draw(glow.blurred(8), 0, 0);
    c.strokeRoundRect(frame, 26, 6, style::kGoldDark);
    c.strokeRoundRect(frame, 26, 3.5f, Paint::vertical(style::kGoldShine, style::kGold).top);
    float bx = 112, by = 20, br = 17;
    c.fillCircle(bx, by + 2, br, rgba(0x000000, 0.3f));
    c.fillCircle(bx, by, br, rgb(0xFFFFFF));
    c.fillCircle(bx, by, br - 3, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
    std::vector<Point> tick{{bx - 8, by + 0.5f}, {bx - 2.5f, by + 6}, {bx + 8, by - 6}};
    c.strokeLine(tick[0], tick[1], 4.5f, rgb(0xFFFFFF));
    c.strokeLine(tick[1], tick[2], 4.5f, rgb(0xFFFFFF));
    return c;
}

void makePlates(AssetWriter& out) {
    for (int color = 0; color < 4; ++color)
        out.webp("ingame/turn_" + std::string(style::teamName(color)) + ".webp", plate(color));
    out.webp("ingame/turn_check.webp", turnCheck());
}

// --- buttons -------------------------------------------------------------------

// An item button: two small die faces showing the values it forces, over a
// price strip with a coin (the game writes the price at (0.56, 0.34)).
Canvas itemButton(int item) {
    const Color tops[3] = {rgb(0x7E57C2), rgb(0x26A69A), rgb(0xFF7043)};
    Canvas c(150, 108);
    Rect r{4, 3, 142, 98};
    Color top = tops[item].lighter(0.1f), bottom = tops[item].darker(0.12f);
    style::withShadow(
        c,
        [&](Canvas& l) {
            float rad = style::radius(r);
            l.fillRoundRect(r, rad, bottom.darker(0.45f));
            l.fillRoundRect(r.inset(3), rad - 3, Paint::vertical(top, bottom));
            l.fillRoundRect({r.x + 8, r.y + 6, r.w - 16, 26}, 12,
                            Paint::vertical(rgba(0xFFFFFF, 0.4f), rgba(0xFFFFFF, 0.04f)));
        },
        3, 5);
    int a = item * 2 + 1, b = item * 2 + 2;
    for (int k = 0; k < 2; ++k) {
        Canvas d = dieFace(k == 0 ? a : b, 44);
        c.draw(d, k == 0 ? 27.0f : 79.0f, 8);
    }
    c.drawText("/", {67, 12, 16, 36}, TextStyle::title(26));
    // price strip; the label's centre sits at (84, 71)
    Rect strip{14, 56, 122, 32};
    c.fillRoundRect(strip, 16, rgba(0x1A0F2E, 0.45f));
    style::coin(c, 34, 72, 11);
    return c;
}

// The auto-play switch: a pill with a round socket at 0.19 of its width (the
// spinner sits there while auto play is on) and the word AUTO.
Canvas autoButton(bool on) {
    Canvas c(116, 48);
    Rect r{3, 2, 110, 42};
    Color top = on ? rgb(0x66BB6A) : style::kNegativeTop, bottom = on ? rgb(0x2E7D32) : style::kNegativeBottom;
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(r, 21, bottom.darker(0.45f));
            l.fillRoundRect(r.inset(2.5f), 18.5f, Paint::vertical(top, bottom));
            l.fillRoundRect({r.x + 10, r.y + 4, r.w - 20, 14}, 7,
                            Paint::vertical(rgba(0xFFFFFF, 0.4f), rgba(0xFFFFFF, 0.05f)));
        },
        2, 3);
    float sx = 0.19f * c.width(), sy = c.height() * 0.5f;
    c.fillCircle(sx, sy, 14, bottom.darker(0.35f).withAlpha(0.55f));
    if (!on) c.fillRing(sx, sy, 11, 8, rgba(0xFFFFFF, 0.55f));
    TextStyle st = TextStyle::title(22);
    st.outline = bottom.darker(0.5f);
    st.outlineWidth = 2;
    c.drawText(on ? "AUTO" : "AUTO", {38, 6, 72, 34}, st);
    return c;
}

// The spinner shown in the socket while auto play runs (the game turns it).
Canvas autoCircle() {
    Canvas c(30, 30);
    float cx = 15, cy = 15;
    for (int i = 0; i < 12; ++i) {
        float a = i * 30 * 3.14159265f / 180;
        float alpha = 0.25f + 0.75f * float(i) / 11;
        Point p{cx + 9.5f * std::sin(a), cy - 9.5f * std::cos(a)};
        c.fillCircle(p.x, p.y, 1.6f + 1.4f * float(i) / 11, rgba(0xFFFFFF, alpha));
    }
    return c;
}

Canvas pauseButton() {
    Canvas c(84, 84);
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillCircle(42, 40, 36, rgb(0x5E3914));
            l.fillCircle(42, 40, 33, Paint::vertical(style::kPositiveTop, style::kPositiveBottom));
            l.fillEllipse(42, 24, 24, 12, rgba(0xFFFFFF, 0.35f));
            for (float x : {33.0f, 51.0f}) {
                l.fillRoundRect(Rect::centered(x, 42, 11, 30), 4, rgba(0x7A3E00, 0.6f));
                l.fillRoundRect(Rect::centered(x, 40, 11, 30), 4, rgb(0xFFFFFF));
            }
        },
        3, 4);
    return c;
}

void makeButtons(AssetWriter& out) {
    for (int i = 0; i < 3; ++i) out.webp("ingame/item" + std::to_string(i + 1) + ".webp", itemButton(i));
    out.webp("ingame/auto_off.webp", autoButton(false));
    out.webp("ingame/auto_on.webp", autoButton(true));
    out.webp("ingame/auto_circle.webp", autoCircle());
    out.webp("ingame/button_pause.webp", pauseButton());
}

// --- trophy, coins, marks ------------------------------------------------------------

Canvas trophy() {
    Canvas c(68, 68);
    style::withShadow(
        c,
        [&](Canvas& l) {
            Color dark = style::kGoldDark;
            Paint gold = Paint::vertical(style::kGoldShine, style::kGold);
            l.fillRing(16, 22, 11, 6.5f, dark);  // handles
            l.fillRing(52, 22, 11, 6.5f, dark);
            l.fillRing(16, 22, 9.5f, 8, style::kGold);
            l.fillRing(52, 22, 9.5f, 8, style::kGold);
            std::vector<Point> cup{{14, 8}, {54, 8}, {50, 30}, {42, 40}, {26, 40}, {18, 30}};
            l.fillShape([&](float x, float y) { return sdPolygon(x, y, cup) - 2.5f; }, {8, 4, 52, 40}, dark);
            l.fillPolygon(cup, gold);
            l.fillRect({30, 40, 8, 8}, dark);
            l.fillRoundRect({20, 46, 28, 8}, 3, dark);
            l.fillRoundRect({21.5f, 47.5f, 25, 5}, 2, gold);
            l.fillRoundRect({16, 54, 36, 10}, 3, rgb(0x6D4C41));
            l.fillRoundRect({18, 55.5f, 32, 7}, 2, Paint::vertical(rgb(0x8D6E63), rgb(0x5D4037)));
            l.fillEllipse(27, 17, 5, 8, rgba(0xFFFFFF, 0.5f));
            style::goldStar(l, 36, 22, 7.5f);
        },
        2, 3);
    return c;
}

Canvas coinPicture(int size) {
    Canvas c(size, size);
    float r = size * 0.44f;
    style::withShadow(
        c, [&](Canvas& l) { style::coin(l, size / 2.0f, size / 2.0f - 1, r); }, 1.5f, 2);
    return c;
}

// The fee badge: a dark pill with a coin on the left; the game writes "- fee"
// at (0.6, 0.51).
Canvas feeBadge() {
    Canvas c(210, 66);
    Rect r{3, 3, 204, 56};
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(r, 28, rgb(0x3A2410));
            l.fillRoundRect(r.inset(3), 25, Paint::vertical(rgb(0x6B4423), rgb(0x4A2E16)));
        },
        2, 3);
    style::coin(c, 36, 31, 20);
    return c;
}

// The finished mark on a greyed piece in its yard: a gold medal with a tick.
Canvas goalMark() {
    Canvas c(48, 48);
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillPolygon(star(24, 24, 22, 16, 12), style::kGoldDark);
            l.fillPolygon(star(24, 24, 19.5f, 14.5f, 12), Paint::vertical(style::kGoldShine, style::kGold));
            l.fillCircle(24, 24, 11.5f, rgb(0xFFFFFF));
            l.fillCircle(24, 24, 9.5f, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
            l.strokeLine({19, 24.5f}, {22.5f, 28}, 3.2f, rgb(0xFFFFFF));
            l.strokeLine({22.5f, 28}, {29.5f, 20}, 3.2f, rgb(0xFFFFFF));
        },
        1.5f, 2);
    return c;
}

// The shine marker above a movable piece: a glowing gold arrow pointing down.
Canvas shineMarker() {
    Canvas c(84, 100);
    std::vector<Point> arrow{{30, 16}, {54, 16}, {54, 50}, {72, 50}, {42, 88}, {12, 50}, {30, 50}};
    Canvas glow(c.width(), c.height());
    glow.fillShape([&](float x, float y) { return sdPolygon(x, y, arrow) - 6; }, {0, 0, 84, 100},
                   rgba(0xFFF59D, 0.95f));
    c.draw(glow.blurred(10), 0, 0);
    c.fillShape([&](float x, float y) { return sdPolygon(x, y, arrow) - 3.5f; }, {0, 0, 84, 100}, rgb(0xFFFFFF));
    c.fillShape([&](float x, float y) { return sdPolygon(x, y, arrow) - 1; }, {0, 0, 84, 100}, style::kGoldDark);
    c.fillPolygon(arrow, Paint::vertical(rgb(0xFFF59D), rgb(0xFFA000)));
    c.fillRoundRect({33, 20, 8, 26}, 4, rgba(0xFFFFFF, 0.6f));
    return c;
}

// The tutorial hand, its fingertip near the upper-left corner.
Canvas tutorialHand() {
    Canvas up(96, 130);  // drawn pointing straight up, then turned
    Color skin = rgb(0xFFD9B8), skinDark = rgb(0xE8AF86), line = rgb(0x7A4B1E);
    auto part = [&](const std::function<void(Canvas&, Color, float)>& f) {
        f(up, line, 3.0f);
        f(up, skin, 0.0f);
    };
    part([&](Canvas& l, Color col, float grow) {
        l.fillRoundRect(Rect{36, 6, 24, 70}.inset(-grow), 12 + grow, col);
    });  // index
    part([&](Canvas& l, Color col, float grow) {
        l.fillRoundRect(Rect{22, 54, 62, 62}.inset(-grow), 22 + grow, col);
    });                                                                                                 // fist
    part([&](Canvas& l, Color col, float grow) { l.fillEllipse(20, 82, 13 + grow, 22 + grow, col); });  // thumb
    up.fillRoundRect({38.5f, 8.5f, 19, 66}, 9.5f, Paint::vertical(skin, skin));
    up.fillRoundRect({24.5f, 56.5f, 57, 57}, 20, Paint::vertical(skin.lighter(0.2f), skinDark));
    for (float y : {66.0f, 80.0f, 94.0f}) up.strokeLine({62, y}, {80, y}, 2.2f, line.withAlpha(0.55f));
    up.fillRoundRect({40, 10, 16, 13}, 6, rgba(0xFFFFFF, 0.7f));  // nail
    up.fillEllipse(50, 70, 10, 6, rgba(0xFFFFFF, 0.35f));
    Canvas c(130, 130);
    Canvas turned(130, 130);
    turned.drawTransformed(up, 68, 72, -38, 0.95f);
    c.shadowed(turned, 0, 0, 3, 5, 6);
    // a small burst where the fingertip points
    for (int i = 0; i < 3; ++i) {
        float a = (200 + i * 35) * 3.14159265f / 180;
        c.strokeLine({16 + 6 * std::cos(a), 20 + 6 * std::sin(a)}, {16 + 15 * std::cos(a), 20 + 15 * std::sin(a)}, 3.5f,
                     rgb(0xFFFFFF));
    }
    return c;
}

void makeMarks(AssetWriter& out) {
    out.webp("ingame/win_trophy.webp", trophy());
    out.webp("ingame/win_gold.webp", coinPicture(40));
    out.webp("ingame/gold_re.webp", feeBadge());
    out.webp("ingame/goal.webp", goalMark());
    out.webp("ingame/select2.webp", shineMarker());
    out.webp("etc/tutorial.webp", tutorialHand());
}

}  // namespace

ZIRK_ASSET_GROUP("match-dice", makeDice);
ZIRK_ASSET_GROUP("match-turn-panel", makeTurnPanel);
ZIRK_ASSET_GROUP("match-plates", makePlates);
ZIRK_ASSET_GROUP("match-buttons", makeButtons);
ZIRK_ASSET_GROUP("match-marks", makeMarks);

}  // namespace assetgen
