// Previews of the match screen composed from the generated pictures at the
// layout's own fractions, to see that the pieces, board, panel and buttons fit:
//   assetgen --out build/assets --preview match-zirk /tmp/match.png
#include <filesystem>
#include <string>

#include "game/match/BoardRoads.h"
#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

struct Placed {
    Rect rect;  // where the picture landed, canvas pixels
};

Canvas load(const std::filesystem::path& dir, const std::string& rel) {
    return decodeImageFile(dir / rel);
}

// Centres `pic` at fractions (fx, fy) of `parent` (origin bottom-left, as the
// game lays out) with a scale; returns where it went.
Rect place(Canvas& c, const Canvas& pic, Rect parent, float fx, float fy, float scale = 1) {
    // Layout fractions grow upward but canvas pixels grow downward, so the height is taken off the
    // bottom edge: fy 0.53 on the 1280-pixel screen puts the centre at 1280 - 678.4 = 601.6.
    float cx = parent.x + fx * parent.w, cy = parent.bottom() - fy * parent.h;
    c.drawTransformed(pic, cx, cy, 0, scale);
    // The rect has the scaled size, so a caller can pass it back in as the parent of smaller
    // pictures.
    return Rect::centered(cx, cy, pic.width() * scale, pic.height() * scale);
}

