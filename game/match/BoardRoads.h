// Board geometry of the three match boards, as pure functions of the board
// picture's size. Header-only and free of the engine, so the match scene, the
// tests, the simulator and the asset generator (which draws the board pictures
// from these very tables) all read one source.
//
// Sections:
//   1. stPosition, colour order (the map kinds and step counts: game/data/GameTypes.h)
//   2. grid coordinates of the loop, home columns, goals, safe loop cells
//   3. cell centres in picture coordinates (single precision, as the boards fix them)
//   4. BuildBoardTables: roadCells + colorRoad for a board picture size
//   5. yard places
//
// Coordinates: a cell is named (column, row) with column 0 at the left edge and
// row 0 at the top edge of the grid; picture coordinates have their origin at the
// picture's bottom-left corner, y up. roadCells[0] is a placeholder outside the
// picture; roadCells[1 + row * N + column] is grid cell (column, row).
#pragma once

#include <array>
#include <vector>

#include "game/data/GameTypes.h"

// ---------------------------------------------------------------------------
// 1. Records and kinds

// One board cell: its centre on the board picture and its two flags.
struct stPosition {
    float x = 0;
    float y = 0;
    bool isSafe = false;        // never captured here: start cells, star cells, goals
    bool isHomeColumn = false;  // part of a colour's home column
};

namespace board {

// A grid square, (column from the left, row from the top).
struct GridCell {
    int column = 0;
    int row = 0;
    constexpr bool operator==(const GridCell&) const = default;
};

// A point as fractions or picture coordinates.
struct Point {
    float x = 0;
    float y = 0;
};

// Side of the square grid: 15, 19 or 11; 0 for an unknown board.
inline int GridSide(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return 15;
        case MAPKIND_PARCHEESI:
            return 19;
        case MAPKIND_SHORT:
            return 11;
        default:
            return 0;
    }
}

// Number of cells of the shared loop: 52, 68, 40.
inline int LoopLength(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return 52;
        case MAPKIND_PARCHEESI:
            return 68;
        case MAPKIND_SHORT:
            return 40;
        default:
            return 0;
    }
}

// Loop cells each colour walks before turning into its home column: 51, 64, 40.
inline int TrackSteps(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return 51;
        case MAPKIND_PARCHEESI:
            return 64;
        case MAPKIND_SHORT:
            return 40;
        default:
            return 0;
    }
}

// Cells of one home column: 5, 7, 4.
inline int HomeColumnLength(int mapKind) {
    return StepCount(mapKind) - TrackSteps(mapKind) - (IsValidMapKind(mapKind) ? 1 : 0);
}

// Index of a grid cell in roadCells.
inline int CellIndex(int mapKind, GridCell c) {
    return 1 + c.row * GridSide(mapKind) + c.column;
}

// Inverse of CellIndex for indices 1..N*N.
inline GridCell CellOf(int mapKind, int index) {
    const int n = GridSide(mapKind);
    return {(index - 1) % n, (index - 1) / n};
}

// ---------------------------------------------------------------------------
// 2. Loop, home columns, goals

namespace detail {
// Appends the cells of a straight run from a to b inclusive (same row or column).
inline void Run(std::vector<GridCell>& out, GridCell a, GridCell b) {
    const int dc = (b.column > a.column) - (b.column < a.column);
    const int dr = (b.row > a.row) - (b.row < a.row);
    GridCell c = a;
    for (;;) {
        out.push_back(c);
        if (c == b) break;
        c.column += dc;
        c.row += dr;
    }
}
}  // namespace detail

