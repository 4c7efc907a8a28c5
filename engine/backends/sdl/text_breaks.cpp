// Where a text may break into lines and which characters belong together:
// scripts by code point, grapheme clusters, the line rules of Chinese and
// Japanese, and Thai word boundaries from libthai's dictionary.
#include "engine/backends/sdl/text_breaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <string>
#include <vector>

namespace engine::sdl::text {

const char* scriptTag(Script s) {
    switch (s) {
        case Script::Cyrillic:
            return "Cyrl";
        case Script::Greek:
            return "Grek";
        case Script::Thai:
            return "Thai";
        case Script::Devanagari:
            return "Deva";
        case Script::Hangul:
            return "Hang";
        case Script::Han:
            return "Hani";
        case Script::Kana:
            return "Kana";
        default:
            return "Latn";
    }
}

bool isCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200C || c == 0x200D || (c >= 0x3099 && c <= 0x309A);
}

namespace {

// Thai marks that sit on the consonant before them, and following vowels that
// must not start a line.
bool isThaiNonStarter(char32_t c) {
    return c == 0x0E30 || c == 0x0E31 || c == 0x0E32 || c == 0x0E33 || (c >= 0x0E34 && c <= 0x0E3A) || c == 0x0E45 ||
           (c >= 0x0E47 && c <= 0x0E4E);
}
bool isThaiLeadingVowel(char32_t c) {
    return c >= 0x0E40 && c <= 0x0E44;
}
bool isDevanagariMark(char32_t c) {
    return (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) || (c >= 0x0951 && c <= 0x0957) ||
           (c >= 0x0962 && c <= 0x0963);
}

}  // namespace

Script classify(char32_t c) {
    if (isCombining(c)) return Script::Mark;
    if (c >= 0x0E00 && c <= 0x0E7F) return isThaiNonStarter(c) ? Script::Mark : Script::Thai;
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) {
        if (c == 0x0964 || c == 0x0965) return Script::Devanagari;  // danda
        return isDevanagariMark(c) ? Script::Mark : Script::Devanagari;
    }
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF) ||
        (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF))
        return Script::Hangul;
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
        return Script::Kana;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0x20000 && c <= 0x2FFFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65) ||
        (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3190 && c <= 0x31EF))
        return Script::Han;  // ideographs and CJK punctuation
    if (c >= 0x0400 && c <= 0x052F) return Script::Cyrillic;
    if (c >= 0x0370 && c <= 0x03FF) return Script::Greek;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c <= 0x024F && c != 0xD7 && c != 0xF7) ||
        (c >= 0x1E00 && c <= 0x1EFF))
        return Script::Latin;
    return Script::Common;
}

