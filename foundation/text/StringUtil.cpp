/*
 * Byte-wise helpers for std::string that keep no state between calls. The pointer form of
 * strReplaceAll forwards to the string form, and a case-insensitive strCompare lower-cases two
 * copies with strToLower and then calls itself for the exact comparison. Searching and splitting
 * walk the text once from left to right.
 */
#include "foundation/text/StringUtil.h"

#include <cstring>

char strCharAt(const std::string& text, size_t index) {
    return index < text.size() ? text[index] : 0;
}

void strToLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

void strReplaceChar(std::string& text, char from, char to, size_t start) {
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] == from)
            text[i] = to;
}

void strReplaceAll(std::string& text, const std::string& search, const std::string& replacement,
                   size_t start) {
    if (search.empty())
        return;
    size_t pos = start;
    // A start beyond the end skips the loop, which keeps find and replace within the text.
    while (pos <= text.size()) {
        const size_t at = text.find(search, pos);
        if (at == std::string::npos)
            return;
        text.replace(at, search.size(), replacement);
        // Continuing behind the inserted text guarantees an end even when the replacement contains
        // the search: "a" to "aa" turns "aba" into "aabaa".
        pos = at + replacement.size();
    }
}

void strReplaceAll(std::string& text, const char* search, const char* replacement, size_t start) {
    if (search == nullptr)
        return;
    // A null replacement counts as empty, so the matches are deleted.
    strReplaceAll(text, std::string(search), std::string(replacement ? replacement : ""), start);
}

void strAppendChar(std::string& text, char c) { text.push_back(c); }

void strTrim(std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // A text of blanks alone has no first character to keep, and npos must not reach substr.
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

std::string strLeft(const std::string& text, size_t n) {
    return n >= text.size() ? text : text.substr(0, n);
}

int strCompare(const std::string& a, const std::string& b, bool caseSensitive) {
    if (!caseSensitive) {
        std::string la = a, lb = b;
        strToLower(la);
        strToLower(lb);
        return strCompare(la, lb, true);
    }
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    if (n > 0) {
        // memcmp compares bytes as unsigned, so those of non-ASCII characters sort after ASCII
        // whether or not char is signed.
        const int d = std::memcmp(a.data(), b.data(), n);
        if (d != 0)
            return d < 0 ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void strSplit(const std::string& text, std::vector<std::string>& parts, char delimiter) {
    parts.clear();
    size_t i = 0;
    while (i < text.size()) {
        // Skipping whole runs of delimiters suppresses empty parts: ",a,,b," gives "a" and "b".
        while (i < text.size() && text[i] == delimiter)
            ++i;
        const size_t begin = i;
        while (i < text.size() && text[i] != delimiter)
            ++i;
        if (i > begin)
            parts.push_back(text.substr(begin, i - begin));
    }
}

void strCopyInto(const std::string& text, char* out, int capacity) {
    if (out == nullptr || capacity <= 0)
        return;
    // The check above keeps this cast from turning a negative capacity into a huge size. "hello"
    // with capacity 4 becomes "hel".
    const size_t room = static_cast<size_t>(capacity - 1);
    const size_t n = text.size() < room ? text.size() : room;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