// The shared loop T0, T1, ... in walking order, starting at red's start cell.
inline std::vector<GridCell> TrackCycle(int mapKind) {
    using detail::Run;
    std::vector<GridCell> t;
    switch (mapKind) {
        case MAPKIND_BASIC:  // clockwise on screen
            Run(t, {1, 6}, {5, 6});
            Run(t, {6, 5}, {6, 0});
            t.push_back({7, 0});
            Run(t, {8, 0}, {8, 5});
            Run(t, {9, 6}, {14, 6});
            t.push_back({14, 7});
            Run(t, {14, 8}, {9, 8});
            Run(t, {8, 9}, {8, 14});
            t.push_back({7, 14});
            Run(t, {6, 14}, {6, 9});
            Run(t, {5, 8}, {0, 8});
            t.push_back({0, 7});
            t.push_back({0, 6});
            break;
        case MAPKIND_PARCHEESI:  // anticlockwise on screen
            Run(t, {8, 4}, {8, 7});
            Run(t, {7, 8}, {0, 8});
            t.push_back({0, 9});
            Run(t, {0, 10}, {7, 10});
            Run(t, {8, 11}, {8, 18});
            t.push_back({9, 18});
            Run(t, {10, 18}, {10, 11});
            Run(t, {11, 10}, {18, 10});
            t.push_back({18, 9});
            Run(t, {18, 8}, {11, 8});
            Run(t, {10, 7}, {10, 0});
            t.push_back({9, 0});
            Run(t, {8, 0}, {8, 3});
            break;
        case MAPKIND_SHORT:  // clockwise on screen, through the centre's corners
            Run(t, {0, 4}, {4, 4});
            Run(t, {4, 3}, {4, 0});
            t.push_back({5, 0});
            Run(t, {6, 0}, {6, 4});
            Run(t, {7, 4}, {10, 4});
            t.push_back({10, 5});
            Run(t, {10, 6}, {6, 6});
            Run(t, {6, 7}, {6, 10});
            t.push_back({5, 10});
            Run(t, {4, 10}, {4, 6});
            Run(t, {3, 6}, {0, 6});
            t.push_back({0, 5});
            break;
        default:
            break;
    }
    return t;
}

// Loop position of a colour's start cell (colour order red, green, blue, yellow).
inline int StartOffset(int mapKind, int color) {
    static constexpr int kBasic[4] = {0, 13, 26, 39};
    static constexpr int kParcheesi[4] = {0, 51, 34, 17};
    static constexpr int kShort[4] = {0, 10, 20, 30};
    if (color < 0 || color > 3) return 0;
    switch (mapKind) {
        case MAPKIND_BASIC:
            return kBasic[color];
        case MAPKIND_PARCHEESI:
            return kParcheesi[color];
        case MAPKIND_SHORT:
            return kShort[color];
        default:
            return 0;
    }
}

// A colour's home column cells in walking order (without the goal).
inline std::vector<GridCell> HomeColumn(int mapKind, int color) {
    std::vector<GridCell> h;
    using detail::Run;
    switch (mapKind) {
        case MAPKIND_BASIC:
            switch (color) {
                case 0:
                    Run(h, {1, 7}, {5, 7});
                    break;
                case 1:
                    Run(h, {7, 1}, {7, 5});
                    break;
                case 2:
                    Run(h, {13, 7}, {9, 7});
                    break;
                case 3:
                    Run(h, {7, 13}, {7, 9});
                    break;
                default:
                    break;
            }
            break;
        case MAPKIND_PARCHEESI:
            switch (color) {
                case 0:
                    Run(h, {9, 1}, {9, 7});
                    break;
                case 1:
                    Run(h, {17, 9}, {11, 9});
                    break;
                case 2:
                    Run(h, {9, 17}, {9, 11});
                    break;
                case 3:
                    Run(h, {1, 9}, {7, 9});
                    break;
                default:
                    break;
            }
            break;
        case MAPKIND_SHORT:
            switch (color) {
                case 0:
                    Run(h, {1, 5}, {4, 5});
                    break;
                case 1:
                    Run(h, {5, 1}, {5, 4});
                    break;
                case 2:
                    Run(h, {9, 5}, {6, 5});
                    break;
                case 3:
                    Run(h, {5, 9}, {5, 6});
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return h;
}

// A colour's goal cell.
inline GridCell Goal(int mapKind, int color) {
    static constexpr GridCell kBasic[4] = {{6, 7}, {7, 6}, {8, 7}, {7, 8}};
    static constexpr GridCell kParcheesi[4] = {{9, 8}, {10, 9}, {9, 10}, {8, 9}};
    if (color < 0 || color > 3) return {};
    switch (mapKind) {
        case MAPKIND_BASIC:
            return kBasic[color];
        case MAPKIND_PARCHEESI:
            return kParcheesi[color];
        case MAPKIND_SHORT:
            return {5, 5};
        default:
            return {};
    }
}

// Loop positions whose cells are safe (start cells and star cells).
inline std::vector<int> SafeLoopCells(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return {0, 8, 13, 21, 26, 34, 39, 47};
        case MAPKIND_PARCHEESI:
            return {0, 7, 12, 17, 24, 29, 34, 41, 46, 51, 58, 63};
        case MAPKIND_SHORT:
            return {0, 6, 10, 16, 20, 26, 30, 36};
        default:
            return {};
    }
}

// A colour's road as grid cells, entries 1..StepCount (entry 0, the yard, is left out).
inline std::vector<GridCell> RoadCellsOf(int mapKind, int color) {
    std::vector<GridCell> road;
    const std::vector<GridCell> loop = TrackCycle(mapKind);
    if (loop.empty()) return road;
    const int n = static_cast<int>(loop.size());
    const int s = StartOffset(mapKind, color);
    for (int k = 1; k <= TrackSteps(mapKind); ++k) road.push_back(loop[(s + k - 1) % n]);
    for (GridCell c : HomeColumn(mapKind, color)) road.push_back(c);
    road.push_back(Goal(mapKind, color));
    return road;
}

// ---------------------------------------------------------------------------
// 3. Cell centres in picture coordinates
//
// Every expression is evaluated in float, left to right, as the boards were
// measured: the pictures carry a margin at the bottom (14 or 12 pixels) and are
// a little taller than wide.

// Horizontal centre of grid column c for a picture of width w.
inline float CellX(int mapKind, float w, int c) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return w * static_cast<float>(2 * c + 1) / 30.0f;
        case MAPKIND_SHORT:
            return w * static_cast<float>(2 * c + 1) / 22.0f;
        case MAPKIND_PARCHEESI: {
            // The three middle columns are 2.7 units apart; 17.3 and 22.7 go through double.
            static constexpr int kU[19] = {1, 3, 5, 7, 9, 11, 13, 15, 0, 20, 0, 25, 27, 29, 31, 33, 35, 37, 39};
            if (c == 8) return static_cast<float>(static_cast<double>(w) * 17.3 / 40.0);
            if (c == 10) return static_cast<float>(static_cast<double>(w) * 22.7 / 40.0);
            if (c < 0 || c > 18) return 0;
            return w * static_cast<float>(kU[c]) / 40.0f;
        }
        default:
            return 0;
    }
}

