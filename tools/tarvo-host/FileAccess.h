#pragma once
// Whole-file reads and writes with UTF-8 paths (wide paths on Windows).

#include <cstddef>
#include <string>
#include <vector>

namespace tarvohost {

// Files larger than maxBytes are refused.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error,
                   std::size_t maxBytes = std::size_t(256) << 20);
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace tarvohost
