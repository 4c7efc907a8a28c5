// The match scene's turn cycle and piece movement, driven by taps on the die
// and the pieces with rigged die values.
#include "tests/match/match_fixture.h"

namespace {

using TurnCycle = MatchTest;

TEST_F(TurnCycle, TwoPlayersAreRedAndBlue) {
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(game->mal[COLOR_RED][i].menu->isVisible());
        EXPECT_TRUE(game->mal[COLOR_BLUE][i].menu->isVisible());
        EXPECT_FALSE(game->mal[COLOR_GREEN][i].menu->isVisible());
        EXPECT_FALSE(game->mal[COLOR_YELLOW][i].menu->isVisible());
    }
    EXPECT_EQ(game->turnPanels[COLOR_GREEN]->getColor(), engine::Color3B::black());
    EXPECT_EQ(game->turnPanels[COLOR_YELLOW]->getColor(), engine::Color3B::black());
    EXPECT_NE(game->turnPanels[COLOR_BLUE]->getColor(), engine::Color3B::black());
    Throw(3);
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
    Throw(2);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);

    // Against the computer with two players only blue is program-played.
    Start({.mode = GAMEMODE_VSCOM, .players = 2});
    EXPECT_FALSE(game->isComputer[COLOR_RED]);
    EXPECT_FALSE(game->isComputer[COLOR_GREEN]);
    EXPECT_TRUE(game->isComputer[COLOR_BLUE]);
    Start({.mode = GAMEMODE_VSCOM, .players = 3});
    EXPECT_TRUE(game->isComputer[COLOR_GREEN] && game->isComputer[COLOR_BLUE] && !game->isComputer[COLOR_YELLOW]);
}

TEST_F(TurnCycle, FiveWithEveryPieceInTheYardPasses) {
    Start();
    Throw(5);
    EXPECT_EQ(Shines(), 0);
    EXPECT_EQ(game->noMoveCount[COLOR_RED], 1);
    EXPECT_EQ(game->turnKind, TURN_GREEN_DICE);
    EXPECT_EQ(game->diceButton->pictureFile(), "ingame/dice5.webp");
    EXPECT_TRUE(game->diceMenu->isVisible());
    // The die ignores taps outside a throw phase and during the roll.
    Rig({2});
    TapDie();
    TapDie();
    Wait(0.4);
    EXPECT_EQ(game->ThrowCount(), 2);
    EXPECT_EQ(engine::Random::instance().riggedLeft(), 0u);
}

// The die's jump and the shine markers' hops start over with every turn and
// every throw: the same path, frame by frame, each time.
TEST_F(TurnCycle, TheDieJumpAndTheShineHopsAreTheSameEveryTime) {
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    auto untilTurn = [&](e_TurnKind kind) {
        for (int f = 0; f < 120 && game->turnKind != kind; ++f) engine::headless::stepFrame();
        ASSERT_EQ(game->turnKind, kind);
    };
    auto diePath = [&] {
        std::vector<engine::Vec2> path;
        for (int f = 0; f < 160; ++f) {
            engine::headless::stepFrame();
            path.push_back(game->diceMenu->getPosition());
        }
        return path;
    };
    // Red misses; blue's turn opens and waits for a tap.
    Rig({1});
    TapDie();
    untilTurn(TURN_BLUE_DICE);
    const std::vector<engine::Vec2> first = diePath();
    Throw(1);  // blue misses after 2.7 s: the die was in its pause
    Rig({1});
    TapDie();
    untilTurn(TURN_BLUE_DICE);
    EXPECT_EQ(diePath(), first);
    // Still for 1.5 s, then two hops of 30 in half a second, back in its place.
    float highest = 0;
    for (const engine::Vec2& p : first) highest = std::max(highest, p.y - first[0].y);
    EXPECT_EQ(first[88], first[0]);
    EXPECT_GT(highest, 29.0f);
    EXPECT_LE(highest, 30.0f);
    EXPECT_EQ(first[125], first[0]);

    // The markers of two throws of six hop alike where they stand: twice 20 up
    // and down in 1.5 s, again and again.
    auto shinePaths = [&] {
        std::vector<engine::Node*> shines;
        for (engine::Node* ch : game->boardImage->getChildren())
            if (ch->getName() == "shine") shines.push_back(ch);
        std::vector<std::vector<engine::Vec2>> paths(shines.size());
        for (int f = 0; f < 100; ++f) {
            for (size_t k = 0; k < shines.size(); ++k) paths[k].push_back(shines[k]->getPosition());
            engine::headless::stepFrame();
        }
        return paths;
    };
    Throw(1);
    Throw(6);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    const auto before = shinePaths();
    ASSERT_EQ(before.size(), 4u);
    TapPiece(COLOR_RED, 0);
    Wait(0.6);
    Throw(6);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    const auto after = shinePaths();
    ASSERT_EQ(after.size(), 4u);
    // Throw() left two frames of hopping past the end of the roll: frame 43 of
    // a path ends the first hop, frame 88 the second, frame 20 is the top of the first.
    for (const auto* paths : {&before, &after})
        for (const std::vector<engine::Vec2>& path : *paths) {
            const engine::Vec2 place = path[43];
            EXPECT_EQ(path[88], place);
            EXPECT_NEAR(path[20].y - place.y, 20.0f, 0.05f);
            EXPECT_EQ(path[20].x, place.x);
        }
    for (size_t k = 0; k < 4; ++k)
        for (size_t f = 0; f < before[k].size(); ++f) {
            const engine::Vec2 a = before[k][f] - before[k][43], b = after[k][f] - after[k][43];
            ASSERT_NEAR(a.y, b.y, 1e-3f) << k << " " << f;
            ASSERT_EQ(a.x, b.x) << k << " " << f;
        }
}

