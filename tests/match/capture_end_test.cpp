// Captures, shared cells, items and the end of a match on the real scene.
#include <fstream>
#include <sstream>

#include "engine/services/file_utils.h"
#include "game/ui/ResultPopup.h"
#include "tests/match/match_fixture.h"

namespace {

using Capture = MatchTest;

std::array<int, 16> Ones() {
    std::array<int, 16> a{};
    a.fill(1);
    return a;
}

const stOverlapImg* BoundRecord(const InGame* g, int cell) {
    const stOverlapImg* found = nullptr;
    int n = 0;
    for (const stOverlapImg& r : g->overlapImgs)
        if (r.isUse && r.cellIndex == cell) {
            found = &r;
            ++n;
        }
    return n == 1 ? found : nullptr;
}

// malImg order: red, blue, green, yellow.
constexpr int kRedImg = 0, kBlueImg = 1, kGreenImg = 2;

TEST_F(Capture, AStackOnAPlainCellGoesHome) {
    std::array<int, 16> pos{}, overlap = Ones();
    pos[0] = 10;
    const int blue = SameCell(MAPKIND_BASIC, COLOR_BLUE, COLOR_RED, 13);
    pos[8] = pos[9] = blue;
    overlap[8] = overlap[9] = 2;
    StageSave(pos, overlap, TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    EXPECT_EQ(game->mal[COLOR_BLUE][0].menuItem->pictureFile(), "ingame/object_blue2.webp");
    game->noMoveCount[COLOR_BLUE] = 3;
    Throw(3);
    TapPiece(COLOR_RED, 0);
    Wait(0.8);
    for (int i = 0; i < 2; ++i) {
        const stMal& b = game->mal[COLOR_BLUE][i];
        EXPECT_EQ(b.roadIndex, 0);
        EXPECT_EQ(b.overlap, 0);
        EXPECT_EQ(b.menuItem->pictureFile(), "ingame/object_blue1.webp");
    }
    EXPECT_EQ(game->noMoveCount[COLOR_BLUE], 0);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);  // a capture gives another throw
    EXPECT_EQ(game->sixCount[COLOR_RED], 0);
    Wait(0.5);
    EXPECT_EQ(game->mal[COLOR_BLUE][1].menu->getPosition(), game->mal[COLOR_BLUE][1].yardPos);
    EXPECT_FLOAT_EQ(game->mal[COLOR_BLUE][1].menuItem->getScale(), 1.0f);
    EXPECT_EQ(game->CaptureCount(), 2);
}

TEST_F(Capture, NoneOnASafeCellButASideBySideDisplay) {
    std::array<int, 16> pos{};
    pos[0] = 3;  // a six brings red to its star cell (entry 9)
    const int blue = SameCell(MAPKIND_BASIC, COLOR_BLUE, COLOR_RED, 9);
    pos[8] = blue;
    StageSave(pos, Ones(), TURN_RED_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 2});
    const int cell = game->colorRoad[COLOR_RED][9];
    ASSERT_TRUE(game->roadCells[cell].isSafe);
    Throw(6);
    TapPiece(COLOR_RED, 0);
    Wait(2.0);
    EXPECT_EQ(game->mal[COLOR_BLUE][0].roadIndex, blue);
    EXPECT_EQ(game->CaptureCount(), 0);
    const stOverlapImg* rec = BoundRecord(game, cell);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->kindCount, 2);
    const float x = game->roadCells[cell].x;
    // Red keeps the turn after its six: red is drawn rightmost and on top.
    EXPECT_TRUE(rec->malImg[kRedImg]->isVisible());
    EXPECT_FLOAT_EQ(rec->malImg[kRedImg]->getPositionX(), x + 5);
    EXPECT_EQ(rec->malImg[kRedImg]->getLocalZOrder(), 102);
    EXPECT_FLOAT_EQ(rec->malImg[kBlueImg]->getPositionX(), x - 5);
    EXPECT_FALSE(rec->malImg[kGreenImg]->isVisible());
    // Red's next throw marks its picture in the display.
    Throw(1);
    EXPECT_EQ(Shines(), 1);
    TapPiece(COLOR_RED, 0);
    Wait(0.3);
    // Leaving the cell dismantles its display; with blue alone, none is bound
    // to it again and no picture of any display shows.
    EXPECT_EQ(BoundRecord(game, cell), nullptr);
    for (const stOverlapImg& r : game->overlapImgs)
        for (engine::Sprite* img : r.malImg) EXPECT_FALSE(img->isVisible());
    // Blue's turn: blue is drawn on top where it shares a cell.
}