Canvas matchPreview(const std::filesystem::path& dir, int kind) {
    Canvas c(720, 1280);
    if (std::filesystem::exists(dir / "mainmenu/bg.webp"))
        c.draw(load(dir, "mainmenu/bg.webp"), 0, 0);
    else
        style::background(c);
    Rect screen = c.bounds();
    Canvas boardPic = load(dir, board::BoardPicture(kind));
    // Everything on the board is placed in fractions of this rect, so moving or resizing the board
    // carries names, buttons and pieces along.
    Rect boardRect = place(c, boardPic, screen, 0.5f, 0.53f);
    // Shrinks road pieces to suit the board kind; yard pieces keep scale 1.
    float malScale = kind == MAPKIND_BASIC ? 0.8f : kind == MAPKIND_PARCHEESI ? 0.6f : 1.0f;
    // Also serves as the first index of the position tables below: false picks row 0, true picks
    // row 1.
    bool isShort = kind == MAPKIND_SHORT;

    // auto buttons and names on the board
    const float autoPos[2][4][2] = {{{0.2f, 0.955f}, {0.8f, 0.955f}, {0.8f, 0.37f}, {0.2f, 0.37f}},
                                    {{0.18f, 0.965f}, {0.82f, 0.965f}, {0.82f, 0.34f}, {0.18f, 0.34f}}};
    const float namePos[2][4][2] = {{{0.2f, 0.65f}, {0.8f, 0.65f}, {0.8f, 0.06f}, {0.2f, 0.06f}},
                                    {{0.185f, 0.675f}, {0.815f, 0.675f}, {0.815f, 0.05f}, {0.185f, 0.05f}}};
    const char* names[4] = {"PLAYER1", "Marisol", "Zélie", "Björn"};
    for (int color = 0; color < 4; ++color) {
        Rect a = place(c, load(dir, color == 0 ? "ingame/auto_on.webp" : "ingame/auto_off.webp"), boardRect,
                       autoPos[isShort][color][0], autoPos[isShort][color][1]);
        // draw takes the top-left corner, unlike place, so 15 is subtracted on both axes to centre
        // a picture 30 pixels across.
        if (color == 0) c.draw(load(dir, "ingame/auto_circle.webp"), a.x + 0.19f * a.w - 15, a.cy() - 15);
        float nx = boardRect.x + namePos[isShort][color][0] * boardRect.w;
        float ny = boardRect.bottom() - namePos[isShort][color][1] * boardRect.h;
        TextStyle st;
        st.size = 28;
        c.drawText(names[color], Rect::centered(nx, ny, 240, 34), st);
        // Colours 1, 2 and 3 load 03, 06 and 09. Finding the first is taken to mean that all three
        // are there.
        if (color > 0 && std::filesystem::exists(dir / "small/03.png")) {
            Point m = measureText(names[color], st);
            Canvas portrait = load(dir, "small/0" + std::to_string(color * 3) + ".png");
            // The portrait's centre lies 0.9 of its width left of the text. At scale 1.2 it
            // reaches 0.6 of that width towards the name, which leaves a gap of 0.3.
            c.drawTransformed(portrait, nx - m.x / 2 - 0.9f * portrait.width() * 1.0f, ny, 0, 1.2f);
        }
    }
    // pieces: most in their yards, some on the road
    board::BoardTables t = board::BuildBoardTables(kind, boardRect.w, boardRect.h);
    // The second number is the step along that colour's own route; the first only repeats the
    // row's colour. StepCount keeps blue's piece near the end of its route on each board kind.
    const int onRoad[4][2] = {{0, 1}, {1, 9}, {2, board::StepCount(kind) - 2}, {3, 4}};
    for (int color = 0; color < 4; ++color)
        for (int i = 0; i < 4; ++i) {
            std::string pic = "ingame/object_" + std::string(style::teamName(color)) + "1.webp";
            bool road = i == 0;
            board::Point p = board::YardPlace(kind, color, i, boardRect.w, boardRect.h);
            float scale = 1;
            if (road) {
                // Two lookups: colour and step give a cell index, and the cell index gives the
                // point.
                int cell = t.colorRoad[size_t(color)][size_t(onRoad[color][1])];
                p = {t.roadCells[size_t(cell)].x, t.roadCells[size_t(cell)].y};
                scale = malScale;
            }
            place(c, load(dir, pic), boardRect, p.x / boardRect.w, p.y / boardRect.h, scale);
            if (road && color == 0) {
                Canvas shine = load(dir, "ingame/select2.webp");
                // Board y grows upward here, so adding 0.4 of the picture's unscaled height lifts
                // the marker above the piece.
                place(c, shine, boardRect, p.x / boardRect.w, (p.y + 0.4f * shine.height()) / boardRect.h,
                      malScale * 0.7f);
            }
        }
    // a two-piece stack on a cell
    {
        // Yellow's step 6, clear of its single piece on step 4.
        int cell = t.colorRoad[3][6];
        place(c, load(dir, "ingame/object_yellow2.webp"), boardRect, t.roadCells[size_t(cell)].x / boardRect.w,
              t.roadCells[size_t(cell)].y / boardRect.h, malScale);
    }

    // top bar with the pause button
    if (std::filesystem::exists(dir / "mainmenu/bar_up.webp")) {
        Canvas bar = load(dir, "mainmenu/bar_up.webp");
        c.draw(bar, 360 - bar.width() / 2.0f, 0);
        Rect barRect{360 - bar.width() / 2.0f, 0, float(bar.width()), float(bar.height())};
        Canvas pause = load(dir, "ingame/button_pause.webp");
        // Puts the button's centre 0.7 of its width in from the bar's right edge, so a gap of 0.2
        // of its width remains.
        place(c, pause, barRect, (barRect.w - 0.7f * pause.width()) / barRect.w, 0.21f);
        if (std::filesystem::exists(dir / "mainmenu/gold.webp"))
            place(c, load(dir, "mainmenu/gold.webp"), barRect, 0.5f, 0.23f);
    }
    // the turn panel
    Canvas panel = load(dir, "ingame/turn_ui.webp");
    // Half the panel's height as a fraction of the screen rests its lower edge on the screen's
    // bottom: a height of 256 gives 0.1, a centre at 1152 and a bottom at 1280.
    Rect panelRect = place(c, panel, screen, 0.5f, 0.5f * panel.height() / 1280.0f);
    const char* plates[4] = {"ingame/turn_red.webp", "ingame/turn_green.webp", "ingame/turn_blue.webp",
                             "ingame/turn_yellow.webp"};
    float plateX[4] = {0.1f, 0.27f, 0.73f, 0.9f};
    // On this board green's plate moves to 0.9 and yellow's to 0.27; red and blue stay.
    if (kind == MAPKIND_PARCHEESI) std::swap(plateX[1], plateX[3]);
    for (int color = 0; color < 4; ++color) {
        Canvas p = load(dir, plates[color]);
        // The comma keeps both calls under the if. Only colour 0 stays bright, as the one whose
        // turn is shown; p is loaded anew on each pass, so the dimming doesn't build up.
        if (color != 0) p.tint({0.55f, 0.55f, 0.55f, 1}), p.setOpacity(150 / 255.0f);
        place(c, p, panelRect, plateX[color], 0.35f);
    }
    // Same fractions as red's plate, which the swap above leaves in place; change them together.
    place(c, load(dir, "ingame/turn_check.webp"), panelRect, 0.1f, 0.35f);
    place(c, load(dir, "ingame/dice6.webp"), panelRect, 0.5f, 0.48f);
    for (int i = 0; i < 3; ++i) {
        // A height above 1 lies outside the parent: 1.4 centres the buttons 0.4 of a panel height
        // above its top edge, at a quarter, half and three quarters of its width.
        Rect b = place(c, load(dir, "ingame/item" + std::to_string(i + 1) + ".webp"), panelRect, 0.25f * (i + 1), 1.4f);
        TextStyle st;
        st.font = Font::Regular;
        st.size = 20;
        c.drawText(i == 2 ? "FREE" : "1000", Rect::centered(b.x + 0.56f * b.w, b.bottom() - 0.34f * b.h, 80, 24), st);
    }
    place(c, load(dir, "etc/tutorial.webp"), screen, 0.57f, 0.02f);
    return c;
}

}  // namespace

// The three previews differ only in the board kind passed on; the string is the name given after
// --preview.
ZIRK_ASSET_PREVIEW("match-zirk", [](const std::filesystem::path& d) { return matchPreview(d, MAPKIND_BASIC); });
ZIRK_ASSET_PREVIEW("match-parcheesi",
                   [](const std::filesystem::path& d) { return matchPreview(d, MAPKIND_PARCHEESI); });
ZIRK_ASSET_PREVIEW("match-short", [](const std::filesystem::path& d) { return matchPreview(d, MAPKIND_SHORT); });

}  // namespace assetgen
