// The persistent key-value store, kept as a small JSON object on disk.
#include "engine/services/key_value_store.h"

#include <json/json.h>

#include <climits>
#include <exception>

#include "engine/services/file_utils.h"

namespace engine {

namespace {

constexpr size_t kMaxStoreBytes = 1u << 20;

}  // namespace

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore store;
    return store;
}

std::string KeyValueStore::filePath() {
    return FileUtils::instance().getWritablePath() + "UserDefault.json";
}

namespace {

// A file this store could not have written is copied to "UserDefault.json.bad"
// before the next flush replaces it (a file too large to read is moved there).
void keepAside(const std::string& path, const std::string* bytes) {
    FileUtils& files = FileUtils::instance();
    if (bytes)
        files.writeFileAtomic(path + ".bad", *bytes);
    else
        files.renameFile(path, path + ".bad");
}

}  // namespace

void KeyValueStore::load() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();
    writtenKnown_ = false;
    const std::string path = filePath();
    std::string text;
    if (!FileUtils::instance().readFile(path, text, kMaxStoreBytes)) {
        if (FileUtils::instance().isFileExist(path)) keepAside(path, nullptr);
        return;
    }
    Json::Value root;
    Json::Reader reader;
    // A damaged file reads as empty; jsoncpp throws on one nested too deeply.
    bool parsed = false;
    try {
        parsed = reader.parse(text, root, false) && root.isObject();
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed) {
        keepAside(path, &text);
        return;
    }
    bool dropped = false;
    for (const auto& key : root.getMemberNames()) {
        // The writer cuts a name at a NUL byte, so such a key would come back as
        // another key (a damaged "GDPR_AGREE\0..." would overwrite "GDPR_AGREE").
        if (key.find('\0') != std::string::npos) {
            dropped = true;
            continue;
        }
        const Json::Value& v = root[key];
        if (v.isBool())
            values_[key] = Value{Value::Bool, v.asBool() ? 1 : 0, {}};
        else if (v.isInt64())
            values_[key] = Value{Value::Int, v.asInt64(), {}};
        else if (v.isString())
            values_[key] = Value{Value::String, 0, v.asString()};
        else
            dropped = true;  // not written by us
    }
    if (dropped) {
        keepAside(path, &text);
        return;
    }
    written_ = values_;
    writtenKnown_ = true;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind == Value::String) return fallback;
    const long long v = it->second.i;
    if (v < INT_MIN || v > INT_MAX) return fallback;
    return static_cast<int>(v);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind == Value::String) return fallback;
    return it->second.i != 0;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != Value::String) return fallback;
    return it->second.s;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    load();
    values_[key] = Value{Value::Int, value, {}};
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    load();
    values_[key] = Value{Value::Bool, value ? 1 : 0, {}};
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    load();
    values_[key] = Value{Value::String, 0, value};
}

bool KeyValueStore::hasKey(const std::string& key) {
    load();
    return values_.count(key) != 0;
}

void KeyValueStore::removeKey(const std::string& key) {
    load();
    values_.erase(key);
}

bool KeyValueStore::flush() {
    load();
    // Nothing changed since the file was read or last written (the start-up's
    // flushes of a returning player): no write, no fsync.
    if (writtenKnown_ && values_ == written_) return true;
    written_ = values_;
    // With write-behind on (the running game), the writing thread makes the
    // text from a copy of the values and writes it, like every other save.
    writtenKnown_ = FileUtils::instance().writeLater(filePath(), [values = values_] {
        Json::Value root(Json::objectValue);
        for (const auto& [key, v] : values) {
            switch (v.kind) {
                case Value::Bool:
                    root[key] = v.i != 0;
                    break;
                case Value::Int:
                    root[key] = Json::Int64(v.i);
                    break;
                case Value::String:
                    root[key] = v.s;
                    break;
            }
        }
        Json::StyledWriter writer;
        return writer.write(root);
    });
    return writtenKnown_;
}

void KeyValueStore::reset() {
    loaded_ = false;
    values_.clear();
    written_.clear();
    writtenKnown_ = false;
}

}  // namespace engine
