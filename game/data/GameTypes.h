// Match set-up vocabulary shared by the data store, the menus and the match:
// the game modes and the set-up record `stGameStyle`.
#pragma once

#include <array>
#include <string>

// Game modes (`stGameStyle::gameMode`).
enum e_GameMode {
    GAMEMODE_VSCOM = 100,    // against one to three computer players; saved as "vsComData.json"
    GAMEMODE_OFFLINE = 101,  // two to four people on one device; saved as "offlineData.json"
    GAMEMODE_BATTLE = 102,   // against three computers for an entry fee; never saved
};

// The set-up of the current or next match, held by the data store as
// `gameStyle`. Per-colour arrays are indexed red 0, green 1, blue 2, yellow 3.
struct stGameStyle {
    int totalPlayer = 4;                       // colours in play: 2 (red, blue), 3 (red, green, blue) or 4
    std::array<bool, 4> isUser{};              // a person plays this colour
    int gameMode = GAMEMODE_VSCOM;             // an e_GameMode
    std::array<std::string, 4> rankNameArray;  // display names in finishing order (written at match end)
    std::array<std::string, 4> nameArray{"PLAYER1", "PLAYER2", "PLAYER3", "PLAYER4"};  // names by colour
};

// An unfinished match as its saved file holds it ("vsComData.json",
// "offlineData.json"): the set-up, the finishing order so far, the turn phase
// and each piece's road index and stack count (index colour * 4 + piece).
struct stSavedGame {
    int totalPlayer = 4;
    int gameCost = 0;
    std::array<bool, 4> isUser{};
    int gameMode = GAMEMODE_VSCOM;
    int mapKind = 0;
    std::array<std::string, 4> nameArray;
    std::array<int, 4> teamRank{};
    int aiLevel = 13;
    int currentTurn = 0;
    std::array<int, 16> malPos{};
    std::array<int, 16> malOverlap{};
};
