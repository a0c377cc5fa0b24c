#pragma once
// Numbers in command-line arguments and note lists.

#include <cmath>
#include <cstdlib>
#include <string>

namespace tarvohost {

// The whole text as a finite number. The program keeps the "C" locale, so strtod reads '.'
// as the decimal point.
inline bool parseNumberArg(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace tarvohost
