// StyledObject: a flat JSON object (members that are integers, booleans or
// strings) turned into exactly the bytes Json::StyledWriter writes for it:
// members sorted by key, three-space indentation, `"key" : value`, a final
// newline. The text is built straight from the members, without a Json::Value
// tree, which makes the per-turn saved match and the profile cheap to write.
// A key given twice keeps its last value, as with Json::Value.
// Keys are kept by reference: each must outlive the object (literals, or
// strings made once).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datafiles {

class StyledObject {
public:
    StyledObject();
    void Add(std::string_view key, int value);
    void Add(std::string_view key, bool value);
    void Add(std::string_view key, const std::string& value);
    void Add(std::string_view key, const char* value) = delete;  // would turn into a bool
    // The whole text; the members stay for another call.
    std::string Text() const;

private:
    struct Member {
        std::string_view key;
        uint32_t offset, length;  // of the value's text in values_
    };
    void Put(std::string_view key, std::string_view valueText);
    std::vector<Member> members_;
    std::string values_;
};

}  // namespace datafiles
