// InGame: the match scene's layer. It holds one match: its position (the
// sixteen pieces, whose turn it is, the counters), the die, the items, the
// computer player, the screen and the per-turn save.
//
// The methods are spread over files by subject:
//   InGame.cpp         creation and the start-up routine
//   InGameRoads.cpp    the three road makers (tables in BoardRoads.h)
//   InGameTurn.cpp     turn start, throw, die value, per-frame routine
//   InGameMove.cpp     picking a piece, the walk, the end of a walk, shine markers
//   InGameCapture.cpp  showing captures, shared-cell displays
//   InGameAI.cpp       the computer player and auto play
//   InGameItems.cpp    the three die items
//   InGameEnd.cpp      the end of the match and its ranking
//   InGameScreen.cpp   the screen layout, tutorial pointer, top bar, back key
//   InGameResume.cpp   putting a saved match back on the board
// The rules are pure functions in MatchRules.h over the position
// (rules::MatchPosition, the member `position`): every decision (what a throw
// allows, which piece may move, where it lands, what it captures, who throws
// next, when the match ends, the standings) is a call into them, and this
// layer shows what they decided (pictures, actions, sounds, popups).
//
// Ownership: every node belongs to the scene tree; the fields below are plain
// references that live as long as the layer. The layer lives until another
// scene replaces the match scene. State that outlives it is in hDatahandler.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/nodes/button.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/sprite.h"
#include "game/match/BoardRoads.h"
#include "game/match/MatchRules.h"
#include "game/match/MatchSetup.h"
#include "game/match/MatchTypes.h"

namespace engine {
class Action;
class DelayTime;
class FiniteTimeAction;
class Animation;
class JumpTo;
class Sequence;
}  // namespace engine

class InGame : public engine::Layer {
public:
    // A new scene holding one InGame layer scaled by the data store's screen
    // scale, playing `setup` (written into the store's set-up fields first).
    // Without a set-up it plays what the store's fields hold. A saved match
    // put into the store (isLoadGame) is resumed.
    [[nodiscard]] static engine::Scene* CreateScene(const MatchSetup& setup);
    [[nodiscard]] static engine::Scene* CreateScene();
    [[nodiscard]] static InGame* create();
    // The pictures a match shows, on every board (decoded ahead while a
    // set-up popup stands).
    static std::vector<std::string> Pictures();
    // The texts a match will show that can be told before it starts (rendered
    // ahead while a set-up popup stands): the user's name, the gold, the
    // items' price, and the other players' `names`.
    static std::vector<engine::TextJob> Texts(const std::vector<std::string>& names);
    bool init() override;
    ~InGame() override;
    const char* typeName() const override { return "InGame"; }
    // The InGame layer of the running scene, or null.
    static InGame* Running();

    // --- board roads ---
    void BasicMapRoadMake();
    void ParcheesiMapRoadMake();
    void ShortMapRoadMake();
    void ParcheesRoadMakeSupport(float v);
    void ShortRoadMakeSupport(float v);
    static stPosition FloatToStPostion(float x, float y, bool safe, bool home);
    static float GetDistance(engine::Vec2 a, engine::Vec2 b) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // Less than a pixel apart on both axes: a cheap first test before GetDistance.
    static bool WithinAPixel(engine::Vec2 a, engine::Vec2 b) {
        return std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f;
    }

    // --- turn cycle ---
    void SetTurnImage(e_TurnKind kind, bool save);
    void AutoMoveSchedule();
    void DiceCallback(engine::Object* sender);
    static int DiceResultFunc(e_ItemUse use, int noMove);
    void DiceThrowEnd();
    void update(float dt) override;
    bool updateIsIdle() const override;  // the gold shown is the store's and no pause is asked for

    // --- piece selection and movement ---
    void MalCallback(engine::Object* sender);
    // The piece a button's tag names (colour * 10 + piece) picked, as a tap on it.
    void MalPicked(int tag);
    void MalMove_R();
    void MalMove_G();
    void MalMove_B();
    void MalMove_Y();
    void MalMoveFinish();
    void EraseSelectCircle();

    // --- capture and stacking ---
    bool MalOverlapCheck();
    void GoHome(stMal& mal);
    void CallOverlapAction(stMal& mal, bool arrived);
    void MalOverlapAction(int cell);
    // The pieces of each colour on cells[0] and on cells[1], in one pass (road
    // index 0, the yard, is on no cell; kNoCell matches no piece); any[k]: a
    // piece is on cells[k].
    static constexpr int kNoCell = -1;
    void CountOnCells(const int (&cells)[2], int (&count)[2][4], bool (&any)[2]) const;
    // MalOverlapAction once the pieces on the cell are counted: a record of
    // the pool is bound to the cell only where two colours or more stand.
    void ShowOverlap(int cell, const int (&count)[4]);
    void MalOverlapKind(int k, const std::vector<engine::Sprite*>& imgs, engine::Vec2 pos);

