#pragma once
// UTF-8 <-> UTF-16 for the Windows build's command line and file names.

#include <string>

namespace tarvohost {

#ifdef _WIN32
std::wstring widenUtf8(const std::string& text);
std::string narrowToUtf8(const std::wstring& text);
#endif

}  // namespace tarvohost
