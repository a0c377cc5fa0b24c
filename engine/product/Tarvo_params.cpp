// Tarvo_c: the 110 host-parameter records. The first 68 are announced to the host (67 with
// names; 67 itself is the nudge record); the others are hidden bindings that the editor,
// the controller assignments and the program-file code use by index. Every record targets
// a part of voice 0 or a part that exists once; the part rows carry a change of voice 0's
// parameter to all 16 voices. Hosts and stored projects address these indexes: they
// never move.

#include "engine/product/Tarvo.h"

namespace {

// The part a record targets.
enum class T : uint8_t {
    // Must stay the first enumerator: a zero-filled table row then reads as unbound. Rows with
    // this target end in define() with a null part and row -1.
    kNone,      // unbound
    // The two wave sources are members of the product itself rather than of a voice, so their
    // records bypass voice 0.
    kWave1,
    kWave2,
    kGlo,       // the global sound part
    kFilter,    // voice-0 modules from here to kDist
    kAmpEnv,
    kFilEnv,
    kLfo1,
    kLfo2,
    kLfo3,
    kGlide,
    kOsc1,
    kOsc2,
    kDist,
    // Reached through the product's instrument member, not through a voice, yet its records follow
    // the current instrument like the voice modules do.
    kChorus,
    kSynGlo,    // the settings parts with a single set
    kSysGlo,
    kEcs,
    kTuning,
    // Unlike the four targets above, this one leaves the set at -1, so its records follow the
    // current instrument.
    kSynGloIns, // per instrument
};

// Makes the read-only rows stand out in the last column of the table, where the writable ones say
// false.
constexpr bool kRO = true;

// One table row. The target is an enumerator instead of a pointer because the parts belong to a
// Tarvo_c object, while the table is constant and shared; defineHostParams turns it into an
// address.
struct HostParamRecord {
    // The key for getHostParamRecord. The loop goes by this number and not by the row's position
    // in the table, so the two agree only because the table is written in order.
    int16_t index;
    const char* name;  // "-" for the records the host does not see by name
    T target;
    // Row number inside the target part, -1 when unbound. It is unrelated to the record index:
    // record 48 addresses row 2 of the global part.
    int16_t param;
    // Belongs to the record, not to the parameter behind it: row 6 of the chorus is writable
    // through record 64 and read-only through record 107.
    bool readOnly;
};

// Other code holds these indexes as plain numbers. The factory controller map sends controller 74
// to record 13, and getModAmountRange reads slot k's destination from record 84 + k, so 84 to 90
// must stay contiguous: slot 2 is record 86, row 54. With fewer rows than kHostParamRecords the
// remainder would be zero-filled, and the loop below would define record 0 again without a part.
const HostParamRecord kRecords[Tarvo_c::kHostParamRecords] = {
    {0, "Osc 1 Wave 1", T::kWave1, 1, false},
    {1, "Osc 2 Wave 1", T::kWave2, 1, false},
    {2, "Osc 1 Wave 2", T::kWave1, 3, false},
    {3, "Osc 2 Wave 2", T::kWave2, 3, false},
    {4, "Osc 1 Range 1", T::kWave1, 2, false},
    {5, "Osc 2 Range 1", T::kWave2, 2, false},
    {6, "Osc 1 Range 2", T::kWave1, 4, false},
    {7, "Osc 2 Range 2", T::kWave2, 4, false},
    {8, "Osc 1 Mix", T::kWave1, 5, false},
    {9, "Osc 2 Mix", T::kWave2, 5, false},
    {10, "Filter Type", T::kGlo, 89, false},
    {11, "Filter Cutoff", T::kFilter, 3, false},
    {12, "Filter Resonance", T::kFilter, 4, false},
    {13, "Filter Env-Depth", T::kGlo, 81, false},
    {14, "Filter FM-Depth", T::kGlo, 102, kRO},
    {15, "Filter FM Source", T::kGlo, 101, kRO},
    {16, "Amp-Env Attack", T::kAmpEnv, 1, false},
    {17, "Fil-Env Attack", T::kFilEnv, 1, false},
    {18, "Amp-Env Decay", T::kAmpEnv, 2, false},
    {19, "Fil-Env Decay", T::kFilEnv, 2, false},
    {20, "Amp-Env Sustain", T::kAmpEnv, 3, false},
    {21, "Fil-Env Sustain", T::kFilEnv, 3, false},
    {22, "Amp-Env Fade", T::kAmpEnv, 4, false},
    {23, "Fil-Env Fade", T::kFilEnv, 4, false},
    {24, "Amp-Env Release", T::kAmpEnv, 5, false},
    {25, "Fil-Env Release", T::kFilEnv, 5, false},
    {26, "LFO 1 Attack", T::kLfo1, 7, false},
    {27, "LFO 2 Attack", T::kLfo2, 7, false},
    {28, "LFO 3 Attack", T::kLfo3, 7, false},
    {29, "LFO 1 Wave", T::kLfo1, 2, false},
    {30, "LFO 2 Wave", T::kLfo2, 2, false},
    {31, "LFO 3 Wave", T::kLfo3, 2, false},
    {32, "LFO 1 Frequency", T::kLfo1, 3, false},
    {33, "LFO 2 Frequency", T::kLfo2, 3, false},
    {34, "LFO 3 Frequency", T::kLfo3, 3, false},
    {35, "LFO 1 Mono", T::kGlo, 92, kRO},
    {36, "LFO 2 Mono", T::kGlo, 93, kRO},
    {37, "LFO 3 Mono", T::kGlo, 94, kRO},
    {38, "LFO 1 Sync", T::kLfo1, 5, false},
    {39, "LFO 2 Sync", T::kLfo2, 5, false},
    {40, "LFO 3 Sync", T::kLfo3, 5, false},
    {41, "Mod Amount 1", T::kGlo, 28, false},
    {42, "Mod Amount 2", T::kGlo, 29, false},
    {43, "Mod Amount 3", T::kGlo, 30, false},
    {44, "Mod Amount 4", T::kGlo, 31, false},
    {45, "Mod Amount 5", T::kGlo, 32, false},
    {46, "Mod Amount 6", T::kGlo, 33, false},
    {47, "Mod Amount 7", T::kGlo, 34, false},
    {48, "Main Volume", T::kGlo, 2, false},
    {49, "Velocity", T::kGlo, 100, false},
    {50, "Glide Time", T::kGlide, 3, false},
    {51, "Glide Mode", T::kGlide, 1, false},
    {52, "Glide Bend", T::kGlide, 2, false},
    {53, "Glide Time/Rate", T::kGlide, 4, kRO},
    {54, "Noise Level", T::kGlo, 99, kRO},
    {55, "Precision", T::kGlo, 88, kRO},
    {56, "Drive", T::kDist, 2, kRO},
    {57, "Osc 1 Freerun", T::kOsc1, 6, kRO},
    {58, "Osc 2 Freerun", T::kOsc2, 6, kRO},
    {59, "Spread", T::kGlo, 91, kRO},
    {60, "Osc2 Ringmod", T::kGlo, 97, kRO},
    {61, "Detune", T::kGlo, 86, false},
    {62, "Osc Balance", T::kGlo, 87, false},
    {63, "Voices", T::kGlo, 95, false},
    {64, "Chorus Wet", T::kChorus, 6, false},
    {65, "Chorus Time", T::kChorus, 2, false},
    {66, "Chorus Rate", T::kChorus, 4, false},
    // The nudge record: program-file save and load change it; host writes are ignored.
    {67, "-", T::kSynGlo, 5, false},
    // Hidden records.
    {68, "-", T::kNone, -1, false},
    {69, "-", T::kNone, -1, false},
    {70, "-", T::kEcs, 2, false},
    {71, "-", T::kSynGlo, 3, false},
    {72, "-", T::kSynGloIns, 18, false},
    {73, "-", T::kSynGloIns, 1, false},
    {74, "-", T::kTuning, 3, kRO},
    {75, "-", T::kTuning, 4, false},
    {76, "-", T::kGlo, 103, false},
    {77, "-", T::kGlo, 4, false},
    {78, "-", T::kGlo, 5, false},
    {79, "-", T::kGlo, 6, false},
    {80, "-", T::kGlo, 7, false},
    {81, "-", T::kGlo, 8, false},
    {82, "-", T::kGlo, 9, false},
    {83, "-", T::kGlo, 10, false},
    {84, "-", T::kGlo, 52, false},
    {85, "-", T::kGlo, 53, false},
    {86, "-", T::kGlo, 54, false},
    {87, "-", T::kGlo, 55, false},
    {88, "-", T::kGlo, 56, false},
    {89, "-", T::kGlo, 57, false},
    {90, "-", T::kGlo, 58, false},
    {91, "-", T::kSynGloIns, 14, false},
    {92, "-", T::kSynGloIns, 15, false},
    {93, "-", T::kNone, -1, false},
    {94, "-", T::kNone, -1, false},
    {95, "-", T::kNone, -1, false},
    {96, "-", T::kNone, -1, false},
    {97, "-", T::kNone, -1, false},
    {98, "-", T::kSysGlo, 2, false},
    {99, "-", T::kNone, -1, false},   // reserved
    {100, "-", T::kNone, -1, false},  // reserved
    {101, "-", T::kNone, -1, false},  // reserved
    {102, "-", T::kSynGlo, 16, false},
    {103, "-", T::kNone, -1, false},
    {104, "-", T::kSynGloIns, 12, false},
    {105, "-", T::kSynGloIns, 25, false},
    {106, "-", T::kGlo, 91, kRO},
    {107, "-", T::kChorus, 6, kRO},
    {108, "-", T::kSysGlo, 8, kRO},
    {109, "-", T::kSysGlo, 8, false},
};

}  // namespace

