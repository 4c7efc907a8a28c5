/*
 * Converts text between UTF-8 and UTF-16 and repairs bad input where it could have failed: each
 * malformed piece becomes U+FFFD and reading goes on after it. Both directions therefore return a
 * string for any input, an empty one for empty input.
 */
#include "platform/android/utf16.h"

#include "engine/core/utf8.h"

namespace zirk::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Above U+FFFF the value is split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
// D83D and DE00.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

using engine::appendUtf8;

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t len = 0;
        // `min` is the smallest code point that needs this length; it exposes overlong forms such
        // as C0 80, which decodes to 0.
        char32_t c = 0, min = 0;
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            c = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            c = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            c = b & 0x07;
            min = 0x10000;
        }
        if (len == 0) {  // a continuation byte or 0xF8..0xFF where a sequence should start
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t k = 1;
        while (k < len && i + k < n && isContinuation(s[i + k])) {
            c = (c << 6) | (s[i + k] & 0x3F);
            ++k;
        }
        if (k < len) {  // cut short: replace what was read, resume at the byte that broke it
            out.push_back(kReplacement);
            // For E2 82 41, `k` stops at 2, so 41 is read next as "A".
            i += k;
            continue;
        }
        i += len;
        // The whole sequence yields one replacement: ED A0 80 decodes to the surrogate D800 and
        // becomes a single U+FFFD.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        appendUtf16(out, c);
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                // The next unit is not consumed, so it is still read on its own.
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace zirk::jni