TEST_F(TurnCycle, FourMissesForceASix) {
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    for (int k = 1; k <= 4; ++k) {
        Throw(k);  // red misses
        EXPECT_EQ(game->noMoveCount[COLOR_RED], k);
        Throw(k);  // blue misses
    }
    TapDie();  // nothing rigged, nothing drawn
    Wait(0.4);
    EXPECT_EQ(game->diceValue, 6);
    EXPECT_EQ(game->turnKind, TURN_RED_SELECT);
    EXPECT_EQ(game->noMoveCount[COLOR_RED], 0);
    EXPECT_EQ(Shines(), 4);
}

TEST_F(TurnCycle, LeavingTheYardTakesHalfASecondAndThrowsAgain) {
    Start();
    Throw(6);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    EXPECT_EQ(Shines(), 4);
    TapPiece(COLOR_RED, 2);
    EXPECT_EQ(Shines(), 0);
    Wait(0.45);
    EXPECT_EQ(game->turnKind, TURN_RED_MOVE);
    Wait(0.1);
    const stMal& m = game->mal[COLOR_RED][2];
    EXPECT_EQ(m.roadIndex, 1);
    EXPECT_EQ(m.menu->getPosition(), CellPos(COLOR_RED, 1));
    EXPECT_FLOAT_EQ(m.menuItem->getScale(), game->malScale);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);
    EXPECT_EQ(game->sixCount[COLOR_RED], 1);
}

TEST_F(TurnCycle, ThirdSixPassesTheTurn) {
    Start();
    Throw(6);
    TapPiece(COLOR_RED, 0);
    Wait(0.6);
    Throw(6);
    TapPiece(COLOR_RED, 0);
    Wait(1.65);  // six steps on the road: 5 x 0.3 s + 0.2 s
    EXPECT_EQ(game->turnKind, TURN_RED_MOVE);
    Wait(0.1);
    EXPECT_EQ(game->mal[COLOR_RED][0].roadIndex, 7);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);
    EXPECT_EQ(game->sixCount[COLOR_RED], 2);
    Throw(6);
    EXPECT_EQ(game->turnKind, TURN_GREEN_DICE);
    EXPECT_EQ(game->sixCount[COLOR_RED], 0);
    EXPECT_EQ(game->noMoveCount[COLOR_RED], 0);
    EXPECT_EQ(game->mal[COLOR_RED][0].roadIndex, 7);
    EXPECT_EQ(game->diceButton->pictureFile(), "ingame/dice6.webp");
}

TEST_F(TurnCycle, ExactCountIntoTheGoalAndAnotherThrow) {
    std::array<int, 16> pos{};
    pos[0] = 55;
    StageSave(pos, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    Throw(3);  // overshoots: no marker, the turn passes
    EXPECT_EQ(Shines(), 0);
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
    Throw(1);
    Throw(2);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    TapPiece(COLOR_RED, 1);  // a yard piece with a 2: nothing happens
    EXPECT_EQ(game->turnKind, TURN_RED_SELECT);
    TapPiece(COLOR_RED, 0);
    Wait(0.6);
    EXPECT_EQ(game->mal[COLOR_RED][0].roadIndex, 57);
    EXPECT_EQ(game->mal[COLOR_RED][0].menu->getPosition(), CellPos(COLOR_RED, 57));
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);  // the goal gives another throw
}

