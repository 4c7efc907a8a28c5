// Text rasterisation with SDL_ttf and HarfBuzz: the font files and the
// per-script fallback chain, the open-font cache, runs split by script and
// face, line breaking inside a width, compositing the runs into a picture,
// and texts rendered ahead on a worker thread.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/backends/sdl/media_internal.h"
#include "engine/backends/sdl/sdl_media.h"
#include "engine/backends/sdl/text_breaks.h"
#include "engine/core/utf8.h"
#include "engine/services/file_utils.h"

namespace engine::sdl {

// ---------------------------------------------------------------------------
// 2. Fonts
// ---------------------------------------------------------------------------

namespace {

using text::classify;
using text::continuesCluster;
using text::decodeUtf8;
using text::findBreakOpportunities;
using text::isCjk;
using text::isCombining;
using text::isLoneIdeographicTail;
using text::isSpace;
using text::Script;
using text::scriptTag;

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

// Every renderer's fonts come from FreeType's one library, which allows
// faces on several threads (each face used by one thread at a time) as long
// as making and freeing them is done one at a time: under this lock.
std::mutex& faceLock() {
    static std::mutex lock;
    return lock;
}

// The open fonts of one renderer (one thread).
class FontCache {
public:
    ~FontCache() { clear(); }
    void clear() {
        std::lock_guard<std::mutex> lock(faceLock());
        for (auto& [k, f] : fonts_)
            if (f && TTF_WasInit()) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* get(const FontKey& key) {
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        // The font reads its file as it needs glyphs: the stream stays open with it.
        TTF_Font* font = nullptr;
        std::lock_guard<std::mutex> lock(faceLock());
        if (!key.path.empty())
            if (SDL_RWops* rw = openAsset(key.path)) font = TTF_OpenFontIndexRW(rw, 1, key.size, 0);
        if (font) {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            if (key.synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            if (key.outline > 0) TTF_SetFontOutline(font, key.outline);
            TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        }
        fonts_[key] = font;  // remember failures too
        return font;
    }

    // Loads the glyphs of the Latin letters and digits into every open font
    // that has them, so that a text drawn in it later finds them ready.
    void warmLatin() {
        static const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (auto& [key, font] : fonts_) {
            if (!font || !TTF_GlyphIsProvided32(font, 'a')) continue;
            TTF_SetFontScriptName(font, "Latn");
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, kSample, SDL_Color{255, 255, 255, 255}))
                SDL_FreeSurface(s);
        }
    }
    // Hands every open font over to another renderer (that of another thread).
    std::map<FontKey, TTF_Font*> release() { return std::exchange(fonts_, {}); }
    // Takes fonts another renderer opened (and warmed: glyphs, shaping plans);
    // one this cache has already is closed.
    void adopt(std::map<FontKey, TTF_Font*> fonts) {
        for (auto& [key, font] : fonts) {
            if (!font || fonts_.emplace(key, font).second) continue;
            std::lock_guard<std::mutex> lock(faceLock());
            if (TTF_WasInit()) TTF_CloseFont(font);
        }
    }

private:
    std::map<FontKey, TTF_Font*> fonts_;
};

// A font file of the assets (fonts never come from the system's folders: a
// phone has none of these). Found once per search-path set (labels are made often).
std::string findFontFile(const char* assetName) {
    static std::map<std::string, std::string> found;
    std::string key = assetName;
    for (const std::string& dir : FileUtils::instance().getSearchPaths()) key += "|" + dir;
    if (auto it = found.find(key); it != found.end()) return it->second;
    std::string p = FileUtils::instance().fullPathForFilename(std::string("fonts/") + assetName);
    if (!p.empty()) found[key] = p;
    return p;
}

std::string faceFile(Face face, bool bold) {
    switch (face) {
        case Face::Primary:
            return bold ? findFontFile("LiberationSans-Bold.ttf") : findFontFile("LiberationSans-Regular.ttf");
        case Face::NotoSans:
            return bold ? findFontFile("NotoSans-Bold.ttf") : findFontFile("NotoSans-Regular.ttf");
        case Face::Thai:
            return findFontFile("NotoSansThai-Regular.ttf");
        case Face::Devanagari:
            return findFontFile("NotoSansDevanagari-Regular.ttf");
        case Face::Cjk:
            return findFontFile("wqy-microhei.ttc");
        default:
            return {};
    }
}

constexpr int kFaces = static_cast<int>(Face::Count);

// The fonts a style draws with, one per face of the fallback chain. Looked up
// through the file utilities, so on the main thread; a worker is handed them.
struct FaceFiles {
    FontKey key[kFaces];
    FontKey fallback;  // the primary face when the style's own file is no font
    int outline = 0;
};

FaceFiles resolveFaces(const TextStyle& style) {
    FaceFiles files;
    const int size = std::max(1, static_cast<int>(std::lround(style.size)));
    files.outline = std::max(0, style.outline);
    std::string primary;
    bool synthBold = false;
    if (style.fontIsFile) {
        primary = FileUtils::instance().fullPathForFilename(style.font);
        synthBold = style.bold;
    }
    if (primary.empty()) primary = faceFile(Face::Primary, style.bold);
    for (int f = 0; f < kFaces; ++f) {
        const auto face = static_cast<Face>(f);
        const std::string path = face == Face::Primary ? primary : faceFile(face, style.bold);
        // Faces without a bold file of their own are emboldened by FreeType.
        const bool synth = face == Face::Primary
                               ? synthBold
                               : (style.bold && (face == Face::Thai || face == Face::Devanagari || face == Face::Cjk));
        files.key[f] = FontKey{path, size, synth, 0};
    }
    files.fallback = FontKey{faceFile(Face::Primary, style.bold), size, false, 0};
    return files;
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

// Draws texts with fonts of its own. The process's renderer (the main
// thread's) first looks among the texts rendered ahead; the worker that
// renders them has a renderer of its own.
class SdlTextRenderer : public TextRenderer {
public:
    bool render(const TextStyle& style, const std::string& utf8, Image& out) override;
    void prefetch(const std::vector<TextJob>& texts) override;
    void dropPrefetched() override;
    // Draws the text with the given fonts, on whichever thread owns this renderer.
    bool draw(const FaceFiles& files, const TextStyle& style, const std::string& utf8, Image& out);
    FontCache fonts;

    // Exposed for tests through textRunsProvideGlyphs.
    struct Layout;
    bool prepare(const TextStyle& style) { return use(resolveFaces(style)); }
    bool use(const FaceFiles& files);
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
    FontKey key_[kFaces];
    bool loaded_[kFaces] = {}, loadedOutline_[kFaces] = {};
    TTF_Font* face_[kFaces] = {};
    TTF_Font* outlineFace_[kFaces] = {};
    int outline_ = 0;
};

bool SdlTextRenderer::use(const FaceFiles& files) {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    outline_ = files.outline;
    for (int f = 0; f < kFaces; ++f) {
        key_[f] = files.key[f];
        loaded_[f] = loadedOutline_[f] = false;
        face_[f] = outlineFace_[f] = nullptr;
    }
    if (!face(0)) {
        // The named file is not a font: fall back to the system face.
        key_[0] = files.fallback;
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

bool SdlTextRenderer::draw(const FaceFiles& files, const TextStyle& style, const std::string& utf8, Image& out) {
    if (!use(files)) return false;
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

// ---------------------------------------------------------------------------
// 3. Texts rendered ahead
// ---------------------------------------------------------------------------

// Texts rendered on a worker thread before their labels ask for them (see
// TextureCache::prefetchTexts), with the worker's own fonts. The renderer
// takes a text from here when a label asks for it: waits while the worker is
// on it, renders it itself when the worker has not started it yet. Texts
// rendered and not asked for are kept up to kHeldBytes, the oldest let go first.
// When the worker runs out of texts it loads the Latin letters and digits
// into the fonts it opened and hands them over to the main thread's renderer,
// which takes them before it next draws: the texts it draws itself in those
// fonts (names only known at a match's start) find their glyphs loaded and
// their shaping prepared.
class TextAhead {
public:
    static constexpr size_t kHeldBytes = 4u << 20;

    static TextAhead& instance() {
        static TextAhead* t = new TextAhead();  // outlives static destructors that may still render
        return *t;
    }

    struct Job {
        std::string key;
        TextStyle style;
        std::string text;
        FaceFiles files;
    };

    void start(std::vector<Job> jobs) {
        // The worker is done before the program's statics it uses (files,
        // the asset reader, the Unicode tables) are destroyed at exit: they
        // exist before the join is registered, so it runs before they go.
        static const bool joinAtExit = [] {
            text::prepareUnicode();
            return std::atexit([] { instance().drop(); }) == 0;
        }();
        (void)joinAtExit;
        std::lock_guard<std::mutex> lock(mutex_);
        for (Job& job : jobs)
            if (!entries_.count(job.key)) {
                entries_[job.key].order = ++clock_;
                queue_.push_back(std::move(job));
            }
        unfinished_ = entries_.size();
        if (running_ || queue_.empty()) return;
        if (worker_.joinable()) worker_.join();  // it ran out of work: it has ended or is ending
        if (!renderer_) renderer_ = new SdlTextRenderer();
        running_ = true;
        worker_ = std::thread([this] { run(); });
    }

    // True when the text was rendered ahead (or is being so) and its picture is now in `out`.
    bool take(const std::string& key, Image& out, bool& ok) {
        if (unfinished_.load() == 0) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return false;
        if (it->second.state == State::Queued) {
            // Not started yet: cheaper to render it here than to wait for the others.
            queue_.erase(std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; }));
            entries_.erase(it);
            unfinished_ = entries_.size();
            return false;
        }
        if (it->second.state == State::Rendering) ++counts_.waited;
        done_.wait(lock, [&] {
            auto e = entries_.find(key);
            return e == entries_.end() || e->second.state == State::Done;
        });
        it = entries_.find(key);
        if (it == entries_.end()) return false;
        ok = it->second.ok;
        if (ok) out = std::move(it->second.image);
        held_ -= it->second.bytes;
        entries_.erase(it);
        unfinished_ = entries_.size();
        ++counts_.ahead;
        return true;
    }

    // Forgets whatever nobody asked for and waits for the worker to finish.
    void drop() {
        std::thread finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.clear();
            for (auto it = entries_.begin(); it != entries_.end();)
                if (it->second.state == State::Rendering) {
                    it->second.dropped = true;  // the worker lets it go
                    ++it;
                } else {
                    it = entries_.erase(it);
                }
            held_ = 0;
            unfinished_ = entries_.size();
            finished = std::move(worker_);
        }
        if (finished.joinable()) finished.join();
    }

    TextRenders counts() {
        std::lock_guard<std::mutex> lock(mutex_);
        TextRenders c = counts_;
        c.pending = 0;
        for (const auto& [key, e] : entries_) c.pending += e.state != State::Done;
        c.working = running_;
        return c;
    }
    void countHere() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_.here;
    }
    // The fonts the worker handed over go to `into` (the main thread's renderer's).
    void adoptFonts(FontCache& into) {
        if (!fontsWaiting_.load()) return;
        std::map<FontKey, TTF_Font*> fonts;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fonts.swap(handover_);
            fontsWaiting_ = false;
        }
        into.adopt(std::move(fonts));
    }

private:
    enum class State { Queued, Rendering, Done };
    struct Entry {
        State state = State::Queued;
        bool ok = false, dropped = false;
        Image image;
        size_t bytes = 0;
        uint64_t order = 0;
    };

