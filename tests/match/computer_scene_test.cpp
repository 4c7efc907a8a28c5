// The computer player's level as the match scene applies it: the set-up's
// level for the computer colours, always the strongest for red on auto play.
#include "tests/match/match_fixture.h"

namespace {

using ComputerPlayer = MatchTest;

std::array<int, 16> Ones() {
    std::array<int, 16> a{};
    a.fill(1);
    return a;
}

// The mover has pieces on 10 and 20; a 3 lets piece 0 take an opponent, piece 1 just walks.
std::array<int, 16> Dilemma(int mover, int victim) {
    std::array<int, 16> pos{};
    pos[mover * 4 + 0] = 10;
    pos[mover * 4 + 1] = 20;
    pos[victim * 4 + 0] = MatchTest::SameCell(MAPKIND_BASIC, victim, mover, 13);
    return pos;
}

TEST_F(ComputerPlayer, WeakComputerAvoidsTheCaptureStrongTakesIt) {
    for (int level : {11, 13}) {
        StageSave(Dilemma(COLOR_BLUE, COLOR_RED), Ones(), TURN_BLUE_DICE);
        Start({.mode = GAMEMODE_VSCOM, .players = 2, .level = level});
        EXPECT_EQ(game->comLevel, level);
        Rig({3});
        Wait(2.0);
        const bool captured = game->mal[COLOR_RED][0].roadIndex == 0;
        EXPECT_EQ(captured, level == 13) << "level " << level;
        EXPECT_EQ(game->mal[COLOR_BLUE][level == 13 ? 0 : 1].roadIndex, level == 13 ? 13 : 23) << "level " << level;
    }
}

TEST_F(ComputerPlayer, RedOnAutoPlaysAtTheStrongestLevel) {
    StageSave(Dilemma(COLOR_RED, COLOR_BLUE), Ones(), TURN_RED_DICE);
    Start({.mode = GAMEMODE_VSCOM, .players = 2, .level = 11});
    Rig({3});
    engine::headless::tap(Centre(game->autoButtons[COLOR_RED]));
    Wait(1.3);
    EXPECT_EQ(game->mal[COLOR_RED][0].roadIndex, 13);
    EXPECT_EQ(game->mal[COLOR_BLUE][0].roadIndex, 0);
}

}  // namespace
