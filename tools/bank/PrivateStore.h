#pragma once
// A settings store of the tool's own for the time it runs, so that writing a bank never
// reads or changes the settings of the user who builds it. Removed again at exit.

#include <string>

// Points the settings store at a new empty folder; false when none could be made.
bool usePrivateSettingsStore(std::string& error);
