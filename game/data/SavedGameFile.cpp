#include "game/data/SavedGameFile.h"

#include <json/json.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/StyledObject.h"

namespace {

std::string Numbered(const char* stem, int i) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", stem, i);
    return key;
}

// Reads members with defaults and remembers whether any present member had
// the wrong type.
struct Reader {
    const Json::Value& root;
    bool typeError = false;

    const Json::Value* Find(const std::string& key) {
        const Json::Value* v = root.find(key.data(), key.data() + key.size());
        return v;
    }
    int Int(const std::string& key, int fallback) {
        const Json::Value* v = Find(key);
        if (!v) return fallback;
        if (!v->isInt()) {
            typeError = true;
            return fallback;
        }
        return v->asInt();
    }
    bool Bool(const std::string& key, bool fallback) {
        const Json::Value* v = Find(key);
        if (!v) return fallback;
        if (!v->isBool()) {
            typeError = true;
            return fallback;
        }
        return v->asBool();
    }
    std::string String(const std::string& key, const std::string& fallback) {
        const Json::Value* v = Find(key);
        if (!v) return fallback;
        if (!v->isString()) {
            typeError = true;
            return fallback;
        }
        return v->asString();
    }
};

// The 50 members of a saved match.
const std::vector<std::string>& SavedMatchKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"totalplayer", "gamecost", "gamemode", "mapkind", "ailevel", "currentturn"};
        for (const char* stem : {"isuser", "namearray", "teamrank"})
            for (int i = 0; i < 4; ++i) k.push_back(Numbered(stem, i));
        for (const char* stem : {"malpos", "maloverlap"})
            for (int i = 0; i < 16; ++i) k.push_back(Numbered(stem, i));
        return k;
    }();
    return keys;
}

constexpr int kMalCount = 16;

// The file's text, the bytes Json::StyledWriter would write, built straight
// from the values (with the numbered keys made once). A pure function: it runs
// on the writing thread, and only for the state that is written.
std::string SavedMatchText(const stSavedGame& v) {
    struct Keys {
        std::array<std::string, 4> isUser, nameArray, teamRank;
        std::array<std::string, kMalCount> malPos, malOverlap;
        Keys() {
            for (int i = 0; i < 4; ++i) {
                isUser[i] = Numbered("isuser", i);
                nameArray[i] = Numbered("namearray", i);
                teamRank[i] = Numbered("teamrank", i);
            }
            for (int i = 0; i < kMalCount; ++i) {
                malPos[i] = Numbered("malpos", i);
                malOverlap[i] = Numbered("maloverlap", i);
            }
        }
    };
    static const Keys keys;
    datafiles::StyledObject root;
    root.Add("totalplayer", v.totalPlayer);
    root.Add("gamecost", v.gameCost);
    for (int i = 0; i < 4; ++i) root.Add(keys.isUser[i], v.isUser[i]);
    root.Add("gamemode", v.gameMode);
    root.Add("mapkind", v.mapKind);
    for (int i = 0; i < 4; ++i) root.Add(keys.nameArray[i], v.nameArray[i]);
    for (int i = 0; i < 4; ++i) root.Add(keys.teamRank[i], v.teamRank[i]);
    root.Add("ailevel", v.aiLevel);
    root.Add("currentturn", v.currentTurn);
    for (int i = 0; i < kMalCount; ++i) {
        root.Add(keys.malPos[i], v.malPos[i]);
        root.Add(keys.malOverlap[i], v.malOverlap[i]);
    }
    return root.Text();
}

}  // namespace

namespace savedgame {

std::string Text(const stSavedGame& saved) {
    return SavedMatchText(saved);
}

const std::vector<std::string>& Keys() {
    return SavedMatchKeys();
}

bool Parse(const Json::Value& root, int mode, stSavedGame& out) {
    Reader in{root};
    const int totalPlayer = in.Int("totalplayer", 4);
    const int cost = in.Int("gamecost", 0);
    std::array<bool, 4> isUser{};
    for (int i = 0; i < 4; ++i) isUser[i] = in.Bool(Numbered("isuser", i), i == 0);
    const int gameMode = in.Int("gamemode", mode);
    const int map = in.Int("mapkind", 0);
    std::array<std::string, 4> names;
    for (int i = 0; i < 4; ++i) names[i] = in.String(Numbered("namearray", i), i == 0 ? "PLAYER1" : "COMPUTER1");
    std::array<int, 4> ranks{};
    for (int i = 0; i < 4; ++i) ranks[i] = in.Int(Numbered("teamrank", i), 0);
    const int level = in.Int("ailevel", 13);
    const int turn = in.Int("currentturn", 0);
    std::array<int, kMalCount> pos{}, overlap{};
    for (int i = 0; i < kMalCount; ++i) {
        pos[i] = in.Int(Numbered("malpos", i), 0);
        overlap[i] = in.Int(Numbered("maloverlap", i), 1);
    }

    // Refuse what this program could not have written: resuming it would put
    // pieces off the board or hand the turn to a colour that does not exist.
    const auto plausible = [&] {
        if (in.typeError) return false;
        if (!board::IsValidMapKind(map)) return false;
        if (totalPlayer < 2 || totalPlayer > 4) return false;
        if (gameMode != mode) return false;
        if (turn < 0 || turn > 11) return false;
        // "retry" pays the fee again: one no popup sets (a negative one would pay the player) is refused.
        if (!rules::IsSetUpFee(cost)) return false;
        const int steps = board::StepCount(map);
        for (int i = 0; i < kMalCount; ++i) {
            if (pos[i] < 0 || pos[i] > steps) return false;
            if (overlap[i] < 0 || overlap[i] > 4) return false;
        }
        // A match is over once a colour has all four pieces home (against the
        // computer), or all colours but one (among friends): resumed, it could
        // never end, and no save is made after the last piece arrives.
        int colorsHome = 0;
        for (int c = 0; c < 4; ++c) {
            if (!rules::IsColorInPlay(totalPlayer, c)) continue;
            bool allHome = true;
            for (int i = 0; i < 4; ++i) allHome = allHome && pos[c * 4 + i] == steps;
            colorsHome += allHome ? 1 : 0;
        }
        if (colorsHome >= (gameMode == GAMEMODE_OFFLINE ? totalPlayer - 1 : 1)) return false;
        return true;
    };
    if (!plausible()) return false;

    out.totalPlayer = totalPlayer;
    out.gameCost = cost;
    out.isUser = isUser;
    out.gameMode = gameMode;
    out.mapKind = map;
    out.nameArray = names;
    out.teamRank = ranks;
    out.aiLevel = level;
    out.currentTurn = turn;
    out.malPos = pos;
    out.malOverlap = overlap;
    return true;
}

}  // namespace savedgame
