// Where wrapped text breaks: Thai between words, Chinese and Japanese between
// characters but never before closing punctuation, small kana or the
// prolonged sound mark, never after an opening bracket, and no script inside
// a grapheme cluster.
#include <gtest/gtest.h>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/render.h"
#include "game/data/hDatahandler.h"

namespace {

using engine::TextStyle;

// The popup titles' font.
TextStyle styleOf(float width = 0) {
    TextStyle s;
    s.font = "Helvetica";
    s.size = 40;
    s.dimensions = engine::Size(width, 0);
    return s;
}

int widthOf(const std::string& text) {
    engine::Image img;
    EXPECT_TRUE(engine::textRenderer()->render(styleOf(), text, img)) << text;
    return img.width;
}

std::u32string toU32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "[" + l + "]";
    return s;
}

bool isIn(char32_t c, const std::u32string& set) {
    return set.find(c) != std::u32string::npos;
}

// Closing punctuation, small kana and the prolonged sound mark, which readers
// of Chinese and Japanese never see at the start of a line.
const std::u32string kNoLineStart =
    U"。、，．！？：；」』）〕】〉》!?.,:;)]}｡､｣ー"
    U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶｧｨｩｪｫｬｭｮｯｰ";
const std::u32string kNoLineEnd = U"「『（〔【〈《([{｢";

// Characters that belong to the cluster before them.
bool isClusterContinuation(char32_t c) {
    return c == 0x0E31 || c == 0x0E33 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) || (c >= 0x0962 && c <= 0x0963) ||
           (c >= 0x0300 && c <= 0x036F) || (c >= 0x1160 && c <= 0x11FF);
}
// Characters that belong to the cluster or syllable after them: a Devanagari
// virama (the conjunct goes on), a Thai leading vowel, a zero-width joiner.
bool bindsToNext(char32_t c) {
    return c == 0x094D || (c >= 0x0E40 && c <= 0x0E44) || c == 0x200D;
}

// The lines, joined again, hold the whole text but for the spaces at breaks;
// no break splits a cluster.
void expectWholeClusters(const std::string& text, const std::vector<std::string>& lines, const std::string& where) {
    std::u32string joined, original;
    for (char32_t c : toU32(text))
        if (c != ' ' && c != '\n') original.push_back(c);
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::u32string line = toU32(lines[k]);
        for (char32_t c : line)
            if (c != ' ') joined.push_back(c);
        if (k == 0 || line.empty() || lines[k - 1].empty()) continue;
        const std::u32string prev = toU32(lines[k - 1]);
        EXPECT_FALSE(isClusterContinuation(line.front())) << where << ": line " << k << " of " << join(lines);
        EXPECT_FALSE(bindsToNext(prev.back())) << where << ": line " << k - 1 << " of " << join(lines);
    }
    EXPECT_EQ(joined, original) << where << ": " << join(lines);
}

