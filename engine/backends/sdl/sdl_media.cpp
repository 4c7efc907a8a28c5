// SDL media: picture decoding, text rasterisation and queue rasterising.
//
// Sections:
//   1. Picture decoding (SDL_image -> straight RGBA)
//   2. Fonts: files, the per-script fallback chain, the open-font cache
//   3. Text: runs by script and font, line breaking, compositing
//   4. Rasterising a RenderQueue (SDL renderer, software screenshots)
#include "engine/backends/sdl/sdl_media.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/director.h"
#include "engine/core/utf8.h"
#include "engine/services/file_utils.h"

namespace engine::sdl {

// ---------------------------------------------------------------------------
// 1. Picture decoding
// ---------------------------------------------------------------------------

namespace {

// Decodes straight into `out`: one copy of the pixels out of SDL_image's
// surface, converted on the way when it is not RGBA already.
bool decodeFile(const std::string& fullPath, Image& out) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) return false;
    SDL_Surface* src = loaded;
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) || SDL_ISPIXELFORMAT_FOURCC(loaded->format->format)) {
        // Palettes (and anything else SDL_ConvertPixels does not read) go through a surface.
        src = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!src) return false;
    }
    const int w = src->w, h = src->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(src);
    const int ok = SDL_ConvertPixels(w, h, src->format->format, src->pixels, src->pitch, SDL_PIXELFORMAT_RGBA32,
                                     pixels.data(), w * 4);
    SDL_UnlockSurface(src);
    SDL_FreeSurface(src);
    if (ok != 0) return false;
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

// Pictures decoded ahead on a worker thread (see predecodeImages). The
// decoder takes a picture from here when it is asked for it: waits while the
// worker is on it, decodes it itself when the worker has not started it.
class Predecoder {
public:
    static Predecoder& instance() {
        static Predecoder* p = new Predecoder();  // outlives static destructors that may still decode
        return *p;
    }

    void start(const std::vector<std::string>& fullPaths) {
        join();
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : fullPaths)
            if (!path.empty() && !entries_.count(path)) {
                entries_[path];
                queue_.push_back(path);
            }
        if (queue_.empty()) return;
        worker_ = std::thread([this] { run(); });
    }

    // True when `fullPath` was predecoded (or being so) and its pixels are now in `out`.
    bool take(const std::string& fullPath, Image& out, bool& decoded) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = entries_.find(fullPath);
        if (it == entries_.end()) return false;
        if (it->second.state == State::Queued) {
            // Not started yet: cheaper to decode it here than to wait for the others.
            queue_.erase(std::find(queue_.begin(), queue_.end(), fullPath));
            entries_.erase(it);
            return false;
        }
        done_.wait(lock, [&] {
            auto e = entries_.find(fullPath);
            return e == entries_.end() || e->second.state == State::Done;
        });
        it = entries_.find(fullPath);
        if (it == entries_.end()) return false;
        decoded = it->second.ok;
        if (decoded) out = std::move(it->second.image);
        entries_.erase(it);
        return true;
    }

    // Waits for the worker and forgets whatever nobody asked for.
    void drop() {
        join();
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
        queue_.clear();
    }

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        State state = State::Queued;
        bool ok = false;
        Image image;
    };

    void run() {
        for (;;) {
            std::string path;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty()) break;
                path = queue_.front();
                queue_.pop_front();
                entries_.at(path).state = State::Decoding;
            }
            Image image;
            const bool ok = decodeFile(path, image);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                Entry& e = entries_.at(path);
                e.ok = ok;
                e.image = std::move(image);
                e.state = State::Done;
            }
            done_.notify_all();
        }
        // SDL keeps an error message per thread (a file that is no picture sets
        // one); a thread SDL did not start frees it here.
        SDL_TLSCleanup();
    }

    void join() {
        if (worker_.joinable()) worker_.join();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> queue_;
    std::thread worker_;
};

bool decodeImage(const std::string& fullPath, Image& out) {
    bool decoded = false;
    if (Predecoder::instance().take(fullPath, out, decoded)) return decoded;
    return decodeFile(fullPath, out);
}

// ---------------------------------------------------------------------------
// 2. Fonts
// ---------------------------------------------------------------------------

enum class Script { Common, Mark, Latin, Cyrillic, Greek, Thai, Devanagari, Hangul, Han, Kana };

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

enum class Face { Primary, NotoSans, Thai, Devanagari, Cjk, Count };

struct FontKey {
    std::string path;
    int size;
    bool synthBold;
    int outline;
    bool operator<(const FontKey& o) const {
        return std::tie(path, size, synthBold, outline) < std::tie(o.path, o.size, o.synthBold, o.outline);
    }
};

