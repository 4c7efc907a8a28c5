// A sample of the cross-promotion content server: the panel's six decoration
// pictures, fourteen game icons and the content document that lists them,
// under "promo-demo/". The game never reads these from its assets; the
// promo demo (make promo-demo) and the tests serve them over HTTP, as the
// maker's content server would.
//
// Sizes follow the panel's layouts on the 720 x 1280 screen: the tall
// background is 720 x 1280 (fit factor 1: plates of 190 x 206 at a column step
// of 236 and a row step of 229); the wide background is 1280 x 1280 (fit
// factor 0.5625: the same plates become 107 x 116 at a column step of 114).
// Icons are 176 x 176 and hang from the plate's top edge, leaving its "PLAY"
// strip below; the got-it badge is as large as an icon and laid over it (the game
// stands it on the icon's bottom edge): a ribbon across the top-right corner,
// leaving the game's name at the bottom in sight.
//
// "promo-demo/more.json.in" holds "@BASE@" where the server's address goes.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

struct SampleGame {
    const char* package;
    const char* title;
    uint32_t top, bottom;
    int glyph;  // 0..3 colour mark, 4 star, 5 coin, 6 die
    const char* allow;
    const char* deny;
};

// Twelve games for everybody, one kept out of Korea, one only for Japan and Korea.
const SampleGame kGames[] = {
    {"com.quovant.rally", "Rally", 0xE53935, 0x8E1B1B, 0, "all", "empty"},
    {"com.quovant.dicepop", "Dice Pop", 0x43A047, 0x1B5E20, 6, "empty", "empty"},
    {"com.quovant.skyhop", "Sky Hop", 0x1E88E5, 0x0D3C78, 2, "all", "all"},
    {"com.quovant.goldrush", "Gold Rush", 0xFFB300, 0xB26A00, 5, "empty", ""},
    {"com.quovant.starway", "Starway", 0x8E24AA, 0x4A148C, 4, "", "empty"},
    {"com.quovant.pyramid", "Pyramid", 0xF4511E, 0x9A2A0A, 1, "all", "empty"},
    {"com.quovant.gemline", "Gem Line", 0x00ACC1, 0x005662, 3, "empty", "empty"},
    {"com.quovant.tenpin", "Ten Pin", 0x6D4C41, 0x3E2723, 0, "empty", "empty"},
    {"com.quovant.cloudy", "Cloudy", 0x5C6BC0, 0x283593, 4, "empty", "empty"},
    {"com.quovant.snakes", "Snakes", 0x7CB342, 0x33691E, 1, "empty", "empty"},
    {"com.quovant.marbles", "Marbles", 0xD81B60, 0x880E4F, 2, "empty", "empty"},
    {"com.quovant.checkers", "Checkers", 0x546E7A, 0x263238, 6, "empty", "empty"},
    {"com.quovant.kimchi", "Kimchi Run", 0xFB8C00, 0xA84300, 5, "all", "KR"},
    {"com.quovant.sakura", "Sakura", 0xEC407A, 0xAD1457, 3, "JP|KR", "empty"},
};

Canvas background(int w, int h) {
    Canvas c(w, h);
    style::background(c);
    // Soft light spots behind the grid, and the header band with its title.
    for (int i = 0; i < 7; ++i) {
        const float x = w * (0.1f + 0.13f * i), y = h * (0.3f + 0.08f * ((i * 5) % 7));
        c.fillCircle(x, y, 90 + 20 * (i % 3), rgba(0xFFFFFF, 0.035f));
    }
    // Above the tall layout's top row (its plates reach 163 px from the top) and
    // left of the close button in the top-right corner.
    const Rect band = Rect::centered(w / 2.0f, 62, 540, 96);
    style::withShadow(c, [&](Canvas& l) {
        l.fillRoundRect(band, 36, Paint::vertical(rgb(0xFFD54F), rgb(0xFF8F00)));
        l.strokeRoundRect(band, 36, 5, style::kPanelOutline);
    });
    c.drawText("MORE GAMES", band.inset(12), TextStyle::title(54));
    TextStyle sub = TextStyle::title(22);
    sub.shadow = false;
    c.drawText("from the makers of Zirk", {w / 2.0f - 300, 114, 600, 34}, sub);
    return c;
}

