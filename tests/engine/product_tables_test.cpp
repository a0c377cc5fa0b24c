// The product's two tables whole, as the plug-in holds them after open and resume: the 110
// host-parameter records (name, label, target part and parameter, set, read-only flag,
// links) and the 55 factory controller assignments. The expected rows are the product's
// documented tables; a change to either is a change hosts and stored projects see.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/product/Tarvo.h"
#include "host/controllers/EcsAssignment.h"
#include "host/params/EPAS.h"
#include "host/params/ParamEditor.h"
#include "tests/engine/product_rig.h"

namespace {

using producttest::Rig;

// Names the part a record should be bound to. The table is built before any plug-in exists, so it
// cannot hold addresses; partOf turns these names into the parts of a live object.
enum class Target {
    kNone,
    kWave1,
    kWave2,
    kGlo,
    kFilter,
    kAmpEnv,
    kFilEnv,
    kLfo1,
    kLfo2,
    kLfo3,
    kGlide,
    kOsc1,
    kOsc2,
    kDist,
    kChorus,
    kSynGlo,
    kSysGlo,
    kEcs,
    kTuning,
    kSynGloIns,
};

constexpr int32_t kCur = -1;   // the current instrument's set
constexpr int32_t kOne = 0;    // the single set of a global part
// Read-only towards the host. A MIDI controller can still move such a record: controller 82 drives
// record 56, which carries this flag, and the second test expects it to follow.
constexpr bool kRO = true;

// One expected record. param is the row inside the target part and set picks which copy of its
// values is used, so target, param and set together say where the value lives.
struct RecordRow {
    int32_t index;
    const char* name;   // as the host sees it
    const char* label;  // the target parameter's name ("-" unbound)
    Target target;
    int32_t param;
    // Not compared for unbound rows, so the kCur written there is just a filler.
    int32_t set;
    bool readOnly;
    // Further records reported to the editor along with this one, in the order expected. Row 75
    // lists 74, so a change of 75 must be heard as 75, then 74.
    std::vector<int32_t> links;
};

using T = Target;
// Rows stand in index order. 0 to 67 are what the host can see, the rest is reached inside the
// plug-in. Trailing spaces in labels count, as in "LFO 0 Mono ", and those labels number the LFOs
// from 0 while the names start at 1. Two records may share one parameter: 64 and 107 both point to
// row 6 of the chorus, but only 107 is read-only.
const RecordRow kRecords[] = {
    {0, "Osc 1 Wave 1", "Wave 1", T::kWave1, 1, kCur, false, {}},
    {1, "Osc 2 Wave 1", "Wave 1", T::kWave2, 1, kCur, false, {}},
    {2, "Osc 1 Wave 2", "Wave 2", T::kWave1, 3, kCur, false, {}},
    {3, "Osc 2 Wave 2", "Wave 2", T::kWave2, 3, kCur, false, {}},
    {4, "Osc 1 Range 1", "Range 1", T::kWave1, 2, kCur, false, {}},
    {5, "Osc 2 Range 1", "Range 1", T::kWave2, 2, kCur, false, {}},
    {6, "Osc 1 Range 2", "Range 2", T::kWave1, 4, kCur, false, {}},
    {7, "Osc 2 Range 2", "Range 2", T::kWave2, 4, kCur, false, {}},
    {8, "Osc 1 Mix", "Balance", T::kWave1, 5, kCur, false, {}},
    {9, "Osc 2 Mix", "Balance", T::kWave2, 5, kCur, false, {}},
    {10, "Filter Type", "Fil Type", T::kGlo, 89, kCur, false, {}},
    {11, "Filter Cutoff", "Cutoff", T::kFilter, 3, kCur, false, {}},
    {12, "Filter Resonance", "Resonance", T::kFilter, 4, kCur, false, {}},
    {13, "Filter Env-Depth", "EnvDepth0", T::kGlo, 81, kCur, false, {}},
    {14, "Filter FM-Depth", "Filter FM Depth", T::kGlo, 102, kCur, kRO, {}},
    {15, "Filter FM Source", "Filter FM Source", T::kGlo, 101, kCur, kRO, {}},
    {16, "Amp-Env Attack", "A Time", T::kAmpEnv, 1, kCur, false, {}},
    {17, "Fil-Env Attack", "A Time", T::kFilEnv, 1, kCur, false, {}},
    {18, "Amp-Env Decay", "D Time", T::kAmpEnv, 2, kCur, false, {}},
    {19, "Fil-Env Decay", "D Time", T::kFilEnv, 2, kCur, false, {}},
    {20, "Amp-Env Sustain", "S Level", T::kAmpEnv, 3, kCur, false, {}},
    {21, "Fil-Env Sustain", "S Level", T::kFilEnv, 3, kCur, false, {}},
    {22, "Amp-Env Fade", "F Time", T::kAmpEnv, 4, kCur, false, {}},
    {23, "Fil-Env Fade", "F Time", T::kFilEnv, 4, kCur, false, {}},
    {24, "Amp-Env Release", "R Time", T::kAmpEnv, 5, kCur, false, {}},
    {25, "Fil-Env Release", "R Time", T::kFilEnv, 5, kCur, false, {}},
    {26, "LFO 1 Attack", "Attack", T::kLfo1, 7, kCur, false, {}},
    {27, "LFO 2 Attack", "Attack", T::kLfo2, 7, kCur, false, {}},
    {28, "LFO 3 Attack", "Attack", T::kLfo3, 7, kCur, false, {}},
    {29, "LFO 1 Wave", "Waveform", T::kLfo1, 2, kCur, false, {}},
    {30, "LFO 2 Wave", "Waveform", T::kLfo2, 2, kCur, false, {}},
    {31, "LFO 3 Wave", "Waveform", T::kLfo3, 2, kCur, false, {}},
    {32, "LFO 1 Frequency", "Frequency", T::kLfo1, 3, kCur, false, {}},
    {33, "LFO 2 Frequency", "Frequency", T::kLfo2, 3, kCur, false, {}},
    {34, "LFO 3 Frequency", "Frequency", T::kLfo3, 3, kCur, false, {}},
    {35, "LFO 1 Mono", "LFO 0 Mono ", T::kGlo, 92, kCur, kRO, {}},
    {36, "LFO 2 Mono", "LFO 1 Mono ", T::kGlo, 93, kCur, kRO, {}},
    {37, "LFO 3 Mono", "LFO 2 Mono ", T::kGlo, 94, kCur, kRO, {}},
    {38, "LFO 1 Sync", "Frequency", T::kLfo1, 5, kCur, false, {}},
    {39, "LFO 2 Sync", "Frequency", T::kLfo2, 5, kCur, false, {}},
    {40, "LFO 3 Sync", "Frequency", T::kLfo3, 5, kCur, false, {}},
    {41, "Mod Amount 1", "Mod.Amount", T::kGlo, 28, kCur, false, {}},
    {42, "Mod Amount 2", "Mod.Amount", T::kGlo, 29, kCur, false, {}},
    {43, "Mod Amount 3", "Mod.Amount", T::kGlo, 30, kCur, false, {}},
    {44, "Mod Amount 4", "Mod.Amount", T::kGlo, 31, kCur, false, {}},
    {45, "Mod Amount 5", "Mod.Amount", T::kGlo, 32, kCur, false, {}},
    {46, "Mod Amount 6", "Mod.Amount", T::kGlo, 33, kCur, false, {}},
    {47, "Mod Amount 7", "Mod.Amount", T::kGlo, 34, kCur, false, {}},
    {48, "Main Volume", "Main Vol.", T::kGlo, 2, kCur, false, {}},
    {49, "Velocity", "Vel->Vol", T::kGlo, 100, kCur, false, {}},
    {50, "Glide Time", "Time", T::kGlide, 3, kCur, false, {}},
    {51, "Glide Mode", "Glide Mode", T::kGlide, 1, kCur, false, {}},
    {52, "Glide Bend", "Bend", T::kGlide, 2, kCur, false, {}},
    {53, "Glide Time/Rate", "Const", T::kGlide, 4, kCur, kRO, {}},
    {54, "Noise Level", "Noise mix", T::kGlo, 99, kCur, kRO, {}},
    {55, "Precision", "Exactness", T::kGlo, 88, kCur, kRO, {}},
    {56, "Drive", "Intense", T::kDist, 2, kCur, kRO, {}},
    {57, "Osc 1 Freerun", "FreeRun", T::kOsc1, 6, kCur, kRO, {}},
    {58, "Osc 2 Freerun", "FreeRun", T::kOsc2, 6, kCur, kRO, {}},
    {59, "Spread", "Spread", T::kGlo, 91, kCur, kRO, {}},
    {60, "Osc2 Ringmod", "Ringmod mix", T::kGlo, 97, kCur, kRO, {}},
    {61, "Detune", "Detune", T::kGlo, 86, kCur, false, {}},
    {62, "Osc Balance", "Osc Bal", T::kGlo, 87, kCur, false, {}},
    {63, "Voices", "Voices", T::kGlo, 95, kCur, false, {}},
    {64, "Chorus Wet", "Chorus Wet", T::kChorus, 6, kCur, false, {}},
    {65, "Chorus Time", "Chorus Time", T::kChorus, 2, kCur, false, {}},
    {66, "Chorus Rate", "Chorus Speed", T::kChorus, 4, kCur, false, {}},
    {67, "-", "Saved or Loaded Presets", T::kSynGlo, 5, kOne, false, {}},
    // Hidden records.
    {68, "-", "-", T::kNone, -1, kCur, false, {}},
    {69, "-", "-", T::kNone, -1, kCur, false, {}},
    {70, "-", "Mode", T::kEcs, 2, kOne, false, {}},
    {71, "-", "Glo Tune", T::kSynGlo, 3, kOne, false, {}},
    {72, "-", "Bank", T::kSynGloIns, 18, kCur, false, {}},
    {73, "-", "Program", T::kSynGloIns, 1, kCur, false, {}},
    {74, "-", "TUN-File Path", T::kTuning, 3, kOne, kRO, {}},
    {75, "-", "Load Command ", T::kTuning, 4, kOne, false, {74}},
    {76, "-", "Osc PW Offset", T::kGlo, 103, kCur, false, {}},
    {77, "-", "Mod.Source", T::kGlo, 4, kCur, false, {}},
    {78, "-", "Mod.Source", T::kGlo, 5, kCur, false, {}},
    {79, "-", "Mod.Source", T::kGlo, 6, kCur, false, {}},
    {80, "-", "Mod.Source", T::kGlo, 7, kCur, false, {}},
    {81, "-", "Mod.Source", T::kGlo, 8, kCur, false, {}},
    {82, "-", "Mod.Source", T::kGlo, 9, kCur, false, {}},
    {83, "-", "Mod.Source", T::kGlo, 10, kCur, false, {}},
    {84, "-", "Mod.Dest.", T::kGlo, 52, kCur, false, {}},
    {85, "-", "Mod.Dest.", T::kGlo, 53, kCur, false, {}},
    {86, "-", "Mod.Dest.", T::kGlo, 54, kCur, false, {}},
    {87, "-", "Mod.Dest.", T::kGlo, 55, kCur, false, {}},
    {88, "-", "Mod.Dest.", T::kGlo, 56, kCur, false, {}},
    {89, "-", "Mod.Dest.", T::kGlo, 57, kCur, false, {}},
    {90, "-", "Mod.Dest.", T::kGlo, 58, kCur, false, {}},
    {91, "-", "Preset Load Path", T::kSynGloIns, 14, kCur, false, {}},
    {92, "-", "Preset Save Path", T::kSynGloIns, 15, kCur, false, {}},
    {93, "-", "-", T::kNone, -1, kCur, false, {}},
    {94, "-", "-", T::kNone, -1, kCur, false, {}},
    {95, "-", "-", T::kNone, -1, kCur, false, {}},
    {96, "-", "-", T::kNone, -1, kCur, false, {}},
    {97, "-", "-", T::kNone, -1, kCur, false, {}},
    {98, "-", "Cir/Lin Knob Movement", T::kSysGlo, 2, kOne, false, {}},
    {99, "-", "-", T::kNone, -1, kCur, false, {}},  // reserved
    {100, "-", "-", T::kNone, -1, kCur, false, {}}, // reserved
    {101, "-", "-", T::kNone, -1, kCur, false, {}}, // reserved
    {102, "-", "Generation Range", T::kSynGlo, 16, kOne, false, {}},
    {103, "-", "-", T::kNone, -1, kCur, false, {}},
    {104, "-", "Pitch Bend Up Amount", T::kSynGloIns, 12, kCur, false, {}},
    {105, "-", "Pitch Bend Down Amount", T::kSynGloIns, 25, kCur, false, {}},
    {106, "-", "Spread", T::kGlo, 91, kCur, kRO, {}},
    {107, "-", "Chorus Wet", T::kChorus, 6, kCur, kRO, {}},
    {108, "-", "Default Preset Path", T::kSysGlo, 8, kOne, kRO, {}},
    {109, "-", "Default Preset Path", T::kSysGlo, 8, kOne, false, {108}},
};

// Finds the live part for a target. The result is compared by address, so it must be the plug-in's
// own object and not an equal copy, and it is valid only while that plug-in exists.
Part_c* partOf(Tarvo_c& p, Target t)
{
    // Filter, envelopes, LFOs, glide, oscillators and distortion exist per voice. The records are
    // bound to those of voice 0, so that is where the expected addresses come from.
    TarvoTone_c& v0 = p.getTarvoVoice(0);
    // Without a default case, a compiler that checks enum switches can point out a target added
    // above but not handled here.
    switch (t) {
    // An unbound record is expected to hold a null part, so null is a proper answer here and not
    // an error.
    case T::kNone: return nullptr;
    case T::kWave1: return &p.getWaveSource(0);
    case T::kWave2: return &p.getWaveSource(1);
    case T::kGlo: return &p.getGlobalPart();
    case T::kFilter: return &v0.filterModule();
    case T::kAmpEnv: return &v0.ampEnvelope();
    case T::kFilEnv: return &v0.filterEnvelope();
    case T::kLfo1: return &v0.lfo(0);
    case T::kLfo2: return &v0.lfo(1);
    case T::kLfo3: return &v0.lfo(2);
    case T::kGlide: return &v0.glideModule();
    case T::kOsc1: return &v0.oscillator(0);
    case T::kOsc2: return &v0.oscillator(1);
    case T::kDist: return &v0.distortion();
    case T::kChorus: return &p.getProductInstrument().getChorus();
    case T::kSynGlo: return &p.getSynGlo();
    case T::kSysGlo: return &p.getSysGlo();
    case T::kEcs: return &p.getEcs();
    case T::kTuning: return &p.getTuning();
    case T::kSynGloIns: return &p.getSynGloIns();
    }
    // Reached only by a value outside the enumerators; it also gives each path a return value.
    return nullptr;
}

// Keeps the records the plug-in reports to its editor.
class ChangeLog : public ParamEditor_i {
public:
    // Appends the number and ignores the flag, so both the order and any repeated report stay
    // visible to the test.
    void onParameterChanged(int32_t record, bool) override { records.push_back(record); }
    void requestFullRefresh() override {}
    void cancelAllMouseTracking() override {}
    void reservedHookB(int32_t) override {}
    std::vector<int32_t> records;
};

TEST(ProductTables, TheHundredAndTenHostParameterRecords)
{
    // The loop below checks just the rows it finds, so a row lost from the table would go
    // unnoticed without this count.
    ASSERT_EQ(sizeof(kRecords) / sizeof(kRecords[0]), 110u);
    Rig rig;
    Tarvo_c& p = *rig.plugin;
    // The host is told of 68 parameters although 110 records exist; the remaining 42 are read
    // through the plug-in object instead.
    EXPECT_EQ(rig.effect->numParams, 68);
    ChangeLog log;
    // The plug-in now holds a pointer to a local object, which has to be taken back before the
    // test ends.
    p.setParamEditor(&log);
    // Switched on explicitly, so the reports checked below do not depend on the state the plug-in
    // starts in.
    p.setEditorNotification(true);
    for (const RecordRow& r : kRecords) {
        // Adds the record number to any failure in this pass, since all rows share the same
        // checks.
        SCOPED_TRACE("record " + std::to_string(r.index));
        const EPAS_c* e = p.getHostParamRecord(r.index);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isDefinedAt(r.index));
        EXPECT_STREQ(e->getName(), r.name);
        // Records from 68 up are beyond the announced parameter count, so their names are not
        // asked for through the dispatcher.
        if (r.index < 68) {
            // Zeroed anew for each record; if the opcode wrote nothing, the text would be empty
            // and not the name of the record before.
            char name[64] = {};
            rig.call(effGetParamName, r.index, 0, name);
            EXPECT_STREQ(name, r.name);
        }
        char label[64] = {};
        // Asked of the object directly, because this has to work for the hidden records too.
        p.getParameterLabel(r.index, label);
        EXPECT_STREQ(label, r.label);
        // Compares addresses: a record bound to the right kind of part on another voice or
        // oscillator would fail.
        EXPECT_EQ(e->part, partOf(p, r.target));
        EXPECT_EQ(e->param, r.param);
        // An unbound record has no part whose set could matter, so its set is left unchecked.
        if (r.target != T::kNone) {
            EXPECT_EQ(e->set, r.set);
        }
        EXPECT_EQ(e->hostReadOnly, r.readOnly);
        // The same for every record of the product.
        EXPECT_FALSE(e->showInDisplay);
        EXPECT_EQ(e->selector, 0);
        EXPECT_EQ(e->extra, -1);
        EXPECT_EQ(e->onChange, nullptr);
        // The editor hears of the record and of every record linked to it.
        log.records.clear();
        // The log was emptied just before, so it holds the reports of this single call.
        p.notifyEditor(r.index, true);
        // The record itself comes first, then its links. Most rows have none and expect one entry;
        // row 109 expects 109, then 108.
        std::vector<int32_t> heard = {r.index};
        heard.insert(heard.end(), r.links.begin(), r.links.end());
        // Compares the whole list, so a missing, extra, repeated or reordered report fails.
        EXPECT_EQ(log.records, heard);
    }
    // log is declared after rig and so is destroyed before it, while the rig's destructor still
    // suspends and closes the plug-in. Detaching here keeps the plug-in from calling an editor
    // that is gone.
    p.setParamEditor(nullptr);
}

