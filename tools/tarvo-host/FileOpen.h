#pragma once

#include <cstdio>
#include <string>

namespace tarvohost {

// fopen with a UTF-8 path, binary mode; null on failure.
std::FILE* openFileUtf8(const std::string& path, bool write);

}  // namespace tarvohost