Canvas plate() {
    Canvas c(190, 206);
    const Rect card{3, 3, 184, 200};
    style::withShadow(
        c,
        [&](Canvas& l) {
            l.fillRoundRect(card, 22, Paint::vertical(style::kPanelBody, style::kPanelHeader));
            l.strokeRoundRect(card, 22, 4, style::kPanelOutline);
        },
        3, 4);
    TextStyle st = TextStyle::dark(22);
    c.drawText("PLAY", {10, 176, 170, 28}, st);
    return c;
}

void glyph(Canvas& c, int kind, float cx, float cy) {
    if (kind <= 3) {
        style::mark(c, kind, cx, cy, 84);
    } else if (kind == 4) {
        style::goldStar(c, cx, cy, 48);
    } else if (kind == 5) {
        style::coin(c, cx, cy, 42);
    } else {
        const Rect die = Rect::centered(cx, cy, 84, 84);
        c.fillRoundRect(die, 16, rgb(0xFFFFFF));
        c.strokeRoundRect(die, 16, 3, rgba(0x000000, 0.35f));
        for (auto [dx, dy] : {std::pair{-22, -22}, {22, -22}, {0, 0}, {-22, 22}, {22, 22}})
            c.fillCircle(cx + dx, cy + dy, 8, rgb(0x222222));
    }
}

Canvas icon(const SampleGame& g) {
    Canvas c(176, 176);
    const Rect r{4, 4, 168, 168};
    c.fillRoundRect(r, 30, Paint::vertical(rgb(g.top), rgb(g.bottom)));
    c.fillEllipse(88, 40, 70, 30, rgba(0xFFFFFF, 0.18f));  // gloss
    c.strokeRoundRect(r, 30, 4, rgba(0xFFFFFF, 0.6f));
    glyph(c, g.glyph, 88, 74);
    TextStyle st = TextStyle::title(26);
    st.shadow = false;
    c.drawText(g.title, {10, 126, 156, 36}, st);
    return c;
}

Canvas badge() {
    Canvas c(176, 176);
    // the ribbon: a band at 45 degrees across the corner, clipped to the icon's rounded square
    Canvas ribbon(176, 176);
    ribbon.fillPolygon({{70, 4}, {112, 4}, {172, 64}, {172, 106}}, Paint::vertical(rgb(0x66BB6A), rgb(0x2E7D32)));
    ribbon.strokeLine({70, 4}, {172, 106}, 3, rgb(0xFFFFFF));
    ribbon.strokeLine({112, 4}, {172, 64}, 3, rgb(0xFFFFFF));
    Canvas mask(176, 176);
    mask.fillRoundRect({4, 4, 168, 168}, 30, rgb(0xFFFFFF));
    ribbon.multiplyAlpha(mask);
    c.draw(ribbon, 0, 0);
    // the word along the band, drawn flat and turned by 45 degrees
    Canvas word(110, 26);
    TextStyle st = TextStyle::title(17);
    st.shadow = false;
    st.outlineWidth = 2;
    st.outline = rgb(0x1B5E20);
    word.drawText("INSTALLED", word.bounds(), st);
    c.drawTransformed(word, 131, 45, 45, 1);
    // a check in the corner
    c.fillCircle(150, 26, 15, rgb(0xFFFFFF));
    c.strokeLine({143, 26}, {148, 31}, 4, rgb(0x2E7D32));
    c.strokeLine({148, 31}, {157, 20}, 4, rgb(0x2E7D32));
    return c;
}

