#pragma once
// The settings store: named values directly under the key "Software\Vostrem", read from
// the current user and, when missing there, from the machine-wide store; written to the
// current user only.
//
// Windows: the registry (HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE), REG_SZ values. Tests
// that run side by side set TARVO_REGISTRY_TEST_KEY to use a private sub-key of ours.
// Elsewhere: text files of name=value lines: the user's in $TARVO_REGISTRY_DIR/registry.txt,
// else $XDG_CONFIG_HOME/Vostrem/registry.txt, else $HOME/.config/Vostrem/registry.txt; the
// machine-wide one in $TARVO_REGISTRY_DIR/registry-machine.txt, else
// /etc/xdg/Vostrem/registry.txt. A write re-reads the file under a file lock, merges its
// value in and replaces the file by renaming a new one, so writers in several processes
// never lose each other's values.
//
// Byte blocks are stored as text: two upper-case hexadecimal digits per byte, high nibble
// first. A value may hold up to kRegistryMaxValueBytes bytes of UTF-8 text; longer values
// are refused on writing and counted as missing on reading.
//
// Threads: GUI thread only (file and registry work); never the audio thread.

#include <cstdint>
#include <string>

constexpr int32_t kRegistryMaxValueBytes = 1 << 20; // UTF-8 bytes of one value's text

// True when the value was read; text is emptied first.
bool regGetString(const std::string& name, std::string& text);
// True when the value was written.
bool regSetString(const std::string& name, const std::string& text);
// On true, bytes is a new std::malloc buffer (free with std::free) of count bytes (it has
// 2 bytes to spare). A trailing odd digit is ignored; a non-digit counts as 0.
bool regGetBinary(const std::string& name, unsigned char** bytes, int32_t* count);
// True when the block was written (count <= 0 writes an empty text).
bool regSetBinary(const std::string& name, const void* bytes, int32_t count);

// Removes the user's value; true when it is gone afterwards. For tests and clean-up.
bool regDeleteValue(const std::string& name);
// The machine-wide store, for tests and installers.
bool regSetMachineString(const std::string& name, const std::string& text);
bool regDeleteMachineValue(const std::string& name);
