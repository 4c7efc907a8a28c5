// Portraits of the battle mode's computer players ("small/00.png" ..
// "small/14.png"), the player's country picture ("small/CC.png", both upper
// and lower case codes, since hosts report either) and "small/none.png".
// Each is a 48 x 48 rounded badge; the match shows it at 1.2 x beside a name.
// Drawn at four times the size and reduced, so small features stay smooth.
#include <cctype>
#include <string>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

// Paints each picture on a large square canvas, passes it through one shared frame step and hands
// the small result to the writer as PNG. Portraits are assembled from a table of colours and
// feature switches, while country pictures each have their own drawing function, found through a
// table of codes. Both routes meet in badge(), which clips, frames and reduces the art. Drawing is
// painter's order throughout, so later shapes cover earlier ones and the sequence of calls
// matters. Coordinates are written for the 192-pixel canvas, so changing kBig alone would leave
// much of the art out of place.
constexpr int kSize = 48, kBig = 192;

// Stretches the whole big canvas over the small one, a 4 to 1 reduction. Line widths shrink with
// it: the 3-unit outline in badge() ends up about 0.75 pixel wide, so details much thinner than
// that fade away.
Canvas reduce(const Canvas& big) {
    Canvas c(kSize, kSize);
    c.drawScaled(big, {0, 0, float(kSize), float(kSize)});
    return c;
}

// The badge frame: clip the art to a rounded square and ring it.
Canvas badge(const Canvas& art) {
    // The frame stops short of the canvas edge: r spans y 4 to 182, and its shadow, moved down by
    // 5, ends at 187 of 192. A larger rectangle or offset would cut the shadow off.
    Canvas big(kBig, kBig);
    Rect r{6, 4, kBig - 12.0f, kBig - 14.0f};
    float rad = style::radius(r);
    Canvas clip(kBig, kBig);
    clip.fillRoundRect(r, rad, rgb(0xFFFFFF));
    // Works on a copy because the caller's art is const. Multiplying by the clip's alpha removes
    // the corners, so artists of single pictures can paint right to the canvas edges.
    Canvas inner = art;
    inner.multiplyAlpha(clip);
    big.fillRoundRect(r.offset(0, 5), rad, rgba(0x000000, 0.35f));
    big.draw(inner, 0, 0);
    // The white ring goes over the art and the dark outline over the ring's outer edge, so this
    // order keeps the outline unbroken.
    big.strokeRoundRect(r.inset(4), rad - 4, 9, rgb(0xFFFFFF));
    big.strokeRoundRect(r, rad, 3, style::kPanelOutline);
    return reduce(big);
}

// Arc (lower part of a circle) as a signed distance: a smile.
float sdSmile(float x, float y, float cx, float cy, float r, float width, float spread) {
    float dx = x - cx, dy = y - cy;
    // The arguments are swapped from the usual atan2(y, x), so the angle is measured from straight
    // down (y grows downwards) and is symmetrical left and right.
    float ang = std::atan2(dx, dy);  // 0 straight down
    // Past the ends of the arc the distance is taken to the nearer end point, which gives the
    // stroke round caps. With r = 18 and spread = 1 radian the ends lie about 15.1 to either side
    // and 9.7 below the centre.
    if (std::fabs(ang) > spread) {
        float a = ang > 0 ? spread : -spread;
        float ex = cx + r * std::sin(a), ey = cy + r * std::cos(a);
        return std::hypot(x - ex, y - ey) - width / 2;
    }
    return std::fabs(std::hypot(dx, dy) - r) - width / 2;
}

// One row of the portrait table. Colours are 0xRRGGBB; bg also tints the shoulders, and hair also
// colours the brows, the cap or the beard.
struct Face {
    uint32_t bg, skin, hair;
    int hairStyle;  // 0 short, 1 long, 2 bun, 3 spiky, 4 cap, 5 bald + beard
    bool glasses;
    bool blush;
};