    // --- computer player, auto play, items ---
    void AIMalMove(int color, int value);
    void AutoButtonClick(int slot);
    void ItemBtListener(engine::Object* sender, engine::TouchEventType type);
    void ItemBtImage(bool enable);

    // --- end, screen, resume ---
    void GameEnd();
    void UISet();
    void SetTutorialImage(int kind);
    void MenuUICallback(engine::Object* sender);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void SavedGameSetting();

    // --- helpers of our own ---
    int Goal() const { return board::StepCount(mapKind); }
    int TotalPlayer() const;
    int GameMode() const;
    // The board, the colours in play and the mode, as the rules take them
    // (made once the board is made, as none of them changes during a match).
    const rules::Setting& Rules() const { return rules_; }
    // The road indices the board shows now (a walking piece at its current step).
    rules::Position CurrentPosition() const;
    // The whole position: pieces, stacks, turn, counters and the finishing order so far.
    const rules::MatchPosition& CurrentMatchPosition() const { return position; }
    // Cell index (into roadCells) under a piece; 0 in the yard or when out of range.
    int CellOf(const stMal& m) const {
        if (m.color < 0 || m.color > 3) return 0;
        const std::vector<int>& road = colorRoad[m.color];
        if (m.roadIndex < 0 || m.roadIndex >= static_cast<int>(road.size())) return 0;
        return road[m.roadIndex];
    }
    bool IsGameOver() const { return gameOver; }
    // True from the start of a throw's animation to its end.
    bool DiceRolling() const { return diceAni && diceAni->isVisible(); }
    int ThrowCount() const { return throwCount; }
    int CaptureCount() const { return captureCount; }
    // Throws each colour made, and the pieces each colour sent home.
    const std::array<int, 4>& ThrowsByColor() const { return throwsBy; }
    const std::array<int, 4>& CapturesByColor() const { return capturesBy; }
    // Colour indices in the order GameEnd ranked them (valid once IsGameOver()).
    const std::array<int, 4>& FinalRanking() const { return finalRanking; }
    // "ingame/object_red1.webp" and its colour and number variants (number clamped to 1..4).
    static const std::string& MalPicture(int color, int number);

    // --- match state ---
    // The position: the truth of the match, changed only by the rules. The
    // fields `turnKind` (an e_TurnKind), `sixCount` and `noMoveCount` below
    // are its own.
    rules::MatchPosition position = rules::StartPosition();
    // The pieces as the board shows them: road index and stack count are
    // written from the position by ShowPiece, and a walking piece's road
    // index follows its path step by step until it lands.
    stMal mal[4][4];
    bool isComputer[4] = {false, false, false, false};
    stMal* selectedMal = nullptr;
    int& turnKind = position.turnKind;
    int diceValue = 0;
    std::array<int, 4>& sixCount = position.sixCount;
    std::array<int, 4>& noMoveCount = position.noMoveCount;
    e_ItemUse itemUse[4] = {ITEM_NONE, ITEM_NONE, ITEM_NONE, ITEM_NONE};
    int comLevel = 11;
    // The strength each colour is played at when the program plays it: red 13,
    // the others comLevel (set at start); rules::kRandomLevel picks any legal
    // piece.
    std::array<int, 4> colorLevel{13, 11, 11, 11};
    std::vector<stOverlapImg> overlapImgs;

    // --- board ---
    int mapKind = MAPKIND_BASIC;
    std::vector<stPosition> roadCells;
    std::array<std::vector<int>, 4> colorRoad;