    void run() {
        bool warmed = false;  // the fonts have their Latin glyphs since the last text
        for (;;) {
            Job job;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (queue_.empty() && warmed) {
                    handOverLocked();
                    running_ = false;
                    break;
                }
                if (!queue_.empty()) {
                    job = std::move(queue_.front());
                    queue_.pop_front();
                    entries_.at(job.key).state = State::Rendering;
                }
            }
            if (job.key.empty()) {
                // Out of texts: before the fonts are handed over they get the
                // glyphs of the names the main thread will draw in them.
                renderer_->fonts.warmLatin();
                warmed = true;
                continue;
            }
            warmed = false;
            Image image;
            const bool ok =
                renderer_->draw(job.files, job.style, job.text, image) && image.width > 0 && image.height > 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = entries_.find(job.key);
                if (it != entries_.end() && it->second.dropped) {
                    entries_.erase(it);
                } else if (it != entries_.end()) {
                    Entry& e = it->second;
                    e.ok = ok;
                    e.bytes = image.rgba.size();
                    e.image = std::move(image);
                    e.state = State::Done;
                    held_ += e.bytes;
                    trimLocked();
                }
                unfinished_ = entries_.size();
            }
            done_.notify_all();
        }
        // SDL keeps an error message per thread (a font that fails sets one);
        // a thread SDL did not start frees it here.
        SDL_TLSCleanup();
    }

    // The worker's fonts go to the main thread's renderer (see adoptFonts).
    void handOverLocked() {
        for (auto& [key, font] : renderer_->fonts.release()) {
            if (!font || handover_.emplace(key, font).second) continue;
            std::lock_guard<std::mutex> faces(faceLock());
            TTF_CloseFont(font);  // the main thread has not taken the earlier one yet
        }
        fontsWaiting_ = !handover_.empty();
    }

    // The oldest texts nobody asked for go while over the limit.
    void trimLocked() {
        while (held_ > kHeldBytes) {
            auto oldest = entries_.end();
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->second.state == State::Done &&
                    (oldest == entries_.end() || it->second.order < oldest->second.order))
                    oldest = it;
            if (oldest == entries_.end()) return;
            held_ -= oldest->second.bytes;
            entries_.erase(oldest);
        }
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Entry> entries_;
    std::deque<Job> queue_;
    std::thread worker_;
    bool running_ = false;
    SdlTextRenderer* renderer_ = nullptr;  // the worker's, with fonts of its own
    size_t held_ = 0;
    uint64_t clock_ = 0;
    std::atomic<size_t> unfinished_{0};      // entries, read without the lock
    std::map<FontKey, TTF_Font*> handover_;  // the worker's fonts, for the main thread
    std::atomic<bool> fontsWaiting_{false};
    TextRenders counts_;
};