// Builds a head from back to front: background, shoulders, rear hair, ears and face, front hair,
// features, glasses. Parts are placed relative to the head centre (cx, cy) and many to its radius
// r.
Canvas portrait(const Face& f) {
    Canvas a(kBig, kBig);
    Color bg = rgb(f.bg);
    a.fillVertical(bg.lighter(0.25f), bg.darker(0.1f));
    a.diagonalPattern(rgba(0xFFFFFF, 0.08f), 26, 8);
    Color skin = rgb(f.skin), hair = rgb(f.hair), line = skin.darker(0.55f);
    float cx = 96, cy = 104, r = 54;
    // shoulders
    a.fillEllipse(cx, 200, 70, 42, bg.darker(0.45f));
    // The pale ellipse starts at y 168 and the dark one at 158, which leaves a dark rim along the
    // shoulders. The lower part of both runs off the canvas.
    a.fillEllipse(cx, 204, 62, 36, rgb(0xFFFFFF).withAlpha(0.85f));
    // Long hair and the bun must come before the head, which then covers their middle. Both styles
    // get their front hair from the shared case in the switch below.
    if (f.hairStyle == 1) a.fillRoundRect({cx - 64, cy - 50, 128, 118}, 50, hair);  // long hair behind
    if (f.hairStyle == 2) a.fillCircle(cx, cy - 66, 24, hair);                      // bun
    // ears and head
    a.fillCircle(cx - r + 2, cy + 6, 13, skin.darker(0.08f));
    a.fillCircle(cx + r - 2, cy + 6, 13, skin.darker(0.08f));
    a.fillCircle(cx, cy, r, Paint::vertical(skin.lighter(0.1f), skin));
    switch (f.hairStyle) {
        case 0:
        case 1:
        case 2:
            // Taking the max of two distances intersects the shapes: a disc slightly larger than
            // the head, and the area above a wavy hairline. The wave swings 10 around y 90, so its
            // lowest point is y 100, exactly the bottom of the box; a deeper wave needs a taller
            // box.
            a.fillShape(
                [&](float x, float y) {
                    float d = std::hypot(x - cx, y - (cy - 6)) - (r + 4);
                    return std::max(d, y - (cy - 14) - 10 * std::sin((x - cx) / 18));
                },
                {cx - r - 6, cy - r - 14, 2 * r + 12, r + 10}, hair);
            break;
        case 3:
            a.fillPolygon({{cx - 58, cy - 8},
                           {cx - 50, cy - 56},
                           {cx - 30, cy - 46},
                           {cx - 18, cy - 76},
                           {cx, cy - 54},
                           {cx + 18, cy - 78},
                           {cx + 30, cy - 48},
                           {cx + 52, cy - 58},
                           {cx + 58, cy - 8},
                           {cx, cy - 28}},
                          hair);
            break;
        case 4:
            // The same intersection with a straight cut at y 86 makes the dome of the cap. The
            // peak reaches from x 86 to 172, so it sticks out on one side only.
            a.fillShape(
                [&](float x, float y) { return std::max(std::hypot(x - cx, y - (cy - 10)) - (r + 4), y - (cy - 18)); },
                {cx - r - 6, cy - r - 20, 2 * r + 12, r + 10}, hair);
            a.fillRoundRect({cx - 10, cy - 30, 86, 16}, 8, hair.darker(0.2f));  // peak
            a.fillCircle(cx, cy - 60, 7, hair.lighter(0.3f));
            break;
        default:
            // Here the cut is reversed and keeps what lies below y 122, giving a beard around the
            // jaw. Any hairStyle outside 0 to 4 lands here, but the mouth patch below is tied to
            // exactly 5.
            a.fillShape(
                [&](float x, float y) { return std::max(std::hypot(x - cx, y - (cy + 8)) - (r + 2), (cy + 18) - y); },
                {cx - r - 4, cy, 2 * r + 8, r + 12}, hair);  // beard
            break;
    }
    // eyes, brows, mouth
    for (float s : {-1.0f, 1.0f}) {
        a.fillEllipse(cx + s * 20, cy + 6, 7, 9, rgb(0x2B1B12));
        // The offset is not multiplied by s, so the glint sits on the same side of both eyes, as
        // from a single light.
        a.fillCircle(cx + s * 20 + 2.5f, cy + 2.5f, 2.6f, rgb(0xFFFFFF));
        // Brows come after the hair because the fringe can reach down to y 100, below the brows at
        // about 90 to 92.
        a.strokeLine({cx + s * 12, cy - 12}, {cx + s * 28, cy - 14}, 4.5f, hair.darker(0.2f));
        if (f.blush) a.fillEllipse(cx + s * 33, cy + 24, 9, 6, rgba(0xFF6F61, 0.35f));
    }
    // A bearded face first gets a skin-coloured opening, y 127 to 145, since a dark mouth would be
    // hard to see on the hair. Its smile is smaller, ending near y 142.5, to fit inside.
    if (f.hairStyle == 5) {
        a.fillEllipse(cx, cy + 32, 22, 9, skin.darker(0.1f));
        a.fillShape([&](float x, float y) { return sdSmile(x, y, cx, cy + 22, 14, 5, 1.0f); },
                    {cx - 20, cy + 20, 40, 22}, line);
    } else {
        a.fillShape([&](float x, float y) { return sdSmile(x, y, cx, cy + 18, 18, 5, 1.0f); },
                    {cx - 24, cy + 18, 48, 24}, line);
    }
    if (f.glasses)
        for (float s : {-1.0f, 1.0f}) {
            // The rings share the eyes' centres. Their inner sides meet the bridge at x 92 and
            // 100, which is 76 + 16 and 116 - 16.
            a.fillRing(cx + s * 20, cy + 6, 16, 12, rgb(0x3E2A14));
            a.strokeLine({cx - 4, cy + 4}, {cx + 4, cy + 4}, 4, rgb(0x3E2A14));
        }
    return badge(a);
}

