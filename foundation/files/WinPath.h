// UTF-8 <-> UTF-16 for file names handed to Windows. Built only for Windows.
#pragma once

#ifdef _WIN32
#include <string>

// The UTF-16 form of a UTF-8 path (malformed bytes become U+FFFD).
std::wstring toWidePath(const std::string& utf8);
// The UTF-8 form of a 0-terminated UTF-16 name; empty for null.
std::string fromWidePath(const wchar_t* wide);
#endif
