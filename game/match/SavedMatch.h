// A match position and its set-up as the saved-match record holds them, and
// back: the one mapping between the pieces by colour and number and the
// file's members (piece i of colour c is entry c * 4 + i). The record's text
// is made and read by savedgame::Text and savedgame::Parse.
#pragma once

#include "game/data/GameTypes.h"
#include "game/match/MatchRules.h"
#include "game/match/MatchSetup.h"

// The record of `pos` played with `setup` (the throw and miss counters are not saved).
stSavedGame SavedGameOf(const MatchSetup& setup, const rules::MatchPosition& pos);
// The position a record holds, its counters zero.
rules::MatchPosition PositionOf(const stSavedGame& saved);
