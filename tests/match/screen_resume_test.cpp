// The match screen (gold label, tutorial pointer, back key, pause) and
// resuming a saved match.
#include "engine/nodes/label.h"
#include "tests/match/match_fixture.h"

namespace {

// Overlap counts for a save in which each of the 16 pieces stands alone. Tests raise the entries
// of pieces that share a cell, so a pair needs 2 in both its entries.
std::array<int, 16> Ones() {
    std::array<int, 16> a{};
    a.fill(1);
    return a;
}

// Searches depth first, testing a node before its children, and returns the first match or
// nullptr. The touch target test skips plain images that show the same file, so the result can be
// tapped.
engine::Node* FindPicture(engine::Node* n, const std::string& file) {
    if (n->pictureFile() == file && n->isTouchTarget()) return n;
    for (engine::Node* ch : n->getChildren())
        if (engine::Node* f = FindPicture(ch, file)) return f;
    return nullptr;
}

using Screen = MatchTest;

// The font size depends on the amount: 99,999 still fits at 28, while 100,000 needs 25. A change
// through SetGold reaches the label on the next frame, hence the stepFrame before each check.
TEST_F(Screen, GoldLabelSizes) {
    Start({.gold = 99999});
    EXPECT_EQ(game->goldLabel->getString(), "99,999");
    EXPECT_FLOAT_EQ(game->goldLabel->getFontSize(), 28);
    dh().SetGold(100000);
    engine::headless::stepFrame();
    EXPECT_EQ(game->goldLabel->getString(), "100,000");
    EXPECT_FLOAT_EQ(game->goldLabel->getFontSize(), 25);
    dh().SetGold(50);
    engine::headless::stepFrame();
    EXPECT_EQ(game->goldLabel->getString(), "50");
    EXPECT_FLOAT_EQ(game->goldLabel->getFontSize(), 25);  // never set back while the screen lives
    // A new screen picks the size while it is being built, so a large starting amount is small at
    // once, without a later change of gold.
    Start({.gold = 100000});
    EXPECT_FLOAT_EQ(game->goldLabel->getFontSize(), 25);
}

// Follows isTutorial through 0, 1, 3, 4 and 10. Each tap removes the pointer, and the next one
// appears only after the die or the piece has finished, so the waits between the taps matter.
TEST_F(Screen, TutorialStepsOfAFirstMatch) {
    Start({.mode = GAMEMODE_VSCOM, .players = 2, .tutorial = 0});
    engine::Node* finger = game->getChildByName("finger");
    ASSERT_NE(finger, nullptr);
    const engine::Size vs = engine::Director::instance().getVisibleSize();
    EXPECT_FLOAT_EQ(finger->getPositionX(), 0.57f * vs.width);
    TapDie();  // step 0 -> 1; the first value is a six (nothing rigged)
    EXPECT_EQ(game->getChildByName("finger"), nullptr);
    EXPECT_EQ(dh().isTutorial, 1);
    Wait(0.4);
    EXPECT_EQ(game->diceValue, 6);
    EXPECT_EQ(dh().isTutorial, 3);
    // The tap removed the earlier pointer node, so it has to be looked up again; the old address
    // must not be used.
    finger = game->getChildByName("finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_FLOAT_EQ(finger->getPositionX(), 0.31f * vs.width);
    TapPiece(COLOR_RED, 0);
    EXPECT_EQ(dh().isTutorial, 4);
    EXPECT_EQ(game->getChildByName("finger"), nullptr);
    Wait(0.6);  // red throws again after its six: the pointer goes to the third item, now free
    finger = game->getChildByName("finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_FLOAT_EQ(finger->getPositionX(), 0.84f * vs.width);
    // This label stays in place across the tap and only its text changes, from FREE back to the
    // price. The gold is read before the tap to show that the free throw costs nothing.
    auto* price = dynamic_cast<engine::Label*>(game->itemButtons[2]->getChildByName("price"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "FREE");
    const int gold = dh().GetGold();
    Rig({5});
    engine::headless::tap(Centre(game->itemButtons[2]));
    EXPECT_EQ(game->getChildByName("finger"), nullptr);
    EXPECT_EQ(dh().isTutorial, 10);
    EXPECT_EQ(price->getString(), "1000");
    EXPECT_EQ(dh().GetGold(), gold);
    Wait(0.4);
    EXPECT_EQ(game->diceValue, 5);
}

// Each start breaks one condition only: the first has the right mode but a tutorial value of 8,
// the second has value 0 but the wrong mode.
TEST_F(Screen, NoTutorialOnceDoneOrOutsideVsComputer) {
    Start({.mode = GAMEMODE_VSCOM, .players = 2, .tutorial = 8});
    EXPECT_EQ(game->getChildByName("finger"), nullptr);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2, .tutorial = 0});
    EXPECT_EQ(game->getChildByName("finger"), nullptr);
}

TEST_F(Screen, BackKeyAndPause) {
    Start();
    engine::Director& dir = engine::Director::instance();
    // With slot 7 false, a back press is used up by setting the slot true again. Only the
    // following press opens the pause popup, which also clears slot 0.
    dh().backKeyEnable[7] = false;  // a popup above just took this press
    engine::headless::backKey();
    EXPECT_EQ(game->getChildByName("pausepopup"), nullptr);
    EXPECT_TRUE(dh().backKeyEnable[7]);
    engine::headless::backKey();
    EXPECT_NE(game->getChildByName("pausepopup"), nullptr);
    EXPECT_TRUE(dir.isPaused());
    EXPECT_FALSE(dh().backKeyEnable[0]);
    // Removing the popup by hand does not go through its own buttons, so the director is resumed
    // here too. Still paused, the button tap below would resume the engine instead of opening the
    // popup.
    game->getChildByName("pausepopup")->removeFromParent();
    dir.resume();

    // The pause button opens the popup; pressed while the engine is paused it only resumes.
    engine::Node* pauseButton = FindPicture(game, "ingame/button_pause.webp");
    ASSERT_NE(pauseButton, nullptr);
    engine::headless::tap(Centre(pauseButton));
    ASSERT_NE(game->getChildByName("pausepopup"), nullptr);
    EXPECT_TRUE(dir.isPaused());
    game->getChildByName("pausepopup")->removeFromParent();
    // The director is deliberately left paused after the popup is removed, and the callback is
    // called directly to reach its resume branch.
    game->MenuUICallback(pauseButton);
    EXPECT_FALSE(dir.isPaused());
    EXPECT_EQ(game->getChildByName("pausepopup"), nullptr);

    // A pause request while the shop is open is only cleared.
    dh().isPauseRequest = true;
    // An empty layer under the shop's name is enough to block the pause. The request is dropped,
    // not kept for later, so it has to be set again once the layer is gone.
    engine::Layer* shop = engine::Layer::create();
    game->addChild(shop, 100, "shoppopup");
    engine::headless::stepFrame();
    EXPECT_FALSE(dh().isPauseRequest);
    EXPECT_EQ(game->getChildByName("pausepopup"), nullptr);
    shop->removeFromParent();
    dh().isPauseRequest = true;
    engine::headless::stepFrame();
    EXPECT_NE(game->getChildByName("pausepopup"), nullptr);
    EXPECT_TRUE(dir.isPaused());
}

using Resume = MatchTest;

TEST_F(Resume, PiecesStacksAndTurnComeBack) {
    // The saved arrays are flat, four entries per colour: index = colour * 4 + piece. So 0 to 2
    // are red's first three pieces, and 13 = 3 * 4 + 1 is yellow piece 1.
    std::array<int, 16> pos{}, overlap = Ones();
    pos[0] = pos[1] = 20;
    overlap[0] = overlap[1] = 2;
    pos[2] = 57;
    pos[13] = 4;
    StageSave(pos, overlap, TURN_YELLOW_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 4});
    EXPECT_FALSE(dh().isLoadGame);
    EXPECT_EQ(game->turnKind, TURN_YELLOW_DICE);
    EXPECT_EQ(game->mal[COLOR_RED][0].menu->getPosition(), CellPos(COLOR_RED, 20));
    EXPECT_EQ(game->mal[COLOR_RED][1].menu->getPosition(), CellPos(COLOR_RED, 20));
    // The picture number follows the stack size, so a piece saved with overlap 2 shows the picture
    // for two.
    EXPECT_EQ(game->mal[COLOR_RED][1].menuItem->pictureFile(), "ingame/object_red2.webp");
    EXPECT_EQ(game->mal[COLOR_RED][2].menu->getPosition(), CellPos(COLOR_RED, 57));  // on its goal
    // A piece on the goal keeps the board's piece scale, while one in its yard is drawn at full
    // size.
    EXPECT_FLOAT_EQ(game->mal[COLOR_RED][2].menuItem->getScale(), game->malScale);
    EXPECT_FLOAT_EQ(game->mal[COLOR_RED][3].menuItem->getScale(), 1.0f);
    EXPECT_EQ(game->mal[COLOR_YELLOW][1].roadIndex, 4);
    // The resumed position is saved again at once.
    EXPECT_EQ(dh().malPos[0], 20);
    EXPECT_EQ(dh().currentTurn, TURN_YELLOW_DICE);
}

TEST_F(Resume, DamagedValuesAreClamped) {
    std::array<int, 16> pos{}, overlap = Ones();
    // Road indexes are limited to 0 up to the goal: 999 becomes 57 and -3 becomes 0. The turn
    // value 42 ends as red's throw.
    pos[0] = 999;
    pos[1] = -3;
    overlap[0] = 9;
    StageSave(pos, overlap, 42);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    EXPECT_EQ(game->mal[COLOR_RED][0].roadIndex, 57);
    EXPECT_EQ(game->mal[COLOR_RED][1].roadIndex, 0);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);
    // A saved turn of an absent colour, or in the middle of a move, opens a throw of a colour in play.
    StageSave(pos, overlap, TURN_GREEN_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);
    StageSave(pos, overlap, TURN_BLUE_MOVE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
}

TEST_F(Resume, UnknownBoardFallsBackToTheBasicBoard) {
    Start({.board = 7});
    EXPECT_EQ(game->mapKind, MAPKIND_BASIC);
    EXPECT_EQ(game->roadCells.size(), 226u);
    // A six with all pieces in the yard must lead to red's selection, which shows that the
    // fallback board can be played and not just loaded.
    Throw(6);
    EXPECT_EQ(game->turnKind, TURN_RED_SELECT);
}

TEST_F(Resume, ShortBoardShowsFinishedPiecesGreyInTheirYards) {
    std::array<int, 16> pos{};
    // The goal of the short board is 45, so piece 0 is already finished and piece 1, at 43, needs
    // exactly the 2 thrown below.
    pos[0] = 45;
    pos[1] = 43;
    StageSave(pos, Ones(), TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2, .board = MAPKIND_SHORT});
    // Finds the grey copy by its piece picture, exact position, a tint other than white and a
    // first child showing the goal picture. The ordinary piece is not matched.
    auto greyAt = [&](engine::Vec2 p) {
        for (engine::Node* ch : game->boardImage->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(ch);
            if (s && s->getFile() == "ingame/object_red1.webp" && s->getPosition() == p &&
                s->getColor() != engine::Color3B::white() && !s->getChildren().empty() &&
                s->getChildren()[0]->pictureFile() == "ingame/goal.webp")
                return s;
        }
        // The cast gives both returns the same type; a bare nullptr would break the deduction of
        // the lambda's return type.
        return static_cast<engine::Sprite*>(nullptr);
    };
    EXPECT_FALSE(game->mal[COLOR_RED][0].menu->isVisible());
    EXPECT_NE(greyAt(game->mal[COLOR_RED][0].yardPos), nullptr);
    // Finishing during play: the piece fades from the centre and appears grey in its yard.
    Throw(2);
    TapPiece(COLOR_RED, 1);
    Wait(0.5);
    ASSERT_EQ(game->mal[COLOR_RED][1].roadIndex, 45);
    // The grey copy exists as soon as the piece lands, but with opacity 0. The further 1.1 seconds
    // let it fade in, while the real piece stays on the goal cell, hidden.
    engine::Sprite* grey = greyAt(game->mal[COLOR_RED][1].yardPos);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->getOpacity(), 0);
    Wait(1.1);
    EXPECT_EQ(grey->getOpacity(), 255);
    EXPECT_FALSE(game->mal[COLOR_RED][1].menu->isVisible());
    EXPECT_EQ(game->mal[COLOR_RED][1].menu->getPosition(), CellPos(COLOR_RED, 45));
}

}  // namespace

