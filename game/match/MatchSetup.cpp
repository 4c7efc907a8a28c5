/*
 * Carries the choices for a match between the program's data, a MatchSetup value and a saved game,
 * and builds setups for play against the computer or among friends. The two builders take a setup
 * by value and overwrite parts of it, so what they do not set keeps the caller's values. The three
 * copying functions handle the same seven fields, and a field added to one has to be added to the
 * others.
 */
#include "game/match/MatchSetup.h"

#include "game/data/hDatahandler.h"

MatchSetup StoredMatchSetup(const hDatahandler& data) {
    MatchSetup s;
    s.gameMode = data.gameStyle.gameMode;
    s.totalPlayer = data.gameStyle.totalPlayer;
    s.isUser = data.gameStyle.isUser;
    s.nameArray = data.gameStyle.nameArray;
    s.aiLevel = data.aiLevel;
    s.mapKind = data.mapKind;
    s.gameCost = data.gameCost;
    return s;
}

void StoreMatchSetup(const MatchSetup& setup, hDatahandler& data) {
    data.gameStyle.gameMode = setup.gameMode;
    data.gameStyle.totalPlayer = setup.totalPlayer;
    data.gameStyle.isUser = setup.isUser;
    data.gameStyle.nameArray = setup.nameArray;
    data.aiLevel = setup.aiLevel;
    data.mapKind = setup.mapKind;
    data.gameCost = setup.gameCost;
}

// A count out of range falls back to 3, not to the nearest limit: 0 and 9 both give 3.
int ShownComputerCount(int vsComNum) {
    return vsComNum >= 1 && vsComNum <= 3 ? vsComNum : 3;
}
int ShownPlayerCount(int offlinePlayerNum) {
    return offlinePlayerNum >= 2 && offlinePlayerNum <= 4 ? offlinePlayerNum : 4;
}
int ShownBoard(int mapNum) {
    return mapNum >= 0 && mapNum <= 2 ? mapNum : 0;
}

MatchSetup VsComSetup(MatchSetup s, int computers, int board, int aiLevel) {
    // Corrected before its first use, so totalPlayer ends up within 2 to 4.
    computers = ShownComputerCount(computers);
    s.gameMode = GAMEMODE_VSCOM;
    s.totalPlayer = computers + 1;
    s.isUser[0] = true;
    for (int i = 1; i <= computers; ++i) s.isUser[i] = false;
    s.aiLevel = aiLevel;
    s.gameCost = 0;
    s.nameArray[0] = "PLAYER1";
    if (s.totalPlayer == 2) {
        s.nameArray[2] = "COMPUTER1";  // the second player of a two-player match sits in slot 2
    } else {
        s.nameArray[1] = "COMPUTER1";
        s.nameArray[2] = "COMPUTER2";
        s.nameArray[3] = "COMPUTER3";
    }
    s.mapKind = ShownBoard(board);
    return s;
}

MatchSetup OfflineSetup(MatchSetup s, int players, int board) {
    s.gameMode = GAMEMODE_OFFLINE;
    s.totalPlayer = ShownPlayerCount(players);
    s.aiLevel = 13;
    s.gameCost = 0;
    s.nameArray[0] = "PLAYER1";
    // With two players, slots 1 and 3 keep the names that were passed in.
    if (s.totalPlayer == 2) {
        s.nameArray[2] = "PLAYER2";
    } else {
        s.nameArray[1] = "PLAYER2";
        s.nameArray[2] = "PLAYER3";
        s.nameArray[3] = "PLAYER4";
    }
    s.mapKind = ShownBoard(board);
    return s;
}

MatchSetup SavedMatchSetup(const stSavedGame& saved) {
    MatchSetup s;
    s.gameMode = saved.gameMode;
    s.totalPlayer = saved.totalPlayer;
    s.isUser = saved.isUser;
    s.nameArray = saved.nameArray;
    s.aiLevel = saved.aiLevel;
    s.mapKind = saved.mapKind;
    s.gameCost = saved.gameCost;
    return s;
}