TEST(LineBreak, ScriptsWithoutSpacesBreakWhereReadersExpect) {
    // The box is as wide as `fits` (then that text just fits on a line), or 600
    // like the popup titles when `fits` is empty.
    struct Case {
        const char* name;
        std::string text, fits;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // Thai: word boundaries from the dictionary, never "ดำเนิ|นการ".
        {"Thai saved-game title",
         "คุณมีเกมที่บันทึกไว้ คุณต้องการดำเนินการต่อหรือไม่?",
         "",
         {"คุณมีเกมที่บันทึกไว้ คุณต้องการ", "ดำเนินการต่อหรือไม่?"}},
        {"Thai entrance-fee title", "คุณจะได้รับสองเท่าของค่าเข้าชมเมื่อคุณชนะ!", "", {"คุณจะได้รับสองเท่าของค่าเข้าชมเมื่อ", "คุณชนะ!"}},
        {"Thai in a narrow box", "คุณต้องการดำเนินการต่อ", "คุณต้องการดำเนิ", {"คุณต้องการ", "ดำเนินการต่อ"}},
        {"Thai breaks after a slash",
         "ต้องการ/ยกเลิกเกมนี้/และเริ่มเกมใหม่หรือไม่?",
         "",
         {"ต้องการ/ยกเลิกเกมนี้/และเริ่มเกมใหม่", "หรือไม่?"}},
        // A full stop or question mark takes its character with it; the last
        // line then holds two characters rather than one.
        {"Japanese full stop", "ゲームを終了しますか。", "ゲームを終了しますか", {"ゲームを終了しま", "すか。"}},
        {"Japanese ASCII question mark",
         "ゲームを終了しますか?",
         "ゲームを終了しますか",
         {"ゲームを終了しま", "すか?"}},
        {"Japanese saved-game title",
         "データーがありますが、続きますか。",
         "",
         {"データーがありますが、続きま", "すか。"}},
        {"Chinese full-width question mark",
         "要放棄遊戲重新開始嗎？",
         "要放棄遊戲重新開始嗎",
         {"要放棄遊戲重新開", "始嗎？"}},
        {"Chinese full-width comma", "当你赢了，你将获得", "当你赢了", {"当你赢", "了，你将", "获得"}},
        // Brackets stay with what they enclose.
        {"Japanese closing bracket", "「はい」と言う", "「はい", {"「は", "い」と", "言う"}},
        {"Japanese opening bracket", "決定（はい）", "決定（", {"決定", "（は", "い）"}},
        // The prolonged sound mark and small kana stay with the kana before them.
        {"Japanese prolonged sound mark", "新しいゲーム", "新しいゲ", {"新しい", "ゲーム"}},
        {"Japanese small kana", "試合のチャンス", "試合のチ", {"試合の", "チャンス"}},
        // Korean breaks between words.
        {"Korean", "게임을 포기하고 재시작하시겠습니까?", "", {"게임을 포기하고", "재시작하시겠습니까?"}},
        {"Korean with a question mark",
         "게임을 종료하시겠습니까?",
         "게임을 종료하시겠습니",
         {"게임을", "종료하시겠습니까?"}},
        // Hindi, Russian, Vietnamese and the Latin languages break at spaces,
        // and after a hyphen between words.
        {"Hindi", "क्या आप गेम से बाहर निकलना चाहते हैं?", "क्या आप गेम से बाहर", {"क्या आप गेम से बाहर", "निकलना चाहते हैं?"}},
        {"Russian", "Вы хотите выйти из игры?", "Вы хотите выйти", {"Вы хотите выйти", "из игры?"}},
        {"Vietnamese",
         "Bạn có muốn thoát trò chơi không?",
         "Bạn có muốn thoát",
         {"Bạn có muốn thoát", "trò chơi không?"}},
        {"Latin hyphen", "re-computer", "computer", {"re-", "computer"}},
        {"Chinese with digits", "获胜可获得 500 金币", "获胜可获得 500", {"获胜可获得 500", "金币"}},
        {"Japanese with Latin", "Google Playにログイン", "Google Playに", {"Google Playに", "ログイン"}},
    };
    for (const Case& c : cases) {
        const float width = c.fits.empty() ? 600.f : static_cast<float>(widthOf(c.fits) + 2);
        const auto lines = engine::sdl::wrapTextLines(styleOf(width), c.text);
        EXPECT_EQ(lines, c.lines) << c.name << ": " << join(lines);
    }
}

