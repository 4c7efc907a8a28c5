// Match set-up vocabulary shared by the data store, the menus and the match:
// the game modes, the boards and their lengths, the colours in play, the
// battle stakes and the set-up record `stGameStyle`. (The boards' geometry is in game/match/BoardRoads.h.)
#pragma once

#include <array>
#include <string>

// Game modes (`stGameStyle::gameMode`).
enum e_GameMode {
    GAMEMODE_VSCOM = 100,    // against one to three computer players; saved as "vsComData.json"
    GAMEMODE_OFFLINE = 101,  // two to four people on one device; saved as "offlineData.json"
    GAMEMODE_BATTLE = 102,   // against three computers for an entry fee; never saved
};

// The three boards (`mapKind`, saved as "mapkind").
enum e_MapKind {
    MAPKIND_BASIC = 0,
    MAPKIND_PARCHEESI = 1,
    MAPKIND_SHORT = 2,
};

namespace board {

inline bool IsValidMapKind(int mapKind) {
    return mapKind >= 0 && mapKind <= 2;
}

// Steps from the yard to the goal (= the goal's index on every road): 57, 72, 45.
inline int StepCount(int mapKind) {
    switch (mapKind) {
        case MAPKIND_BASIC:
            return 57;
        case MAPKIND_PARCHEESI:
            return 72;
        case MAPKIND_SHORT:
            return 45;
        default:
            return 0;
    }
}

}  // namespace board

namespace rules {

// Colours in play: 2 players red and blue, 3 red, green and blue, 4 all.
inline bool IsColorInPlay(int totalPlayer, int color) {
    switch (color) {
        case 0:
        case 2:
            return true;
        case 1:
            return totalPlayer > 2;
        case 3:
            return totalPlayer > 3;
        default:
            return false;
    }
}

// The entry fees of a battle; matches against the computer and among friends cost nothing.
inline constexpr int kBattleStakes[4] = {1000, 2000, 5000, 15000};
// Whether a set-up popup can have set this fee (0 or a battle stake).
inline bool IsSetUpFee(int fee) {
    if (fee == 0) return true;
    for (int stake : kBattleStakes)
        if (fee == stake) return true;
    return false;
}

}  // namespace rules

// Codes written into the data store's ranking slots `teamRank` (note: blue before green).
enum e_TeamCode {
    TEAM_RED = 105,
    TEAM_BLUE = 106,
    TEAM_GREEN = 107,
    TEAM_YELLOW = 108,
};

// Back-key levels: the slot of the data store's `backKeyEnable` flags each
// screen owns (2, 14 and 15 belong to no screen).
enum e_BackKeyLevel {
    BACKKEY_MAINMENU = 0,
    BACKKEY_APP_EXIT = 1,
    BACKKEY_OPTION = 3,
    BACKKEY_SIGN_IN_SLIDE = 4,
    BACKKEY_SETUP = 5,
    BACKKEY_SAVED_GAME = 6,
    BACKKEY_MATCH = 7,
    BACKKEY_PAUSE = 8,
    BACKKEY_MATCH_EXIT = 9,
    BACKKEY_RETRY = 10,
    BACKKEY_RESULT = 11,
    BACKKEY_REVIEW = 12,
    BACKKEY_SHOP = 13,
    BACKKEY_GDPR = 16,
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
