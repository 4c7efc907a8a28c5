// A match position as the saved match holds it, and back: the one mapping
// between the pieces by colour and number and the saved members (piece i of
// colour c is entry c * 4 + i of malPos and malOverlap; the turn is
// currentTurn; the finishing order teamRank), between the position and the
// data store's fields that InGameSave writes and a resumed match is read
// from. The file's text is made and read by savedgame::Text and
// savedgame::Parse from those fields (hDatahandler::SavedGameOfStore).
#pragma once

#include "game/match/MatchRules.h"

class hDatahandler;

// Writes `pos` into the data store's saved-match fields (malPos, malOverlap,
// currentTurn) and its finishing order (teamRank): what InGameSave writes next.
void StagePosition(const rules::MatchPosition& pos, hDatahandler& data);
// The position those fields hold (a saved match read for resuming), its
// counters zero (the throw and miss counters are not saved).
rules::MatchPosition StagedPosition(const hDatahandler& data);
