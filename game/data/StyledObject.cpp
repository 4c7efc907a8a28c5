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

void AppendQuoted(std::string& out, std::string_view s) {
    if (IsPlain(s)) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    if (s.find('\0') == std::string_view::npos) {
        out += Json::valueToQuotedString(std::string(s).c_str());
        return;
    }
    // An embedded zero byte: let the writer itself say how it writes the whole string.
    Json::Value one(Json::objectValue);
    one["k"] = Json::Value(s.data(), s.data() + s.size());
    Json::StyledWriter writer;
    const std::string text = writer.write(one);  // {\n   "k" : VALUE\n}\n
    const size_t from = text.find(" : ") + 3;
    out.append(text, from, text.size() - 3 - from);
}

}  // namespace

StyledObject::StyledObject() {
    members_.reserve(64);
    values_.reserve(1024);
}

void StyledObject::Put(std::string_view key, std::string_view valueText) {
    members_.push_back({key, static_cast<uint32_t>(values_.size()), static_cast<uint32_t>(valueText.size())});
    values_ += valueText;
}

void StyledObject::Add(std::string_view key, int value) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    Put(key, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void StyledObject::Add(std::string_view key, bool value) {
    Put(key, value ? "true" : "false");
}

void StyledObject::Add(std::string_view key, const std::string& value) {
    const size_t from = values_.size();
    AppendQuoted(values_, value);
    members_.push_back({key, static_cast<uint32_t>(from), static_cast<uint32_t>(values_.size() - from)});
}

std::string StyledObject::Text() const {
    // jsoncpp orders members by their raw key bytes, a shorter key first on a
    // common prefix; of a key given twice the last value counts.
    // The same keys added in the same order sort the same way, as with every
    // save of a match: the order found last time is kept with its keys.
    thread_local std::vector<std::string> lastKeys;
    thread_local std::vector<uint16_t> lastOrder;
    bool same = lastKeys.size() == members_.size();
    for (size_t i = 0; same && i < members_.size(); ++i) same = members_[i].key == lastKeys[i];
    if (!same) {
        lastOrder.resize(members_.size());
        for (size_t i = 0; i < lastOrder.size(); ++i) lastOrder[i] = static_cast<uint16_t>(i);
        std::stable_sort(lastOrder.begin(), lastOrder.end(),
                         [this](uint16_t a, uint16_t b) { return members_[a].key < members_[b].key; });
        lastKeys.assign(members_.size(), std::string());
        for (size_t i = 0; i < members_.size(); ++i) lastKeys[i] = members_[i].key;
    }
    const std::vector<uint16_t>& order = lastOrder;
    std::string out;
    out.reserve(values_.size() + members_.size() * 24 + 8);
    out += "{\n";
    bool first = true;
    for (size_t i = 0; i < order.size(); ++i) {
        const Member& m = members_[order[i]];
        if (i + 1 < order.size() && members_[order[i + 1]].key == m.key) continue;  // a later value follows
        if (!first) out += ",\n";
        first = false;
        out += "   ";
        AppendQuoted(out, m.key);
        out += " : ";
        out.append(values_, m.offset, m.length);
    }
    if (first) return "{}\n";
    out += "\n}\n";
    return out;
}

}  // namespace datafiles