// A MIDI controller number and the host-parameter record it moves.
struct Assignment {
    int32_t controller;
    int32_t record;
};

// In slot order: each assignment takes the next free slot.
const Assignment kFactoryMap[] = {
    {12, 48},  {13, 63},  {14, 59},  {15, 55},  {20, 0},   {21, 4},   {22, 2},   {23, 6},
    {24, 8},   {26, 1},   {27, 5},   {28, 3},   {29, 7},   {30, 9},   {31, 15},  {69, 61},
    {70, 60},  {71, 62},  {72, 54},  {73, 14},  {74, 13},  {75, 17},  {76, 19},  {77, 21},
    {78, 23},  {79, 25},  {80, 11},  {81, 12},  {82, 56},  {83, 10},  {84, 50},  {85, 51},
    {86, 52},  {88, 16},  {89, 18},  {90, 20},  {102, 22}, {103, 24}, {104, 49}, {105, 26},
    {106, 29}, {107, 32}, {108, 38}, {110, 27}, {111, 30}, {112, 33}, {113, 39}, {115, 31},
    {116, 40}, {117, 64}, {118, 65}, {119, 66}, {25, 41},  {87, 42},  {109, 43},
};

TEST(ProductTables, TheFiftyFiveFactoryControllerAssignments)
{
    // Fixes the number of rows, which also makes slot 55 the first one past the factory map
    // further down.
    ASSERT_EQ(sizeof(kFactoryMap) / sizeof(kFactoryMap[0]), 55u);
    Rig rig;
    Tarvo_c& p = *rig.plugin;
    const ECS2_c& ecs = p.getEcs();
    int32_t slot = 0;
    for (const Assignment& a : kFactoryMap) {
        SCOPED_TRACE("CC " + std::to_string(a.controller));
        // A fresh object for each slot, so values read from the slot before cannot satisfy the
        // checks.
        EcsAssignment_c s;
        // Slots follow the order of the table, not the controller numbers: controller 25 stands
        // near the end and is expected in slot 52, counted from 0.
        ecs.readAssignment(slot++, s);
        EXPECT_EQ(s.controller, a.controller);
        EXPECT_EQ(s.target, a.record);
        EXPECT_EQ(s.channel, 0);  // MIDI channel 1
        EXPECT_EQ(s.instrument, 0);
        EXPECT_EQ(s.group, 0);
        // A mode other than 0 marks a slot in use; the free slot after the map is recognised by
        // its 0.
        EXPECT_NE(s.mode, 0);
        // Full range both ways.
        EXPECT_EQ(s.minCc, 0);
        EXPECT_EQ(s.maxCc, 127);
        // Parameter limits are normalised positions. Together with the controller limits, 0 maps
        // to 0.0 and 127 to 1.0, which is what the second loop plays through.
        EXPECT_EQ(s.minPar, 0.0f);
        EXPECT_EQ(s.maxPar, 1.0f);
    }
    EcsAssignment_c rest;
    // The loop has left slot at 55, one past the last factory row.
    ecs.readAssignment(slot, rest);
    EXPECT_EQ(rest.mode, 0) << "slot 55 is free";

    // And from where the player stands: each controller on channel 1 moves its record from
    // one end to the other, read-only records included.
    for (const Assignment& a : kFactoryMap) {
        SCOPED_TRACE("CC " + std::to_string(a.controller));
        // Status 0xB0 is a control change on MIDI channel 1, the channel stored as 0 in the slots
        // above.
        rig.midi(0xB0, static_cast<uint8_t>(a.controller), 127);
        // A block is rendered after each message, before the parameter is read back, so the
        // message has passed through processing by then.
        rig.render(64);
        EXPECT_NEAR(p.getParameter(a.record), 1.0f, 1e-6f);
        // Going to the other end proves that the controller really moves the record: one that
        // already stood at 1.0 would pass the first check without moving, but not this one.
        rig.midi(0xB0, static_cast<uint8_t>(a.controller), 0);
        rig.render(64);
        // Each record is left at its lower end, and the rig is not renewed, so later controllers
        // are tested with the earlier records already at 0.
        EXPECT_NEAR(p.getParameter(a.record), 0.0f, 1e-6f);
    }
}

} // namespace
