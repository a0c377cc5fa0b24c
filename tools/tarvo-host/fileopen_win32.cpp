/*
 * Opens files by UTF-8 path through _wfopen. The first conversion only measures the length,
 * terminating zero included, and the second fills the buffer.
 */
#include <windows.h>

#include "tools/tarvo-host/FileOpen.h"

namespace tarvohost {

std::FILE* openFileUtf8(const std::string& path, bool write) {
    int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (n <= 0) return nullptr;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0], n);
    return _wfopen(wide.c_str(), write ? L"wb" : L"rb");
}

}  // namespace tarvohost