class FontCache {
public:
    ~FontCache() { clear(); }
    void clear() {
        for (auto& [k, f] : fonts_)
            if (f && TTF_WasInit()) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* get(const FontKey& key) {
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = key.path.empty() ? nullptr : TTF_OpenFontIndex(key.path.c_str(), key.size, 0);
        if (font) {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            if (key.synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            if (key.outline > 0) TTF_SetFontOutline(font, key.outline);
            TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        }
        fonts_[key] = font;  // remember failures too
        return font;
    }

private:
    std::map<FontKey, TTF_Font*> fonts_;
};

// A font file of the generated assets, else the same file from Debian's font
// packages. Found once per search-path set (labels are made often).
std::string findFontFile(const char* assetName, const char* systemPath) {
    static std::map<std::string, std::string> found;
    std::string key = assetName;
    for (const std::string& dir : FileUtils::instance().getSearchPaths()) key += "|" + dir;
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string p = FileUtils::instance().fullPathForFilename(std::string("fonts/") + assetName);
    if (p.empty()) {
        if (FILE* f = std::fopen(systemPath, "rb")) {
            std::fclose(f);
            p = systemPath;
        }
    }
    if (!p.empty()) found[key] = p;
    return p;
}

std::string faceFile(Face face, bool bold) {
    switch (face) {
        case Face::Primary:
            return bold ? findFontFile("LiberationSans-Bold.ttf",
                                       "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")
                        : findFontFile("LiberationSans-Regular.ttf",
                                       "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
        case Face::NotoSans:
            return bold ? findFontFile("NotoSans-Bold.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf")
                        : findFontFile("NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
        case Face::Thai:
            return findFontFile("NotoSansThai-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf");
        case Face::Devanagari:
            return findFontFile("NotoSansDevanagari-Regular.ttf",
                                "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf");
        case Face::Cjk:
            return findFontFile("wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        default:
            return {};
    }
}

// ---------------------------------------------------------------------------
// 3. Text
// ---------------------------------------------------------------------------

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

struct LineSpan {
    size_t from, to;  // characters [from, to), trailing spaces excluded
};

struct Run {
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;
    int face = 0;
    const char* script = "Latn";
    std::string text;
};

class SdlTextRenderer : public TextRenderer {
public:
    bool render(const TextStyle& style, const std::string& utf8, Image& out) override;
    FontCache fonts;

    // Exposed for tests through textRunsProvideGlyphs.
    struct Layout;
    bool prepare(const TextStyle& style);
    void assignFonts(const std::u32string& text, std::vector<int>& faceOf, std::vector<Script>& scriptOf);
    std::vector<Run> makeRuns(const std::u32string& text, const std::vector<int>& faceOf,
                              const std::vector<Script>& scriptOf, size_t from, size_t to, bool withOutline);
    int measure(const std::vector<Run>& runs, int* above = nullptr, int* below = nullptr);
    std::vector<LineSpan> breakLines(const std::u32string& text, const std::vector<int>& faceOf,
                                     const std::vector<Script>& scriptOf, int maxWidth);

    // Faces of the current style, opened when first needed (most texts use one).
    TTF_Font* face(int f) {
        if (!loaded_[f]) {
            face_[f] = fonts.get(key_[f]);
            loaded_[f] = true;
        }
        return face_[f];
    }
    TTF_Font* outlineFace(int f) {
        if (outline_ <= 0) return nullptr;
        if (!loadedOutline_[f]) {
            FontKey k = key_[f];
            k.outline = outline_;
            outlineFace_[f] = fonts.get(k);
            loadedOutline_[f] = true;
        }
        return outlineFace_[f];
    }
    static constexpr int kFaces = static_cast<int>(Face::Count);
    std::string path_[kFaces];
    FontKey key_[kFaces];
    bool loaded_[kFaces] = {}, loadedOutline_[kFaces] = {};
    TTF_Font* face_[kFaces] = {};
    TTF_Font* outlineFace_[kFaces] = {};
    int outline_ = 0;
};

bool SdlTextRenderer::prepare(const TextStyle& style) {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    const int size = std::max(1, static_cast<int>(std::lround(style.size)));
    outline_ = std::max(0, style.outline);
    std::string primary;
    bool synthBold = false;
    if (style.fontIsFile) {
        primary = FileUtils::instance().fullPathForFilename(style.font);
        synthBold = style.bold;
    }
    if (primary.empty()) primary = faceFile(Face::Primary, style.bold);
    for (int f = 0; f < static_cast<int>(Face::Count); ++f) {
        const auto face = static_cast<Face>(f);
        const std::string path = face == Face::Primary ? primary : faceFile(face, style.bold);
        // Faces without a bold file of their own are emboldened by FreeType.
        const bool synth = face == Face::Primary
                               ? synthBold
                               : (style.bold && (face == Face::Thai || face == Face::Devanagari || face == Face::Cjk));
        path_[f] = path;
        key_[f] = FontKey{path, size, synth, 0};
        loaded_[f] = loadedOutline_[f] = false;
        face_[f] = outlineFace_[f] = nullptr;
    }
    if (!face(0)) {
        // The named file is not a font: fall back to the system face.
        path_[0] = faceFile(Face::Primary, style.bold);
        key_[0] = FontKey{path_[0], size, false, 0};
        loaded_[0] = loadedOutline_[0] = false;
    }
    return face(0) != nullptr;
}

// Picks, for every character, the face that draws it: the script's own face
// when it has the glyph, else the first face of the chain that has it.
// Neutral characters (spaces, digits, punctuation) stay with the run they
// are in when its face has them; marks always stay with their base.
void SdlTextRenderer::assignFonts(const std::u32string& text, std::vector<int>& faceOf, std::vector<Script>& scriptOf) {
    faceOf.assign(text.size(), 0);
    scriptOf.assign(text.size(), Script::Latin);
    auto has = [&](int f, char32_t c) {
        TTF_Font* font = face(f);
        return font && TTF_GlyphIsProvided32(font, c);
    };
    int curFace = -1;
    Script curScript = Script::Common;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        Script s = classify(c);
        int f = -1;
        if (s == Script::Mark && curFace >= 0) {
            f = curFace;
            s = curScript;
        } else if ((s == Script::Common || s == Script::Mark) && curFace >= 0 && has(curFace, c)) {
            f = curFace;
            s = curScript;
        } else {
            int preferred = 0;
            if (s == Script::Thai)
                preferred = static_cast<int>(Face::Thai);
            else if (s == Script::Devanagari)
                preferred = static_cast<int>(Face::Devanagari);
            else if (isCjk(s))
                preferred = static_cast<int>(Face::Cjk);
            if (has(preferred, c))
                f = preferred;
            else
                for (int k = 0; k < static_cast<int>(Face::Count) && f < 0; ++k)
                    if (has(k, c)) f = k;
            if (f < 0) f = face(preferred) ? preferred : 0;
            if (s == Script::Common || s == Script::Mark) {
                // A neutral run takes the script of its face.
                if (f == static_cast<int>(Face::Thai))
                    s = Script::Thai;
                else if (f == static_cast<int>(Face::Devanagari))
                    s = Script::Devanagari;
                else if (f == static_cast<int>(Face::Cjk))
                    s = Script::Han;
                else
                    s = curFace == f ? curScript : Script::Latin;
            }
        }
        // Japanese mixes kana and ideographs in one run of one face.
        if ((s == Script::Han || s == Script::Kana) && f == curFace &&
            (curScript == Script::Han || curScript == Script::Kana))
            s = curScript;
        faceOf[i] = f;
        scriptOf[i] = s;
        curFace = f;
        curScript = s;
    }
}

std::vector<Run> SdlTextRenderer::makeRuns(const std::u32string& text, const std::vector<int>& faceOf,
                                           const std::vector<Script>& scriptOf, size_t from, size_t to,
                                           bool withOutline) {
    std::vector<Run> runs;
    int lastFace = -1;
    Script lastScript = Script::Common;
    for (size_t i = from; i < to; ++i) {
        if (runs.empty() || faceOf[i] != lastFace || scriptOf[i] != lastScript) {
            Run r;
            r.font = face(faceOf[i]);
            r.face = faceOf[i];
            r.outlineFont = withOutline ? outlineFace(faceOf[i]) : nullptr;
            r.script = scriptTag(scriptOf[i]);
            runs.push_back(std::move(r));
            lastFace = faceOf[i];
            lastScript = scriptOf[i];
        }
        // A tab (an indent in some translations) is drawn as a space: the fonts have no glyph for it.
        appendUtf8(runs.back().text, text[i] == '\t' ? U' ' : text[i]);
    }
    return runs;
}

// Width of the runs side by side (without outline); optionally how far glyphs
// reach above the ascent and below the descent of their fonts.
int SdlTextRenderer::measure(const std::vector<Run>& runs, int* above, int* below) {
    int total = 0;
    for (const Run& r : runs) {
        if (!r.font || r.text.empty()) continue;
        TTF_SetFontScriptName(r.font, r.script);
        int w = 0, h = 0;
        TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
        total += w;
        if (above) *above = std::max(*above, TTF_FontAscent(r.font));
        if (below) *below = std::max(*below, std::max(h, TTF_FontHeight(r.font)) - TTF_FontAscent(r.font));
    }
    return total;
}

// How far the run's glyphs reach above the font's ascent (SDL_ttf grows the
// surface upwards by that much and moves the baseline down with it).
int riseAboveAscent(const Run& r) {
    const std::u32string cps = decodeUtf8(r.text);
    int top = 0;
    for (char32_t c : cps) {
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(r.font, c, &minx, &maxx, &miny, &maxy, &adv) == 0) top = std::max(top, maxy);
    }
    return std::max(0, top - TTF_FontAscent(r.font));
}

// The lines of a text: at its line feeds, and where a line would grow wider
// than maxWidth (when above 0) at the last break opportunity that fits.
std::vector<LineSpan> SdlTextRenderer::breakLines(const std::u32string& text, const std::vector<int>& faceOf,
                                                  const std::vector<Script>& scriptOf, int maxWidth) {
    const std::vector<char> breakable = maxWidth > 0 ? findBreakOpportunities(text) : std::vector<char>();
    auto widthOf = [&](size_t from, size_t to) {
        if (from >= to) return 0;
        return measure(makeRuns(text, faceOf, scriptOf, from, to, false));
    };
    auto trimEnd = [&](size_t from, size_t to) {
        while (to > from && isSpace(text[to - 1])) --to;
        return to;
    };

    std::vector<LineSpan> lines;
    size_t paraStart = 0;
    while (paraStart <= text.size()) {
        size_t paraEnd = paraStart;
        while (paraEnd < text.size() && text[paraEnd] != '\n') ++paraEnd;
        size_t lineEnd = paraEnd;
        if (paraEnd > paraStart && text[paraEnd - 1] == '\r') --lineEnd;
        if (maxWidth <= 0) {
            lines.push_back({paraStart, trimEnd(paraStart, lineEnd)});
        } else {
            size_t start = paraStart;
            auto skipSpaces = [&](size_t i) {
                while (i < lineEnd && isSpace(text[i])) ++i;
                return i;
            };
            while (true) {
                if (trimEnd(start, lineEnd) == start) {
                    lines.push_back({start, start});
                    break;
                }
                if (widthOf(start, trimEnd(start, lineEnd)) <= maxWidth) {
                    lines.push_back({start, trimEnd(start, lineEnd)});
                    break;
                }
                // The longest prefix ending at a break opportunity that fits.
                size_t best = 0, before = 0;
                for (size_t i = start + 1; i < lineEnd; ++i) {
                    if (!breakable[i]) continue;
                    if (widthOf(start, trimEnd(start, i)) > maxWidth) break;
                    before = best;
                    best = i;
                }
                if (best == 0) {
                    // One word wider than the line: cut it between grapheme clusters.
                    size_t i = start + 1;
                    while (i < lineEnd && (continuesCluster(text, i) || widthOf(start, i + 1) <= maxWidth)) ++i;
                    while (i < lineEnd && continuesCluster(text, i)) ++i;
                    best = i;
                } else if (before > start) {
                    // Rather two characters than one on the last line of Chinese or Japanese.
                    const size_t next = skipSpaces(best), restEnd = trimEnd(next, lineEnd);
                    if (isLoneIdeographicTail(text, next, restEnd) && widthOf(next, restEnd) <= maxWidth &&
                        widthOf(skipSpaces(before), restEnd) <= maxWidth)
                        best = before;
                }
                lines.push_back({start, trimEnd(start, best)});
                start = skipSpaces(best);
                if (start >= lineEnd) break;
            }
        }
        if (paraEnd >= text.size()) break;
        paraStart = paraEnd + 1;
    }
    return lines;
}

bool SdlTextRenderer::render(const TextStyle& style, const std::string& utf8, Image& out) {
    if (!prepare(style)) return false;
    const std::u32string text = decodeUtf8(utf8);
    std::vector<int> faceOf;
    std::vector<Script> scriptOf;
    assignFonts(text, faceOf, scriptOf);

    const int maxWidth =
        style.dimensions.width > 0 ? static_cast<int>(std::floor(style.dimensions.width)) - 2 * outline_ : 0;

    const std::vector<LineSpan> lines = breakLines(text, faceOf, scriptOf, maxWidth);

    // Line metrics.
    struct LineBox {
        std::vector<Run> runs;
        int width = 0, ascent = 0, descent = 0;
    };
    std::vector<LineBox> boxes;
    const int primaryAscent = TTF_FontAscent(face_[0]);
    const int primaryDescent = TTF_FontHeight(face_[0]) - primaryAscent;
    const int lineSkip = TTF_FontLineSkip(face_[0]);
    int textWidth = 0, textHeight = 0;
    for (const LineSpan& span : lines) {
        LineBox box;
        box.runs = makeRuns(text, faceOf, scriptOf, span.from, span.to, outline_ > 0);
        box.ascent = primaryAscent;
        box.descent = primaryDescent;
        box.width = measure(box.runs, &box.ascent, &box.descent);
        textWidth = std::max(textWidth, box.width);
        textHeight += std::max(lineSkip, box.ascent + box.descent);
        boxes.push_back(std::move(box));
    }
    if (!boxes.empty()) {
        // The last line needs only its own height, not the gap below it.
        const LineBox& last = boxes.back();
        textHeight -= std::max(lineSkip, last.ascent + last.descent) - (last.ascent + last.descent);
    }
    textWidth += 2 * outline_;
    textHeight += 2 * outline_;

    const int outW = style.dimensions.width > 0 ? static_cast<int>(std::ceil(style.dimensions.width)) : textWidth;
    const int outH = style.dimensions.height > 0 ? static_cast<int>(std::ceil(style.dimensions.height)) : textHeight;
    out.width = std::max(outW, 0);
    out.height = std::max(outH, 0);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (out.width == 0 || out.height == 0) return true;

    // Composites a white coverage surface tinted with `color` over the picture.
    auto blit = [&](SDL_Surface* surf, int dx, int dy, Color4B color) {
        SDL_Surface* s = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!s) return;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const int oy = dy + y;
            if (oy < 0 || oy >= out.height) continue;
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const int ox = dx + x;
                if (ox < 0 || ox >= out.width) continue;
                const uint32_t a0 = row[x] >> 24;
                if (a0 == 0) continue;
                const uint32_t sa = a0 * color.a / 255;
                uint8_t* d = &out.rgba[(static_cast<size_t>(oy) * out.width + ox) * 4];
                const uint32_t da = d[3];
                const uint32_t oa = sa + da * (255 - sa) / 255;
                if (oa == 0) continue;
                auto mix = [&](uint8_t sc, uint8_t dc) {
                    return static_cast<uint8_t>((sc * sa + dc * da * (255 - sa) / 255) / oa);
                };
                d[0] = mix(color.r, d[0]);
                d[1] = mix(color.g, d[1]);
                d[2] = mix(color.b, d[2]);
                d[3] = static_cast<uint8_t>(oa);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    };

    int y = 0;
    if (style.vAlign == TextVAlign::Center)
        y = (out.height - textHeight) / 2;
    else if (style.vAlign == TextVAlign::Bottom)
        y = out.height - textHeight;
    y += outline_;
    const SDL_Color white{255, 255, 255, 255};
    for (const LineBox& box : boxes) {
        int x = 0;
        const int contentW = out.width - 2 * outline_;
        if (style.hAlign == TextHAlign::Center)
            x = (contentW - box.width) / 2;
        else if (style.hAlign == TextHAlign::Right)
            x = contentW - box.width;
        x += outline_;
        const int baseline = y + box.ascent;
        for (int pass = outline_ > 0 ? 0 : 1; pass < 2; ++pass) {
            int penX = x;
            for (const Run& r : box.runs) {
                TTF_Font* font = pass == 0 ? r.outlineFont : r.font;
                if (!font || r.text.empty()) continue;
                TTF_SetFontScriptName(font, r.script);
                TTF_SetFontScriptName(r.font, r.script);
                int runW = 0, runH = 0;
                TTF_SizeUTF8(r.font, r.text.c_str(), &runW, &runH);
                SDL_Surface* surf = TTF_RenderUTF8_Blended(font, r.text.c_str(), white);
                if (surf) {
                    // SDL_ttf puts the baseline at the font's ascent, pushed down by
                    // whatever rises above it; for an outlined font also by the outline.
                    const int extra = std::max(0, runH - TTF_FontHeight(r.font));
                    const int rise = extra > 0 ? std::min(extra, riseAboveAscent(r)) : 0;
                    const int off = pass == 0 ? outline_ : 0;
                    blit(surf, penX - off, baseline - TTF_FontAscent(r.font) - rise - off,
                         pass == 0 ? style.outlineColor : style.color);
                    SDL_FreeSurface(surf);
                }
                penX += runW;
            }
        }
        y += std::max(lineSkip, box.ascent + box.descent);
    }
    return true;
}

SdlTextRenderer* gTextRenderer = nullptr;

}  // namespace

std::vector<TextRun> describeTextRuns(const TextStyle& style, const std::string& utf8) {
    installMedia();
    SdlTextRenderer& tr = *gTextRenderer;
    std::vector<TextRun> result;
    if (!tr.prepare(style)) return result;
    const std::u32string text = decodeUtf8(utf8);
    std::vector<int> faceOf;
    std::vector<Script> scriptOf;
    tr.assignFonts(text, faceOf, scriptOf);
    for (const Run& r : tr.makeRuns(text, faceOf, scriptOf, 0, text.size(), false)) {
        TextRun info;
        info.script = r.script;
        info.fontFile = tr.path_[r.face];
        info.text = r.text;
        info.allGlyphsProvided = r.font != nullptr;
        for (char32_t c : decodeUtf8(r.text))
            if (r.font && !isCombining(c) && !TTF_GlyphIsProvided32(r.font, c)) info.allGlyphsProvided = false;
        result.push_back(std::move(info));
    }
    return result;
}

std::vector<std::string> wrapTextLines(const TextStyle& style, const std::string& utf8) {
    installMedia();
    SdlTextRenderer& tr = *gTextRenderer;
    std::vector<std::string> result;
    if (!tr.prepare(style)) return result;
    const std::u32string text = decodeUtf8(utf8);
    std::vector<int> faceOf;
    std::vector<Script> scriptOf;
    tr.assignFonts(text, faceOf, scriptOf);
    const int maxWidth =
        style.dimensions.width > 0 ? static_cast<int>(std::floor(style.dimensions.width)) - 2 * tr.outline_ : 0;
    for (const LineSpan& span : tr.breakLines(text, faceOf, scriptOf, maxWidth)) {
        std::string line;
        for (size_t i = span.from; i < span.to; ++i) appendUtf8(line, text[i]);
        result.push_back(std::move(line));
    }
    return result;
}

// ---------------------------------------------------------------------------
// 4. Rasterising
// ---------------------------------------------------------------------------

namespace {

// One Texture's SDL textures, one per renderer that drew it.
struct TextureHandles {
    std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> perRenderer;
    int opaque = -1;  // every pixel's alpha is 255: 1, some is not: 0, not looked at yet: -1
};

bool allOpaque(const Image& img) {
    const uint8_t* p = img.rgba.data();
    const size_t n = img.rgba.size();
    uint8_t all = 255;
    for (size_t i = 3; i < n; i += 4) all &= p[i];
    return all == 255;
}
std::unordered_set<TextureHandles*>& liveHandles() {
    static auto* set = new std::unordered_set<TextureHandles*>();
    return *set;
}
void freeHandles(void* p) {
    auto* h = static_cast<TextureHandles*>(p);
    for (auto& [r, t] : h->perRenderer) SDL_DestroyTexture(t);
    liveHandles().erase(h);
    delete h;
}

// The renderer's texture for a picture, made on first use; `opaque` tells
// whether the picture has no transparent pixel at all.
SDL_Texture* textureFor(SDL_Renderer* renderer, Texture* tex, bool& opaque) {
    if (tex->rendererData && tex->rendererFree != &freeHandles) return nullptr;  // another renderer's handle
    auto* handles = static_cast<TextureHandles*>(tex->rendererData);
    if (!handles) {
        handles = new TextureHandles();
        liveHandles().insert(handles);
        tex->rendererData = handles;
        tex->rendererFree = &freeHandles;
    }
    for (auto& [r, t] : handles->perRenderer)
        if (r == renderer) {
            opaque = handles->opaque == 1;
            return t;
        }
    const Image* img = tex->image();
    if (!img || img->width <= 0 || img->height <= 0) return nullptr;
    if (handles->opaque < 0) handles->opaque = allOpaque(*img) ? 1 : 0;
    opaque = handles->opaque == 1;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) info = SDL_RendererInfo{};
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    bool takesRgba = false;
    for (Uint32 i = 0; i < info.num_texture_formats && !software; ++i)
        takesRgba = takesRgba || info.texture_formats[i] == SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* t = nullptr;
    if (takesRgba) {
        // A GPU renderer that stores RGBA as it is: the pixels go up unconverted.
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        if (t) SDL_UpdateTexture(t, nullptr, img->rgba.data(), img->width * 4);
    } else if (software) {
        // The software renderer blends ARGB fastest; its streaming texture is a
        // plain surface, converted into in place.
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, img->width, img->height);
        void* pixels = nullptr;
        int pitch = 0;
        if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
            SDL_ConvertPixels(img->width, img->height, SDL_PIXELFORMAT_RGBA32, img->rgba.data(), img->width * 4,
                              SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
            SDL_UnlockTexture(t);
        } else if (t) {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    }
    if (!t) {
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        if (!t) return nullptr;
        std::vector<uint32_t> argb(static_cast<size_t>(img->width) * img->height);
        SDL_ConvertPixels(img->width, img->height, SDL_PIXELFORMAT_RGBA32, img->rgba.data(), img->width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), img->width * 4);
        SDL_UpdateTexture(t, nullptr, argb.data(), img->width * 4);
    }
    tex->uploaded();  // the renderer has its copy now
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Filtering is chosen per draw (see useScaleMode).
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    handles->perRenderer.emplace_back(renderer, t);
    return t;
}

