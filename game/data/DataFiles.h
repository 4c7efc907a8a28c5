// Helpers the data store's file code shares (profile and saved matches).
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

namespace datafiles {

// Largest profile or saved-match file read; a real one is well under 2 KiB.
inline constexpr size_t kMaxFileBytes = 1u << 20;

// Reads `path` whole and parses it as a JSON object (comments allowed). False
// when the file is missing, too large, unreadable, not JSON or not an object;
// then *existsButBad tells whether a file was there.
bool ReadJsonObject(const std::string& path, Json::Value& root, bool* existsButBad = nullptr);
// jsoncpp's styled text: members sorted by key, three-space indentation.
std::string StyledText(const Json::Value& root);
// Keeps a damaged file as `path` + ".bad".
void KeepDamaged(const std::string& path);

}  // namespace datafiles
