// Text drawn with real fonts through SDL_ttf. FreeType's state is shared, so
// every use of a font is serialised by one mutex; pictures with text still
// draw in parallel everywhere else.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/fonts.h"

namespace assetgen {

namespace {
// Turns UTF-8 text into canvases with SDL_ttf and places them in boxes. measureText and drawText
// take this mutex and call renderBlock, which picks one font for the text, gets it from the cache,
// renders and stacks the lines, and measures the visible ink. The helpers that touch a font do not
// lock, so they must run with the mutex held. drawText repeats renderBlock at smaller sizes until
// the ink fits, then composites after the lock is released.
std::mutex g_textMutex;
// Script fonts picked by pickFont, beyond the public Font kinds.
constexpr Font kFontThai = static_cast<Font>(100);
// The number becomes part of the cache key through int(kind), so it must differ from the values of
// the public Font kinds.
constexpr Font kFontDeva = static_cast<Font>(101);

struct FontCache {
    std::map<std::pair<int, int>, TTF_Font*> fonts;  // (font kind, pixel size)
    ~FontCache() {
        // The cache owns its fonts, and they have to be closed while the library is still running,
        // so TTF_Quit comes last.
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
        if (TTF_WasInit()) TTF_Quit();
    }
};
FontCache g_cache;

// The returned font belongs to the cache, and callers must not close it. Each size is a separate
// entry, so shrinking a text may open several fonts that stay open until exit.
TTF_Font* openFont(Font kind, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    auto key = std::make_pair(int(kind), size);
    auto it = g_cache.fonts.find(key);
    if (it != g_cache.fonts.end()) return it->second;
    std::string path = kind == Font::Bold      ? systemFontPath("LiberationSans-Bold.ttf")
                       : kind == Font::Regular ? systemFontPath("LiberationSans-Regular.ttf")
                       : kind == kFontThai     ? systemFontPath("NotoSansThai-Regular.ttf")
                       : kind == kFontDeva     ? systemFontPath("NotoSansDevanagari-Regular.ttf")
                                               : systemFontPath("wqy-microhei.ttc");
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!f) throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Thai and Devanagari need their script set for HarfBuzz to shape them.
    if (kind == kFontThai) TTF_SetFontScriptName(f, "Thai");
    if (kind == kFontDeva) TTF_SetFontScriptName(f, "Deva");
    // Stored only after a successful open, so a failed one throws and leaves no null entry behind.
    g_cache.fonts[key] = f;
    return f;
}

// Text holding Thai or Devanagari letters is drawn with the Noto font of that
// script (these fonts have no Latin letters or digits: draw those apart).
bool hasScript(const std::string& s, uint32_t first, uint32_t last) {
    // Writing the bound as i + 2 also handles strings shorter than three bytes, where size() - 2
    // would wrap around.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const unsigned char c = s[i];
        // Only lead bytes of three-byte sequences pass; continuation bytes start with binary 10,
        // so moving one byte at a time is enough. The bytes E0 B8 81 give U+0E01, which is Thai.
        if ((c >> 4) != 14) continue;
        const uint32_t cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        if (cp >= first && cp <= last) return true;
    }
    return false;
}

// One font serves the whole text, so the order matters: a CJK request wins, then Thai, then
// Devanagari, then any CJK character found.
Font pickFont(const std::string& text, Font wanted) {
    if (wanted == Font::Cjk || wanted == Font::CjkAuto) return Font::Cjk;
    if (hasScript(text, 0x0E00, 0x0E7F)) return kFontThai;
    if (hasScript(text, 0x0900, 0x097F)) return kFontDeva;
    return hasCjk(text) ? Font::Cjk : wanted;
}

// The result is never empty: "" gives one empty line and "a\n" gives "a" and "". renderBlock
// relies on this when it uses lines.back() and lines.size() - 1.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = s.find('\n', start);
        lines.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

Canvas surfaceToCanvas(SDL_Surface* s) {
    // The conversion fixes the byte order that fromRGBA8 reads, and the pitch is passed along
    // because rows may be padded. The surface s stays with the caller.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) throw std::runtime_error(std::string("SDL_ConvertSurfaceFormat: ") + SDL_GetError());
    Canvas out = Canvas::fromRGBA8(static_cast<const uint8_t*>(c->pixels), c->w, c->h, c->pitch);
    SDL_FreeSurface(c);
    return out;
}

