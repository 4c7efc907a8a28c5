// Checks of the player's files as they lie on disk, shared by the kill test,
// the full-disk test and the monkey. They read the bytes with jsoncpp directly,
// not through the data store, so a fault in the store's own reader cannot hide
// a damaged file.
#pragma once

#include <dirent.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace reliability {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

// The 22 members of a profile and whether each must be an integer (else a
// flag or, for the two identities, a string).
struct Member {
    const char* key;
    enum Kind { Int, Bool, String } kind;
};
inline const Member kProfileMembers[] = {
    {"battleplaycount", Member::Int},  {"battlewincount", Member::Int},   {"bgmsound", Member::Bool},
    {"currentgold", Member::Int},      {"effectsound", Member::Bool},     {"firstcompletion", Member::Bool},
    {"istutorial", Member::Int},       {"lastconnectday", Member::Int},   {"lastconnectmonth", Member::Int},
    {"lastconnectyear", Member::Int},  {"maxgold", Member::Int},          {"offlinemapnum", Member::Int},
    {"offlineplaycount", Member::Int}, {"offlineplayernum", Member::Int}, {"offlinewincount", Member::Int},
    {"reviewscore", Member::Int},      {"shortuuid", Member::String},     {"uuid", Member::String},
    {"vscommapnum", Member::Int},      {"vscomnum", Member::Int},         {"vscomplaycount", Member::Int},
    {"vscomwincount", Member::Int},
};

inline bool HasKind(const Json::Value& v, Member::Kind kind) {
    switch (kind) {
        case Member::Int:
            return v.isInt();
        case Member::Bool:
            return v.isBool();
        case Member::String:
            return v.isString();
    }
    return false;
}

// Parses `text` as the program writes it: one JSON object. Empty `why` = fine.
inline bool ParseObject(const std::string& text, Json::Value& root, std::string& why) {
    Json::Reader reader;
    try {
        if (!reader.parse(text, root, false)) {
            why = "not JSON: " + reader.getFormattedErrorMessages();
            return false;
        }
    } catch (const std::exception& e) {
        why = std::string("reader threw: ") + e.what();
        return false;
    }
    if (!root.isObject()) {
        why = "not an object";
        return false;
    }
    return true;
}

// A whole profile: every member present with its type, gold not negative
// (a file from elsewhere may hold any number: `allowNegativeGold`).
// Returns "" when the file is a complete profile, else what is wrong.
inline std::string CheckProfileText(const std::string& text, Json::Value* out = nullptr,
                                    bool allowNegativeGold = false) {
    Json::Value root;
    std::string why;
    if (!ParseObject(text, root, why)) return why;
    if (root.size() != std::size(kProfileMembers)) return "holds " + std::to_string(root.size()) + " members, not 22";
    for (const Member& m : kProfileMembers) {
        if (!root.isMember(m.key)) return std::string("no member ") + m.key;
        if (!HasKind(root[m.key], m.kind)) return std::string("member ") + m.key + " has the wrong type";
    }
    if (!allowNegativeGold && root["currentgold"].asInt() < 0)
        return "negative gold " + std::to_string(root["currentgold"].asInt());
    if (out) *out = root;
    return "";
}

// A whole saved match: the 50 members, each of its type.
inline std::string CheckSavedMatchText(const std::string& text, Json::Value* out = nullptr) {
    Json::Value root;
    std::string why;
    if (!ParseObject(text, root, why)) return why;
    if (root.size() != 50) return "holds " + std::to_string(root.size()) + " members, not 50";
    std::vector<Member> members = {{"totalplayer", Member::Int}, {"gamecost", Member::Int},
                                   {"gamemode", Member::Int},    {"mapkind", Member::Int},
                                   {"ailevel", Member::Int},     {"currentturn", Member::Int}};
    static std::vector<std::string> numbered;
    if (numbered.empty()) {
        for (int i = 0; i < 4; ++i) {
            numbered.push_back("isuser" + std::to_string(i));
            numbered.push_back("namearray" + std::to_string(i));
            numbered.push_back("teamrank" + std::to_string(i));
        }
        for (int i = 0; i < 16; ++i) {
            numbered.push_back("malpos" + std::to_string(i));
            numbered.push_back("maloverlap" + std::to_string(i));
        }
    }
    for (const std::string& k : numbered) {
        const Member::Kind kind = k.rfind("isuser", 0) == 0      ? Member::Bool
                                  : k.rfind("namearray", 0) == 0 ? Member::String
                                                                 : Member::Int;
        members.push_back({k.c_str(), kind});
    }
    for (const Member& m : members) {
        if (!root.isMember(m.key)) return std::string("no member ") + m.key;
        if (!HasKind(root[m.key], m.kind)) return std::string("member ") + m.key + " has the wrong type";
    }
    if (out) *out = root;
    return "";
}

// Names in `dir` other than "." and "..".
inline std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

// Files in `dir` that are neither `keep` nor a kept damaged copy: what a write
// may have left behind.
inline std::vector<std::string> Leftovers(const std::string& dir, const std::vector<std::string>& keep) {
    std::vector<std::string> out;
    for (const std::string& n : ListDir(dir)) {
        bool known = false;
        for (const std::string& k : keep) known = known || n == k;
        if (!known) out.push_back(n);
    }
    return out;
}

}  // namespace reliability