// In the window a picture drawn scaled, turned or between pixels is filtered
// (bilinear), by every renderer alike; one drawn pixel for pixel at whole
// positions looks the same unfiltered and costs less (SDL's software renderer
// copies rows; a software rasteriser behind OpenGL compiles, and runs, a much
// shorter sampler). The mode belongs to the texture, not to the draw, so draws
// already queued are sent before it changes.
void useScaleMode(SDL_Renderer* renderer, SDL_Texture* tex, SDL_ScaleMode mode) {
    SDL_ScaleMode now = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(tex, &now) == 0 && now == mode) return;
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(tex, mode);
}

bool isWhole(float v) {
    return std::fabs(v - std::round(v)) < 1e-3f;
}

struct ScreenshotTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    int w = 0, h = 0;
};
ScreenshotTarget gShot;

}  // namespace

void releaseRenderer(SDL_Renderer* renderer) {
    for (TextureHandles* h : liveHandles()) {
        auto& v = h->perRenderer;
        for (auto it = v.begin(); it != v.end();) {
            if (it->first == renderer) {
                SDL_DestroyTexture(it->second);
                it = v.erase(it);
            } else {
                ++it;
            }
        }
    }
}

namespace {
// The processors this process may run on.
unsigned usableProcessors() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

void predecodeImages(const std::vector<std::string>& fullPaths) {
    // With one processor the worker would only take turns with the thread
    // that opens the window (and slow its many short waits on the display):
    // the pictures are then decoded when asked for.
    static const bool worthIt = usableProcessors() >= 2;
    if (!worthIt) return;
    // SDL_image sets itself up for a format on first use: done here, not on two threads at once.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    Predecoder::instance().start(fullPaths);
}

void dropPredecodedImages() {
    Predecoder::instance().drop();
}

void installMedia() {
    setImageDecoder(&decodeImage);
    if (!TTF_WasInit()) TTF_Init();
    if (!gTextRenderer) gTextRenderer = new SdlTextRenderer();
    setTextRenderer(gTextRenderer);
}

void renderQueue(SDL_Renderer* renderer, const RenderQueue& queue, int pixelWidth, int pixelHeight, bool smooth) {
    const Size design = Director::instance().getWinSize();
    const float sx = pixelWidth / (design.width > 0 ? design.width : 720.0f);
    const float sy = pixelHeight / (design.height > 0 ? design.height : 1280.0f);
    const float designH = design.height > 0 ? design.height : 1280.0f;
    auto toPixel = [&](Vec2 p) { return SDL_FPoint{p.x * sx, (designH - p.y) * sy}; };

    // An opaque picture over the whole frame (a screen's background) hides
    // everything drawn before it: drawing starts there.
    size_t first = 0;
    for (size_t i = queue.commands.size(); i-- > 0;) {
        const DrawCommand& cmd = queue.commands[i];
        const Affine& m = cmd.world;
        if (!cmd.texture || cmd.color.a != 255 || m.b != 0 || m.c != 0 || cmd.clip >= 0) continue;
        const SDL_FPoint p0 = toPixel(m.apply(cmd.offset));
        const SDL_FPoint p2 = toPixel(m.apply(cmd.offset + Vec2(cmd.size.width, cmd.size.height)));
        const float slack = 0.01f;
        if (std::min(p0.x, p2.x) > slack || std::min(p0.y, p2.y) > slack || std::max(p0.x, p2.x) < pixelWidth - slack ||
            std::max(p0.y, p2.y) < pixelHeight - slack)
            continue;
        bool opaque = false;
        if (!textureFor(renderer, cmd.texture, opaque) || !opaque) continue;
        first = i;
        break;
    }

    int currentClip = -2;
    for (size_t index = first; index < queue.commands.size(); ++index) {
        const DrawCommand& cmd = queue.commands[index];
        if (cmd.color.a == 0) continue;
        if (cmd.clip != currentClip) {
            currentClip = cmd.clip;
            if (cmd.clip < 0 || cmd.clip >= static_cast<int>(queue.clips.size())) {
                SDL_RenderSetClipRect(renderer, nullptr);
            } else {
                const Rect& c = queue.clips[cmd.clip];
                const int x0 = static_cast<int>(std::floor(c.minX() * sx));
                const int y0 = static_cast<int>(std::floor((designH - c.maxY()) * sy));
                const int x1 = static_cast<int>(std::ceil(c.maxX() * sx));
                const int y1 = static_cast<int>(std::ceil((designH - c.minY()) * sy));
                SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
                if (r.w == 0 || r.h == 0) {
                    // Nothing inside: SDL treats an empty clip as "no clip", so skip instead.
                    continue;
                }
                SDL_RenderSetClipRect(renderer, &r);
            }
        }
        if (cmd.clip >= 0 && cmd.clip < static_cast<int>(queue.clips.size())) {
            const Rect& c = queue.clips[cmd.clip];
            if (c.size.width <= 0 || c.size.height <= 0) continue;
        }

        const Affine& m = cmd.world;
        const Vec2 corners[4] = {
            m.apply(cmd.offset),
            m.apply(cmd.offset + Vec2(cmd.size.width, 0)),
            m.apply(cmd.offset + Vec2(cmd.size.width, cmd.size.height)),
            m.apply(cmd.offset + Vec2(0, cmd.size.height)),
        };
        SDL_Texture* tex = nullptr;
        bool opaque = false;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (cmd.texture) {
            tex = textureFor(renderer, cmd.texture, opaque);
            if (!tex) continue;
            const float tw = static_cast<float>(cmd.texture->width()), th = static_cast<float>(cmd.texture->height());
            u0 = cmd.source.minX() / tw;
            u1 = cmd.source.maxX() / tw;
            v0 = cmd.source.minY() / th;
            v1 = cmd.source.maxY() / th;
        }
        const SDL_Color col{cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a};
        // An opaque picture drawn at full opacity is copied, not blended: the
        // same pixels, for much less work (a software renderer copies rows).
        if (tex) SDL_SetTextureBlendMode(tex, opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const bool axisAligned = m.b == 0 && m.c == 0;
        if (axisAligned && !cmd.texture) {
            const SDL_FPoint p0 = toPixel(corners[0]), p2 = toPixel(corners[2]);
            SDL_FRect r{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::fabs(p2.x - p0.x), std::fabs(p2.y - p0.y)};
            SDL_SetRenderDrawBlendMode(renderer, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer, &r);
            continue;
        }
        if (axisAligned && cmd.source.size.width > 0 && cmd.source.size.height > 0) {
            // The common case, a scaled (possibly mirrored) copy: the renderer's fast path.
            const SDL_FPoint p0 = toPixel(corners[0]), p2 = toPixel(corners[2]);
            SDL_FRect dst{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::fabs(p2.x - p0.x), std::fabs(p2.y - p0.y)};
            if (dst.w <= 0 || dst.h <= 0) continue;
            SDL_Rect src{static_cast<int>(std::lround(cmd.source.minX())),
                         static_cast<int>(std::lround(cmd.source.minY())),
                         static_cast<int>(std::lround(cmd.source.size.width)),
                         static_cast<int>(std::lround(cmd.source.size.height))};
            int flip = SDL_FLIP_NONE;
            if (p2.x < p0.x) flip |= SDL_FLIP_HORIZONTAL;
            if (p2.y > p0.y) flip |= SDL_FLIP_VERTICAL;  // content y up maps to screen y down unless mirrored
            const bool pixelForPixel = std::fabs(dst.w - src.w) < 1e-3f && std::fabs(dst.h - src.h) < 1e-3f &&
                                       isWhole(dst.x) && isWhole(dst.y);
            useScaleMode(renderer, tex, smooth && !pixelForPixel ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyExF(renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            continue;
        }
        // Rotated or sheared: two triangles.
        SDL_Vertex v[4];
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v1, v1, v0, v0};
        for (int i = 0; i < 4; ++i) {
            v[i].position = toPixel(corners[i]);
            v[i].color = col;
            v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
        }
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (tex) {
            useScaleMode(renderer, tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        } else {
            // An untextured triangle takes the renderer's blend mode, whatever the last rectangle left.
            SDL_SetRenderDrawBlendMode(renderer, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        SDL_RenderGeometry(renderer, tex, v, 4, indices, 6);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool renderToPng(const RenderQueue& queue, const std::string& pngPath, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (!gShot.renderer || gShot.w != width || gShot.h != height) {
        if (gShot.renderer) {
            releaseRenderer(gShot.renderer);
            SDL_DestroyRenderer(gShot.renderer);
            SDL_FreeSurface(gShot.surface);
            gShot = {};
        }
        gShot.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        if (!gShot.surface) return false;
        gShot.renderer = SDL_CreateSoftwareRenderer(gShot.surface);
        if (!gShot.renderer) {
            SDL_FreeSurface(gShot.surface);
            gShot = {};
            return false;
        }
        gShot.w = width;
        gShot.h = height;
    }
    SDL_SetRenderDrawBlendMode(gShot.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(gShot.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gShot.renderer);
    renderQueue(gShot.renderer, queue, width, height);
    SDL_RenderPresent(gShot.renderer);
    return IMG_SavePNG(gShot.surface, pngPath.c_str()) == 0;
}

}  // namespace engine::sdl
