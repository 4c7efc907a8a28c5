// Pure match rules: turn order, throw decisions, the die, the computer's
// choice, picking a piece, the walk, landing (captures, stacks, home, who
// throws next), capture order and the final ranking.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/services/random.h"
#include "game/match/MatchRules.h"

namespace rules {
// Failures name the piece: "blue 2".
void PrintTo(const PieceRef& p, std::ostream* os) {
    static const char* kNames[4] = {"red", "green", "blue", "yellow"};
    *os << (p.color >= 0 && p.color < 4 ? kNames[p.color] : "?") << " " << p.piece;
}
}  // namespace rules

namespace {

using rules::Position;

TEST(TurnOrder, ByBoardAndPlayers) {
    struct Case {
        int board, players;
        std::vector<int> cycle;
    };
    const Case cases[] = {
        {MAPKIND_BASIC, 4, {0, 1, 2, 3}},     {MAPKIND_BASIC, 3, {0, 1, 2}},     {MAPKIND_BASIC, 2, {0, 2}},
        {MAPKIND_SHORT, 4, {0, 1, 2, 3}},     {MAPKIND_SHORT, 3, {0, 1, 2}},     {MAPKIND_SHORT, 2, {0, 2}},
        {MAPKIND_PARCHEESI, 4, {0, 3, 2, 1}}, {MAPKIND_PARCHEESI, 3, {0, 2, 1}}, {MAPKIND_PARCHEESI, 2, {0, 2}},
    };
    for (const Case& c : cases) {
        for (size_t k = 0; k < c.cycle.size(); ++k)
            EXPECT_EQ(rules::NextColor(c.board, c.players, c.cycle[k]), c.cycle[(k + 1) % c.cycle.size()])
                << "board " << c.board << " players " << c.players << " from " << c.cycle[k];
    }
}

TEST(ThrowDecision, Table) {
    struct Case {
        const char* what;
        std::array<int, 4> roads;
        int d, six, noMove;
        bool move;
        int sixAfter, noMoveAfter;
    };
    const int G = 57;
    const Case cases[] = {
        {"five, all in the yard", {0, 0, 0, 0}, 5, 0, 0, false, 0, 1},
        {"fifth miss counts on", {0, 0, 0, 0}, 3, 1, 3, false, 0, 4},
        {"six leaves the yard", {0, 0, 0, 0}, 6, 0, 4, true, 1, 0},
        {"second six", {1, 0, 0, 0}, 6, 1, 0, true, 2, 0},
        {"third six passes", {7, 0, 0, 0}, 6, 2, 0, false, 0, 0},
        {"piece 3 stuck on the road resets", {0, 0, 0, 55}, 4, 1, 2, false, 0, 0},
        {"exact count: 2 before the goal, a 3", {55, 57, 57, 57}, 3, 0, 0, false, 0, 0},
        {"exact count: 2 before the goal, a 2", {55, 57, 57, 57}, 2, 1, 3, true, 0, 0},
        {"six with every piece within five of the goal", {52, 53, 57, 56}, 6, 0, 0, false, 0, 0},
        {"road piece moves, counters reset", {0, 10, 0, 0}, 2, 1, 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        const rules::ThrowOutcome out = rules::DecideThrow(c.roads, G, c.d, c.six, c.noMove);
        EXPECT_EQ(out.canMove, c.move) << c.what;
        EXPECT_EQ(out.sixCount, c.sixAfter) << c.what;
        EXPECT_EQ(out.noMoveCount, c.noMoveAfter) << c.what;
    }
}

TEST(Dice, ItemsRangesAndForcedSix) {
    engine::Random::instance().seed(7);
    for (int k = 0; k < 200; ++k) {
        const int a = rules::DrawDice(1, 9), b = rules::DrawDice(2, 0), c = rules::DrawDice(3, 0),
                  p = rules::DrawDice(0, 0);
        EXPECT_TRUE(a >= 1 && a <= 2);
        EXPECT_TRUE(b >= 3 && b <= 4);
        EXPECT_TRUE(c >= 5 && c <= 6);
        EXPECT_TRUE(p >= 1 && p <= 6);
    }
    // Four misses in a row: the next plain throw is a six without drawing.
    engine::Random::instance().rig({2});
    EXPECT_EQ(rules::DrawDice(0, 4), 6);
    EXPECT_EQ(engine::Random::instance().riggedLeft(), 1u);
    EXPECT_EQ(rules::DrawDice(0, 3), 2);
}

class ComputerChoice : public ::testing::Test {
protected:
    void SetUp() override {
        tables = board::BuildBoardTables(MAPKIND_BASIC, 705, 719);
        view.cells = &tables.roadCells;
        view.roads = &tables.colorRoad;
        view.goal = 57;
    }
    // Blue road index of the loop cell T(k): blue starts at T26.
    static int BlueAt(int loop) { return (loop - 26 + 52) % 52 + 1; }
    board::BoardTables tables;
    rules::BoardView view;
};

TEST_F(ComputerChoice, Level13PrefersLeavingTheYardUnlessTheGoalIsReachable) {
    Position pos{};
    pos[0] = {0, 10, 20, 30};
    rules::AiChoice ai = rules::ScoreMoves(view, pos, 0, 6, 13);
    EXPECT_EQ(ai.score[0], 90);
    EXPECT_EQ(ai.choice, 0);
    pos[0] = {0, 10, 20, 51};  // piece 3 reaches the goal with the six
    ai = rules::ScoreMoves(view, pos, 0, 6, 13);
    EXPECT_EQ(ai.score[3], 100 + 60 + 10);  // goal, a safe cell, furthest piece
    EXPECT_EQ(ai.choice, 3);
}

TEST_F(ComputerChoice, CaptureWeighsByLevel) {
    // Red piece 0 at 10 can take the blue piece on T12 with a 3; piece 1 at 20 just walks.
    Position pos{};
    pos[0] = {10, 20, 0, 0};
    pos[2][0] = BlueAt(12);
    const rules::AiChoice strong = rules::ScoreMoves(view, pos, 0, 3, 13);
    EXPECT_EQ(strong.captureValue[0], BlueAt(12));
    EXPECT_EQ(strong.score[0], 50 + 15 + 6);
    EXPECT_EQ(strong.choice, 0);
    const rules::AiChoice weak = rules::ScoreMoves(view, pos, 0, 3, 11);
    EXPECT_EQ(weak.score[0], -5 - 5 + 8);
    EXPECT_EQ(weak.choice, 1);
    const rules::AiChoice mid = rules::ScoreMoves(view, pos, 0, 3, 12);
    EXPECT_EQ(mid.score[0], 13 + 15 + 6);
    EXPECT_EQ(mid.choice, 0);
}

TEST_F(ComputerChoice, EqualScoresGoToTheHigherPiece) {
    // Level 11: piece 0 (furthest, +10) against piece 1 (second, +8, two threats behind +1 each).
    Position pos{};
    pos[0] = {20, 10, 0, 0};
    pos[2][0] = BlueAt(6);
    pos[2][1] = BlueAt(5);
    const rules::AiChoice ai = rules::ScoreMoves(view, pos, 0, 3, 11);
    EXPECT_EQ(ai.score[0], 10);
    EXPECT_EQ(ai.score[1], 10);
    EXPECT_EQ(ai.choice, 1);
}

TEST_F(ComputerChoice, NeverPicksAnUnmovablePiece) {
    Position pos{};
    pos[0] = {57, 0, 55, 0};  // finished, yard, two before the goal, yard
    const rules::AiChoice ai = rules::ScoreMoves(view, pos, 0, 2, 13);
    EXPECT_EQ(ai.choice, 2);
    EXPECT_EQ(ai.score[0], -200);
    EXPECT_EQ(ai.score[1], -200);
}

TEST(RandomPlayer, TakesEveryLegalPieceAndNoOther) {
    struct Case {
        const char* what;
        std::array<int, 4> roads;
        int d;
        std::vector<int> legal;
    };
    const int G = 57;
    const Case cases[] = {
        {"a six: yard and road pieces", {0, 10, 57, 0}, 6, {0, 1, 3}},
        {"a three: road pieces that fit", {0, 10, 55, 54}, 3, {1, 3}},
        {"a single legal piece", {0, 0, 0, 20}, 2, {3}},
        {"none may move", {0, 0, 0, 57}, 4, {}},
    };
    engine::Random::instance().seed(7);
    for (const Case& c : cases) {
        std::array<int, 4> seen{};
        for (int k = 0; k < 400; ++k) ++seen[rules::RandomPick(c.roads, G, c.d)];
        for (int i = 0; i < 4; ++i) {
            const bool legal = std::find(c.legal.begin(), c.legal.end(), i) != c.legal.end();
            if (legal) {  // each of up to three pieces is expected about 133 times in 400
                EXPECT_GT(seen[i], 80) << c.what << ": piece " << i;
            } else if (!c.legal.empty() || i != 0) {
                EXPECT_EQ(seen[i], 0) << c.what << ": piece " << i;
            }
        }
        if (c.legal.empty()) {
            EXPECT_EQ(seen[0], 400) << c.what;
        }
    }
}

// Positions on the basic board, built from the board's own tables.
class Moves : public ::testing::Test {
protected:
    void SetUp() override {
        tables = board::BuildBoardTables(MAPKIND_BASIC, 705, 719);
        setting.board.cells = &tables.roadCells;
        setting.board.roads = &tables.colorRoad;
        setting.board.goal = 57;
        setting.mapKind = MAPKIND_BASIC;
        setting.totalPlayer = 4;
        setting.gameMode = GAMEMODE_OFFLINE;
    }
    // The road index of `color` on the cell of `other`'s road index k (-1 if it never gets there).
    int On(int color, int other, int k) const {
        const int cell = tables.colorRoad[other][k];
        for (int r = 1; r < static_cast<int>(tables.colorRoad[color].size()); ++r)
            if (tables.colorRoad[color][r] == cell) return r;
        return -1;
    }
    bool Safe(int color, int k) const { return tables.roadCells[tables.colorRoad[color][k]].isSafe; }
    board::BoardTables tables;
    rules::Setting setting;
};

TEST_F(Moves, WalkStepsOneByOneAndNeverPastTheGoal) {
    struct Case {
        const char* what;
        int road, d;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"a six takes a yard piece to its start cell only", 0, 6, {1}},
        {"four steps on the road", 10, 4, {11, 12, 13, 14}},
        {"a six on the road", 1, 6, {2, 3, 4, 5, 6, 7}},
        {"exact count into the goal", 55, 2, {56, 57}},
        {"an overshoot stops on the goal", 55, 3, {56, 57}},
    };
    for (const Case& c : cases) {
        const rules::WalkPath path = rules::Walk(c.road, c.d, 57);
        EXPECT_EQ(std::vector<int>(path.steps.begin(), path.steps.begin() + path.count), c.steps) << c.what;
        EXPECT_EQ(rules::Landing(c.road, c.d, 57), c.steps.back()) << c.what;
    }
}

TEST_F(Moves, WhichPieceMayBePickedAndLeavingAStack) {
    rules::MatchPosition pos = rules::StartPosition();
    pos.road[0] = {10, 10, 10, 55};
    pos.overlap[0] = {3, 3, 3, 1};
    pos.turnKind = rules::TurnKindOf(0, 1);
    EXPECT_FALSE(rules::MayPick(pos, setting, 0, 3, 3)) << "overshoots the goal";
    EXPECT_TRUE(rules::MayPick(pos, setting, 0, 3, 2)) << "exact count";
    EXPECT_FALSE(rules::MayPick(pos, setting, 2, 0, 2)) << "not blue's select phase";
    pos.turnKind = rules::TurnKindOf(0, 0);
    EXPECT_FALSE(rules::MayPick(pos, setting, 0, 0, 2)) << "red's throw phase";
    pos.turnKind = rules::TurnKindOf(1, 1);
    setting.totalPlayer = 2;
    EXPECT_FALSE(rules::MayPick(pos, setting, 1, 0, 6)) << "green is not in a two-player match";
    setting.totalPlayer = 3;
    EXPECT_TRUE(rules::MayPick(pos, setting, 1, 0, 6));

    // A yard piece without a six may be tapped, but stays and changes nothing.
    pos.turnKind = rules::TurnKindOf(1, 1);
    const rules::MatchPosition before = pos;
    EXPECT_FALSE(rules::Pick(pos, 1, 0, 5));
    EXPECT_EQ(pos, before);

    // A piece taken off a stack of three: it counts one, the two left two;
    // its road index changes only when it lands.
    pos.turnKind = rules::TurnKindOf(0, 1);
    EXPECT_TRUE(rules::Pick(pos, 0, 1, 4));
    EXPECT_EQ(pos.overlap[0], (std::array<int, 4>{2, 1, 2, 1}));
    EXPECT_EQ(pos.road[0], (std::array<int, 4>{10, 10, 10, 55}));
    EXPECT_EQ(pos.turnKind, rules::TurnKindOf(0, 2));
}

// One landing of a red piece, the position around it, and what the rules decide.
TEST_F(Moves, LandingCapturesStacksAndWhoThrowsNext) {
    struct Piece {
        int color, piece, road, overlap;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;  // besides them every piece in its yard
        int from, d;                // red piece 0 walks from `from` with d
        int turn;                   // the phase the position is in afterwards
        std::vector<rules::PieceRef> captured = {};
        int stack = 1;   // red's pieces on the landing cell
        int redSix = 1;  // red's six counter afterwards (1 before)
        bool atGoal = false, home = false, ends = false;
        int mode = GAMEMODE_OFFLINE, players = 4;
    };
    const int landing = 13;  // T12, a plain loop cell
    ASSERT_FALSE(Safe(0, landing));
    int safe = 4;  // a safe loop cell past red's start that blue can reach
    while (!(Safe(0, safe) && On(2, 0, safe) > 0)) ++safe;
    ASSERT_LT(safe, 52);
    const int blueThere = On(2, 0, landing), yellowThere = On(3, 0, landing);
    const int redThrow = rules::TurnKindOf(0, 0), greenThrow = rules::TurnKindOf(1, 0),
              blueThrow = rules::TurnKindOf(2, 0), redMove = rules::TurnKindOf(0, 2);
    const std::vector<Piece> threeHome = {{0, 1, 57, 3}, {0, 2, 57, 3}, {0, 3, 57, 3}};
    const Case cases[] = {
        {.what = "a lone blue piece goes home; red throws again, its six counter reset",
         .pieces = {{2, 0, blueThere, 1}},
         .from = 10,
         .d = 3,
         .turn = redThrow,
         .captured = {{2, 0}},
         .redSix = 0},
        {.what = "a blue stack and a yellow piece all go, piece number by number",
         .pieces = {{2, 1, blueThere, 2}, {2, 2, blueThere, 2}, {3, 0, yellowThere, 1}},
         .from = 10,
         .d = 3,
         .turn = redThrow,
         .captured = {{3, 0}, {2, 1}, {2, 2}},
         .redSix = 0},
        {.what = "a safe cell is shared: nothing goes home and the turn passes",
         .pieces = {{2, 3, On(2, 0, safe), 1}},
         .from = safe - 3,
         .d = 3,
         .turn = greenThrow},
        {.what = "landing on its own piece makes a stack of two",
         .pieces = {{0, 1, landing, 1}},
         .from = 10,
         .d = 3,
         .turn = greenThrow,
         .stack = 2},
        {.what = "a six: red throws again, its six counter counts on",
         .pieces = {},
         .from = 7,
         .d = 6,
         .turn = redThrow},
        {.what = "leaving the yard onto its start cell, which is safe",
         .pieces = {{2, 0, On(2, 0, 1), 1}},
         .from = 0,
         .d = 6,
         .turn = redThrow,
         .players = 2},
        {.what = "two players: blue throws next",
         .pieces = {},
         .from = 10,
         .d = 3,
         .turn = blueThrow,
         .mode = GAMEMODE_VSCOM,
         .players = 2},
        {.what = "three players: yellow is not in play and never captured",
         .pieces = {{3, 0, yellowThere, 1}},
         .from = 10,
         .d = 3,
         .turn = greenThrow,
         .players = 3},
        {.what = "exact count into the goal gives another throw",
         .pieces = {},
         .from = 55,
         .d = 2,
         .turn = redThrow,
         .redSix = 0,
         .atGoal = true},
        {.what = "the last piece home among friends: ranked first, the four a stack, red throws on",
         .pieces = threeHome,
         .from = 53,
         .d = 4,
         .turn = redThrow,
         .stack = 4,
         .redSix = 0,
         .atGoal = true,
         .home = true},
        {.what = "the last piece home against the computer ends the match; nothing more is decided",
         .pieces = threeHome,
         .from = 53,
         .d = 4,
         .turn = redMove,
         .stack = 0,
         .atGoal = true,
         .home = true,
         .ends = true,
         .mode = GAMEMODE_VSCOM},
    };
    for (const Case& c : cases) {
        setting.gameMode = c.mode;
        setting.totalPlayer = c.players;
        rules::MatchPosition pos = rules::StartPosition();
        for (const Piece& p : c.pieces) {
            pos.road[p.color][p.piece] = p.road;
            pos.overlap[p.color][p.piece] = p.overlap;
        }
        pos.road[0][0] = c.from;
        pos.turnKind = redMove;
        pos.sixCount = {1, 1, 1, 1};
        pos.noMoveCount = {3, 3, 3, 3};
        const rules::MatchPosition before = pos;

        const rules::LandOutcome out = rules::Land(pos, setting, 0, 0, c.d);
        EXPECT_EQ(out.road, rules::Landing(c.from, c.d, 57)) << c.what;
        EXPECT_EQ(pos.road[0][0], out.road) << c.what;
        EXPECT_EQ(std::vector<rules::PieceRef>(out.captured.begin(), out.captured.begin() + out.captureCount),
                  c.captured)
            << c.what;
        EXPECT_EQ(out.stack, c.stack) << c.what;
        EXPECT_EQ(pos.turnKind, c.turn) << c.what;
        EXPECT_EQ(pos.sixCount[0], c.redSix) << c.what;
        EXPECT_EQ(out.atGoal, c.atGoal) << c.what;
        EXPECT_EQ(out.colorHome, c.home) << c.what;
        EXPECT_EQ(out.matchEnds, c.ends) << c.what;
        // Captured pieces are in their yards, counted 0, and their colour's misses start again.
        for (const rules::PieceRef& q : c.captured) {
            EXPECT_EQ(pos.road[q.color][q.piece], 0) << c.what;
            EXPECT_EQ(pos.overlap[q.color][q.piece], 0) << c.what;
            EXPECT_EQ(pos.noMoveCount[q.color], 0) << c.what;
        }
        // Every other opponent piece stands where it stood.
        for (int o = 1; o < 4; ++o)
            for (int j = 0; j < 4; ++j) {
                const bool taken =
                    std::find(c.captured.begin(), c.captured.end(), rules::PieceRef{o, j}) != c.captured.end();
                if (!taken) {
                    EXPECT_EQ(pos.road[o][j], before.road[o][j]) << c.what << ": " << o << "/" << j;
                }
            }
        // The colour's pieces on the landing cell all show the stack (unless the match ended first).
        for (int j = 0; j < 4 && !c.ends; ++j) {
            if (pos.road[0][j] == out.road) {
                EXPECT_EQ(pos.overlap[0][j], c.stack) << c.what << ": piece " << j;
            }
        }
        EXPECT_EQ(pos.teamRank[0], c.home && c.mode == GAMEMODE_OFFLINE ? TEAM_RED : 0) << c.what;
    }
}

TEST(Seats, WhoTheProgramPlaysAtTheStart) {
    using Four = std::array<bool, 4>;
    EXPECT_EQ(rules::ProgramPlayed(GAMEMODE_VSCOM, 2), (Four{false, false, true, false})) << "blue, not green";
    EXPECT_EQ(rules::ProgramPlayed(GAMEMODE_VSCOM, 3), (Four{false, true, true, false}));
    EXPECT_EQ(rules::ProgramPlayed(GAMEMODE_VSCOM, 4), (Four{false, true, true, true}));
    EXPECT_EQ(rules::ProgramPlayed(GAMEMODE_BATTLE, 4), (Four{false, true, true, true}));
    for (int players = 2; players <= 4; ++players)
        EXPECT_EQ(rules::ProgramPlayed(GAMEMODE_OFFLINE, players), (Four{})) << players;
}

TEST(CaptureOrder, TestsOnlyColoursInPlay) {
    EXPECT_EQ(rules::CaptureTestOrder(0, 2), (std::vector<int>{2}));
    EXPECT_EQ(rules::CaptureTestOrder(2, 2), (std::vector<int>{0}));
    EXPECT_EQ(rules::CaptureTestOrder(0, 3), (std::vector<int>{2, 1}));
    EXPECT_EQ(rules::CaptureTestOrder(0, 4), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(rules::CaptureTestOrder(1, 3), (std::vector<int>{0, 2}));
    EXPECT_EQ(rules::CaptureTestOrder(3, 4), (std::vector<int>{0, 1, 2}));
}

TEST(Ranking, EndScoresAndTieBreak) {
    const std::array<bool, 4> redPerson{true, false, false, false};
    // Vs computer, 4 players: blue finished, red has three home, yellow one piece out, green all in the yard.
    Position pos{};
    pos[0] = {57, 57, 57, 10};
    pos[2] = {57, 57, 57, 57};
    pos[3] = {5, 0, 0, 0};
    std::array<int, 4> s = rules::EndScores(100, 4, pos, 57, {});
    EXPECT_EQ(s[2], 4000 + 4 * 57);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(rules::RankColors(s, redPerson), (std::array<int, 4>{2, 0, 3, 1}));

    // Two players: green and yellow last with -20000, in colour order.
    s = rules::EndScores(100, 2, Position{}, 57, {});
    EXPECT_EQ(s[1], -20000);
    EXPECT_EQ(s[3], -20000);
    EXPECT_EQ(rules::RankColors(s, redPerson), (std::array<int, 4>{0, 2, 1, 3}));

    // Offline, 3 players, blue finished first, then red.
    s = rules::EndScores(101, 3, pos, 57, {106, 105, 0, 0});
    EXPECT_EQ(s, (std::array<int, 4>{9000, 0, 10000, -20000}));
    EXPECT_EQ(rules::RankColors(s, {true, true, true, false}), (std::array<int, 4>{2, 0, 1, 3}));

    // Ties: a person before a computer; two persons in reverse colour order; two computers in colour order.
    EXPECT_EQ(rules::RankColors({10, 10, 5, 5}, {false, true, false, false}), (std::array<int, 4>{1, 0, 2, 3}));
    EXPECT_EQ(rules::RankColors({0, 0, 0, 0}, {true, true, true, true}), (std::array<int, 4>{3, 2, 1, 0}));
    EXPECT_EQ(rules::RankColors({0, 0, 0, 0}, {false, false, false, false}), (std::array<int, 4>{0, 1, 2, 3}));
}

// Colours coming home one after another: among friends each takes the next
// ranking slot and the match ends when all but one are ranked; against the
// computer and in a battle the first colour home ends it.
TEST(Ranking, ColoursComingHome) {
    struct Case {
        int mode, players;
        std::vector<int> arrivals;  // colours in the order their last piece comes home
        std::vector<bool> ends;     // whether the match ends after each arrival
        std::array<int, 4> ranks;   // the ranking slots afterwards
    };
    const Case cases[] = {
        {101, 2, {2}, {true}, {106, 0, 0, 0}},
        {101, 3, {1, 0}, {false, true}, {107, 105, 0, 0}},
        {101, 4, {3, 2, 0}, {false, false, true}, {108, 106, 105, 0}},
        {100, 4, {1}, {true}, {0, 0, 0, 0}},
        {102, 4, {0}, {true}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<int, 4> ranks{};
        for (size_t k = 0; k < c.arrivals.size(); ++k)
            EXPECT_EQ(rules::RecordColorHome(ranks, c.arrivals[k], c.mode, c.players), c.ends[k])
                << "mode " << c.mode << ", " << c.players << " players, arrival " << k;
        EXPECT_EQ(ranks, c.ranks) << "mode " << c.mode << ", " << c.players << " players";
    }
    // A friends match resumed with a colour already ranked goes on from the next slot.
    std::array<int, 4> resumed{105, 0, 0, 0};
    EXPECT_FALSE(rules::RecordColorHome(resumed, 1, 101, 4));
    EXPECT_TRUE(rules::RecordColorHome(resumed, 3, 101, 4));
    EXPECT_EQ(resumed, (std::array<int, 4>{105, 107, 108, 0}));

    Position pos{};
    pos[2] = {57, 57, 57, 57};
    pos[0] = {57, 57, 57, 56};
    EXPECT_TRUE(rules::ColorHome(pos, 2, 57));
    EXPECT_FALSE(rules::ColorHome(pos, 0, 57));
    EXPECT_FALSE(rules::ColorHome(pos, 2, 72)) << "home is the board's own goal";
}

TEST(TeamCodes, RoundTrip) {
    EXPECT_EQ(rules::TeamCode(0), 105);
    EXPECT_EQ(rules::TeamCode(1), 107);
    EXPECT_EQ(rules::TeamCode(2), 106);
    EXPECT_EQ(rules::TeamCode(3), 108);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rules::ColorOfTeamCode(rules::TeamCode(c)), c);
    EXPECT_EQ(rules::ColorOfTeamCode(0), -1);
}

}  // namespace