// The key of a text among those rendered ahead: the same for every renderer.
std::string aheadKey(const TextStyle& style, const std::string& utf8) {
    return textKey(nullptr, style, utf8);
}

bool SdlTextRenderer::render(const TextStyle& style, const std::string& utf8, Image& out) {
    bool ok = false;
    if (TextAhead::instance().take(aheadKey(style, utf8), out, ok)) return ok;
    TextAhead::instance().countHere();
    TextAhead::instance().adoptFonts(fonts);
    return draw(resolveFaces(style), style, utf8, out);
}

void SdlTextRenderer::dropPrefetched() {
    TextAhead::instance().drop();
}

void SdlTextRenderer::prefetch(const std::vector<TextJob>& texts) {
    std::vector<TextAhead::Job> jobs;
    for (const TextJob& t : texts) {
        if (t.text.empty()) continue;
        // Thai is broken into lines with a dictionary, loaded (through the file utilities) here.
        if (t.style.dimensions.width > 0 && text::containsThai(decodeUtf8(t.text))) text::prepareThaiWordBreaks();
        jobs.push_back(TextAhead::Job{aheadKey(t.style, t.text), t.style, t.text, resolveFaces(t.style)});
    }
    if (!jobs.empty()) TextAhead::instance().start(std::move(jobs));
}

SdlTextRenderer* gTextRenderer = nullptr;

SdlTextRenderer& textRendererInstance() {
    if (!TTF_WasInit()) TTF_Init();
    if (!gTextRenderer) gTextRenderer = new SdlTextRenderer();
    return *gTextRenderer;
}

}  // namespace

TextRenders textRenders() {
    return TextAhead::instance().counts();
}

TextRenderer* sdlTextRenderer() {
    return &textRendererInstance();
}

std::vector<TextRun> describeTextRuns(const TextStyle& style, const std::string& utf8) {
    installMedia();
    SdlTextRenderer& tr = textRendererInstance();
    std::vector<TextRun> result;
    if (!tr.prepare(style)) return result;
    const std::u32string text = decodeUtf8(utf8);
    std::vector<int> faceOf;
    std::vector<Script> scriptOf;
    tr.assignFonts(text, faceOf, scriptOf);
    for (const Run& r : tr.makeRuns(text, faceOf, scriptOf, 0, text.size(), false)) {
        TextRun info;
        info.script = r.script;
        info.fontFile = tr.key_[r.face].path;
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
    SdlTextRenderer& tr = textRendererInstance();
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

}  // namespace engine::sdl
