// Board tables of the three boards, checked against the boards' index tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/match/BoardRoads.h"

namespace {

// Checks what board::BuildBoardTables returns against hand-written tables. One BoardCase per board
// feeds a parameterised test that collects the safe and home flags by cell index, then walks the
// four colour roads from start to goal. The plain tests below it pin down track lengths, single
// cells, exact pixel centres, yard places and the result for an unknown board. Index 0 is a
// placeholder on a road as well as in the cell table, so real cells start at 1 and each count is
// one higher than the grid's: 15 x 15 + 1 = 226.
struct BoardCase {
    int mapKind;
    size_t cells;
    size_t roadEntries;
    std::vector<int> safe;
    std::vector<int> home;
    std::vector<int> starts;  // red, green, blue, yellow
    std::vector<int> goals;
};

// Both ends are included: Range(107, 111) gives five cells. With a above b the result is empty.
std::vector<int> Range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}
// Sorted because the test gathers flagged cells in ascending index order and compares whole
// vectors. Duplicates are kept, so a cell listed twice would fail the comparison.
std::vector<int> Cat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    std::sort(v.begin(), v.end());
    return v;
}

// Goal cells belong in the safe list, not the home list. On the short board all four colours share
// the centre cell, 1 + 5 * 11 + 5 = 61. The literal safe lists must stay in ascending order.
const BoardCase kBoards[] = {
    {MAPKIND_BASIC,
     226,
     58,
     {24, 37, 92, 98, 103, 112, 114, 123, 128, 134, 189, 202},
     Cat({{23, 38, 53, 68, 83}, Range(107, 111), Range(115, 119), {143, 158, 173, 188, 203}}),
     {92, 24, 134, 202},
     {112, 98, 114, 128}},
    {MAPKIND_PARCHEESI,
     362,
     73,
     {10, 85, 87, 157, 162, 167, 172, 180, 182, 190, 195, 200, 205, 275, 277, 352},
     Cat({{29, 48, 67, 86, 105, 124, 143}, Range(173, 179), Range(183, 189), {219, 238, 257, 276, 295, 314, 333}}),
     {85, 167, 277, 195},
     {162, 182, 200, 180}},
    {MAPKIND_SHORT,
     122,
     46,
     {7, 27, 45, 53, 61, 69, 77, 95, 115},
     Cat({{17, 28, 39, 50}, Range(57, 60), Range(62, 65), {72, 83, 94, 105}}),
     {45, 7, 77, 115},
     {61, 61, 61, 61}},
};

class BoardTables : public ::testing::TestWithParam<BoardCase> {};

TEST_P(BoardTables, MatchTheIndexTables) {
    const BoardCase& b = GetParam();
    const board::Point size = board::BoardPictureSize(b.mapKind);
    const board::BoardTables t = board::BuildBoardTables(b.mapKind, size.x, size.y);
    // Fatal on a mismatch, since the fixed indices below rely on this size.
    ASSERT_EQ(t.roadCells.size(), b.cells);
    std::vector<int> safe, home;
    for (size_t i = 0; i < t.roadCells.size(); ++i) {
        EXPECT_FALSE(t.roadCells[i].isSafe && t.roadCells[i].isHomeColumn) << i;
        if (t.roadCells[i].isSafe) safe.push_back(static_cast<int>(i));
        if (t.roadCells[i].isHomeColumn) home.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(safe, b.safe);
    EXPECT_EQ(home, b.home);
    // G is the road index of the goal. On the basic board the track is 1 to 51, the home column 52
    // to 56 and the goal 57, hence 58 entries with the placeholder.
    const int G = board::StepCount(b.mapKind);
    for (int c = 0; c < 4; ++c) {
        const std::vector<int>& road = t.colorRoad[c];
        ASSERT_EQ(road.size(), b.roadEntries) << "colour " << c;
        EXPECT_EQ(road[0], 0);
        EXPECT_EQ(road[1], b.starts[c]);
        EXPECT_EQ(road[G], b.goals[c]);
        // Track cells are neither home nor (except start/star) special; the home column is flagged.
        for (int k = board::TrackSteps(b.mapKind) + 1; k < G; ++k)
            EXPECT_TRUE(t.roadCells[road[k]].isHomeColumn) << c << ":" << k;
        for (int k = 1; k <= board::TrackSteps(b.mapKind); ++k)
            EXPECT_FALSE(t.roadCells[road[k]].isHomeColumn) << c << ":" << k;
        // Consecutive road cells are grid neighbours (orthogonal, or the diagonal corner cut).
        for (int k = 1; k < G; ++k) {
            const board::GridCell a = board::CellOf(b.mapKind, road[k]), z = board::CellOf(b.mapKind, road[k + 1]);
            EXPECT_LE(std::abs(a.column - z.column), 1) << c << ":" << k;
            EXPECT_LE(std::abs(a.row - z.row), 1) << c << ":" << k;
            EXPECT_NE(road[k], road[k + 1]);
        }
        // Every road cell lies on the picture; only the placeholder lies outside.
        for (int k = 1; k <= G; ++k) {
            const stPosition& p = t.roadCells[road[k]];
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, size.x);
            EXPECT_GT(p.y, 0);
            EXPECT_LT(p.y, size.y);
        }
    }
    EXPECT_LT(t.roadCells[0].x, 0);
    EXPECT_LT(t.roadCells[0].y, 0);
}