    // --- screen ---
    engine::Sprite* boardImage = nullptr;
    float malScale = 0.8f;
    engine::Sprite* turnPanels[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Sprite* turnCheck = nullptr;
    engine::Sprite* turnUi = nullptr;
    engine::Label* goldLabel = nullptr;
    std::string goldText;
    engine::Button* itemButtons[3] = {nullptr, nullptr, nullptr};
    engine::Button* autoButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::Menu* diceMenu = nullptr;
    engine::MenuItemSprite* diceButton = nullptr;
    engine::Sprite* mainBg = nullptr;

private:
    rules::Setting MakeRules() const;
    rules::Setting rules_;
    void MalMoveStep(int color);
    void AutoButtonReleased(int slot);
    void SetMalPicture(stMal& m, int number);
    // The texture of MalPicture(color, number), looked up in the cache once.
    engine::Texture* MalTexture(int color, int number);
    // Shows piece i of colour c where the position has it: road index, stack
    // count and its picture.
    void ShowPiece(int c, int i) {
        stMal& m = mal[c][i];
        m.roadIndex = position.road[c][i];
        // Only a new count changes its picture.
        if (m.overlap != position.overlap[c][i]) ShowStack(m, position.overlap[c][i]);
    }
    void ShowStack(stMal& m, int count);
    // The sixteen pieces stacked for colour c's turn, and with `enable` only
    // c's taking touches; stackedColor, raisedColor and enabledColor tell
    // what is already in place (-1: not known, nothing).
    void StackPieces(int c, bool enable);
    int stackedColor = -1, raisedColor = -1, enabledColor = -1;
    int litPanel = -1;  // the turn panel SetTurnImage lit last (-1: none yet)
    void AddShine(engine::Vec2 pos);
    void AddShines(int color, int value);
    void ShowFinishedInYard(stMal& m, bool animated);
    void OpenPausePopup();
    // update()'s work when the store's gold differs from the one shown, and on a pause request.
    void ShowGold();
    void PauseOnRequest();
    int ThrowColor() const { return rules::ColorOfTurn(turnKind); }
    e_TurnKind Turn() const { return static_cast<e_TurnKind>(turnKind); }

    // The rolling die ("diceAni"), a child of turnUi from the first throw on,
    // shown only while it rolls (hidden, not taken off, between throws), and
    // its frames: made at the first throw and shown again at every other.
    engine::Retained<engine::Sprite> diceAni;
    engine::Retained<engine::Animation> diceAnimation;
    // Shine markers ("shine"): on the board picture from the throw to the
    // choice of a piece; made as needed and put back on at later throws, each
    // with its hop in place.
    struct ShineMarker {
        engine::Retained<engine::Sprite> sprite;
        engine::Retained<engine::Action> hop;
    };
    std::vector<ShineMarker> shines;
    size_t shinesShown = 0;  // the first ones are on the board
    // Where a throw's markers go, and how many times they were cleared
    // (EraseSelectCircle): a throw puts them on only if nothing cleared them
    // while it was decided.
    std::vector<engine::Vec2> shineMarks;
    std::vector<int> shineCells;  // the shared cells among them
    unsigned shineErasures = 0;
    // The pictures MalOverlapAction shows side by side on the cell it settles.
    std::vector<engine::Sprite*> overlapShown;
    // The die's jump every 4.5 s while a turn waits for its throw (the die's
    // place in turnUi is the same in every turn).
    engine::Retained<engine::Action> diceJump;
    // The throw: the frames, then DiceThrowEnd; and the die's six faces, their
    // pictures looked up once. Made at the first throw, run again at every other.
    engine::Retained<engine::Action> diceThrow;
    engine::Retained<engine::Animation> diceFaces;
    size_t diceFaceShown = 0;  // the face diceButton shows: the first ("ingame/dice1.webp") at the start
    // The sixteen piece pictures (colour by colour, counts 1 to 4), for MalTexture.
    engine::Retained<engine::Animation> malFaces;
    // The turn marker's blinks at a turn's start, then (a colour the program
    // plays) the throw; made at the first turn, run again at every other.
    engine::Retained<engine::Action> turnBlink, turnBlinkThenPlay;
    // A battle turn's marker: the same lead-in, blinks and throw, with a pause
    // of its own each turn between the blinks and the throw; made at the first
    // battle turn, run again at every other with the pause set to the turn's
    // length (one such turn runs at a time).
    engine::Retained<engine::DelayTime> battlePause;
    engine::Retained<engine::Sequence> battleTurn;
    // The hops of a walk, each a jump to the next cell and what follows it: out
    // of the yard and the last hop land; the others (two, taking turns, as each
    // starts the next) go on with the next hop after a pause. Made at the first
    // walk, each run again with the cell it lands on.
    struct WalkHop {
        engine::Retained<engine::JumpTo> jump;
        engine::Retained<engine::Action> run;
    };
    WalkHop yardHop, lastHop, stepHops[2];
    int nextStepHop = 0;
    int walkColor = 0;  // the colour walking, for the hops' next step
    void MakeWalkHops();

    // The walk in progress: the road indices the rules gave, the next one to
    // show; and what the last landing decided, for MalOverlapCheck to show.
    rules::WalkPath walk;
    int walkStep = 0;
    rules::LandOutcome landing;

    bool gameOver = false;
    int shownGold = -1;  // gold amount whose text goldLabel shows
    int throwCount = 0;
    int captureCount = 0;
    std::array<int, 4> throwsBy{};
    std::array<int, 4> capturesBy{};
    std::array<int, 4> finalRanking{0, 1, 2, 3};
};
