// Text conversion between the game's UTF-8 strings and Java's UTF-16.
//
// JNI's own "UTF" functions speak modified UTF-8, which spells a character
// outside the Basic Multilingual Plane (an emoji) as two three-byte surrogates
// and NUL as two bytes; handing them ordinary UTF-8 mangles such text. The glue
// therefore always converts through UTF-16 (NewString / GetStringRegion) with
// these two functions. Neither has any JNI dependency, so they are tested on
// their own.
//
// Malformed input never fails: an invalid UTF-8 sequence (stray continuation
// byte, overlong form, encoded surrogate, value above U+10FFFF, cut-off
// sequence) and an unpaired UTF-16 surrogate each become U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace zirk::jni {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const char16_t* text, size_t length);
inline std::string utf16ToUtf8(const std::u16string& text) {
    return utf16ToUtf8(text.data(), text.size());
}

}  // namespace zirk::jni