void makePortraits(AssetWriter& out) {
    // The row index becomes the file number, so reordering rows changes which face each numbered
    // file shows. A new row needs both the array size and the loop bound raised.
    const Face faces[15] = {
        {0xFFB300, 0xF1C27D, 0x4E342E, 0, false, true},  {0x26A69A, 0xE0AC69, 0x212121, 1, false, true},
        {0x7E57C2, 0xFFDBAC, 0xE65100, 3, false, false}, {0xEF5350, 0x8D5524, 0x1B1B1B, 5, false, false},
        {0x42A5F5, 0xFFE0BD, 0xFBC02D, 2, true, true},   {0x66BB6A, 0xC68642, 0x3E2723, 4, false, false},
        {0xFF7043, 0xFFDBAC, 0x6D4C41, 1, true, true},   {0x5C6BC0, 0xF1C27D, 0x37474F, 0, true, false},
        {0xEC407A, 0xE0AC69, 0x000000, 2, false, true},  {0x8D6E63, 0xFFE0BD, 0xBF360C, 5, true, false},
        {0x29B6F6, 0x8D5524, 0x212121, 3, false, true},  {0xAB47BC, 0xFFDBAC, 0xFFD54F, 1, false, true},
        {0x9CCC65, 0xF1C27D, 0x1565C0, 4, false, true},  {0xFFA726, 0xC68642, 0x4E342E, 0, false, false},
        {0x78909C, 0xFFE0BD, 0x5D4037, 2, true, true},
    };
    for (int i = 0; i < 15; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "small/%02d.png", i);
        out.png(name, portrait(faces[i]));
    }
}

// --- country pictures ---------------------------------------------------------------

using FlagFn = void (*)(Canvas&);
const float B = float(kBig);

