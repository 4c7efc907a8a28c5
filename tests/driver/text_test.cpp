// Labels in every script the game speaks: runs by script, each with a font
// that has its glyphs, and the layout options of TextStyle.
#include <gtest/gtest.h>

#include "engine/backends/sdl/sdl_media.h"
#include "engine/core/render.h"

namespace {

using engine::Image;
using engine::TextStyle;

// Checks text drawing from two sides: describeTextRuns tells how a string is cut into runs by
// script and which font file serves each, and the renderer turns the same kind of string into an
// RGBA picture. Each case starts from the plain style built here, changes a few fields, and
// compares pictures with one another or with loose pixel bounds, so exact glyph shapes do not
// matter. Where the picture size is not enough, the picture is reduced to the box and count of its
// clearly covered pixels.
TextStyle styleOf(float size = 32) {
    TextStyle s;
    s.font = "Helvetica";
    s.size = size;
    return s;
}

Image render(const TextStyle& style, const std::string& text) {
    Image img;
    // A refusal is reported with the text but does not stop the case, so callers still get
    // whatever the renderer left in the image.
    EXPECT_TRUE(engine::textRenderer()->render(style, text, img)) << text;
    return img;
}

// Inked columns: the horizontal extent of pixels with coverage.
struct Ink {
    // The limits start inverted, so the first inked pixel sets all four; a picture without ink
    // keeps these values and a count of 0.
    int minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1;
    long pixels = 0;
};
Ink inkOf(const Image& img) {
    Ink ink;
    // Only the alpha byte, the last of each four, decides what is ink. The threshold of 64 out of
    // 255 keeps the faintest edge pixels from widening the box.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] > 64) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.pixels;
            }
    return ink;
}

TEST(Text, EveryScriptGetsAFontThatHasItsGlyphs) {
    struct Case {
        const char* language;
        std::string text;
        // Expected script of each run in text order; a script is listed again when the text comes
        // back to it after another one.
        std::vector<std::string> scripts;
    };
    // The Japanese entry mixes katakana, hiragana and a kanji and still has to be one Kana run,
    // while text of Han characters alone is Hani. Spaces open no run of their own.
    const std::vector<Case> cases = {
        {"Thai", "ยินดีต้อนรับ", {"Thai"}},
        {"Hindi", "नमस्ते क्षत्रिय", {"Deva"}},
        {"Korean", "안녕하세요 게임", {"Hang"}},
        {"Japanese", "ゲームを始める", {"Kana"}},
        {"Chinese", "开始游戏", {"Hani"}},
        {"Traditional Chinese", "開始遊戲", {"Hani"}},
        {"Russian", "Начать игру", {"Cyrl"}},
        {"Vietnamese", "Bắt đầu trò chơi", {"Latn"}},
        {"Turkish", "Oyuna başla ğİı", {"Latn"}},
        // Noto Sans Thai has no digits or "?": those go to a Latin run.
        {"Thai with digits", "ได้รับ 500 ทอง?", {"Thai", "Latn", "Thai", "Latn"}},
        {"Devanagari with Latin", "गोल्ड 100 Gold", {"Deva", "Latn"}},
    };
    for (const Case& c : cases) {
        const auto runs = engine::sdl::describeTextRuns(styleOf(), c.text);
        std::vector<std::string> scripts;
        std::string joined;
        for (const auto& r : runs) {
            scripts.push_back(r.script);
            joined += r.text;
            EXPECT_TRUE(r.allGlyphsProvided) << c.language << ": run '" << r.text << "' in " << r.fontFile;
        }
        // Comparing whole lists checks the number and the order of the runs as well as their
        // scripts.
        EXPECT_EQ(scripts, c.scripts) << c.language;
        EXPECT_EQ(joined, c.text) << c.language << ": runs cover the whole text";
    }
}

