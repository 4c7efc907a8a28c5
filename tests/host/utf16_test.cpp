// UTF-8 <-> UTF-16 of the JNI glue: four-byte characters survive, malformed
// input becomes U+FFFD and never reads past the end.
#include "platform/android/utf16.h"

#include <gtest/gtest.h>

namespace {

using zirk::jni::utf16ToUtf8;
using zirk::jni::utf8ToUtf16;

struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf16RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(Utf16RoundTrip, BothWays) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Valid, Utf16RoundTrip,
                         ::testing::Values(Case{"empty", "", u""}, Case{"ascii", "Success", u"Success"},
                                           Case{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                                           Case{"twoAndThreeBytes", "\xC3\xA9\xED\x95\x9C", u"\u00E9\uD55C"},
                                           Case{"emoji", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                                           Case{"lastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
    const struct {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"\x80", u"\uFFFD"},              // a lone continuation byte
        {"a\xC3", u"a\uFFFD"},            // cut off at the end
        {"\xE2\x82z", u"\uFFFDz"},        // cut off before an ASCII byte
        {"\xC0\xAF", u"\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate (modified UTF-8)
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a\xD83D")), "a\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"\xDE00x")), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"\xD83D\xD83D\xDE00")), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

}  // namespace
