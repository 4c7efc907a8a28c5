// The saves' text writer gives the very bytes of Json::StyledWriter (the file
// format players' files already have), for every kind of member the profile
// and the saved matches hold.
#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <string>
#include <variant>
#include <vector>

#include "game/data/StyledObject.h"

namespace {

using Member = std::pair<std::string, std::variant<int, bool, std::string>>;

// The reference side. A jsoncpp object keeps its members sorted by key, and assigning to a key
// again replaces its value, so the order of the vector matters only for repeated keys.
std::string ByJsoncpp(const std::vector<Member>& members) {
    Json::Value root(Json::objectValue);
    for (const auto& [key, v] : members) {
        // get_if gives null when the variant holds another type, so only a string is left for the
        // last branch and std::get cannot throw there.
        if (const int* i = std::get_if<int>(&v))
            root[key] = *i;
        else if (const bool* b = std::get_if<bool>(&v))
            root[key] = *b;
        else
            root[key] = std::get<std::string>(v);
    }
    Json::StyledWriter writer;
    return writer.write(root);
}

// Feeds the same list in the same order as ByJsoncpp; sorting and replacing repeated keys are left
// to StyledObject.
std::string ByStyledObject(const std::vector<Member>& members) {
    datafiles::StyledObject root;
    for (const auto& [key, v] : members) {
        if (const int* i = std::get_if<int>(&v))
            root.Add(key, *i);
        else if (const bool* b = std::get_if<bool>(&v))
            root.Add(key, *b);
        else
            root.Add(key, std::get<std::string>(v));
    }
    return root.Text();
}

TEST(StyledObject, WritesWhatJsoncppsStyledWriterWrites) {
    using namespace std::string_literals;
    // The s suffix makes each text a std::string: a bare literal can turn into a bool in the
    // variant under older conversion rules, and "a\0b" would end at its zero byte. The numbered
    // keys must come out as mal, malpos, malpos1, malpos10, malpos2.
    const std::vector<std::pair<const char*, std::vector<Member>>> cases = {
        {"empty", {}},
        {"one of each", {{"gold", 3700}, {"sound", true}, {"name", "PLAYER1"s}}},
        {"integer limits", {{"a", INT_MIN}, {"b", INT_MAX}, {"c", 0}, {"d", -1}}},
        {"numbered keys sort as bytes", {{"malpos10", 1}, {"malpos2", 2}, {"malpos1", 3}, {"malpos", 4}, {"mal", 5}}},
        {"upper case and underscores", {{"b", 1}, {"B", 2}, {"_a", 3}, {"a_", 4}, {"Z9", 5}}},
        {"quotes, backslashes and control characters",
         {{"s", "say \"hi\"\\ \t\n\r\b\f\x01\x1f end"s}, {"t", "/slash/"s}, {"u", "\x7f"s}}},
        {"non-ASCII names", {{"namearray1", "김철수"s}, {"namearray2", "Ñandú"s}, {"namearray3", "さくら"s}}},
        {"zero byte inside a string", {{"z", "a\0b"s}}},
        {"empty string", {{"e", ""s}}},
        {"a key twice: the last value", {{"k", 1}, {"j", true}, {"k", "two"s}}},
        {"keys needing escapes", {{"a\"b", 1}, {"é", 2}, {"a\\", 3}}},
    };
    for (const auto& [what, members] : cases) EXPECT_EQ(ByStyledObject(members), ByJsoncpp(members)) << what;
}

TEST(StyledObject, TextCanBeTakenTwice) {
    datafiles::StyledObject root;
    root.Add("b", 2);
    root.Add("a", false);
    const std::string first = root.Text();
    EXPECT_EQ(root.Text(), first);
    // Added as b then a, written as a then b, with three spaces of indent and a newline at the
    // end.
    EXPECT_EQ(first, "{\n   \"a\" : false,\n   \"b\" : 2\n}\n");
}

}  // namespace