// Splits the height evenly among the colours, top to bottom. Each stripe is drawn one unit too
// tall and the next covers the excess, so no gap can show at a fractional boundary.
void hStripes(Canvas& c, std::initializer_list<uint32_t> cols) {
    float h = B / float(cols.size()), y = 0;
    for (uint32_t col : cols) {
        c.fillRect({0, y, B, h + 1}, rgb(col));
        y += h;
    }
}
// The same overlap as hStripes, running left to right. Repeating a colour widens its band: four
// entries of 48 with the middle two alike give 48, 96 and 48.
void vStripes(Canvas& c, std::initializer_list<uint32_t> cols) {
    float w = B / float(cols.size()), x = 0;
    for (uint32_t col : cols) {
        c.fillRect({x, 0, w + 1, B}, rgb(col));
        x += w;
    }
}
// The upright bar is centred at x 72, left of the middle, and the crossbar at y 96. An inner value
// of 0 means no second cross, so black cannot be used for it; otherwise 10 units of the outer
// cross remain on each side.
void nordic(Canvas& c, uint32_t field, uint32_t cross, uint32_t inner) {
    c.fillRect({0, 0, B, B}, rgb(field));
    c.fillRect({52, 0, 40, B}, rgb(cross));
    c.fillRect({0, 76, B, 40}, rgb(cross));
    if (inner) {
        c.fillRect({62, 0, 20, B}, rgb(inner));
        c.fillRect({0, 86, B, 20}, rgb(inner));
    }
}
void fiveStar(Canvas& c, float x, float y, float r, uint32_t col, float rot = 0) {
    c.fillPolygon(star(x, y, r, r * 0.4f, 5, rot), rgb(col));
}