// GUI thread (open).
void Tarvo_c::defineHostParams() {
    // Bindings of per-voice modules go to this voice only. applySettingReactions writes the filter
    // type and pulse width to the same voice's modules, so host edits and those reactions meet on
    // one set of rows.
    TarvoTone_c& v0 = voices[0];
    for (const HostParamRecord& r : kRecords) {
        // A missing record skips just its own row; the remaining ones are still defined.
        EPAS_c* record = getHostParamRecord(r.index);
        if (!record) {
            continue;
        }
        // Starts as null for each row, so an unbound record cannot inherit the part of the row
        // before it: record 68 follows 67, which targets synGlo.
        Part_c* part = nullptr;
        int32_t set = -1;  // the current instrument
        // There is no default branch: a target added to the enum without a case here leaves the
        // part null, and its records end up unbound.
        switch (r.target) {
        case T::kNone: break;
        case T::kWave1: part = &waveSource1; break;
        case T::kWave2: part = &waveSource2; break;
        case T::kGlo: part = &globalPart; break;
        case T::kFilter: part = &v0.filterModule(); break;
        case T::kAmpEnv: part = &v0.ampEnvelope(); break;
        case T::kFilEnv: part = &v0.filterEnvelope(); break;
        case T::kLfo1: part = &v0.lfo(0); break;
        case T::kLfo2: part = &v0.lfo(1); break;
        case T::kLfo3: part = &v0.lfo(2); break;
        case T::kGlide: part = &v0.glideModule(); break;
        case T::kOsc1: part = &v0.oscillator(0); break;
        case T::kOsc2: part = &v0.oscillator(1); break;
        case T::kDist: part = &v0.distortion(); break;
        case T::kChorus: part = &instrument.getChorus(); break;
        // The set is fixed at 0 for this and the next three targets, since they hold a single set
        // and must not follow the current instrument.
        case T::kSynGlo: part = &synGlo; set = 0; break;
        case T::kSysGlo: part = &sysGlo; set = 0; break;
        case T::kEcs: part = &ecs; set = 0; break;
        case T::kTuning: part = &tuning; set = 0; break;
        case T::kSynGloIns: part = &synGloIns; break;
        }
        // Without a part the row is forced to -1, whatever the table says. Record 48 arrives as
        // set -1, the global part, row 2 and writable; record 71 as set 0, synGlo, row 3.
        record->define(r.index, r.name, false, set, 0, part, part ? r.param : -1, r.readOnly, -1,
                       nullptr);
    }
}
