#include "game/match/SavedMatch.h"

stSavedGame SavedGameOf(const MatchSetup& setup, const rules::MatchPosition& pos) {
    stSavedGame s;
    s.totalPlayer = setup.totalPlayer;
    s.gameCost = setup.gameCost;
    s.isUser = setup.isUser;
    s.gameMode = setup.gameMode;
    s.mapKind = setup.mapKind;
    s.nameArray = setup.nameArray;
    s.aiLevel = setup.aiLevel;
    s.teamRank = pos.teamRank;
    s.currentTurn = pos.turnKind;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            s.malPos[c * 4 + i] = pos.road[c][i];
            s.malOverlap[c * 4 + i] = pos.overlap[c][i];
        }
    return s;
}

rules::MatchPosition PositionOf(const stSavedGame& saved) {
    rules::MatchPosition p;
    p.teamRank = saved.teamRank;
    p.turnKind = saved.currentTurn;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            p.road[c][i] = saved.malPos[c * 4 + i];
            p.overlap[c][i] = saved.malOverlap[c * 4 + i];
        }
    return p;
}
