// Mapping between the program's Windows-form paths and the paths of a POSIX system.
//
// The program's path logic always works on Windows-form text ("C:\Presets\a.fxp"). On
// Linux the file layer converts at its edge, and only there:
//   - '\' and '/' swap;
//   - a drive-letter path "X:\rest" becomes <drive root>/rest, for every letter; the
//     drive root is "" by default (so "C:\x" is "/x"), or the value of the environment
//     variable TARVO_DRIVE_ROOT, or what setDriveRoot set last;
//   - a drive-relative "X:rest" loses its drive and stays relative;
//   - a path that starts with '\' but has no drive maps to "/rest", outside the root.
// Back from POSIX: a path under the drive root becomes "C:\rest"; any other absolute path
// becomes "\rest"; relative paths only swap separators. Both directions round-trip.
//
// The functions are plain text work and build everywhere, so the rules are tested on all
// builds; only the POSIX file layer calls them.
//
// Thread: setDriveRoot on the GUI thread before files are used (tests, tools);
// the rest on any thread.
#pragma once

#include <string>

void setDriveRoot(const std::string& root);
std::string getDriveRoot();

std::string windowsToPosixPath(const std::string& windowsForm, const std::string& root);
std::string posixToWindowsPath(const std::string& posixForm, const std::string& root);

// The same with the current drive root.
std::string windowsToPosixPath(const std::string& windowsForm);
std::string posixToWindowsPath(const std::string& posixForm);