void flagKR(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xFFFFFF));
    float cx = 96, cy = 96, r = 46;
    // Two half discs come first, then two half-size discs on the dividing line. The left one
    // carries red down into the blue half and the right one blue up into the red, which bends the
    // straight border into an S.
    c.fillShape([&](float x, float y) { return std::max(std::hypot(x - cx, y - cy) - r, y - cy); },
                {cx - r, cy - r, 2 * r, r}, rgb(0xCD2E3A));
    c.fillShape([&](float x, float y) { return std::max(std::hypot(x - cx, y - cy) - r, cy - y); },
                {cx - r, cy, 2 * r, r}, rgb(0x0047A0));
    c.fillCircle(cx - r / 2, cy, r / 2, rgb(0xCD2E3A));
    c.fillCircle(cx + r / 2, cy, r / 2, rgb(0x0047A0));
    // the four trigrams, simplified to bars in the corners
    const Point corners[4] = {{36, 36}, {156, 36}, {36, 156}, {156, 156}};
    for (int k = 0; k < 4; ++k) {
        // Bars lie at 45 degrees across each corner's diagonal and are stacked 17 apart along it,
        // the direction found by adding 90 degrees. The parity test splits the middle bar for k =
        // 0 and 2, and the two outer bars for k = 1 and 3.
        float ang = (k == 0 || k == 3) ? -45.0f : 45.0f;
        for (int b = -1; b <= 1; ++b) {
            Canvas bar(60, 12);
            bar.fillRect({0, 0, 60, 12}, rgb(0x000000));
            if ((k + b) % 2 == 0) bar.fillRect({26, 0, 8, 12}, rgb(0xFFFFFF));
            float a = (ang + 90) * 3.14159265f / 180;
            c.drawTransformed(bar, corners[k].x + std::cos(a) * b * 17, corners[k].y + std::sin(a) * b * 17, ang, 0.9f);
        }
    }
}
void flagJP(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xFFFFFF));
    c.fillCircle(96, 96, 50, rgb(0xBC002D));
}
void flagUS(Canvas& c) {
    // Even rows are red, so the 13 stripes begin and end in red. A stripe is about 14.8 high, and
    // the extra unit hides the fractional seams.
    for (int i = 0; i < 13; ++i) c.fillRect({0, i * B / 13, B, B / 13 + 1}, rgb(i % 2 ? 0xFFFFFF : 0xB22234));
    c.fillRect({0, 0, 92, 7 * B / 13}, rgb(0x3C3B6E));
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) fiveStar(c, 14 + i * 21 + (j % 2) * 8, 12 + j * 20, 6, 0xFFFFFF);
}
void flagGB(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0x012169));
    // Both white diagonals precede both red ones, so no white crosses the red where they meet. The
    // upright cross follows for the same reason and covers the centre.
    c.strokeLine({0, 0}, {B, B}, 34, rgb(0xFFFFFF));
    c.strokeLine({B, 0}, {0, B}, 34, rgb(0xFFFFFF));
    c.strokeLine({0, 0}, {B, B}, 12, rgb(0xC8102E));
    c.strokeLine({B, 0}, {0, B}, 12, rgb(0xC8102E));
    c.fillRect({70, 0, 52, B}, rgb(0xFFFFFF));
    c.fillRect({0, 70, B, 52}, rgb(0xFFFFFF));
    c.fillRect({80, 0, 32, B}, rgb(0xC8102E));
    c.fillRect({0, 80, B, 32}, rgb(0xC8102E));
}
void flagDE(Canvas& c) {
    hStripes(c, {0x000000, 0xDD0000, 0xFFCE00});
}
void flagFR(Canvas& c) {
    vStripes(c, {0x0055A4, 0xFFFFFF, 0xEF4135});
}
void flagIT(Canvas& c) {
    vStripes(c, {0x009246, 0xFFFFFF, 0xCE2B37});
}
void flagES(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xAA151B));
    c.fillRect({0, 48, B, 96}, rgb(0xF1BF00));
}
void flagBR(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0x009C3B));
    c.fillPolygon(diamond(96, 96, 176, 140), rgb(0xFFDF00));
    c.fillCircle(96, 96, 40, rgb(0x002776));
    // The function describes a full ring of radius 72 centred low at (76, 150); the box picks out
    // the stretch near its top, at y 78, as a curved band.
    c.fillShape([&](float x, float y) { return std::fabs(std::hypot(x - 76, y - 150) - 72) - 4.5f; }, {56, 56, 80, 40},
                rgb(0xFFFFFF));
}
void flagIN(Canvas& c) {
    hStripes(c, {0xFF9933, 0xFFFFFF, 0x138808});
    c.fillRing(96, 96, 24, 20, rgb(0x000080));
    for (int i = 0; i < 12; ++i) {
        float a = i * 30 * 3.14159265f / 180;
        c.strokeLine({96, 96}, {96 + 21 * std::cos(a), 96 + 21 * std::sin(a)}, 2.5f, rgb(0x000080));
    }
}
void flagRU(Canvas& c) {
    hStripes(c, {0xFFFFFF, 0x0039A6, 0xD52B1E});
}
void flagCN(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xDE2910));
    fiveStar(c, 48, 52, 28, 0xFFDE00);
    const Point small[4] = {{96, 24}, {116, 46}, {116, 76}, {96, 98}};
    for (const Point& p : small) fiveStar(c, p.x, p.y, 9, 0xFFDE00, 20);
}
void flagTH(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xA51931));
    // Each band is painted inside the previous one, so three rectangles give five stripes of 32,
    // 32, 64, 32 and 32.
    c.fillRect({0, 32, B, 128}, rgb(0xF4F5F8));
    c.fillRect({0, 64, B, 64}, rgb(0x2D2A4A));
}
void flagID(Canvas& c) {
    hStripes(c, {0xCE1126, 0xFFFFFF});
}
void flagVN(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xDA251D));
    fiveStar(c, 96, 100, 52, 0xFFFF00);
}
void flagTR(Canvas& c) {
    c.fillRect({0, 0, B, B}, rgb(0xE30A17));
    c.fillCircle(80, 96, 46, rgb(0xFFFFFF));
    // A disc in the field colour bites the crescent out of the white one. It reaches x 129 against
    // the white disc's 126, so the crescent is open on the right; both reds must match.
    c.fillCircle(92, 96, 37, rgb(0xE30A17));
    fiveStar(c, 136, 96, 20, 0xFFFFFF, -18);
}
void flagNL(Canvas& c) {
    hStripes(c, {0xAE1C28, 0xFFFFFF, 0x21468B});
}
void flagPL(Canvas& c) {
    hStripes(c, {0xFFFFFF, 0xDC143C});
}
void flagSE(Canvas& c) {
    nordic(c, 0x006AA7, 0xFECC00, 0);
}
void flagNO(Canvas& c) {
    nordic(c, 0xBA0C2F, 0xFFFFFF, 0x00205B);
}
void flagFI(Canvas& c) {
    nordic(c, 0xFFFFFF, 0x002F6C, 0);
}
void flagDK(Canvas& c) {
    nordic(c, 0xC8102E, 0xFFFFFF, 0);
}
void flagCA(Canvas& c) {
    vStripes(c, {0xD52B1E, 0xFFFFFF, 0xFFFFFF, 0xD52B1E});
    std::vector<Point> leaf{{96, 40},   {106, 62},  {124, 56},  {118, 86},  {140, 78}, {132, 100}, {146, 108},
                            {110, 126}, {114, 146}, {100, 140}, {100, 164}, {92, 164}, {92, 140},  {78, 146},
                            {82, 126},  {46, 108},  {60, 100},  {52, 78},   {74, 86},  {68, 56},   {86, 62}};
    c.fillPolygon(leaf, rgb(0xD52B1E));
}
void flagMX(Canvas& c) {
    vStripes(c, {0x006847, 0xFFFFFF, 0xCE1126});
    c.fillEllipse(96, 100, 18, 22, rgb(0x8C5A2B));
    c.fillRing(96, 104, 26, 22, rgb(0x4E8B3A));
}
void flagNone(Canvas& c) {
    // no country known: a friendly globe
    c.fillVertical(rgb(0x90CAF9), rgb(0x42A5F5));
    c.fillCircle(96, 96, 60, Paint::vertical(rgb(0x4FC3F7), rgb(0x0277BD)));
    c.fillPolygon({{60, 60}, {96, 48}, {108, 70}, {90, 92}, {66, 96}}, rgb(0x66BB6A));
    c.fillPolygon({{110, 100}, {140, 96}, {134, 130}, {108, 140}}, rgb(0x66BB6A));
    c.fillRing(96, 96, 62, 56, rgba(0xFFFFFF, 0.8f));
    c.fillEllipse(74, 66, 18, 9, rgba(0xFFFFFF, 0.45f));
}

