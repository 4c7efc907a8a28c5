// Fuzz target: the text conversion of the JNI glue, through which every string
// between the host and the game passes (price lists, country and version
// texts, package ids, toasts, paths). The input is read both as UTF-8 and as
// UTF-16 code units.
// Promises: the output is always well-formed (malformed input becomes U+FFFD,
// never a crash); well-formed UTF-8 comes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/android/utf16.h"

namespace {

// Well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool WellFormed(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = s[i];
        size_t n = 0;
        uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else
            return false;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const unsigned char d = s[i + k];
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string wide = zirk::jni::utf8ToUtf16(bytes);
    const std::string back = zirk::jni::utf16ToUtf8(wide);
    if (!WellFormed(back)) std::abort();
    if (WellFormed(bytes) && back != bytes) std::abort();

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::string narrow = zirk::jni::utf16ToUtf8(units);
    if (!WellFormed(narrow)) std::abort();
    if (zirk::jni::utf16ToUtf8(zirk::jni::utf8ToUtf16(narrow)) != narrow) std::abort();
    return 0;
}
