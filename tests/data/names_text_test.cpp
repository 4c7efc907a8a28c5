// Computer names, gold formatting, translated texts and the UUID.
#include <sys/time.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>

#include "data_fixture.h"

namespace {

using datatest::DataTest;

// A carriage return is what ends a name. Line feeds are skipped wherever they stand, and text
// after the last CR is discarded. So "Ann\r\nBob" gives only "Ann", "Ann\nBob\n" gives nothing,
// and two CRs in a row give an empty name. Other bytes pass through untouched, spaces and UTF-8
// sequences included.
TEST_F(DataTest, NamesFileByteRules) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"CR LF line ends", "Ann\r\nBob\r\n", {"Ann", "Bob"}},
        {"no line end after the last name", "Ann\r\nBob", {"Ann"}},
        {"line feeds only", "Ann\nBob\n", {}},
        {"CR only", "Ann\rBob\r", {"Ann", "Bob"}},
        {"commas and spaces kept", " Kim, Lee \r\n", {" Kim, Lee "}},
        {"UTF-8 bytes", "J\xC3\xBCrgen\r\n\xEC\x9D\xB4\xEB\xA6\x84\r\n", {"J\xC3\xBCrgen", "\xEC\x9D\xB4\xEB\xA6\x84"}},
        {"LF inside a name is dropped", "An\nn\r\n", {"Ann"}},
        {"empty lines are names", "\r\n\r\nX\r\n", {"", "", "X"}},
        {"empty file", "", {}},
    };
    hDatahandler& dh = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteNames(c.bytes);
        // The stale entry shows that a read replaces the list instead of adding to it, even when
        // the new file yields no names.
        dh.npcNames = {"stale"};
        dh.ReadNameFile();
        EXPECT_EQ(dh.npcNames, c.names);
    }
}

TEST_F(DataTest, NpcNameDrawFallsBackWithoutNames) {
    // No names file at all: init leaves the list empty.
    hDatahandler& dh = Start();
    EXPECT_TRUE(dh.npcNames.empty());
    EXPECT_EQ(dh.RandomNpcName(), "COMPUTER1");
    WriteNames("Ann\nBob\n");  // line feeds only: no name either
    dh.ReadNameFile();
    engine::Random::instance().rig({0});  // an empty list draws nothing
    EXPECT_EQ(dh.RandomNpcName(), "COMPUTER1");
    // The rigged 0 is still queued, so the fallback name was returned without touching the random
    // source. It is cleared next, so that it can't answer a later draw.
    EXPECT_EQ(engine::Random::instance().riggedLeft(), 1u);
    engine::Random::instance().clearRig();

    WriteNames("Ann\r\nBob\r\nCid\r\n");
    // A second start reads the names file by itself, with no call to ReadNameFile. dh is still
    // used afterwards, so both starts must work on the same object.
    Start();
    ASSERT_EQ(dh.npcNames.size(), 3u);
    // Each rigged value is the index of the name returned: 2 gives "Cid", then 0 gives "Ann".
    engine::Random::instance().rig({2, 0});
    EXPECT_EQ(dh.RandomNpcName(), "Cid");
    EXPECT_EQ(dh.RandomNpcName(), "Ann");
    engine::Random::instance().rig({3});  // the draw is over 0..count-1
    EXPECT_THROW(dh.RandomNpcName(), std::out_of_range);
}