// Row coordinate v of the Parcheesi grid, row 0 at the top.
inline float ParcheesiRowCoordinate(int r) {
    static constexpr float kV[19] = {39.05f, 37.05f, 35.05f, 33.05f, 31.05f, 29.05f, 27.05f, 25.05f, 22.75f, 20.05f,
                                     17.35f, 15.05f, 13.05f, 11.05f, 9.05f,  7.05f,  5.05f,  3.05f,  1.05f};
    return (r >= 0 && r <= 18) ? kV[r] : 0.0f;
}

// Vertical centre on the Parcheesi board of the row at coordinate v.
inline float ParcheesiRowY(float h, float v) {
    return h * 701.0f / 713.0f * v / 40.0f + h * 12.0f / 713.0f;
}

// Vertical centre of grid row r for a picture of height h.
inline float CellY(int mapKind, float h, int r) {
    switch (mapKind) {
        case MAPKIND_BASIC: {
            const float m = static_cast<float>(29 - 2 * r);
            return h * 705.0f / 719.0f * m / 30.0f + h * 14.0f / 719.0f;
        }
        case MAPKIND_SHORT: {
            const float m = static_cast<float>(21 - 2 * r);
            return h * 703.0f / 717.0f * m / 22.0f + h * 14.0f / 717.0f;
        }
        case MAPKIND_PARCHEESI:
            return ParcheesiRowY(h, ParcheesiRowCoordinate(r));
        default:
            return 0;
    }
}

// The never-shown placeholder entry 0.
inline Point PlaceholderCell(int mapKind, float w, float h) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return {w * -20.0f / 30.0f, h * 705.0f / 719.0f * -29.0f / 30.0f + h * 14.0f / 719.0f};
        case MAPKIND_SHORT:
            return {w * -20.0f / 30.0f, h * 705.0f / 717.0f * -29.0f / 30.0f + h * 14.0f / 717.0f};
        case MAPKIND_PARCHEESI:
            return {w * -10.0f / 44.0f, h * -701.0f / 713.0f / 44.0f + h * 12.0f / 713.0f};
        default:
            return {};
    }
}

// A cell record; when home is set the safe flag is not stored (no cell has both).
inline stPosition MakePosition(float x, float y, bool safe, bool home) {
    stPosition p;
    p.x = x;
    p.y = y;
    p.isHomeColumn = home;
    p.isSafe = home ? false : safe;
    return p;
}

