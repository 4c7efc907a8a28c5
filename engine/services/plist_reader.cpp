#include "engine/services/plist_reader.h"

#include <tinyxml2.h>

#include <cstring>

#include "engine/services/file_utils.h"

namespace engine {

namespace {

// The <dict> of a property list: <plist><dict>..</dict></plist>, or a bare <dict> root.
const tinyxml2::XMLElement* topDictionary(const tinyxml2::XMLDocument& doc) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return nullptr;
    if (std::strcmp(root->Name(), "dict") == 0) return root;
    if (std::strcmp(root->Name(), "plist") != 0) return nullptr;
    return root->FirstChildElement("dict");
}

}  // namespace

bool PlistReader::parseStringDictionary(const std::string& xml, StringDictionary& out) {
    out.clear();
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* dict = topDictionary(doc);
    if (!dict) return false;

    StringDictionary result;
    for (const tinyxml2::XMLElement* el = dict->FirstChildElement(); el; el = el->NextSiblingElement()) {
        if (std::strcmp(el->Name(), "key") != 0) continue;
        const char* key = el->GetText();
        const tinyxml2::XMLElement* value = el->NextSiblingElement();
        if (!value) break;
        if (std::strcmp(value->Name(), "string") == 0) {
            const char* text = value->GetText();
            result[key ? key : ""] = text ? text : "";
        }
        // A <key> directly followed by another <key> has lost its value: the next
        // round reads that one as a key. Anything else is skipped with its key.
        if (std::strcmp(value->Name(), "key") != 0) el = value;
    }
    out = std::move(result);
    return true;
}

bool PlistReader::readStringDictionary(const std::string& file, StringDictionary& out) {
    out.clear();
    std::string xml;
    if (!FileUtils::instance().readFile(file, xml, kMaxFileBytes)) return false;
    return parseStringDictionary(xml, out);
}

StringDictionary PlistReader::dictionaryFromFile(const std::string& file) {
    StringDictionary dict;
    readStringDictionary(file, dict);
    return dict;
}

}  // namespace engine