INSTANTIATE_TEST_SUITE_P(AllBoards, BoardTables, ::testing::ValuesIn(kBoards), [](const auto& info) {
    return std::string(info.param.mapKind == 0 ? "Basic" : info.param.mapKind == 1 ? "Parcheesi" : "Short");
});

TEST(BoardRoads, WalkedLoopCellsPerColour) {
    // Basic: 51 of the 52 loop cells (never the one before its own start); Parcheesi 64 of 68; short all 40.
    const struct {
        int kind;
        int distinctTrack;
    } cases[] = {{MAPKIND_BASIC, 51}, {MAPKIND_PARCHEESI, 64}, {MAPKIND_SHORT, 40}};
    for (auto cs : cases) {
        const board::BoardTables t = board::BuildBoardTables(cs.kind, 700, 700);
        for (int c = 0; c < 4; ++c) {
            // The half-open range skips the placeholder and covers entries 1 to TrackSteps. A cell
            // visited twice would make the set smaller than expected.
            std::set<int> track(t.colorRoad[c].begin() + 1, t.colorRoad[c].begin() + 1 + board::TrackSteps(cs.kind));
            EXPECT_EQ(static_cast<int>(track.size()), cs.distinctTrack) << cs.kind << "/" << c;
        }
    }
    // The basic board cuts the corner of the centre: (5, 6) is followed by (6, 5).
    const board::BoardTables basic = board::BuildBoardTables(MAPKIND_BASIC, 705, 719);
    const auto& red = basic.colorRoad[0];
    // Indices run row by row from 1, so {5, 6} is 1 + 6 * 15 + 5 = 96 and must be followed by {6,
    // 5}, which is 82.
    const auto it = std::find(red.begin(), red.end(), board::CellIndex(MAPKIND_BASIC, {5, 6}));
    ASSERT_NE(it, red.end());
    EXPECT_EQ(*(it + 1), board::CellIndex(MAPKIND_BASIC, {6, 5}));
    // Last track cell of each colour, as the boards give them.
    EXPECT_EQ(red[51], board::CellIndex(MAPKIND_BASIC, {0, 7}));
    const board::BoardTables par = board::BuildBoardTables(MAPKIND_PARCHEESI, 701, 713);
    EXPECT_EQ(par.colorRoad[1][64], board::CellIndex(MAPKIND_PARCHEESI, {18, 9}));
}

TEST(BoardRoads, CentresInSinglePrecision) {
    // Basic cell (1, 6), red's start, on a 705 x 719 picture.
    const board::BoardTables t = board::BuildBoardTables(MAPKIND_BASIC, 705, 719);
    const float H = 719;
    // Compared exactly, so the order of the float operations matters. Column 1 has its centre at 3
    // of 30 half-cells: 70.5.
    EXPECT_EQ(t.roadCells[92].x, 705.0f * 3 / 30);
    // Rows count downwards while y grows upwards: row 6 lies 17 half-cells above the bottom of the
    // grid, which itself starts 14 above the picture's edge, giving about 413.5.
    EXPECT_EQ(t.roadCells[92].y, H * 705 / 719 * 17 / 30 + H * 14 / 719);
    // Parcheesi middle column goes through double: W * 17.3 / 40.
    const board::BoardTables p = board::BuildBoardTables(MAPKIND_PARCHEESI, 701, 713);
    // Rounded to float only once, at the end; the same sum done in float could differ in the last
    // bit.
    EXPECT_EQ(p.roadCells[1 + 8].x, static_cast<float>(701.0 * 17.3 / 40.0));
    EXPECT_EQ(p.roadCells[1 + 10].x, static_cast<float>(701.0 * 22.7 / 40.0));
    // Row 8 uses 22.75, not the 22.7 of column 10: rows and columns are not spaced alike.
    EXPECT_EQ(p.roadCells[1 + 8 * 19].y, 713.0f * 701 / 713 * 22.75f / 40 + 713.0f * 12 / 713);
    // The three middle columns are 2.7 units apart, 2.3 from their neighbours.
    EXPECT_NEAR(p.roadCells[1 + 9].x - p.roadCells[1 + 8].x, 701 * 2.7 / 40, 1e-3);
    EXPECT_NEAR(p.roadCells[1 + 8].x - p.roadCells[1 + 7].x, 701 * 2.3 / 40, 1e-3);
}

// Yard places are fractions of the picture's width and height, taken by colour and piece. An
// unknown kind yields no cells, not even the placeholder, and four empty roads, so a caller must
// not index them.
TEST(BoardRoads, YardPlacesAndUnknownBoard) {
    const board::Point red0 = board::YardPlace(MAPKIND_BASIC, 0, 0, 705, 719);
    EXPECT_FLOAT_EQ(red0.x, 705 * 0.135f);
    EXPECT_FLOAT_EQ(red0.y, 719 * 0.866f);
    const board::Point blue3 = board::YardPlace(MAPKIND_SHORT, 2, 3, 703, 717);
    EXPECT_FLOAT_EQ(blue3.x, 703 * 0.883f);
    EXPECT_FLOAT_EQ(blue3.y, 717 * 0.137f);
    const board::BoardTables none = board::BuildBoardTables(3, 700, 700);
    EXPECT_TRUE(none.roadCells.empty());
    for (const auto& road : none.colorRoad) EXPECT_TRUE(road.empty());
}

}  // namespace