TEST_F(Capture, ThreeColoursOnASafeCellAndLayering) {
    // Red piece 0, blue piece 0 and green piece 3 on red's start cell.
    std::array<int, 16> pos{}, overlap = Ones();
    pos[0] = 1;
    pos[8] = SameCell(MAPKIND_BASIC, COLOR_BLUE, COLOR_RED, 1);
    pos[7] = SameCell(MAPKIND_BASIC, COLOR_GREEN, COLOR_RED, 1);
    pos[1] = pos[2] = 5;
    overlap[1] = overlap[2] = 2;
    overlap[3] = 0;  // captured before the save
    StageSave(pos, overlap, TURN_GREEN_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 4});
    EXPECT_EQ(game->turnKind, TURN_GREEN_DICE);
    const int cell = game->colorRoad[COLOR_RED][1];
    int bound = 0;
    for (const stOverlapImg& r : game->overlapImgs) bound += r.isUse && r.kindCount >= 2 ? 1 : 0;
    EXPECT_EQ(bound, 1);  // no two-colour display left from the earlier passes
    const stOverlapImg* rec = BoundRecord(game, cell);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->kindCount, 3);
    const float x = game->roadCells[cell].x;
    // Green to play: green rightmost and on top, then red and blue in colour order.
    EXPECT_FLOAT_EQ(rec->malImg[kGreenImg]->getPositionX(), x + 10);
    EXPECT_EQ(rec->malImg[kGreenImg]->getLocalZOrder(), 103);
    EXPECT_FLOAT_EQ(rec->malImg[kRedImg]->getPositionX(), x);
    EXPECT_FLOAT_EQ(rec->malImg[kBlueImg]->getPositionX(), x - 10);
    // The stack and the captured piece.
    EXPECT_EQ(game->mal[COLOR_RED][1].menuItem->pictureFile(), "ingame/object_red2.webp");
    EXPECT_EQ(game->mal[COLOR_RED][1].menu->getPosition(), game->mal[COLOR_RED][2].menu->getPosition());
    EXPECT_EQ(game->mal[COLOR_RED][3].menuItem->pictureFile(), "ingame/object_red1.webp");
    EXPECT_EQ(game->mal[COLOR_RED][3].menu->getPosition(), game->mal[COLOR_RED][3].yardPos);
    // Turn passes to blue: blue goes rightmost.
    Throw(1);
    ASSERT_EQ(game->turnKind, TURN_GREEN_SELECT);
    TapPiece(COLOR_GREEN, 3);
    Wait(0.3);
    rec = BoundRecord(game, cell);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->kindCount, 2);
    EXPECT_EQ(game->turnKind, TURN_BLUE_DICE);
    EXPECT_FLOAT_EQ(rec->malImg[kBlueImg]->getPositionX(), x + 5);
    EXPECT_FLOAT_EQ(rec->malImg[kRedImg]->getPositionX(), x - 5);
    EXPECT_FALSE(rec->malImg[kGreenImg]->isVisible());
}

using Items = MatchTest;

TEST_F(Items, BoughtWithEnoughGold) {
    Start({.mode = GAMEMODE_VSCOM, .players = 2, .gold = 1500});
    Rig({5});
    engine::headless::tap(Centre(game->itemButtons[2]));
    EXPECT_EQ(dh().GetGold(), 500);
    EXPECT_EQ(game->itemUse[COLOR_RED], ITEM_FIVE_SIX);
    std::string saved;
    ASSERT_TRUE(engine::FileUtils::instance().readFile(dh().writablePath + "zirkdata.json", saved));
    EXPECT_NE(saved.find("\"currentgold\" : 500"), std::string::npos);
    Wait(0.4);
    EXPECT_EQ(game->diceButton->pictureFile(), "ingame/dice5.webp");
    EXPECT_EQ(game->itemUse[COLOR_RED], ITEM_NONE);
    EXPECT_EQ(game->noMoveCount[COLOR_RED], 1);  // judged like any 5
    // Only in the person's own throw phase: during the computer's turn nothing is taken.
    ASSERT_EQ(game->turnKind, TURN_BLUE_DICE);
    dh().SetGold(5000);
    engine::headless::tap(Centre(game->itemButtons[0]));
    EXPECT_EQ(dh().GetGold(), 5000);
    EXPECT_EQ(game->itemUse[COLOR_BLUE], ITEM_NONE);
}