TEST_F(DataTest, CommaNumbers) {
    hDatahandler& dh = Start();
    // Digits are grouped in threes from the right, and the minus sign doesn't count as a digit:
    // -123456 becomes "-123,456", with no comma after the sign.
    const std::pair<int, const char*> format[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {3700, "3,700"},
        {99999, "99,999"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {2147483647, "2,147,483,647"},
        {-1234, "-1,234"},
        {-123456, "-123,456"},
    };
    for (const auto& [n, text] : format) EXPECT_EQ(dh.CreateNumToCommaStr(n), text) << n;

    // Commas are dropped wherever they stand, so "12,5" is 125. Reading stops at the first other
    // character ("12x" is 12), text without leading digits gives 0, and a number past the int
    // range is held at 2147483647.
    const std::pair<const char*, int> parse[] = {
        {"1,234,567", 1234567},         {"999", 999}, {"12,5", 125}, {"", 0}, {"abc", 0}, {"3,700", 3700}, {"12x", 12},
        {"99,999,999,999", 2147483647},
    };
    for (const auto& [text, n] : parse) EXPECT_EQ(dh.RemoveCommaNumber(text), n) << text;
    for (int n : {0, 5, 1000, 65000, 150000, 2147483647}) EXPECT_EQ(dh.RemoveCommaNumber(dh.CreateNumToCommaStr(n)), n);
}

TEST_F(DataTest, TranslatedTexts) {
    hDatahandler& dh = Start();
    struct Case {
        int kind;
        int language;
        const char* text;
    };
    // Texts are compared byte for byte, so the slashes, line breaks and tabs inside them are part
    // of the expected value.
    const Case cases[] = {
        {TRANS_SAVED_GAME, 0, "You have a saved game. Would you like to continue?"},
        {TRANS_EXIT_APP, 1, "게임을 종료 하시겠습니까?"},
        {TRANS_EXIT_APP, 2, "ゲームを終了しますか?"},
        {TRANS_EXIT_APP, 8, "Voulez-vous quitter la partie ?"},
        {TRANS_EXIT_APP, 15, "Oyunu bitirmek ister misın?"},
        {TRANS_EXIT_INGAME, 11, "ต้องการ/ออกจาก/เกมนี้หรือไม่?"},
        {TRANS_RESTART_GAME, 5, "Хотите закончить игру и начать заново?"},
        {TRANS_REVIEW, 3, "玩得還開心嗎？\n\t喜歡這個遊戲的話，就去幫我們評個分吧！"},
        {TRANS_REVIEW, 7, "Gefällt dir das Spiel?,Bitte bewerte kurz, wenn dir das Spiel gefiel."},
        {TRANS_BETTING, 10, "Guadagni due volte l'ammontare della tassa d'ingresso quando vinci!"},
        {TRANS_BETTING, 14, "जब आप जीतते हैं तो आप प्रवेश शुल्क की मात्रा दो बार अर्जित करेंगे!"},
        {TRANS_SAVED_GAME, 13, "Bạn có một trò chơi đã lưu. Bạn có muốn tiếp tục không?"},
        // Outside 0..15 the English text is shown.
        {TRANS_EXIT_INGAME, 16, "Do you want to leave this game?"},
        {TRANS_EXIT_INGAME, -1, "Do you want to leave this game?"},
        // Unknown kinds give nothing.
        {6, 0, ""},
        {-1, 1, ""},
    };
    for (const auto& c : cases) {
        // The language is looked up at each call, so changing languageCode takes effect without
        // another start.
        dh.languageCode = c.language;
        EXPECT_EQ(dh.TransLanguage(c.kind), c.text) << "kind " << c.kind << " language " << c.language;
    }
}

TEST(Uuid, FormatOverManyDraws) {
    // The 1 that opens the third group is the UUID version (time based), and 8, 9, A or B at the
    // start of the fourth is the standard variant. Hex digits must be upper case.
    const std::regex shape("^[0-9A-F]{8}-[0-9A-F]{4}-1[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    std::set<std::string> seen, nodes;
    timeval before{}, after{};
    gettimeofday(&before, nullptr);
    for (int i = 0; i < 2000; ++i) {
        char out[64];
        // Filling the buffer with 'Z' proves that the terminator is written by the call: 32 digits
        // and 4 hyphens put it at index 36.
        std::memset(out, 'Z', sizeof out);
        ASSERT_TRUE(M_Create_UUID(out));
        ASSERT_EQ(out[36], '\0');
        const std::string u = out;
        ASSERT_TRUE(std::regex_match(u, shape)) << u;
        // The node group starts at offset 24. The lowest bit of its first byte is the multicast
        // bit, which marks a node that is not a real network card address.
        const unsigned firstNode = std::strtoul(u.substr(24, 2).c_str(), nullptr, 16);
        EXPECT_EQ(firstNode & 1u, 1u) << u;
        seen.insert(u);
        nodes.insert(u.substr(24));
    }
    gettimeofday(&after, nullptr);
    // Made within the same second or two, yet all different, down to the last group.
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_EQ(nodes.size(), 2000u);

    // The time fields hold the 100-ns count since 15 October 1582.
    char out[40];
    M_Create_UUID(out);
    const std::string u = out;
    const unsigned long long low = std::strtoull(u.substr(0, 8).c_str(), nullptr, 16);
    const unsigned long long mid = std::strtoull(u.substr(9, 4).c_str(), nullptr, 16);
    // The third group holds the top 12 bits of the time below the version digit. Masking 0x1000
    // removes that digit, and the three parts then join as bits 0-31, 32-47 and 48-59.
    const unsigned long long high = std::strtoull(u.substr(14, 4).c_str(), nullptr, 16) & ~0x1000ull;
    const unsigned long long t = low | (mid << 32) | (high << 48);
    auto ticks = [](const timeval& tv) {
        // Seconds and microseconds are scaled to 100-ns ticks, then the ticks between the 1582 and
        // 1970 epochs are added.
        return static_cast<unsigned long long>(tv.tv_sec) * 10000000ull + tv.tv_usec * 10ull + 122192928000000000ull;
    };
    EXPECT_GE(t, ticks(before));
    timeval now{};
    gettimeofday(&now, nullptr);
    EXPECT_LE(t, ticks(now));
}

}  // namespace
