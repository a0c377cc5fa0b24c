#pragma once
// Internal to the parameter code: path texts as text parameters show and take them.

#include <string>

// The text as a text parameter shows it: reduced to its file name and/or stripped of its
// extension when asked, after the path cleaning that every path assignment applies.
std::string displayPathText(const char* text, bool fileNameOnly, bool noExtension);
