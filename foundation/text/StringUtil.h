#pragma once
// Small operations on UTF-8 texts. They work on bytes: a character outside ASCII is several
// bytes and is never changed by them. All in place unless they return a text.
// Threads: any thread (no state).

#include <string>
#include <vector>

// The byte at index 0..length as a signed character; 0 at index length (and beyond).
char strCharAt(const std::string& text, size_t index);
// 'A'..'Z' -> 'a'..'z'; every other byte stays.
void strToLower(std::string& text);
// Every byte equal to from at an index >= start becomes to.
void strReplaceChar(std::string& text, char from, char to, size_t start);
// Replaces every occurrence of search at or after start; the replacement is never searched
// again. An empty search replaces nothing.
void strReplaceAll(std::string& text, const std::string& search, const std::string& replacement,
                   size_t start);
void strReplaceAll(std::string& text, const char* search, const char* replacement, size_t start);
// Appends one byte (any value, 0 included).
void strAppendChar(std::string& text, char c);
// Removes blanks (0x20 only) at both ends.
void strTrim(std::string& text);
// The first n bytes; the whole text when n >= length.
std::string strLeft(const std::string& text, size_t n);
// Negative, 0 or positive; bytes compared unsigned, then the shorter text is smaller.
// Case-insensitive compares ASCII-lower-cased copies.
int strCompare(const std::string& a, const std::string& b, bool caseSensitive);
// Copies text into out, cut to capacity - 1 bytes and terminated; nothing when out is null
// or capacity is not positive.
void strCopyInto(const std::string& text, char* out, int capacity);
// Clears parts, then appends the non-empty runs between delimiters, in order.
void strSplit(const std::string& text, std::vector<std::string>& parts, char delimiter);
