// Helpers the data store's file code shares (profile and saved matches).
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

namespace datafiles {

// Largest profile or saved-match file read; a real one is well under 2 KiB.
inline constexpr size_t kMaxFileBytes = 1u << 20;

// Reads `path` whole and parses it as a JSON object (comments allowed; a
// leading UTF-8 byte-order mark is skipped). False
// when the file is missing, too large, unreadable, not JSON or not an object;
// then *existsButBad tells whether a file was there. `bytes`, when given,
// receives the file as it stands on the disk.
bool ReadJsonObject(const std::string& path, Json::Value& root, bool* existsButBad = nullptr,
                    std::string* bytes = nullptr);
// jsoncpp's styled text: members sorted by key, three-space indentation.
std::string StyledText(const Json::Value& root);
// Keeps a damaged file as `path` + ".bad" (a file this program could not have
// written, kept before the first rewrite loses what it holds).
void KeepDamaged(const std::string& path);
// True when every member of `root` is named in `keys`.
bool HasOnlyMembers(const Json::Value& root, const std::vector<std::string>& keys);

}  // namespace datafiles