Canvas closeButton() {
    Canvas c(84, 84);
    style::withShadow(
        c,
        [](Canvas& l) {
            l.fillCircle(42, 40, 34, Paint::vertical(rgb(0xEF5350), rgb(0xB71C1C)));
            l.strokeCircle(42, 40, 34, 4, rgb(0xFFFFFF));
            l.strokeLine({28, 26}, {56, 54}, 8, rgb(0xFFFFFF));
            l.strokeLine({56, 26}, {28, 54}, 8, rgb(0xFFFFFF));
        },
        3, 4);
    return c;
}

Canvas labelButton(int w, int h, style::ButtonKind kind, const char* label, float size) {
    Canvas c(w, h);
    style::button(c, {4, 4, float(w - 8), float(h - 12)}, kind, label, size);
    return c;
}

std::string jsonString(const std::string& s) {
    return "\"" + s + "\"";
}

std::string document() {
    const std::string base = "@BASE@";
    std::string d = "{\n";
    d += "   \"DENY_APPID\" : \"com.quovant.blocked|com.example.other\",\n";
    d += "   \"RATE\" : 100,\n";
    d += "   \"BG_IMG_URL_ROW\" : " + jsonString(base + "bg_row") + ",\n";
    d += "   \"BG_IMG_URL_COL\" : " + jsonString(base + "bg_col") + ",\n";
    d += "   \"GOTIT_IMG_URL\" : " + jsonString(base + "gotit") + ",\n";
    d += "   \"ICONBACK_IMG_URL\" : " + jsonString(base + "iconback") + ",\n";
    d += "   \"MORE_IMG_URL\" : " + jsonString(base + "more") + ",\n";
    d += "   \"START_IMG_URL\" : " + jsonString(base + "start") + ",\n";
    d += "   \"X_IMG_URL\" : " + jsonString(base + "x") + ",\n";
    d += "   \"PACKAGE\" : [\n";
    int n = 0;
    for (const SampleGame& g : kGames) {
        ++n;
        char name[16];
        std::snprintf(name, sizeof name, "icon%02d", n);
        d += "      {\n";
        d += "         \"AOS_PACKAGE\" : " + jsonString(g.package) + ",\n";
        d += "         \"AOS_ALLOW_CONTRY_CODE\" : " + jsonString(g.allow) + ",\n";
        d += "         \"AOS_DENY_CONTRY_CODE\" : " + jsonString(g.deny) + ",\n";
        d += "         \"iOS_APPID\" : " + jsonString(std::to_string(1400000000 + n)) + ",\n";
        d += "         \"IOS_ALLOW_CONTRY_CODE\" : " + jsonString(g.allow) + ",\n";
        d += "         \"IOS_DENY_CONTRY_CODE\" : " + jsonString(g.deny) + ",\n";
        d += "         \"IMG_URL\" : " + jsonString(base + name) + "\n";
        d += std::string("      }") + (n < int(std::size(kGames)) ? "," : "") + "\n";
    }
    d += "   ]\n}\n";
    return d;
}

void makePromoDemo(AssetWriter& out) {
    out.webp("promo-demo/bg_col.webp", background(720, 1280));
    out.webp("promo-demo/bg_row.webp", background(1280, 1280));
    out.webp("promo-demo/gotit.webp", badge());
    out.webp("promo-demo/iconback.webp", plate());
    out.webp("promo-demo/more.webp", labelButton(230, 84, style::ButtonKind::Negative, "MORE", 34));
    out.webp("promo-demo/start.webp", labelButton(270, 96, style::ButtonKind::Positive, "START", 42));
    out.webp("promo-demo/x.webp", closeButton());
    int n = 0;
    for (const SampleGame& g : kGames) {
        char name[40];
        std::snprintf(name, sizeof name, "promo-demo/icon%02d.webp", ++n);
        out.webp(name, icon(g));
    }
    out.text("promo-demo/more.json.in", document());
}

}  // namespace

ZIRK_ASSET_GROUP("promo-demo", makePromoDemo);

}  // namespace assetgen
