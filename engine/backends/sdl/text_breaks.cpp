// Where a text may break into lines and which characters belong together,
// from the libraries made for it:
//   - a character's script and general category: HarfBuzz's Unicode functions
//     (the same data the shaper uses);
//   - line break opportunities (UAX #14) and grapheme clusters (UAX #29):
//     ICU's break iterators;
//   - Thai word boundaries: libthai's dictionary.
// On top of them a few typesetting choices of the game: Korean breaks between
// words (not between syllables), Thai following vowels never start a line,
// a Devanagari conjunct is never cut, and no line ends on a Thai leading vowel.
#include "engine/backends/sdl/text_breaks.h"

#include <hb.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/file_utils.h"

namespace engine::sdl::text {

namespace {

hb_unicode_funcs_t* unicodeFuncs() {
    static hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    return funcs;
}

}  // namespace

void prepareUnicode() {
    (void)unicodeFuncs();
}

namespace {

bool isMarkCategory(hb_unicode_general_category_t gc) {
    return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Thai vowels written after their consonant, which Thai typesetting never puts
// at the start of a line (SARA A, SARA AA, SARA AM, LAKKHANGYAO; the others
// are combining marks already).
bool isThaiFollowingVowel(char32_t c) {
    return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45;
}
bool isThaiLeadingVowel(char32_t c) {
    return c >= 0x0E40 && c <= 0x0E44;
}
bool isThaiChar(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}
bool isHangul(char32_t c) {
    return classify(c) == Script::Hangul;
}
bool isDevanagariConsonant(char32_t c) {
    return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F) || (c >= 0x0978 && c <= 0x097F);
}
constexpr char32_t kVirama = 0x094D;

// The text as UTF-16 for ICU, and for each UTF-16 unit the code point it belongs to.
struct Utf16 {
    std::vector<UChar> units;
    std::vector<size_t> toCodePoint;  // units.size() + 1 entries
};
Utf16 toUtf16(const std::u32string& text) {
    Utf16 u;
    u.units.reserve(text.size());
    u.toCodePoint.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i] <= 0x10FFFF ? text[i] : 0xFFFD;
        if (c < 0x10000) {
            u.units.push_back(static_cast<UChar>(c));
            u.toCodePoint.push_back(i);
        } else {
            u.units.push_back(U16_LEAD(c));
            u.units.push_back(U16_TRAIL(c));
            u.toCodePoint.push_back(i);
            u.toCodePoint.push_back(i);
        }
    }
    u.toCodePoint.push_back(text.size());
    return u;
}

// One break iterator of each kind per thread, opened once (opening one reads
// its rules; resetting its text is cheap).
UBreakIterator* iterator(UBreakIteratorType type) {
    struct Iterators {
        UBreakIterator* line = nullptr;
        UBreakIterator* character = nullptr;
        ~Iterators() {
            if (line) ubrk_close(line);
            if (character) ubrk_close(character);
        }
    };
    thread_local Iterators its;
    UBreakIterator*& it = type == UBRK_LINE ? its.line : its.character;
    if (!it) {
        UErrorCode status = U_ZERO_ERROR;
        it = ubrk_open(type, "", nullptr, 0, &status);
        if (U_FAILURE(status)) it = nullptr;
    }
    return it;
}

// marks[i] = 1 for every code point index i that ICU's iterator of `type`
// reports as a boundary (0 < i < text.size()).
std::vector<char> icuBoundaries(const std::u32string& text, UBreakIteratorType type) {
    std::vector<char> marks(text.size() + 1, 0);
    UBreakIterator* it = iterator(type);
    if (!it || text.empty()) return marks;
    const Utf16 u = toUtf16(text);
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(it, u.units.data(), static_cast<int32_t>(u.units.size()), &status);
    if (U_FAILURE(status)) return marks;
    for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it)) {
        const size_t i = u.toCodePoint[static_cast<size_t>(b)];
        if (i > 0 && i < text.size()) marks[i] = 1;
    }
    ubrk_setText(it, nullptr, 0, &status);  // the iterator must not keep pointing into `u`
    return marks;
}

// Thai is written without spaces between words: libthai's dictionary finds
// the word boundaries. One breaker for the process (made on first use; its
// methods may be called from any thread). The dictionary is an asset
// ("thai/thbrk.tri"), never the system's: libthai opens it by path, so inside
// a package it is read from a copy in the writable folder. Without it Thai
// text breaks only where the line rules allow.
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
    ThaiWordBreaker() {
        const std::string dictionary = FileUtils::instance().plainFileFor("thai/thbrk.tri");
        brk_ = dictionary.empty() ? nullptr : th_brk_new(dictionary.c_str());
    }
    ThBrk* brk_;
};

