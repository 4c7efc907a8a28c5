// The saved-match file ("vsComData.json", "offlineData.json") and the record
// it holds, `stSavedGame`: the one serializer of a saved match, both ways.
// Pure functions of their arguments: the text is built on the writing thread
// from a copy of the values, and a read checks a parsed file into a record
// without touching the store.
#pragma once

#include <string>
#include <vector>

#include "game/data/GameTypes.h"

namespace Json {
class Value;
}

namespace savedgame {

// The file's text, the bytes Json::StyledWriter would write for its 50 members.
std::string Text(const stSavedGame& saved);

// The record a parsed file of `mode` holds, or false when it holds anything
// this program could not have written (a member of another type, a board,
// player count, mode, turn, fee, road index or stack count out of range, or a
// match already over). Missing members take their defaults.
bool Parse(const Json::Value& root, int mode, stSavedGame& out);

// The 50 member names, for the check that a file holds nothing else.
const std::vector<std::string>& Keys();

}  // namespace savedgame