TEST(Text, ComplexScriptsRenderWithoutMissingGlyphBoxes) {
    // No missing-glyph boxes: the one run of each text is drawn by a font
    // that has every character, and the picture has ink.
    const TextStyle style = styleOf(40);
    for (const std::string text : {"ภาษาไทย", "हिन्दी", "한국어"}) {
        const Image img = render(style, text);
        EXPECT_GT(inkOf(img).pixels, 100) << text;
        EXPECT_GT(img.height, 30) << text;
        const auto runs = engine::sdl::describeTextRuns(style, text);
        // Fatal on a wrong count, because runs[0] is read right below.
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_TRUE(runs[0].allGlyphsProvided) << text << " in " << runs[0].fontFile;
        EXPECT_EQ(runs[0].fontFile.find("Liberation"), std::string::npos)
            << text << " has no glyphs in Liberation Sans";
    }
    // Devanagari is shaped as Devanagari: the conjunct "क्ष" is narrower than its three parts side by side.
    const int conjunct = render(style, "क्ष").width;
    // The middle character is the virama, the sign that joins the two consonants; drawn alone it
    // cannot join anything.
    const int parts = render(style, "क").width + render(style, "्").width + render(style, "ष").width;
    EXPECT_LT(conjunct, parts);
}

TEST(Text, SizeColourAndBold) {
    TextStyle small = styleOf(20), big = styleOf(40);
    const Image a = render(small, "Gold 100"), b = render(big, "Gold 100");
    // The cast avoids integer division. Doubling the size may give a ratio from 1.75 to 2.25,
    // which leaves room for rounding to whole pixels.
    EXPECT_NEAR(static_cast<double>(b.width) / a.width, 2.0, 0.25);
    EXPECT_NEAR(static_cast<double>(b.height) / a.height, 2.0, 0.25);

    TextStyle bold = styleOf(40);
    bold.bold = true;
    EXPECT_GT(render(bold, "Gold 100").width, b.width) << "bold Liberation Sans is wider";

    TextStyle red = styleOf(40);
    red.color = engine::Color4B(255, 0, 0, 255);
    const Image r = render(red, "I");
    bool sawRed = false;
    // Only fully opaque pixels are compared, since edge pixels are partly covered. sawRed makes
    // sure that at least one pixel was looked at.
    for (size_t i = 0; i < r.rgba.size(); i += 4)
        if (r.rgba[i + 3] == 255) {
            EXPECT_EQ(r.rgba[i], 255);
            EXPECT_EQ(r.rgba[i + 1], 0);
            sawRed = true;
        }
    EXPECT_TRUE(sawRed);

    TextStyle outlined = styleOf(40);
    outlined.outline = 3;
    outlined.outlineColor = engine::Color4B(0, 0, 255, 255);
    const Image o = render(outlined, "Gold 100");
    // An outline of 3 adds 3 pixels on each side, so both dimensions grow by 6 over the same text
    // at size 40 without one.
    EXPECT_EQ(o.width, b.width + 6);
    EXPECT_EQ(o.height, b.height + 6);
    long blue = 0;
    // Low red is required too, because a white pixel would also have high blue.
    for (size_t i = 0; i < o.rgba.size(); i += 4)
        if (o.rgba[i + 3] > 200 && o.rgba[i + 2] > 200 && o.rgba[i] < 60) ++blue;
    EXPECT_GT(blue, 50) << "the outline is drawn in its colour";
}

