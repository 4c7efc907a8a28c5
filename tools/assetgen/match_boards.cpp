// The three board pictures, drawn from the match's own board tables
// (game/match/BoardRoads.h): every cell is a rounded square centred on the
// centre the road makers compute for this picture size, so a piece standing
// on road entry k always lands on the square drawn for it.
//
//   track cells      white
//   start cells      the colour's light shade, the colour's mark, colour rim
//   home columns     the colour's light shade with the colour's mark
//   safe star cells  white with a gold star
//   goal             a four-colour centre (the short board: one shared centre)
//   yards            a rounded square in the colour, four round seats at the
//                    yard places, the white mark, a plate for the name label
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "game/match/BoardRoads.h"
#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

struct Geometry {
    int kind;
    int n;       // grid side
    float w, h;  // picture size
    board::BoardTables tables;

    // centre of a grid cell in canvas pixels (top-left origin)
    Point centre(board::GridCell c) const {
        const stPosition& p = tables.roadCells[size_t(board::CellIndex(kind, c))];
        return {p.x, h - p.y};
    }
    float colEdge(int c) const {  // left edge of column c (c = n gives the right edge)
        auto x = [&](int k) { return board::CellX(kind, w, k); };
        if (c <= 0) return x(0) - (x(1) - x(0)) / 2;
        if (c >= n) return x(n - 1) + (x(n - 1) - x(n - 2)) / 2;
        return (x(c - 1) + x(c)) / 2;
    }
    float rowEdge(int r) const {  // top edge of row r in canvas pixels (r = n: bottom edge)
        auto y = [&](int k) { return h - board::CellY(kind, h, k); };
        if (r <= 0) return y(0) - (y(1) - y(0)) / 2;
        if (r >= n) return y(n - 1) + (y(n - 1) - y(n - 2)) / 2;
        return (y(r - 1) + y(r)) / 2;
    }
    Rect cellRect(board::GridCell c) const {
        float x0 = colEdge(c.column), x1 = colEdge(c.column + 1);
        float y0 = rowEdge(c.row), y1 = rowEdge(c.row + 1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect blockRect(int c0, int r0, int c1, int r1) const {  // inclusive cell range
        float x0 = colEdge(c0), x1 = colEdge(c1 + 1), y0 = rowEdge(r0), y1 = rowEdge(r1 + 1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

enum class CellKind { Track, Star, Start, Home };

struct CellInfo {
    CellKind kind = CellKind::Track;
    int color = -1;
};

// Which side of the centre a colour's home column enters from: 0 left, 1 top, 2 right, 3 bottom.
int entrySide(const Geometry& g, int color) {
    std::vector<board::GridCell> home = board::HomeColumn(g.kind, color);
    board::GridCell last = home.back();
    int mid = g.n / 2;
    int dx = last.column - mid, dy = last.row - mid;
    if (std::abs(dx) >= std::abs(dy)) return dx < 0 ? 0 : 2;
    return dy < 0 ? 1 : 3;
}

void drawCell(Canvas& c, const Geometry& g, board::GridCell cell, const CellInfo& info) {
    Rect r = g.cellRect(cell).inset(std::max(2.0f, g.cellRect(cell).w * 0.055f));
    float rad = style::radius(r);
    Point p = g.centre(cell);
    float s = std::min(r.w, r.h);
    Color edge = rgb(0xC4A77A);
    if (info.kind == CellKind::Start || info.kind == CellKind::Home) {
        style::TeamColors t = style::team(info.color);
        Color body = info.kind == CellKind::Start ? t.light : t.light.lighter(0.25f);
        c.fillRoundRect(r, rad, info.kind == CellKind::Start ? t.base : t.base.lighter(0.15f));
        Rect in = r.inset(info.kind == CellKind::Start ? std::max(2.5f, s * 0.08f) : 1.6f);
        c.fillRoundRect(in, rad * 0.8f, Paint::vertical(body.lighter(0.15f), body));
        // the colour's mark, in the colour, with a white rim so it reads on the light shade
        float ms = s * (info.kind == CellKind::Start ? 0.52f : 0.42f);
        style::mark(c, info.color, p.x, p.y + s * 0.03f, ms * 1.18f, rgba(0xFFFFFF, 0.9f));
        style::mark(c, info.color, p.x, p.y, ms, t.base);
        return;
    }
    c.fillRoundRect(r, rad, edge);
    c.fillRoundRect(r.inset(1.5f), rad - 1, Paint::vertical(rgb(0xFFFFFF), rgb(0xF4EEE3)));
    if (info.kind == CellKind::Star) style::goldStar(c, p.x, p.y + 0.5f, s * 0.36f);
}

// The goal: four triangles meeting in the middle of the centre block, each
// in the colour whose home column enters from that side.
void drawCentre(Canvas& c, const Geometry& g) {
    Rect block;
    if (g.kind == MAPKIND_SHORT) {
        block = g.cellRect({5, 5}).inset(-3);
    } else {
        int lo = g.n / 2 - 1, hi = g.n / 2 + 1;
        block = g.blockRect(lo, lo, hi, hi).inset(2.5f);
    }
    Point m = g.kind == MAPKIND_SHORT ? g.centre({5, 5}) : g.centre({g.n / 2, g.n / 2});
    Point corners[4] = {
        {block.x, block.y}, {block.right(), block.y}, {block.right(), block.bottom()}, {block.x, block.bottom()}};
    // side 0 left (corners 3,0), 1 top (0,1), 2 right (1,2), 3 bottom (2,3)
    const int sideCorners[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    Canvas layer(c.width(), c.height());
    layer.fillRoundRect(block, style::radius(block) * 0.5f, rgb(0xFFFFFF));
    Canvas tris(c.width(), c.height());
    for (int color = 0; color < 4; ++color) {
        int side = entrySide(g, color);
        style::TeamColors t = style::team(color);
        std::vector<Point> tri{corners[sideCorners[side][0]], corners[sideCorners[side][1]], m};
        tris.fillPolygon(tri, Paint::vertical(t.base.lighter(0.12f), t.base.darker(0.08f)));
        tris.strokePolygon(tri, 2.0f, t.dark.withAlpha(0.5f));
    }
    Canvas clip(c.width(), c.height());
    clip.fillRoundRect(block.inset(2), style::radius(block) * 0.5f, rgb(0xFFFFFF));
    tris.multiplyAlpha(clip);
    layer.draw(tris, 0, 0);
    // white diagonals between the colours
    for (const Point& k : corners) layer.strokeLine(k, m, std::max(2.0f, block.w * 0.02f), rgba(0xFFFFFF, 0.9f));
    float cr = std::min(block.w, block.h) * (g.kind == MAPKIND_SHORT ? 0.22f : 0.12f);
    layer.fillCircle(m.x, m.y, cr, rgb(0xFFFFFF));
    style::goldStar(layer, m.x, m.y + 0.5f, cr * 0.85f);
    c.shadowed(layer, 0, 0, 0, 2, 4, style::kShadow.withAlpha(0.35f));
}

void drawYard(Canvas& c, const Geometry& g, int color) {
    int k = (g.n - 3) / 2;  // yard side in cells: 6, 8 or 4
    int c0 = (color == 0 || color == 3) ? 0 : g.n - k;
    int r0 = (color == 0 || color == 1) ? 0 : g.n - k;
    Rect yard = g.blockRect(c0, r0, c0 + k - 1, r0 + k - 1).inset(6);
    style::TeamColors t = style::team(color);
    std::array<Point, 4> seats;
    for (int i = 0; i < 4; ++i) {
        board::Point p = board::YardPlace(g.kind, color, i, g.w, g.h);
        seats[size_t(i)] = {p.x, g.h - p.y};
        if (seats[size_t(i)].x < yard.x || seats[size_t(i)].x > yard.right() || seats[size_t(i)].y < yard.y ||
            seats[size_t(i)].y > yard.bottom())
            throw std::runtime_error("yard place outside its yard");
    }
    float seatR = 31;
    float sx0 = seats[0].x, sx1 = seats[1].x, sy0 = seats[0].y, sy1 = seats[2].y;
    Point mid{(sx0 + sx1) / 2, (sy0 + sy1) / 2};
    style::withShadow(
        c,
        [&](Canvas& l) {
            float rad = style::radius(yard);
            l.fillRoundRect(yard, rad, t.dark);
            l.fillRoundRect(yard.inset(3.5f), rad - 3.5f, Paint::vertical(t.base.lighter(0.18f), t.base.darker(0.06f)));
            l.strokeRoundRect(yard.inset(8), rad - 8, 2, rgba(0xFFFFFF, 0.35f));
            // cushion holding the seats
            Rect cushion{std::min(sx0, sx1) - seatR - 9, sy0 - seatR - 9, std::fabs(sx1 - sx0) + 2 * seatR + 18,
                         (sy1 - sy0) + 2 * seatR + 18};
            l.fillRoundRect(cushion, cushion.w * 0.26f, t.dark.withAlpha(0.22f));
            l.fillRoundRect(cushion.inset(2), cushion.w * 0.25f, t.light.withAlpha(0.35f));
            for (const Point& s : seats) {
                l.fillCircle(s.x, s.y + 1.5f, seatR + 1.5f, rgba(0xFFFFFF, 0.55f));
                l.fillCircle(s.x, s.y, seatR, t.dark.withAlpha(0.85f));
                l.fillCircle(s.x, s.y + 2.5f, seatR - 3, Paint::vertical(t.base.darker(0.35f), t.base.darker(0.1f)));
            }
            style::mark(l, color, mid.x, mid.y + 1.5f, 24, t.dark.withAlpha(0.5f));
            style::mark(l, color, mid.x, mid.y, 24);
            // plate under the name label
            float nameY = yard.bottom() - (g.kind == MAPKIND_SHORT ? 23 : 25);
            Rect plate = Rect::centered(mid.x, nameY, std::min(yard.w - 28, 200.0f), 36);
            l.fillRoundRect(plate, 18, t.dark.withAlpha(0.62f));
        },
        4, 7);
}

void drawBoard(AssetWriter& out, int kind) {
    board::Point size = board::BoardPictureSize(kind);
    Geometry g{kind, board::GridSide(kind), size.x, size.y, board::BuildBoardTables(kind, size.x, size.y)};
    Canvas c(int(g.w), int(g.h));
    const int n = g.n;

    // the board: a cream playing surface over a wooden body whose front edge
    // shows in the margin under the grid
    Rect grid = g.blockRect(0, 0, n - 1, n - 1);
    Rect body{0, 0, g.w, g.h};
    c.fillRoundRect(body, 26, Paint::vertical(rgb(0x9C6433), rgb(0x5E3914)));
    Rect surface{1, 1, g.w - 2, grid.bottom() - 1};
    c.fillRoundRect(surface, 24, Paint::vertical(rgb(0xFFF4DE), rgb(0xF6E3C0)));
    c.strokeRoundRect(body.inset(1.5f), 25, 3, style::kPanelOutline);
    {
        Canvas pat(c.width(), c.height());
        pat.diagonalPattern(rgba(0xB98B4E, 0.07f), 18, 6);
        Canvas clip(c.width(), c.height());
        clip.fillRoundRect(surface, 24, rgb(0xFFFFFF));
        pat.multiplyAlpha(clip);
        c.draw(pat, 0, 0);
    }
    // the cross of the track under the cells, a slightly darker band
    {
        int k = (n - 3) / 2;
        Rect vert = g.blockRect(k, 0, n - 1 - k, n - 1).inset(1);
        Rect horiz = g.blockRect(0, k, n - 1, n - 1 - k).inset(1);
        c.fillRoundRect(vert, 10, rgba(0xD9BC8C, 0.55f));
        c.fillRoundRect(horiz, 10, rgba(0xD9BC8C, 0.55f));
    }

    for (int color = 0; color < 4; ++color) drawYard(c, g, color);

    // classify every cell some road uses
    std::map<int, CellInfo> cells;
    std::set<int> goals;
    const std::vector<board::GridCell> loop = board::TrackCycle(kind);
    for (board::GridCell cell : loop) cells[board::CellIndex(kind, cell)] = {};
    for (int color = 0; color < 4; ++color) {
        const std::vector<int>& road = g.tables.colorRoad[size_t(color)];
        if (int(road.size()) != board::StepCount(kind) + 1) throw std::runtime_error("road of unexpected length");
        cells[road[1]] = {CellKind::Start, color};
        for (int i = 1; i < int(road.size()) - 1; ++i)
            if (g.tables.roadCells[size_t(road[size_t(i)])].isHomeColumn)
                cells[road[size_t(i)]] = {CellKind::Home, color};
        goals.insert(road.back());
    }
    for (auto& [index, info] : cells)
        if (info.kind == CellKind::Track && g.tables.roadCells[size_t(index)].isSafe) info.kind = CellKind::Star;

    Canvas cellLayer(c.width(), c.height());
    for (const auto& [index, info] : cells) {
        if (goals.count(index)) continue;
        drawCell(cellLayer, g, board::CellOf(kind, index), info);
    }
    c.shadowed(cellLayer, 0, 0, 0, 1.5f, 2.5f, style::kShadow.withAlpha(0.3f));
    drawCentre(c, g);

    // the front edge of the board: a highlight along the seam
    c.fillRect({18, grid.bottom() + 1, g.w - 36, 2}, rgba(0xFFFFFF, 0.18f));
    out.webp(board::BoardPicture(kind), c);
}

void makeBasic(AssetWriter& out) {
    drawBoard(out, MAPKIND_BASIC);
}
void makeParcheesi(AssetWriter& out) {
    drawBoard(out, MAPKIND_PARCHEESI);
}
void makeShort(AssetWriter& out) {
    drawBoard(out, MAPKIND_SHORT);
}

}  // namespace

ZIRK_ASSET_GROUP("board-zirk", makeBasic);
ZIRK_ASSET_GROUP("board-parcheesi", makeParcheesi);
ZIRK_ASSET_GROUP("board-short", makeShort);

}  // namespace assetgen
