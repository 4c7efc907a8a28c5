// The three road makers: fill roadCells and colorRoad from the board picture's size.
#include <cmath>

#include "game/match/InGame.h"

namespace {
// Without a board picture the size is a default-constructed one, so the road makers still run
// instead of dereferencing null.
engine::Size BoardSize(engine::Sprite* board) {
    return board ? board->getContentSize() : engine::Size();
}
}  // namespace

stPosition InGame::FloatToStPostion(float x, float y, bool safe, bool home) {
    return board::MakePosition(x, y, safe, home);
}

void InGame::BasicMapRoadMake() {
    const engine::Size s = BoardSize(boardImage);
    // The cells and the colour roads both scale with the picture's size, so boardImage should
    // exist before this runs. The tables are local and are moved out, replacing whatever the
    // members held.
    board::BoardTables t = board::BuildBoardTables(MAPKIND_BASIC, s.width, s.height);
    roadCells = std::move(t.roadCells);
    colorRoad = std::move(t.colorRoad);
}

void InGame::ParcheesiMapRoadMake() {
    const engine::Size s = BoardSize(boardImage);
    const float W = s.width, H = s.height;
    // Placeholder, then the grid row by row; flags and roads from the shared tables.
    roadCells.clear();
    const board::Point ph = board::PlaceholderCell(MAPKIND_PARCHEESI, W, H);
    roadCells.push_back(FloatToStPostion(ph.x, ph.y, false, false));
    // Index 0 is the placeholder, so row r, column c lands at 1 + 19 * r + c: row 2, column 3 is
    // cell 42, and the full list has 362 entries.
    for (int r = 0; r < 19; ++r) ParcheesRoadMakeSupport(board::ParcheesiRowCoordinate(r));
    board::BoardTables t = board::BuildBoardTables(MAPKIND_PARCHEESI, W, H);
    // Flags are copied by index, so both lists must keep the same cell order. The double bound
    // stops at the shorter one.
    for (size_t i = 0; i < roadCells.size() && i < t.roadCells.size(); ++i) {
        roadCells[i].isSafe = t.roadCells[i].isSafe;
        roadCells[i].isHomeColumn = t.roadCells[i].isHomeColumn;
    }
    colorRoad = std::move(t.colorRoad);
}

// Appends one row of 19 cells, left to right in column index; the caller must have cleared the
// list and added the placeholder first.
void InGame::ParcheesRoadMakeSupport(float v) {
    const engine::Size s = BoardSize(boardImage);
    const float y = board::ParcheesiRowY(s.height, v);
    for (int c = 0; c < 19; ++c)
        roadCells.push_back(FloatToStPostion(board::CellX(MAPKIND_PARCHEESI, s.width, c), y, false, false));
}

void InGame::ShortMapRoadMake() {
    const engine::Size s = BoardSize(boardImage);
    board::BoardTables t = board::BuildBoardTables(MAPKIND_SHORT, s.width, s.height);
    roadCells = std::move(t.roadCells);
    colorRoad = std::move(t.colorRoad);
}

void InGame::ShortRoadMakeSupport(float) {}
