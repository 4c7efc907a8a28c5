// MatchSetup: who plays a match, on which board and for what, as one plain
// value. Each set-up popup's Start builds one from the player's choices, and
// a saved match the player agrees to resume brings its own; the value is
// complete and in range where it is built, and InGame::CreateScene takes it.
// The data store keeps the named set-up fields (gameStyle, mapKind, aiLevel,
// gameCost) that the profile, the saved files and the result popup read;
// StoreMatchSetup is the one place that writes them from a value.
#pragma once

#include <array>
#include <string>

#include "game/data/GameTypes.h"

class hDatahandler;
struct stSavedGame;

struct MatchSetup {
    int gameMode = GAMEMODE_VSCOM;
    int totalPlayer = 4;
    std::array<bool, 4> isUser{};
    std::array<std::string, 4> nameArray{"PLAYER1", "PLAYER2", "PLAYER3", "PLAYER4"};
    int aiLevel = 13;
    int mapKind = 0;
    int gameCost = 0;

    bool operator==(const MatchSetup&) const = default;
};

// What the store's set-up fields hold now (the set-up of the last match).
MatchSetup StoredMatchSetup(const hDatahandler& data);
void StoreMatchSetup(const MatchSetup& setup, hDatahandler& data);

// The stored choices as the set-up popups show them: a value outside the
// offered ones shows (and starts) three computers, four players, the basic board.
int ShownComputerCount(int vsComNum);
int ShownPlayerCount(int offlinePlayerNum);
int ShownBoard(int mapNum);

// The set-ups the popups start. Each begins from `before` (the store's set-up)
// and changes what its mode decides; the rest stays as it was.
MatchSetup VsComSetup(MatchSetup before, int computers, int board, int aiLevel);
MatchSetup OfflineSetup(MatchSetup before, int players, int board);
// The opponents' names come from `name`, called for green, blue and yellow in turn.
template <class NameFn>
MatchSetup BattleSetup(MatchSetup before, int stake, int aiLevel, NameFn&& name) {
    before.gameMode = GAMEMODE_BATTLE;
    before.gameCost = stake;
    before.totalPlayer = 4;
    before.aiLevel = aiLevel;
    before.isUser[0] = true;
    before.nameArray[0] = "PLAYER1";
    for (int slot = 1; slot <= 3; ++slot) {
        before.isUser[slot] = false;
        before.nameArray[slot] = name();
    }
    before.mapKind = 0;  // battles are always played on the basic board
    return before;
}
// The set-up a saved match was played with.
MatchSetup SavedMatchSetup(const stSavedGame& saved);
