/*
 * Opens files in binary mode, giving fopen the path's bytes unchanged.
 */
#include "tools/tarvo-host/FileOpen.h"

namespace tarvohost {

std::FILE* openFileUtf8(const std::string& path, bool write) { return std::fopen(path.c_str(), write ? "wb" : "rb"); }

}  // namespace tarvohost
