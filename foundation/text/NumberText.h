#pragma once
// Number formatting and parsing that never depend on the C locale: '.' is always the
// decimal point, there are no group separators, and every build gives the same bytes.
// Threads: any thread (formatting into a std::string allocates: not on the audio thread).

#include <cstddef>
#include <cstdint>
#include <string>

// Fixed notation with the given number of decimals (0..17), rounded to nearest; "-0" is
// written as "0" (also "0.00" and the like).
std::string formatFixed(double value, int decimals);
// Shortest text that reads back as the same double.
std::string formatDouble(double value);
std::string formatInt(int64_t value);

// Parse a whole text (leading and trailing blanks allowed); false, out unchanged, on any
// other character, an empty text or overflow.
bool parseDouble(const std::string& text, double& out);
bool parseInt(const std::string& text, int64_t& out);
bool parseInt32(const std::string& text, int32_t& out);

// Writes into a fixed buffer (no heap); returns the length written, 0 when it does not fit.
size_t formatFixedInto(double value, int decimals, char* out, size_t capacity);
