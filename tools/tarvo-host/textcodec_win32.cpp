/*
 * Converts text between UTF-8 and UTF-16 through the Win32 code page calls, asking for the length
 * first and then filling a string of that size.
 */
#include <windows.h>

#include "tools/tarvo-host/TextCodec.h"

namespace tarvohost {

std::wstring widenUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    // The explicit length keeps embedded nulls and leaves no terminator in the count; a result of
    // 0 means failure and yields an empty string.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string narrowToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace tarvohost