TEST(Text, FixedDimensionsWrapAndAlign) {
    // Latin wraps at spaces, Japanese and Thai between characters.
    for (const std::string text : {"Do you want to continue the saved match?",
                                   "保存されたゲームを続けますか保存されたゲーム", "คุณต้องการเล่นเกมที่บันทึกไว้ต่อหรือไม่"}) {
        TextStyle one = styleOf(30);
        const Image line = render(one, text);
        TextStyle wrapped = styleOf(30);
        // A height of 0 leaves the height to the text: the picture is exactly 250 wide and as tall
        // as its lines need.
        wrapped.dimensions = engine::Size(250, 0);
        const Image img = render(wrapped, text);
        EXPECT_EQ(img.width, 250) << text;
        EXPECT_GE(img.height, line.height * 2) << text << ": wrapped onto several lines";
        const Ink ink = inkOf(img);
        EXPECT_LE(ink.maxX, 249) << text;
        EXPECT_GE(ink.minX, 0) << text;
    }

    // Korean keeps its words whole: the first line ends at the space even
    // though two more syllables would fit.
    {
        const Image firstWord = render(styleOf(30), "가나다라");
        TextStyle narrow = styleOf(30);
        // Wide enough for the first word, the space and two syllables of the second, plus 4
        // pixels, but not for the whole second word. Breaking between syllables would therefore
        // put ink after the first word on line one.
        narrow.dimensions = engine::Size(static_cast<float>(render(styleOf(30), "가나다라 마바").width + 4), 0);
        const Image img = render(narrow, "가나다라 마바사아");
        Image top = img;
        // Rows are stored from the top, so lowering the height and cutting the buffer to match
        // keeps just the first line.
        top.height = firstWord.height;  // the first line only
        top.rgba.resize(static_cast<size_t>(top.width) * top.height * 4);
        EXPECT_LE(inkOf(top).maxX, firstWord.width + 2);
        EXPECT_GE(img.height, 2 * firstWord.height);
    }

    TextStyle box = styleOf(30);
    box.dimensions = engine::Size(400, 200);
    box.hAlign = engine::TextHAlign::Right;
    box.vAlign = engine::TextVAlign::Bottom;
    Image img = render(box, "OK");
    ASSERT_EQ(img.width, 400);
    ASSERT_EQ(img.height, 200);
    Ink ink = inkOf(img);
    // Right and bottom: all ink lies in the last 100 of 400 columns and the last 60 of 200 rows.
    EXPECT_GT(ink.minX, 300);
    EXPECT_GT(ink.minY, 140);

    box.hAlign = engine::TextHAlign::Center;
    box.vAlign = engine::TextVAlign::Center;
    ink = inkOf(render(box, "OK"));
    EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 200, 4);
    // The vertical tolerance is wider because capitals do not fill a line evenly above and below
    // its middle.
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 100, 8);

    box.hAlign = engine::TextHAlign::Left;
    box.vAlign = engine::TextVAlign::Top;
    ink = inkOf(render(box, "OK"));
    // A few pixels are allowed for the space a font leaves beside and above its letters.
    EXPECT_LT(ink.minX, 6);
    EXPECT_LT(ink.minY, 12);

    // Explicit line breaks, and an empty text.
    const Image two = render(styleOf(30), "A\nB");
    // Two lines may be up to 4 pixels shorter than two single pictures, as line spacing need not
    // equal the picture height.
    EXPECT_GE(two.height, render(styleOf(30), "A").height * 2 - 4);
    // The helper also expects success here: an empty text is a valid request that gives a picture
    // of width 0.
    const Image empty = render(styleOf(30), "");
    EXPECT_EQ(empty.width, 0);
}

TEST(Text, FontFilesAndUnknownFonts) {
    TextStyle file = styleOf(30);
    file.font = "fonts/arial.ttf";
    file.fontIsFile = true;
    const Image a = render(file, "Score 42");
    const Image h = render(styleOf(30), "Score 42");
    EXPECT_EQ(a.width, h.width) << "arial.ttf is Liberation Sans, the system font";
    EXPECT_EQ(a.height, h.height);

    TextStyle missing = styleOf(30);
    missing.font = "fonts/no-such-font.ttf";
    missing.fontIsFile = true;
    EXPECT_EQ(render(missing, "Score 42").width, h.width) << "a missing file falls back to the system font";

    TextStyle other = styleOf(30);
    other.font = "Marker Felt";
    // An unknown family name ends in the same font as the default style, just as a missing file
    // does.
    EXPECT_EQ(render(other, "Score 42").width, h.width);
}

}  // namespace
