// Text segmentation for the text renderer, free of SDL: the script of a
// character, grapheme clusters, and the places a line may break.
#pragma once

#include <string>
#include <vector>

namespace engine::sdl::text {

// The scripts the game's texts use; Mark is a combining mark (or a Thai or
// Devanagari vowel sign) that belongs to the character before it.
enum class Script { Common, Mark, Latin, Cyrillic, Greek, Thai, Devanagari, Hangul, Han, Kana };

// OpenType script tag for shaping: "Latn", "Cyrl", "Grek", "Thai", "Deva", "Hang", "Hani", "Kana".
const char* scriptTag(Script s);
Script classify(char32_t c);
bool isCombining(char32_t c);
bool isCjk(Script s);
bool isSpace(char32_t c);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& s);

// True when text[i] belongs to the same grapheme cluster as text[i - 1] (or,
// for a Thai leading vowel, to the syllable it is written in front of).
bool continuesCluster(const std::u32string& text, size_t i);

// breakable[i] allows a line to end before text[i] (size text.size() + 1).
// Safe on any thread, once prepareThaiWordBreaks has run for Thai text.
std::vector<char> findBreakOpportunities(const std::u32string& text);
// Whether the text has Thai letters (whose word breaks come from a dictionary).
bool containsThai(const std::u32string& text);
// Loads the Thai dictionary (through the file utilities: on the main thread)
// if it is not loaded yet.
void prepareThaiWordBreaks();

// Makes the Unicode tables the breaks read. Called on the main thread before
// any other thread breaks text: the library frees them at exit, in the reverse
// order of first use, and a worker that is joined at exit must have been
// registered after them.
void prepareUnicode();

// A Chinese or Japanese paragraph end of one character (and its closing
// punctuation) in text[from, to), which readers do not want alone on a line.
bool isLoneIdeographicTail(const std::u32string& text, size_t from, size_t to);

}  // namespace engine::sdl::text
