#include "game/data/StyledObject.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>

namespace datafiles {

namespace {

// Text that jsoncpp writes between quotes unchanged: printable ASCII but '"' and '\'.
bool IsPlain(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
    return true;
}

std::string Quoted(std::string_view s) {
    if (IsPlain(s)) {
        std::string out;
        out.reserve(s.size() + 2);
        out.push_back('"');
        out.append(s);
        out.push_back('"');
        return out;
    }
    if (s.find('\0') == std::string_view::npos) return Json::valueToQuotedString(std::string(s).c_str());
    // An embedded zero byte: let the writer itself say how it writes the whole string.
    Json::Value one(Json::objectValue);
    one["k"] = Json::Value(s.data(), s.data() + s.size());
    Json::StyledWriter writer;
    const std::string text = writer.write(one);  // {\n   "k" : VALUE\n}\n
    const size_t from = text.find(" : ") + 3;
    return text.substr(from, text.size() - 3 - from);
}

}  // namespace

void StyledObject::Put(std::string_view key, std::string value) {
    members_.push_back({std::string(key), std::move(value)});
}

void StyledObject::Add(std::string_view key, int value) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    Put(key, std::string(buf, r.ptr));
}

void StyledObject::Add(std::string_view key, bool value) { Put(key, value ? "true" : "false"); }

void StyledObject::Add(std::string_view key, const std::string& value) { Put(key, Quoted(value)); }

std::string StyledObject::Text() {
    // jsoncpp orders members by their raw key bytes, a shorter key first on a
    // common prefix; of a key given twice the last value counts. Sorted by
    // index, so that no member text moves.
    std::vector<unsigned> order(members_.size());
    for (unsigned i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](unsigned a, unsigned b) { return members_[a].key < members_[b].key; });
    size_t size = 4;
    for (const Member& m : members_) size += m.key.size() + m.value.size() + 10;
    std::string out;
    out.reserve(size);
    out += "{\n";
    bool first = true;
    for (size_t i = 0; i < order.size(); ++i) {
        const Member& m = members_[order[i]];
        if (i + 1 < order.size() && members_[order[i + 1]].key == m.key) continue;  // a later value follows
        if (!first) out += ",\n";
        first = false;
        out += "   ";
        if (IsPlain(m.key)) {
            out += '"';
            out += m.key;
            out += '"';
        } else {
            out += Quoted(m.key);
        }
        out += " : ";
        out += m.value;
    }
    if (first) return "{}\n";
    out += "\n}\n";
    return out;
}

}  // namespace datafiles