// Inside every stretch of Thai letters, the breaks are libthai's word
// boundaries (the stretch's ends keep what the line rules decided).
void useThaiWordBreaks(const std::u32string& text, std::vector<char>& breakable) {
    for (size_t i = 0; i < text.size();) {
        if (!isThaiChar(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isThaiChar(text[end])) ++end;
        for (size_t k = i + 1; k < end; ++k) breakable[k] = 0;
        ThBrk* brk = end - i >= 2 ? ThaiWordBreaker::get() : nullptr;
        if (brk) {
            const std::wstring run(text.begin() + static_cast<std::ptrdiff_t>(i),
                                   text.begin() + static_cast<std::ptrdiff_t>(end));
            std::vector<int> pos(end - i);
            const int n = th_brk_wc_find_breaks(brk, run.c_str(), pos.data(), pos.size());
            for (int k = 0; k < n && k < static_cast<int>(pos.size()); ++k)
                if (pos[k] > 0 && static_cast<size_t>(pos[k]) < end - i) breakable[i + static_cast<size_t>(pos[k])] = 1;
        }
        i = end;
    }
}

}  // namespace

bool containsThai(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), isThaiChar);
}

void prepareThaiWordBreaks() {
    (void)ThaiWordBreaker::get();
}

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
    // Marks, the zero-width (non-)joiner and variation selectors draw nothing of their own.
    return c == 0x200C || c == 0x200D || isMarkCategory(hb_unicode_general_category(unicodeFuncs(), c));
}

Script classify(char32_t c) {
    if (isCombining(c) || isThaiFollowingVowel(c)) return Script::Mark;
    switch (hb_unicode_script(unicodeFuncs(), c)) {
        case HB_SCRIPT_LATIN:
            return Script::Latin;
        case HB_SCRIPT_CYRILLIC:
            return Script::Cyrillic;
        case HB_SCRIPT_GREEK:
            return Script::Greek;
        case HB_SCRIPT_THAI:
            return Script::Thai;
        case HB_SCRIPT_DEVANAGARI:
            return Script::Devanagari;
        case HB_SCRIPT_HANGUL:
            return Script::Hangul;
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
            return Script::Kana;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_BOPOMOFO:
            return Script::Han;
        default:
            break;
    }
    // CJK punctuation and the full-width forms are common to several scripts;
    // they are drawn by the CJK face with the ideographs around them.
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF65)) return Script::Han;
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

bool continuesCluster(const std::u32string& text, size_t i) {
    if (i == 0 || i >= text.size()) return false;
    const char32_t c = text[i], p = text[i - 1];
    if (isThaiLeadingVowel(p) || isThaiFollowingVowel(c)) return true;
    if (p == kVirama && isDevanagariConsonant(c)) return true;  // one conjunct
    // ICU's grapheme clusters, asked about the pair in its context.
    const size_t from = i >= 8 ? i - 8 : 0, to = std::min(text.size(), i + 8);
    const std::vector<char> b = icuBoundaries(text.substr(from, to - from), UBRK_CHARACTER);
    return !b[i - from];
}

std::vector<char> findBreakOpportunities(const std::u32string& text) {
    std::vector<char> breakable = icuBoundaries(text, UBRK_LINE);
    const std::vector<char> cluster = icuBoundaries(text, UBRK_CHARACTER);
    useThaiWordBreaks(text, breakable);
    for (size_t i = 1; i < text.size(); ++i) {
        if (!breakable[i]) continue;
        const char32_t c = text[i], p = text[i - 1];
        const bool insideCluster = !cluster[i] || isThaiLeadingVowel(p) || isThaiFollowingVowel(c) ||
                                   (p == kVirama && isDevanagariConsonant(c));
        // Korean keeps its words whole, breaking at the spaces between them.
        const bool insideKoreanWord = isHangul(c) && isHangul(p);
        if (insideCluster || insideKoreanWord) breakable[i] = 0;
    }
    return breakable;
}

bool isLoneIdeographicTail(const std::u32string& text, size_t from, size_t to) {
    if (from >= to) return false;
    const Script s = classify(text[from]);
    if (s != Script::Han && s != Script::Kana) return false;
    // The rest must be what cannot start a line: closing punctuation, small
    // kana, the prolonged sound mark (ICU allows no break before any of them).
    const std::u32string tail = text.substr(from, to - from);
    const std::vector<char> lines = icuBoundaries(tail, UBRK_LINE);
    for (size_t i = 1; i < tail.size(); ++i)
        if (lines[i] && !isSpace(tail[i]) && !isSpace(tail[i - 1])) return false;
    return true;
}

}  // namespace engine::sdl::text