// Frames each picture once and writes it under both spellings of its code. Adding a country takes
// a drawing function and a row in this table.
void makeCountries(AssetWriter& out) {
    const std::pair<const char*, FlagFn> flags[] = {
        {"KR", flagKR}, {"JP", flagJP}, {"US", flagUS}, {"GB", flagGB}, {"DE", flagDE}, {"FR", flagFR},
        {"IT", flagIT}, {"ES", flagES}, {"BR", flagBR}, {"IN", flagIN}, {"RU", flagRU}, {"CN", flagCN},
        {"TH", flagTH}, {"ID", flagID}, {"VN", flagVN}, {"TR", flagTR}, {"NL", flagNL}, {"PL", flagPL},
        {"SE", flagSE}, {"NO", flagNO}, {"FI", flagFI}, {"DK", flagDK}, {"CA", flagCA}, {"MX", flagMX}};
    for (const auto& [code, draw] : flags) {
        Canvas art(kBig, kBig);
        draw(art);
        Canvas pic = badge(art);
        std::string upper = code, lower = code;
        // The cast is needed because std::tolower is undefined for negative char values other than
        // EOF.
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        out.png("small/" + upper + ".png", pic);
        out.png("small/" + lower + ".png", pic);
    }
    Canvas none(kBig, kBig);
    flagNone(none);
    out.png("small/none.png", badge(none));
}

}  // namespace

// The two groups share only the helpers and constants above, with no mutable state, so neither
// depends on the other having run.
ZIRK_ASSET_GROUP("portraits", makePortraits);
ZIRK_ASSET_GROUP("countries", makeCountries);

}  // namespace assetgen