TEST_F(TurnCycle, PieceThreeStuckOnTheRoadResetsTheMissCount) {
    std::array<int, 16> pos{};
    pos[3] = 55;
    StageSave(pos, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    game->noMoveCount[COLOR_RED] = 3;
    Throw(4);
    EXPECT_EQ(game->noMoveCount[COLOR_RED], 0);
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
}

TEST_F(TurnCycle, ParcheesiTurnOrder) {
    Start({.mode = GAMEMODE_OFFLINE, .players = 4, .board = MAPKIND_PARCHEESI});
    // The plates stand in turn order: green at the right end, yellow second from the left.
    EXPECT_GT(game->turnPanels[COLOR_GREEN]->getPositionX(), game->turnPanels[COLOR_BLUE]->getPositionX());
    EXPECT_LT(game->turnPanels[COLOR_YELLOW]->getPositionX(), game->turnPanels[COLOR_BLUE]->getPositionX());
    const e_TurnKind expected[] = {TURN_YELLOW_DICE, TURN_BLUE_DICE, TURN_GREEN_DICE, TURN_RED_DICE};
    for (e_TurnKind k : expected) {
        Throw(1);
        EXPECT_EQ(game->turnKind, k);
        EXPECT_EQ(game->turnCheck->getPositionX(), game->turnPanels[rules::ColorOfTurn(k)]->getPositionX());
    }
    Start({.mode = GAMEMODE_OFFLINE, .players = 3, .board = MAPKIND_PARCHEESI});
    Throw(1);
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
    Throw(1);
    EXPECT_EQ(game->turnKind, TURN_GREEN_DICE);
}

TEST_F(TurnCycle, StackOfThreeAndUnstacking) {
    std::array<int, 16> pos{}, overlap{};
    overlap.fill(1);
    pos[0] = pos[1] = 10;
    overlap[0] = overlap[1] = 2;
    pos[2] = 7;
    StageSave(pos, overlap, TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    Throw(3);
    EXPECT_EQ(Shines(), 2);  // one marker for the stack, one for the single piece
    TapPiece(COLOR_RED, 2);
    Wait(1.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->mal[COLOR_RED][i].overlap, 3);
        EXPECT_EQ(game->mal[COLOR_RED][i].menuItem->pictureFile(), "ingame/object_red3.webp");
        EXPECT_EQ(game->mal[COLOR_RED][i].menu->getPosition(), CellPos(COLOR_RED, 10));
    }
    Throw(1);  // blue misses
    Throw(1);
    TapPiece(COLOR_RED, 0);  // a tap on the stack takes its top piece only
    ASSERT_NE(game->selectedMal, nullptr);
    const stMal* mover = game->selectedMal;
    for (int i = 0; i < 3; ++i) {
        const stMal& m = game->mal[COLOR_RED][i];
        EXPECT_EQ(m.menuItem->pictureFile(), &m == mover ? "ingame/object_red1.webp" : "ingame/object_red2.webp") << i;
    }
    Wait(0.3);
    for (int i = 0; i < 3; ++i) {
        const stMal& m = game->mal[COLOR_RED][i];
        EXPECT_EQ(m.roadIndex, &m == mover ? 11 : 10) << i;
        EXPECT_EQ(m.overlap, &m == mover ? 1 : 2) << i;
    }
}

// At every turn the pieces are drawn colour by colour, each colour's in
// piece order, the colour to play on top, and only its pieces take touches:
// after a walk (the walker drawn above all while it walks), after a six (the
// same colour again), and when the turn passes over a colour whose pieces are
// all home.
TEST_F(TurnCycle, PiecesAreStackedForTheColourToPlayAtEveryTurn) {
    std::array<int, 16> pos{}, overlap{};
    overlap.fill(1);
    for (int i = 4; i < 8; ++i) pos[i] = 57;  // green: all four home
    StageSave(pos, overlap, TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 4});
    auto drawn = [&] {  // the pieces in drawing order
        std::vector<const engine::Menu*> out;
        for (const engine::Node* n : game->boardImage->sortedChildren())
            for (const auto& colour : game->mal)
                for (const stMal& m : colour)
                    if (n == m.menu) out.push_back(m.menu);
        return out;
    };
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(rules::IsThrowPhase(game->turnKind));
        const int c = rules::ColorOfTurn(game->turnKind);
        std::vector<const engine::Menu*> expected;
        for (int col = 0; col < 4; ++col)
            if (col != c)
                for (const stMal& m : game->mal[col]) expected.push_back(m.menu);
        for (const stMal& m : game->mal[c]) expected.push_back(m.menu);
        EXPECT_EQ(drawn(), expected);
        for (int col = 0; col < 4; ++col)
            for (int i = 0; i < 4; ++i) EXPECT_EQ(game->mal[col][i].menu->isEnabled(), col == c) << col << i;
    };
    check("the first turn");
    Throw(6);
    TapPiece(COLOR_RED, 1);
    Wait(0.2);
    EXPECT_EQ(drawn().back(), game->mal[COLOR_RED][1].menu) << "the walker is drawn above the others";
    Wait(0.4);
    check("red again after its six");
    Throw(3);
    TapPiece(COLOR_RED, 1);
    Wait(1.5);
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
    check("green home: blue after red");
    Throw(2);
    check("yellow after blue");
    Throw(2);
    check("red after yellow");
}