TEST_F(Items, NotEnoughGoldOpensTheShop) {
    Start({.mode = GAMEMODE_VSCOM, .players = 2, .gold = 999});
    engine::headless::tap(Centre(game->itemButtons[1]));
    EXPECT_NE(game->getChildByName("shoppopup"), nullptr);
    EXPECT_EQ(dh().GetGold(), 999);
    EXPECT_EQ(game->itemUse[COLOR_RED], ITEM_NONE);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);
    EXPECT_FALSE(game->DiceRolling());
}

using Ending = MatchTest;

TEST_F(Ending, FirstColourHomeEndsAVsComputerMatch) {
    std::array<int, 16> pos{};
    pos[0] = pos[1] = pos[2] = 57;  // red: three home
    pos[8] = pos[9] = pos[10] = 57;
    pos[11] = 56;  // blue: one step left
    pos[12] = 5;   // yellow: one piece out; green all in the yard
    StageSave(pos, Ones(), TURN_BLUE_DICE);
    Start({.mode = GAMEMODE_VSCOM, .players = 4});
    Rig({1});
    Wait(2.0);
    ASSERT_TRUE(game->IsGameOver());
    EXPECT_EQ(game->FinalRanking(), (std::array<int, 4>{COLOR_BLUE, COLOR_RED, COLOR_YELLOW, COLOR_GREEN}));
    EXPECT_FALSE(dh().isInGame);
    EXPECT_EQ(dh().gameStyle.rankNameArray[0], "NAME3");
    EXPECT_EQ(dh().teamRank[0], TEAM_BLUE);
    EXPECT_EQ(dh().teamRank[3], TEAM_GREEN);
    bool hasResult = false;
    for (engine::Node* ch : game->getChildren()) hasResult = hasResult || dynamic_cast<ResultPopup*>(ch) != nullptr;
    EXPECT_TRUE(hasResult);
    // The scene is frozen: no turn opens again.
    const int throws = game->ThrowCount();
    Wait(5.0);
    EXPECT_EQ(game->ThrowCount(), throws);
}

TEST_F(Ending, OfflineMatchRunsUntilAllButOneFinish) {
    std::array<int, 16> pos{};
    pos[0] = pos[1] = pos[2] = 57;
    pos[3] = 56;
    pos[8] = pos[9] = pos[10] = 57;
    pos[11] = 56;
    StageSave(pos, Ones(), TURN_BLUE_DICE);
    Start({.mode = GAMEMODE_OFFLINE, .players = 3});
    Throw(1);
    TapPiece(COLOR_BLUE, 3);
    Wait(0.3);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_EQ(dh().teamRank[0], TEAM_BLUE);
    EXPECT_EQ(game->turnKind, TURN_RED_DICE);  // blue is finished and skipped
    Throw(1);
    TapPiece(COLOR_RED, 3);
    Wait(0.3);
    ASSERT_TRUE(game->IsGameOver());
    EXPECT_EQ(game->FinalRanking(), (std::array<int, 4>{COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_YELLOW}));
}

}  // namespace

namespace {

using Saving = MatchTest;

TEST_F(Saving, EveryTurnStartWritesTheSavedMatch) {
    Start({.mode = GAMEMODE_VSCOM, .players = 2});
    const std::string file = dh().writablePath + "vsComData.json";
    std::string text;
    ASSERT_TRUE(engine::FileUtils::instance().readFile(file, text));  // written when the first turn opens
    Throw(6);
    TapPiece(COLOR_RED, 0);
    Wait(0.6);
    ASSERT_TRUE(engine::FileUtils::instance().readFile(file, text));
    EXPECT_NE(text.find("\"malpos0\" : 1"), std::string::npos);
    EXPECT_NE(text.find("\"currentturn\" : 0"), std::string::npos);
    Throw(3);
    TapPiece(COLOR_RED, 0);
    Wait(1.0);
    ASSERT_TRUE(engine::FileUtils::instance().readFile(file, text));
    EXPECT_NE(text.find("\"malpos0\" : 4"), std::string::npos);
    EXPECT_NE(text.find("\"currentturn\" : 6"), std::string::npos);
}

TEST_F(Saving, BattleMatchesAreNeverSaved) {
    Start({.mode = GAMEMODE_BATTLE, .players = 4});
    Throw(6);
    TapPiece(COLOR_RED, 0);
    Wait(3.0);
    EXPECT_FALSE(engine::FileUtils::instance().isFileExist(dh().writablePath + "vsComData.json"));
    EXPECT_FALSE(engine::FileUtils::instance().isFileExist(dh().writablePath + "offlineData.json"));
}

}  // namespace
