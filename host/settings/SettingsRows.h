#pragma once
// The row tables of the settings parts: each part describes its parameters as one constant
// table of SettingsRow_c, in row order, and defines row 0 of its set from it.
// GUI thread (run while the parts define their parameters).

#include <cstdint>

class ParaSet_c;

enum class SettingsKind : uint8_t {
    kNumeric,   // min..max, width = decimals
    kEnum,      // min..max, width = item width, list = items
    kChannel,   // MIDI channel 0..16 (16 = all)
    kNote,      // note number min..max
    kLevel,     // min..max in dB, def in 0.2 dB steps, minimum shown as minus infinity
    kSwitch,    // 0..1
    kText,      // owned text, empty by default
    kFileText,  // owned text shown as a file name without its extension
};

struct SettingsRow_c {
    SettingsKind kind;
    const char* name;
    const char* label;
    int32_t min;
    int32_t max;
    int32_t def;
    int16_t width;
    const char* list;                     // items of an enumeration
    const char* const* altLists = nullptr; // older item lists accepted when reading
};

// Defines row 0 of `set` from the table (row i of the table is parameter i).
void defineSettingsRows(ParaSet_c* set, const SettingsRow_c* rows, int32_t count);

// Row 0 of every settings set.
// The pitch-bend down items of the per-instrument and the global settings: -1 is "link",
// then 0..24 semitones.
constexpr const char* kBendDownItems =
    "link  0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19  20  "
    "21  22  23  24 ";

constexpr SettingsRow_c kSettingsVersionRow{SettingsKind::kNumeric, "Version", "", 200, 9900,
                                            200, 2, nullptr};