TEST(LineBreak, NarrowBoxesCutBetweenGraphemeClusters) {
    // Words wider than the box are cut, down to one cluster a line, but never
    // inside a cluster: Thai vowels and tone marks (and a leading vowel with its
    // consonant), Devanagari conjuncts and vowel signs, accents,
    // conjoining Hangul jamo.
    const std::vector<std::string> texts = {
        "ที่บันทึกไว้เกมใหม่",
        "ประชาธิปไตย",
        "ไปเที่ยวเมืองไทย",
        "क्षत्रिय स्थापित निश्चत",
        "Cre\u0301e\u0301 re\u0301sume\u0301",
        "\u1112\u1161\u11AB\u1100\u116E\u11A8\u110B\u1165",  // 한국어 in conjoining jamo
    };
    for (const std::string& text : texts)
        for (int width = 10; width < widthOf(text); width += 10) {
            const auto lines = engine::sdl::wrapTextLines(styleOf(static_cast<float>(width)), text);
            EXPECT_GE(lines.size(), 2u) << text << " at " << width;
            expectWholeClusters(text, lines, text + " at " + std::to_string(width));
        }
}

TEST(LineBreak, ThaiLinesEndAtWordBoundaries) {
    // Every width from the widest word up: each line ends between two words.
    const std::vector<std::string> words = {"คุณ", "ต้องการ", "ดำเนิน", "การ",  "ต่อ", "หรือ", "ไม่", "คุณ",
                                            "มี",  "เกม",    "ที่",     "บันทึก", "ไว้", "เกม", "นี้"};
    std::string text;
    std::vector<size_t> boundaries;  // in characters
    int widest = 0;
    for (const auto& w : words) {
        text += w;
        boundaries.push_back(toU32(text).size());
        widest = std::max(widest, widthOf(w));
    }
    for (int width = widest + 2; width <= widthOf(text); width += 15) {
        const auto lines = engine::sdl::wrapTextLines(styleOf(static_cast<float>(width)), text);
        ASSERT_GE(lines.size(), 2u) << width;
        size_t at = 0;
        for (size_t k = 0; k + 1 < lines.size(); ++k) {
            at += toU32(lines[k]).size();
            EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), at), boundaries.end())
                << "line " << k << " ends inside a word at width " << width << ": " << join(lines);
        }
    }
}

TEST(LineBreak, EveryPopupTitleFollowsTheLineRules) {
    // The question texts of all sixteen languages in the 600-wide title box.
    hDatahandler* data = hDatahandler::getInstance();
    const int saved = data->languageCode;
    for (int language = 0; language < 16; ++language)
        for (int kind = TRANS_EXIT_APP; kind <= TRANS_SAVED_GAME; ++kind) {
            data->languageCode = language;
            const std::string text = data->TransLanguage(kind);
            const std::string where = "language " + std::to_string(language) + ", text " + std::to_string(kind);
            const auto lines = engine::sdl::wrapTextLines(styleOf(600), text);
            ASSERT_FALSE(lines.empty()) << where;
            expectWholeClusters(text, lines, where);
            for (size_t k = 0; k < lines.size(); ++k) {
                const std::u32string line = toU32(lines[k]);
                if (line.empty()) continue;
                EXPECT_LE(widthOf(lines[k]), 600) << where << ": " << lines[k];
                const bool wrapped =
                    k > 0 && !lines[k - 1].empty() && text.find(lines[k - 1] + "\n") == std::string::npos;
                if (!wrapped) continue;  // the line starts a paragraph
                EXPECT_FALSE(isIn(line.front(), kNoLineStart)) << where << ": " << join(lines);
                EXPECT_FALSE(isIn(toU32(lines[k - 1]).back(), kNoLineEnd)) << where << ": " << join(lines);
            }
            // No Chinese or Japanese paragraph ends on a line of one character
            // and its punctuation.
            const std::u32string last = toU32(lines.back());
            if (lines.size() >= 2 && !last.empty() && last.front() >= 0x3040 && last.front() <= 0x9FFF &&
                text.find("\n" + lines.back()) == std::string::npos) {
                size_t letters = 0;
                for (char32_t c : last) letters += !isIn(c, kNoLineStart);
                EXPECT_GE(letters, 2u) << where << ": " << join(lines);
            }
        }
    data->languageCode = saved;
}

}  // namespace