bool isCjk(Script s) {
    return s == Script::Hangul || s == Script::Han || s == Script::Kana;
}

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        size_t n = 1;
        if (b < 0x80)
            c = b;
        else if ((b >> 5) == 6)
            n = 2, c = b & 0x1F;
        else if ((b >> 4) == 14)
            n = 3, c = b & 0x0F;
        else if ((b >> 3) == 30)
            n = 4, c = b & 0x07;
        else
            n = 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            if ((cb >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += n;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

namespace {

// Line breaking rules.
//
// Characters that must not begin a line: closing punctuation and brackets in
// their ASCII, full-width and half-width forms, the prolonged sound mark,
// iteration marks and small kana.
bool isSmallKana(char32_t c) {
    static const std::u32string small =
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
        U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6";
    return small.find(c) != std::u32string::npos || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF6F);
}
bool noBreakBefore(char32_t c) {
    static const std::u32string closing =
        U",.!?:;)]}%\u2019\u201D\u2026\u2025\u203C\u2047\u2048\u2049"
        U"\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301C\u301E\u301F"
        U"\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF60\uFF61\uFF63\uFF64\uFF65\uFF70"
        U"\u30FC\u30FB\u309B\u309C\u309D\u309E\u30FD\u30FE\u3005\u303B";
    return closing.find(c) != std::u32string::npos || isSmallKana(c);
}
// Characters that must not end a line: opening brackets and quotes.
bool noBreakAfter(char32_t c) {
    static const std::u32string opening =
        U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B\uFF5B\uFF5F\uFF62";
    return opening.find(c) != std::u32string::npos;
}

}  // namespace

// True when text[i] belongs to the same grapheme cluster as text[i - 1] (or,
// for a Thai leading vowel, to the syllable it is written in front of): no
// line may break there, whatever the script.
bool continuesCluster(const std::u32string& text, size_t i) {
    if (i == 0 || i >= text.size()) return false;
    const char32_t c = text[i], p = text[i - 1];
    if (classify(c) == Script::Mark) return true;  // combining marks, ZWJ, Thai and Devanagari vowel signs
    if (p == '\r' && c == '\n') return true;
    if (p == 0x200D) return true;  // joined by ZWJ
    if (isThaiLeadingVowel(p)) return true;
    // A Devanagari consonant after a virama: one conjunct.
    if (p == 0x094D && ((c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F) || (c >= 0x0978 && c <= 0x097F)))
        return true;
    // Conjoining Hangul vowels and final consonants after a leading jamo or syllable.
    const bool vowelOrFinal = (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF);
    const bool hangulBefore = (p >= 0x1100 && p <= 0x11FF) || (p >= 0xAC00 && p <= 0xD7A3) ||
                              (p >= 0xA960 && p <= 0xA97F) || (p >= 0xD7B0 && p <= 0xD7FF);
    return vowelOrFinal && hangulBefore;
}

namespace {

// Thai is written without spaces between words: libthai's dictionary finds
// the word boundaries. One breaker for the process (made on first use; its
// methods may be called from any thread).
class ThaiWordBreaker {
public:
    static ThBrk* get() {
        static ThaiWordBreaker instance;
        return instance.brk_;
    }
    ~ThaiWordBreaker() {
        if (brk_) th_brk_delete(brk_);
    }

private:
    ThaiWordBreaker() : brk_(th_brk_new(nullptr)) {}
    ThBrk* brk_;
};

bool isThaiChar(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

// Marks wordBreak[i] for every i where a Thai word begins inside a stretch of
// Thai letters (never at the stretch's ends: those follow the other rules).
void findThaiWordBreaks(const std::u32string& text, std::vector<char>& wordBreak) {
    ThBrk* brk = nullptr;
    for (size_t i = 0; i < text.size();) {
        if (!isThaiChar(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isThaiChar(text[end])) ++end;
        if (end - i >= 2 && (brk || (brk = ThaiWordBreaker::get()))) {
            const std::wstring run(text.begin() + static_cast<std::ptrdiff_t>(i),
                                   text.begin() + static_cast<std::ptrdiff_t>(end));
            std::vector<int> pos(end - i);
            const int n = th_brk_wc_find_breaks(brk, run.c_str(), pos.data(), pos.size());
            for (int k = 0; k < n && k < static_cast<int>(pos.size()); ++k)
                if (pos[k] > 0 && static_cast<size_t>(pos[k]) < end - i) wordBreak[i + static_cast<size_t>(pos[k])] = 1;
        }
        i = end;
    }
}

}  // namespace

// Break opportunities: breakable[i] allows a line to end before text[i].
// After spaces; around ideographs and kana (Chinese and Japanese break between
// characters); between Thai words; after a hyphen or slash before a letter.
// Korean, like Latin, breaks between words. Never inside a grapheme cluster,
// before closing punctuation or after an opening bracket.
std::vector<char> findBreakOpportunities(const std::u32string& text) {
    std::vector<char> thaiWord(text.size(), 0), breakable(text.size() + 1, 0);
    findThaiWordBreaks(text, thaiWord);
    auto ideographic = [](Script s) { return s == Script::Han || s == Script::Kana; };
    for (size_t i = 1; i < text.size(); ++i) {
        const char32_t c = text[i], p = text[i - 1];
        if (isSpace(c) || continuesCluster(text, i) || noBreakBefore(c) || noBreakAfter(p)) continue;
        const Script cs = classify(c), ps = classify(p);
        breakable[i] = isSpace(p) || ideographic(cs) || ideographic(ps) || thaiWord[i] ||
                       ((p == '-' || p == '/') && cs != Script::Common);
    }
    return breakable;
}

// A Chinese or Japanese paragraph end of one character (and its closing
// punctuation), which readers do not want alone on the last line.
bool isLoneIdeographicTail(const std::u32string& text, size_t from, size_t to) {
    if (from >= to) return false;
    const Script s = classify(text[from]);
    if (s != Script::Han && s != Script::Kana) return false;
    size_t i = from + 1;
    while (i < to && continuesCluster(text, i)) ++i;
    for (; i < to; ++i)
        if (!noBreakBefore(text[i]) && !isSpace(text[i])) return false;
    return true;
}

}  // namespace engine::sdl::text
