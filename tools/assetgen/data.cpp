// Data assets copied from assets-src, checked against the rules of their readers.
#include <fstream>
#include <stdexcept>

#include "tools/assetgen/assetgen.h"

namespace assetgen {
namespace {

// The names reader takes a name at every CR, skips LF and drops text after
// the last CR; so every line must end in CR LF, no name may be empty, and
// there must be no byte-order mark (it would become part of the first name).
void checkNamesFile(const std::vector<uint8_t>& b) {
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        throw std::runtime_error("npc/Zirknamedb.csv starts with a byte-order mark");
    if (b.size() < 2 || b[b.size() - 2] != '\r' || b.back() != '\n')
        throw std::runtime_error("npc/Zirknamedb.csv must end with CR LF after the last name");
    size_t names = 0, len = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == '\r') {
            if (i + 1 >= b.size() || b[i + 1] != '\n') throw std::runtime_error("npc/Zirknamedb.csv: CR without LF");
            if (len == 0) throw std::runtime_error("npc/Zirknamedb.csv: empty name");
            ++names;
            len = 0;
        } else if (b[i] == '\n') {
            if (i == 0 || b[i - 1] != '\r') throw std::runtime_error("npc/Zirknamedb.csv: LF without CR");
        } else {
            ++len;
        }
    }
    if (names < 1) throw std::runtime_error("npc/Zirknamedb.csv holds no name");
}

void makeData(AssetWriter& out) {
    std::ifstream f(out.srcPath("npc/Zirknamedb.csv"), std::ios::binary);
    if (!f) throw std::runtime_error("missing assets-src/npc/Zirknamedb.csv");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    checkNamesFile(data);
    out.bytes("npc/Zirknamedb.csv", data);
}

}  // namespace

ZIRK_ASSET_GROUP("data", makeData);

}  // namespace assetgen
