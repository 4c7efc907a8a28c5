// Whole matches played by the program through the real scene, on every board
// and player count: each ends, and the standings agree with the board.
#include <functional>

#include "game/ui/ResultPopup.h"
#include "game/ui/ReviewPopup.h"
#include "tests/match/match_fixture.h"

namespace {

struct FullCase {
    int mode;
    int board;
    int players;
};

class FullMatch : public MatchTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullMatch, EndsWithStandingsThatMatchTheBoard) {
    const FullCase fc = GetParam();
    engine::Random::instance().seed(1000 + fc.board * 10 + fc.players);
    Start({.mode = fc.mode, .players = fc.players, .board = fc.board, .level = 12});
    for (int c = 0; c < 4; ++c)
        if (rules::IsColorInPlay(fc.players, c) && !game->isComputer[c] && game->autoButtons[c])
            engine::headless::tap(Centre(game->autoButtons[c]));
    for (int c = 0; c < 4; ++c) EXPECT_EQ(game->isComputer[c], rules::IsColorInPlay(fc.players, c)) << c;
    while (!game->IsGameOver() && game->ThrowCount() <= 10000)
        ASSERT_GT(engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond), 0) << "nothing pending";
    ASSERT_TRUE(game->IsGameOver());
    const int G = game->Goal();
    const std::array<int, 4> rank = game->FinalRanking();
    auto finished = [&](int c) {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += game->mal[c][i].roadIndex == G ? 1 : 0;
        return n;
    };
    EXPECT_EQ(finished(rank[0]), 4);
    for (int m = 0; m < 4; ++m) EXPECT_EQ(dh().teamRank[m], rules::TeamCode(rank[m])) << m;
    if (fc.mode == GAMEMODE_OFFLINE) {
        // Everyone but the last colour in play has finished.
        for (int m = 0; m + 1 < fc.players; ++m) EXPECT_EQ(finished(rank[m]), 4) << m;
        EXPECT_LT(finished(rank[fc.players - 1]), 4);
    } else {
        for (int m = 1; m < 4; ++m) EXPECT_LT(finished(rank[m]), 4) << m;
    }
    // Absent colours rank last and never left the yard.
    for (int m = fc.players; m < 4; ++m) {
        EXPECT_FALSE(rules::IsColorInPlay(fc.players, rank[m]));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(game->mal[rank[m]][i].roadIndex, 0);
    }
    // The scene under the popups stands still once the last walk has settled: no auto circle
    // turns, no die jumps (what still moves draws a frame in the window every 1/60 s).
    engine::headless::advanceSeconds(2);
    std::function<int(engine::Node*)> running = [&](engine::Node* n) {
        if (dynamic_cast<ResultPopup*>(n) || dynamic_cast<ReviewPopup*>(n)) return 0;
        int k = static_cast<int>(n->getNumberOfRunningActions());
        for (engine::Node* child : n->getChildren()) k += running(child);
        return k;
    };
    EXPECT_EQ(running(game), 0);
    // Every piece stands where its road index says.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            const stMal& p = game->mal[c][i];
            if (p.roadIndex == 0)
                EXPECT_EQ(p.menu->getPosition(), p.yardPos);
            else
                EXPECT_EQ(p.menu->getPosition(), CellPos(c, p.roadIndex));
        }
}

std::vector<FullCase> AllCases() {
    std::vector<FullCase> v;
    for (int mode : {GAMEMODE_VSCOM, GAMEMODE_OFFLINE})
        for (int board = 0; board < 3; ++board)
            for (int players = 2; players <= 4; ++players) v.push_back({mode, board, players});
    v.push_back({GAMEMODE_BATTLE, MAPKIND_BASIC, 4});
    return v;
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, FullMatch, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    const FullCase& c = info.param;
    const char* mode = c.mode == GAMEMODE_VSCOM ? "VsCom" : c.mode == GAMEMODE_OFFLINE ? "Offline" : "Battle";
    const char* board = c.board == 0 ? "Basic" : c.board == 1 ? "Parcheesi" : "Short";
    return std::string(mode) + board + std::to_string(c.players);
});

}  // namespace
