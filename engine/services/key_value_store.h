// A small persistent store of int, bool and string values by key (the engine's
// "user defaults"). Kept in memory; flush() writes it atomically to
// "UserDefault.json" in the writable directory (unless the file already holds
// exactly these values). Loaded lazily on first use; a
// file it could not have written (not a JSON object, or members of other
// kinds) is copied to "UserDefault.json.bad" before anything replaces it.
#pragma once

#include <map>
#include <string>

namespace engine {

class KeyValueStore {
public:
    static KeyValueStore& instance();

    int getIntegerForKey(const std::string& key, int fallback = 0);
    bool getBoolForKey(const std::string& key, bool fallback = false);
    std::string getStringForKey(const std::string& key, const std::string& fallback = "");
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);
    bool flush();

    // Back to the state of a new process: the values held in memory are
    // forgotten, and the next access reads the file again (a test's "restart").
    void reset();
    std::string filePath();

private:
    void load();
    struct Value {
        enum Kind { Int, Bool, String } kind;
        long long i;
        std::string s;
        bool operator==(const Value&) const = default;
    };
    std::map<std::string, Value> values_;
    // The values the file holds (as loaded, or as last handed to the writer),
    // when known: a flush that would write them again writes nothing.
    std::map<std::string, Value> written_;
    bool writtenKnown_ = false;
    bool loaded_ = false;
};

}  // namespace engine
