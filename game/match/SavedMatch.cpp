/*
 * Copies a match position into the data store's flat per-piece arrays and back; both loops must
 * keep the same index formula.
 */
#include "game/match/SavedMatch.h"

#include "game/data/hDatahandler.h"

void StagePosition(const rules::MatchPosition& pos, hDatahandler& data) {
    data.teamRank = pos.teamRank;
    data.currentTurn = pos.turnKind;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            // Piece 2 of colour 3 goes to entry 3 * 4 + 2 = 14.
            data.malPos[c * 4 + i] = pos.road[c][i];
            data.malOverlap[c * 4 + i] = pos.overlap[c][i];
        }
}

rules::MatchPosition StagedPosition(const hDatahandler& data) {
    rules::MatchPosition pos;
    pos.teamRank = data.teamRank;
    pos.turnKind = data.currentTurn;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            pos.road[c][i] = data.malPos[c * 4 + i];
            pos.overlap[c][i] = data.malOverlap[c * 4 + i];
        }
    return pos;
}