// ---------------------------------------------------------------------------
// 4. Whole tables

struct BoardTables {
    std::vector<stPosition> roadCells;          // placeholder + N*N grid cells
    std::array<std::vector<int>, 4> colorRoad;  // red, green, blue, yellow; StepCount + 1 entries
};

// Fills the cell table and the four roads of a board for a picture of size w x h.
// An unknown board yields empty tables.
inline BoardTables BuildBoardTables(int mapKind, float w, float h) {
    BoardTables t;
    if (!IsValidMapKind(mapKind)) return t;
    const int n = GridSide(mapKind);
    const Point ph = PlaceholderCell(mapKind, w, h);
    t.roadCells.reserve(1 + n * n);
    t.roadCells.push_back(MakePosition(ph.x, ph.y, false, false));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            t.roadCells.push_back(MakePosition(CellX(mapKind, w, c), CellY(mapKind, h, r), false, false));

    const std::vector<GridCell> loop = TrackCycle(mapKind);
    for (int k : SafeLoopCells(mapKind)) t.roadCells[CellIndex(mapKind, loop[k])].isSafe = true;
    for (int color = 0; color < 4; ++color) {
        t.roadCells[CellIndex(mapKind, Goal(mapKind, color))].isSafe = true;
        for (GridCell c : HomeColumn(mapKind, color)) t.roadCells[CellIndex(mapKind, c)].isHomeColumn = true;
    }
    for (int color = 0; color < 4; ++color) {
        std::vector<int>& road = t.colorRoad[color];
        road.reserve(StepCount(mapKind) + 1);
        road.push_back(0);
        for (GridCell c : RoadCellsOf(mapKind, color)) road.push_back(CellIndex(mapKind, c));
    }
    return t;
}

// ---------------------------------------------------------------------------
// 5. Yard places

// Yard place of piece 0..3 of a colour, as fractions of the picture's width and height.
inline Point YardFraction(int mapKind, int color, int piece) {
    static constexpr Point kWide[4][4] = {
        {{0.135f, 0.866f}, {0.264f, 0.866f}, {0.135f, 0.743f}, {0.264f, 0.743f}},  // red, top-left
        {{0.736f, 0.866f}, {0.865f, 0.866f}, {0.736f, 0.743f}, {0.865f, 0.743f}},  // green, top-right
        {{0.736f, 0.277f}, {0.865f, 0.277f}, {0.736f, 0.154f}, {0.865f, 0.154f}},  // blue, bottom-right
        {{0.135f, 0.277f}, {0.264f, 0.277f}, {0.135f, 0.154f}, {0.264f, 0.154f}},  // yellow, bottom-left
    };
    static constexpr Point kShort[4][4] = {
        {{0.115f, 0.883f}, {0.244f, 0.883f}, {0.115f, 0.76f}, {0.244f, 0.76f}},
        {{0.754f, 0.883f}, {0.883f, 0.883f}, {0.754f, 0.76f}, {0.883f, 0.76f}},
        {{0.754f, 0.26f}, {0.883f, 0.26f}, {0.754f, 0.137f}, {0.883f, 0.137f}},
        {{0.115f, 0.26f}, {0.244f, 0.26f}, {0.115f, 0.137f}, {0.244f, 0.137f}},
    };
    if (color < 0 || color > 3 || piece < 0 || piece > 3) return {};
    return mapKind == MAPKIND_SHORT ? kShort[color][piece] : kWide[color][piece];
}

// Yard place in picture coordinates.
inline Point YardPlace(int mapKind, int color, int piece, float w, float h) {
    const Point f = YardFraction(mapKind, color, piece);
    return {w * f.x, h * f.y};
}

// Picture file of a board, and the size it is drawn at.
inline const char* BoardPicture(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return "ingame/board_zirk.webp";
        case MAPKIND_PARCHEESI:
            return "ingame/board_parcheesi.webp";
        case MAPKIND_SHORT:
            return "ingame/board_short.webp";
        default:
            return "";
    }
}
inline Point BoardPictureSize(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return {705, 719};
        case MAPKIND_PARCHEESI:
            return {701, 713};
        case MAPKIND_SHORT:
            return {703, 717};
        default:
            return {};
    }
}

}  // namespace board