namespace {

using Roads = MatchTest;

// Builds the expected tables separately from the loaded picture's size and compares them with the
// screen's cell by cell. A picture of another size would shift the coordinates, so its size is
// checked first.
TEST_F(Roads, SceneBuildsTheTablesFromTheBoardPicture) {
    for (int board : {MAPKIND_BASIC, MAPKIND_PARCHEESI, MAPKIND_SHORT}) {
        Start({.board = board});
        const engine::Size s = game->boardImage->getContentSize();
        const board::Point expected = board::BoardPictureSize(board);
        EXPECT_EQ(s.width, expected.x) << board;
        EXPECT_EQ(s.height, expected.y) << board;
        const board::BoardTables t = board::BuildBoardTables(board, s.width, s.height);
        // This has to stop the test on a mismatch, because the loop below indexes the screen's
        // cells with the expected count.
        ASSERT_EQ(game->roadCells.size(), t.roadCells.size()) << board;
        for (size_t i = 0; i < t.roadCells.size(); ++i) {
            EXPECT_EQ(game->roadCells[i].x, t.roadCells[i].x) << board << ":" << i;
            EXPECT_EQ(game->roadCells[i].y, t.roadCells[i].y) << board << ":" << i;
            EXPECT_EQ(game->roadCells[i].isSafe, t.roadCells[i].isSafe) << board << ":" << i;
            EXPECT_EQ(game->roadCells[i].isHomeColumn, t.roadCells[i].isHomeColumn) << board << ":" << i;
        }
        EXPECT_EQ(game->colorRoad, t.colorRoad) << board;
        EXPECT_FLOAT_EQ(game->malScale, board == MAPKIND_PARCHEESI ? 0.6f : board == MAPKIND_SHORT ? 1.0f : 0.8f);
        // Running a builder again gives the same tables.
        game->ParcheesiMapRoadMake();
        game->ShortMapRoadMake();
        game->BasicMapRoadMake();
        EXPECT_EQ(game->roadCells.size(), 226u);
        EXPECT_EQ(game->colorRoad[0].size(), 58u);
    }
}

}  // namespace
