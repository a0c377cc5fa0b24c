/*
 * Converts numbers to text and back with std::to_chars and std::from_chars. The formatters work in
 * stack buffers or the caller's memory, and formatFixed wraps formatFixedInto. The parsers trim
 * blanks first, convert into a local variable and assign out once the whole remaining range was
 * consumed, so a failed parse leaves the caller's value alone.
 */
#include "foundation/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {
// Trims blanks at both ends; returns [first, last).
void trimRange(const std::string& text, const char*& first, const char*& last) {
    first = text.data();
    last = text.data() + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
        --last;
}

// Looks at the finished text, not the value, so it also catches small negatives that rounding
// turned into zeros: -0.004 with 2 decimals gives "-0.00".
bool isNegativeZeroText(const char* p, size_t n) {
    if (n < 2 || p[0] != '-')
        return false;
    for (size_t i = 1; i < n; ++i)
        if (p[i] != '0' && p[i] != '.')
            return false;
    return true;
}
} // namespace

size_t formatFixedInto(double value, int decimals, char* out, size_t capacity) {
    if (out == nullptr || capacity == 0)
        return 0;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 17)
        decimals = 17;
    if (!std::isfinite(value)) {
        const char* t = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
        const size_t n = std::strlen(t);
        if (n + 1 > capacity)
            return 0;
        std::memcpy(out, t, n + 1);
        return n;
    }
    // One byte is held back from to_chars, which writes no terminator; line end and sign removal
    // rely on it.
    const auto r = std::to_chars(out, out + capacity - 1, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) {
        out[0] = 0;
        return 0;
    }
    size_t n = static_cast<size_t>(r.ptr - out);
    if (isNegativeZeroText(out, n)) {
        // Moves the n - 1 characters after the sign down by one; the ranges overlap, hence
        // memmove.
        std::memmove(out, out + 1, n - 1);
        --n;
    }
    out[n] = 0;
    return n;
}

std::string formatFixed(double value, int decimals) {
    // The largest double needs 309 digits, plus sign, point, 17 decimals and terminator: 329
    // bytes.
    char buffer[400]; // room for the largest double in fixed notation with 17 decimals
    const size_t n = formatFixedInto(value, decimals, buffer, sizeof buffer);
    return std::string(buffer, n);
}

std::string formatDouble(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (r.ec != std::errc())
        return std::string();
    return std::string(buffer, r.ptr);
}

std::string formatInt(int64_t value) {
    // INT64_MIN takes 20 characters, so the conversion cannot run out of room and its error code
    // is not checked.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

bool parseDouble(const std::string& text, double& out) {
    const char* first;
    const char* last;
    trimRange(text, first, last);
    if (first == last)
        return false;
    if (*first == '+')
        ++first; // accepted like the C library does
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    out = v;
    return true;
}

bool parseInt(const std::string& text, int64_t& out) {
    const char* first;
    const char* last;
    trimRange(text, first, last);
    if (first == last)
        return false;
    // from_chars rejects a leading '+', so it is skipped here. It stays in front of '-' or when
    // alone, which makes "+-5" and "+" fail.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    int64_t v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    out = v;
    return true;
}

bool parseInt32(const std::string& text, int32_t& out) {
    int64_t v = 0;
    // The range is checked in 64 bits before narrowing: 2147483648 is refused instead of wrapping.
    if (!parseInt(text, v) || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}
