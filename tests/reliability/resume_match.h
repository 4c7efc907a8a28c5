// The save-and-resume property's shared half: a match set up from a few
// numbers, played on auto play to its end, and the end written down as one
// line of JSON (pieces, standings, rewards and counters), by the test and by
// the program that resumes the match in a fresh process.
#pragma once

#include <json/json.h>

#include <array>
#include <string>

#include "engine/backends/headless/headless.h"
#include "engine/core/director.h"
#include "engine/core/object.h"
#include "engine/services/file_utils.h"
#include "game/data/hDatahandler.h"
#include "game/match/InGame.h"
#include "game/match/MatchRules.h"

namespace resume {

// Opens the match scene on what the data store holds.
inline InGame* Launch() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = InGame::CreateScene();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    director.applyPendingScene();
    engine::headless::stepFrame();
    return InGame::Running();
}

// Every person's colour on auto play, as a player taps the auto buttons.
inline void AutoPlay(InGame* game) {
    for (engine::Button* b : game->autoButtons) {
        if (!b || !b->isVisible()) continue;
        const engine::Size s = b->getContentSize();
        engine::headless::tap(b->convertToWorldSpace(engine::Vec2(0.5f * s.width, 0.5f * s.height)));
    }
}

// One event of play; false when nothing is left to happen.
inline bool Step() {
    return engine::headless::advanceToNextEvent(120 * engine::kTicksPerSecond) > 0;
}

// A throw not yet rolled with no six, miss or item counter running: the saved
// file then holds everything the rest of the match depends on.
inline bool AtCleanBreak(const InGame* game) {
    if (game->IsGameOver() || rules::PhaseOfTurn(game->turnKind) != 0) return false;
    if (game->DiceRolling()) return false;
    for (int c = 0; c < 4; ++c)
        if (game->sixCount[c] != 0 || game->noMoveCount[c] != 0 || game->itemUse[c] != ITEM_NONE) return false;
    return true;
}

// Plays to the end; the result popup pays and counts in the seconds after.
// Returns false when the match does not end.
inline bool PlayOut(InGame* game) {
    engine::RetainGuard<InGame> keep(game);
    for (int events = 0; !game->IsGameOver() && events < 400000; ++events)
        if (!Step()) return false;
    if (!game->IsGameOver()) return false;
    engine::headless::advanceSeconds(3);
    engine::FileUtils::instance().flushWrites();
    return true;
}

// The end of a match as one line: what must be the same with and without a break.
inline std::string EndOf(const InGame* game) {
    const hDatahandler& dh = *hDatahandler::getInstance();
    Json::Value end(Json::objectValue);
    Json::Value pieces(Json::arrayValue), ranking(Json::arrayValue), codes(Json::arrayValue);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) pieces.append(game->mal[c][i].roadIndex);
    for (int r : game->FinalRanking()) ranking.append(r);
    for (int code : dh.teamRank) codes.append(code);
    end["pieces"] = pieces;
    end["ranking"] = ranking;
    end["teamRank"] = codes;
    end["gold"] = dh.gold;
    end["maxGold"] = dh.maxGold;
    end["vsComPlayCount"] = dh.vsComPlayCount;
    end["vsComWinCount"] = dh.vsComWinCount;
    end["offlinePlayCount"] = dh.offlinePlayCount;
    end["offlineWinCount"] = dh.offlineWinCount;
    end["firstCompletion"] = dh.firstCompletion;
    end["savedMatchLeft"] = engine::FileUtils::instance().isFileExist(
        dh.writablePath + hDatahandler::SavedGameFileName(dh.gameStyle.gameMode));
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, end);
}

}  // namespace resume
