// The property-list reader: a top-level dictionary of strings, and everything
// that must not be read as one.
#include "engine/services/plist_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/file_utils.h"

namespace {

using engine::PlistReader;
using engine::StringDictionary;

// Feeds property lists to the parser as text and as files, and compares the whole resulting
// dictionary, so an extra entry fails a case just as a missing one does. This helper wraps key and
// value elements in a complete document; broken documents are cut from its result or written out
// by hand. Failed reads start from a filled dictionary where old content must be seen to vanish.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

TEST(PlistReader, ReadsTheStringsOfTheTopDictionary) {
    StringDictionary d;
    // Values that are not strings are skipped with their keys, and "inner" does not leak out of
    // its nested dictionary. "lost" has no value before the next key, so "kept" goes to "after".
    // The second "a" replaces the first.
    ASSERT_TRUE(PlistReader::parseStringDictionary(
        plist("<key>a</key><string>첫 문단</string>\n"
              "<key>entities</key><string>&lt;b&gt; &amp; &quot;q&quot; &#xAC00;</string>\n"
              "<key>lines</key><string>one\n  two</string>\n"
              "<key>empty</key><string/>\n"
              "<key>number</key><integer>5</integer>\n"
              "<key>nested</key><dict><key>inner</key><string>x</string></dict>\n"
              "<key>lost</key>\n"
              "<key>after</key><string>kept</string>\n"
              "<key>a</key><string>last wins</string>\n"),
        d));
    const StringDictionary expected = {
        {"a", "last wins"}, {"entities", "<b> & \"q\" 가"}, {"lines", "one\n  two"}, {"empty", ""}, {"after", "kept"},
    };
    EXPECT_EQ(d, expected);
}

TEST(PlistReader, RefusesWhatIsNoDictionary) {
    // The 60 characters kept in the "cut short" row end inside the DOCTYPE line, before any
    // dictionary has begun.
    const struct {
        const char* what;
        std::string xml;
    } cases[] = {
        {"not XML", "this is not a property list"},
        {"cut short", plist("<key>a</key><string>x</string>").substr(0, 60)},
        {"unclosed string", "<plist><dict><key>a</key><string>x</dict></plist>"},
        {"root is an array", "<plist><array><string>x</string></array></plist>"},
        {"another root", "<config><dict><key>a</key><string>x</string></dict></config>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StringDictionary d = {{"stale", "value"}};
        EXPECT_FALSE(PlistReader::parseStringDictionary(c.xml, d));
        EXPECT_TRUE(d.empty()) << "nothing is kept from before or read half-way";
    }
}

TEST(PlistReader, ReadsFilesWithinTheLimit) {
    auto& files = engine::FileUtils::instance();
    const std::string dir = files.getWritablePath();
    ASSERT_TRUE(files.writeFileAtomic(dir + "small.plist", plist("<key>k</key><string>v</string>")));
    EXPECT_EQ(PlistReader::dictionaryFromFile(dir + "small.plist"), (StringDictionary{{"k", "v"}}));

    StringDictionary d = {{"stale", "value"}};
    EXPECT_FALSE(PlistReader::readStringDictionary(dir + "missing.plist", d));
    EXPECT_TRUE(d.empty());

    // The value alone is kMaxFileBytes long, so the markup around it pushes the file over the
    // limit.
    const std::string big = plist("<key>k</key><string>" + std::string(PlistReader::kMaxFileBytes, 'x') + "</string>");
    ASSERT_TRUE(files.writeFileAtomic(dir + "big.plist", big));
    EXPECT_FALSE(PlistReader::readStringDictionary(dir + "big.plist", d));
    EXPECT_TRUE(d.empty());
}

// The terms file the game ships: every paragraph the agreement scene shows is there.
TEST(PlistReader, TheTermsFileHoldsAllEightyOneParagraphs) {
    StringDictionary d;
    ASSERT_TRUE(PlistReader::readStringDictionary("res/agree/agree_k.xml", d));
    // 61 agree_content entries (0 to 60) and 20 user_content entries (0 to 19) make 81. The size
    // is checked before the loops because operator[] adds an empty string for a missing key, which
    // would change the count.
    EXPECT_EQ(d.size(), 81u);
    for (int i = 0; i <= 60; ++i) EXPECT_FALSE(d["agree_content_" + std::to_string(i)].empty()) << i;
    for (int i = 0; i <= 19; ++i) EXPECT_FALSE(d["user_content_" + std::to_string(i)].empty()) << i;
}

}  // namespace
