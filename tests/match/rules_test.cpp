// Pure match rules: turn order, throw decisions, the die, the computer's
// choice, capture order and the final ranking.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/services/random.h"
#include "game/match/MatchRules.h"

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