SDL_Color toSdl(Color c) {
    auto u = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

// One rendered line: fill on top of outline, in a canvas padded by the outline.
Canvas renderLine(TTF_Font* f, const std::string& line, const TextStyle& st, int outline) {
    // SDL_ttf refuses text of zero width, so a space stands in and a blank line keeps its height.
    std::string text = line.empty() ? " " : line;
    TTF_SetFontOutline(f, 0);
    SDL_Surface* fill = TTF_RenderUTF8_Blended(f, text.c_str(), toSdl(st.color));
    if (!fill) throw std::runtime_error(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
    Canvas fc = surfaceToCanvas(fill);
    SDL_FreeSurface(fill);
    if (outline <= 0) return fc;
    TTF_SetFontOutline(f, outline);
    SDL_Surface* out = TTF_RenderUTF8_Blended(f, text.c_str(), toSdl(st.outline));
    // The outline is a setting of the cached font, not of this call. It is reset before the check
    // so that an exception cannot leave it on for the next user.
    TTF_SetFontOutline(f, 0);
    if (!out) throw std::runtime_error(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
    Canvas oc = surfaceToCanvas(out);
    SDL_FreeSurface(out);
    // The outlined glyphs stick out by `outline` pixels on each side, so the fill moves in by that
    // much to sit in the middle.
    oc.draw(fc, float(outline), float(outline));
    return oc;
}

struct Block {
    Canvas canvas;
    Rect ink;  // bounding box of visible pixels
};

Block renderBlock(const std::string& utf8, const TextStyle& st, float size) {
    Font kind = pickFont(utf8, st.font);
    int px = std::max(4, int(std::lround(size)));
    TTF_Font* f = openFont(kind, px);
    // The outline scales with the size actually used: width 4 at style size 48 becomes 2 at size
    // 24. It never rounds down to nothing, and st.size must not be zero here.
    int outline = st.outlineWidth > 0 ? std::max(1, int(std::lround(st.outlineWidth * size / st.size))) : 0;
    std::vector<Canvas> lines;
    int width = 1, height = 0, skip = TTF_FontLineSkip(f);
    for (const std::string& l : splitLines(utf8)) {
        lines.push_back(renderLine(f, l, st, outline));
        width = std::max(width, lines.back().width());
    }
    // Lines advance by the font's line skip, and only the last adds its full height: three lines
    // with skip 30 and a last height of 36 need 96.
    height = skip * int(lines.size() - 1) + lines.back().height();
    Block b{Canvas(width, std::max(1, height)), {}};
    int y = 0;
    for (const Canvas& l : lines) {
        float x = st.align == Align::Left    ? 0
                  : st.align == Align::Right ? float(width - l.width())
                                             : (width - l.width()) / 2.0f;
        b.canvas.draw(l, x, float(y));
        y += skip;
    }
    // Font surfaces include blank space around the letters, so the ink box is found from pixels;
    // alpha up to 0.02 is ignored as too faint.
    int x0 = b.canvas.width(), y0 = b.canvas.height(), x1 = -1, y1 = -1;
    for (int j = 0; j < b.canvas.height(); ++j)
        for (int i = 0; i < b.canvas.width(); ++i)
            if (b.canvas.pixel(i, j)[3] > 0.02f) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
    b.ink = x1 < 0 ? Rect{0, 0, 0, 0} : Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
    return b;
}
}  // namespace

bool hasCjk(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        uint32_t cp = 0;
        // The high bits of the lead byte give the sequence length, and the masks below keep its
        // payload bits. For E3 81 82 the result is U+3042.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (n == 1)
            cp = c;
        else if (n == 2)
            cp = c & 0x1F;
        else if (n == 3)
            cp = c & 0x0F;
        else
            cp = c & 0x07;
        // The size check stops at the end of the string if the last sequence is cut short.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += n;
        // Hangul letters, kana with the common ideographs, Hangul syllables and full-width forms.
        // Code points above U+FFFF match none of them.
        if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
    }
    return false;
}

// Measures the ink at the full style size; shrinkToFit plays no part here.
Point measureText(const std::string& utf8, const TextStyle& st) {
    std::lock_guard<std::mutex> lock(g_textMutex);
    Block b = renderBlock(utf8, st, st.size);
    return {b.ink.w, b.ink.h};
}

Rect Canvas::drawText(const std::string& utf8, Rect box, const TextStyle& st) {
    // Declared outside the locked scope so that the shadow and final drawing below run without
    // holding the mutex.
    Block b;
    {
        std::lock_guard<std::mutex> lock(g_textMutex);
        float size = st.size;
        b = renderBlock(utf8, st, size);
        for (int tries = 0; st.shrinkToFit && tries < 6 && (b.ink.w > box.w || b.ink.h > box.h); ++tries) {
            float k = std::min(box.w / std::max(1.0f, b.ink.w), box.h / std::max(1.0f, b.ink.h));
            // The 0.97 cap makes every retry a real step down even when the text is nearly right.
            // Ink 125 wide in a box of 100 takes size 50 to 40; a ratio of 0.99 takes it to 48.
            size = std::floor(size * std::min(k, 0.97f));
            // Below size 6 the loop gives up and keeps the last block, which may still stick out
            // of the box.
            if (size < 6) break;
            b = renderBlock(utf8, st, size);
        }
    }
    // Alignment uses the ink and not the canvas, so blank font margins do not push the text off
    // its edge or centre.
    float x = st.align == Align::Left    ? box.x - b.ink.x
              : st.align == Align::Right ? box.right() - b.ink.right()
                                         : box.cx() - (b.ink.x + b.ink.w / 2);
    float y = box.cy() - (b.ink.y + b.ink.h / 2);
    // Whole-pixel positions keep the glyph edges from being smeared across two pixels.
    x = std::round(x);
    y = std::round(y);
    if (st.shadow) {
        float s = std::max(1.0f, b.ink.h / 12);
        dropShadow(b.canvas, x, y, 0, s, s * 1.5f, Color{0.1f, 0.04f, 0.12f, 0.5f});
    }
    draw(b.canvas, x, y);
    return {x + b.ink.x, y + b.ink.y, b.ink.w, b.ink.h};
}

}  // namespace assetgen
