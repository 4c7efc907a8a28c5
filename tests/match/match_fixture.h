// A match scene on the headless backend, set up as a set-up popup would, and
// driven by taps and time. Every singleton is fresh at the start of a case
// (tests/support/singletons.h); the data store is made in the case's folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <filesystem>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "engine/services/random.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"
#include "tests/support/singletons.h"

struct MatchOptions {
    int mode = GAMEMODE_OFFLINE;
    int players = 4;
    int board = MAPKIND_BASIC;
    int level = 13;
    int tutorial = 50;  // finished unless a test asks for the first match
    int gold = 3700;
};

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The match saves at every turn: keep those files in memory when the machine allows.
        if (access("/dev/shm", W_OK) == 0) {
            char tmpl[] = "/dev/shm/zirk-match-test-XXXXXX";
            if (mkdtemp(tmpl)) {
                ownDir = tmpl;
                engine::FileUtils::instance().setWritablePath(ownDir + "/");
            }
        }
        engine::Random::instance().seed(1);
        hDatahandler::getInstance();  // made in the case's folder before the case draws
    }
    void TearDown() override {
        testsupport::ResetSingletons();  // the match and its saves finished before the folder goes
        if (!ownDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(ownDir, ec);
        }
    }

    hDatahandler& dh() { return *hDatahandler::getInstance(); }

    // Stages a saved match to be resumed by the next Start.
    void StageSave(const std::array<int, 16>& pos, const std::array<int, 16>& overlap, int turn) {
        for (int i = 0; i < 16; ++i) {
            dh().malPos[i] = pos[i];
            dh().malOverlap[i] = overlap[i];
        }
        dh().currentTurn = turn;
        dh().isLoadGame = true;
    }

    InGame* Start(const MatchOptions& s = {}) {
        hDatahandler& d = dh();
        d.gameStyle.gameMode = s.mode;
        d.gameStyle.totalPlayer = s.players;
        for (int c = 0; c < 4; ++c) d.gameStyle.isUser[c] = c == 0 || s.mode == GAMEMODE_OFFLINE;
        d.gameStyle.nameArray = {"PLAYER1", "NAME2", "NAME3", "NAME4"};
        d.mapKind = s.board;
        d.aiLevel = s.level;
        d.isTutorial = s.tutorial;
        d.SetGold(s.gold);
        return Launch();
    }

    // Opens the match scene on what the data store holds (a new match, or a
    // saved one InGameLoad staged).
    InGame* Launch() {
        engine::Director& dir = engine::Director::instance();
        engine::Scene* scene = InGame::CreateScene();
        if (dir.getRunningScene())
            dir.replaceScene(scene);
        else
            dir.runWithScene(scene);
        dir.applyPendingScene();
        engine::headless::stepFrame();
        game = InGame::Running();
        return game;
    }

    static engine::Vec2 Centre(engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(0.5f * s.width, 0.5f * s.height));
    }
    void TapDie() { engine::headless::tap(Centre(game->diceButton)); }
    void TapPiece(int c, int i) { engine::headless::tap(Centre(game->mal[c][i].menuItem)); }
    void Wait(double seconds) { engine::headless::advanceSeconds(seconds); }
    static void Rig(std::initializer_list<int> v) { engine::Random::instance().rig(std::deque<int>(v)); }

    // Tap the die with a rigged value and let the throw animation end.
    void Throw(int value) {
        Rig({value});
        TapDie();
        Wait(0.4);
    }

public:
    // The road index of `color` that stands on the cell of `otherColor`'s road index k.
    static int SameCell(int board, int color, int otherColor, int k) {
        const board::Point sz = board::BoardPictureSize(board);
        const board::BoardTables t = board::BuildBoardTables(board, sz.x, sz.y);
        const int cell = t.colorRoad[otherColor][k];
        for (size_t i = 1; i < t.colorRoad[color].size(); ++i)
            if (t.colorRoad[color][i] == cell) return static_cast<int>(i);
        return -1;
    }

protected:
    engine::Vec2 CellPos(int color, int roadIndex) const {
        const stPosition& p = game->roadCells[game->colorRoad[color][roadIndex]];
        return {p.x, p.y};
    }
    int Shines() const {
        int n = 0;
        for (engine::Node* ch : game->boardImage->getChildren()) n += ch->getName() == "shine" ? 1 : 0;
        return n;
    }

    InGame* game = nullptr;
    std::string ownDir;
};
