/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Everything that reads UTF-8 goes
 * through decodeUtf8, and putUtf16 writes the result as one or two units. Functions that allocate
 * count the units first with the same decoder, then convert in a second pass; utf8ToUtf16Into
 * makes a single pass and checks the room before each code point. The way back joins surrogate
 * pairs in u16ToUtf8 and encodes them with appendUtf8.
 */
#include "foundation/text/Utf.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point from p[0..n); returns the bytes used (>= 1). Malformed input
// yields U+FFFD and consumes the longest prefix that could have started a valid sequence
// (at least one byte), so the decoder always makes progress.
size_t decodeUtf8(const unsigned char* p, size_t n, char32_t& cp) {
    // Reads p[0] unchecked, so callers must pass n >= 1; their loops do so by testing i < n.
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t value;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in an overlong form.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // no overlong forms
        if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        value = b0 & 0x07;
        // A smaller second byte would encode a value below U+10000, which has a shorter form.
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        // A stray continuation byte or an impossible lead is consumed alone, so decoding resumes
        // at the very next byte.
        cp = kReplacement;
        return 1;
    }
    for (size_t i = 1; i < len; ++i) {
        if (i >= n) {
            cp = kReplacement;
            return i;
        }
        const unsigned char b = p[i];
        // Only the second byte has a narrowed range; later ones accept any continuation byte.
        const unsigned char low = i == 1 ? lo : 0x80;
        const unsigned char high = i == 1 ? hi : 0xBF;
        if (b < low || b > high) {
            cp = kReplacement;
            // The offending byte is not consumed, since it may start a character itself: E2 82 41
            // gives one U+FFFD for the first two bytes, then 'A'.
            return i;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 over 0x82 to 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    cp = value;
    return len;
}

size_t unitsFor(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

size_t putUtf16(char32_t cp, char16_t* out) {
    if (cp >= 0x10000) {
        // The 20 bits left after the subtraction are split in halves: U+1F600 leaves 0xF600,
        // giving 0xD83D and 0xDE00.
        cp -= 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        return 2;
    }
    out[0] = static_cast<char16_t>(cp);
    return 1;
}

size_t countUnits(const unsigned char* p, size_t n) {
    size_t units = 0;
    size_t i = 0;
    while (i < n) {
        char32_t cp;
        i += decodeUtf8(p + i, n - i, cp);
        units += unitsFor(cp);
    }
    return units;
}

char16_t* convertToNewBuffer(const unsigned char* p, size_t n) {
    // This count sizes the buffer for the unchecked writes below, so both passes must decode
    // identically.
    const size_t units = countUnits(p, n);
    // The 4 extra bytes also keep the request above zero for empty input, so null means that
    // memory is short.
    char16_t* out = static_cast<char16_t*>(std::malloc(units * sizeof(char16_t) + 4));
    if (out == nullptr)
        return nullptr;
    size_t i = 0, w = 0;
    while (i < n) {
        char32_t cp;
        i += decodeUtf8(p + i, n - i, cp);
        w += putUtf16(cp, out + w);
    }
    // Two 0 units follow the converted ones, even when the input bytes held no terminator.
    std::memset(out + w, 0, 4);
    return out;
}

// Expects a valid code point and does not check for surrogates; u16ToUtf8 replaces unpaired ones
// before calling.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

int32_t utf8ToWideSize(const std::string& text) {
    const size_t units =
        countUnits(reinterpret_cast<const unsigned char*>(text.data()), text.size()) + 1;
    return static_cast<int32_t>(2 * units);
}

char16_t* utf8ToWide(const std::string& text) {
    // The terminator is converted with the text.
    return convertToNewBuffer(reinterpret_cast<const unsigned char*>(text.c_str()),
                              text.size() + 1);
}

char16_t* utf8ToWideN(const char* bytes, int32_t count) {
    if (bytes == nullptr)
        return nullptr;
    // The terminator is part of the negative-count length and is converted like any other byte. A
    // count of 0 still returns a buffer.
    const size_t n = count < 0 ? std::strlen(bytes) + 1 : static_cast<size_t>(count);
    return convertToNewBuffer(reinterpret_cast<const unsigned char*>(bytes), n);
}

char16_t* utf8CStrToWide(const char* text) { return utf8ToWideN(text, -1); }

std::string u16ToUtf8(const char16_t* wide, size_t units) {
    std::string out;
    if (wide == nullptr)
        return out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const char16_t u = wide[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The bound is tested before the next unit is read, so a high surrogate at the very
            // end counts as unpaired.
            if (i + 1 < units && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                    (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
                appendUtf8(out, cp);
                // The low half was used up with the pair. After an unpaired high surrogate nothing
                // is skipped, and the next unit is judged on its own.
                ++i;
            } else {
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string wideToUtf8(const char16_t* wide) {
    if (wide == nullptr)
        return std::string();
    size_t n = 0;
    while (wide[n] != 0)
        ++n;
    return u16ToUtf8(wide, n);
}

std::string u16ToUtf8(const std::u16string& wide) { return u16ToUtf8(wide.data(), wide.size()); }

std::u16string utf8ToU16(const std::string& text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    // The length comes from the string, so embedded 0 bytes are converted too, unlike in
    // utf8ToUtf16Into.
    const size_t n = text.size();
    std::u16string out;
    out.reserve(countUnits(p, n));
    size_t i = 0;
    char16_t pair[2];
    while (i < n) {
        char32_t cp;
        i += decodeUtf8(p + i, n - i, cp);
        const size_t k = putUtf16(cp, pair);
        out.append(pair, k);
    }
    return out;
}

size_t utf8ToUtf16Into(const char* bytes, int32_t count, char16_t* out, size_t capacity) {
    if (out == nullptr || capacity == 0)
        return 0;
    // Terminated up front, so null bytes leave an empty text in out.
    out[0] = 0;
    if (bytes == nullptr)
        return 0;
    const size_t n = count < 0 ? std::strlen(bytes) : static_cast<size_t>(count);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0, w = 0;
    while (i < n && p[i] != 0) {
        char32_t cp;
        const size_t used = decodeUtf8(p + i, n - i, cp);
        // The extra 1 reserves the terminator. With capacity 2 a code point that needs a surrogate
        // pair is left out whole, because 0 + 2 + 1 exceeds 2.
        if (w + unitsFor(cp) + 1 > capacity)
            break;
        w += putUtf16(cp, out + w);
        i += used;
    }
    out[w] = 0;
    return w;
}