TEST_F(TurnCycle, ComputerThrowsAfterTheOpeningAndPersonsAreNeverPlayedForThem) {
    Start({.mode = GAMEMODE_VSCOM, .players = 2});
    Throw(6);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    Wait(3.0);  // a person's colour with a single kind of move still waits for a tap
    EXPECT_EQ(game->turnKind, TURN_RED_SELECT);
    TapPiece(COLOR_RED, 0);
    Wait(0.6);
    Throw(2);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    TapPiece(COLOR_RED, 0);
    for (int f = 0; f < 120 && game->turnKind != TURN_BLUE_DICE; ++f) engine::headless::stepFrame();
    ASSERT_EQ(game->turnKind, TURN_BLUE_DICE);
    Rig({4});
    Wait(0.75);
    EXPECT_FALSE(game->DiceRolling());
    Wait(0.1);
    EXPECT_TRUE(game->DiceRolling());
    Wait(0.4);
    EXPECT_EQ(game->noMoveCount[COLOR_BLUE], 1);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);
}

TEST_F(TurnCycle, BattleComputersPauseARandomHalfSecondToASecondMore) {
    for (int round = 0; round < 3; ++round) {
        Start({.mode = GAMEMODE_BATTLE, .players = 4});
        Throw(1);
        ASSERT_EQ(game->turnKind, TURN_GREEN_DICE);
        int frames = 0;
        while (!game->DiceRolling() && frames < 300) {
            engine::headless::stepFrame();
            ++frames;
        }
        const double seconds = frames / 60.0;
        EXPECT_GE(seconds, 0.8 + 0.5 - 0.05) << round;
        EXPECT_LE(seconds, 0.8 + 1.0 + 0.05) << round;
    }
}

TEST_F(TurnCycle, AutoPlayInTheThrowAndTheSelectPhase) {
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    ASSERT_NE(game->autoButtons[COLOR_BLUE], nullptr);
    Throw(6);
    ASSERT_EQ(game->turnKind, TURN_RED_SELECT);
    engine::headless::tap(Centre(game->autoButtons[COLOR_RED]));
    EXPECT_TRUE(game->isComputer[COLOR_RED]);
    EXPECT_EQ(game->turnKind, TURN_RED_MOVE);  // picked at once
    EXPECT_TRUE(game->autoButtons[COLOR_RED]->getChildByName("autocircle")->isVisible());
    EXPECT_EQ(game->autoButtons[COLOR_RED]->pictureFile(), "ingame/auto_on.webp");
    Wait(0.6);
    Rig({3});
    Wait(2.0);  // red is program-played now: it throws by itself
    EXPECT_EQ(game->mal[COLOR_RED][0].roadIndex + game->mal[COLOR_RED][1].roadIndex, 4);

    // Blue's die waits; switching blue to auto play throws at once.
    Wait(1.0);
    ASSERT_EQ(game->turnKind, TURN_BLUE_DICE);
    engine::headless::tap(Centre(game->autoButtons[COLOR_BLUE]));
    EXPECT_TRUE(game->DiceRolling());
    // A second press switches it off again while the die rolls; the roll still ends once.
    engine::headless::tap(Centre(game->autoButtons[COLOR_BLUE]));
    engine::headless::tap(Centre(game->autoButtons[COLOR_BLUE]));
    Wait(0.4);
    EXPECT_EQ(game->ThrowCount(), 3);
}

}  // namespace
