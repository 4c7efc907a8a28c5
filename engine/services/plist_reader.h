// The XML property-list reader: a file whose top-level <dict> maps keys to
// <string> values, read into a plain map of strings.
//
// Only the top-level dictionary is read. A key whose value is not a <string>
// (a number, a nested dict or array, ...) is left out, a <string/> reads as
// "", and a repeated key keeps its last value. A file that is missing, larger
// than the limit, not well-formed XML, or whose root holds no <dict> gives an
// empty map and false; nothing is read half-way. Entities are the five XML
// ones and character references only (tinyxml2 resolves no external entity).
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {

using StringDictionary = std::map<std::string, std::string>;

class PlistReader {
public:
    static constexpr size_t kMaxFileBytes = 4u << 20;

    // Reads `file` (a name resolved through the search paths, or an absolute path).
    static bool readStringDictionary(const std::string& file, StringDictionary& out);
    // The same from a document in memory.
    [[nodiscard]] static bool parseStringDictionary(const std::string& xml, StringDictionary& out);

    // Convenience: the dictionary of `file`, empty on any failure.
    static StringDictionary dictionaryFromFile(const std::string& file);
};

}  // namespace engine
