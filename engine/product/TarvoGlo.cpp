/*
 * Turns one static table into the parameter definitions of the global sound part. The constructor
 * first builds the source and destination text lists; defineParameters later hands those lists to
 * the matrix rows, so they have to be ready before it runs. It walks the table, asks the base part
 * for the parameter of a row number, and lets the row's kind choose the define call. The
 * definitions are then copied from the first set to the others. Adding a parameter therefore means
 * a row number in the header and a table entry here.
 */
#include "engine/product/TarvoGlo.h"

#include "foundation/params/Parameter.h"
#include "foundation/parts/PartTypeCodes.h"

namespace {

// Matrix sources, in value order from -1. Every row has the same width: the display text,
// then two texts also accepted when a value is set by text (the display text again where
// there is no other), then a null.
const char* const kSourceRows[] = {
    "      - - -     ", "      - - -     ", "      - - -     ", nullptr,
    "Note played(log)", "Note played (lg)", "Note played (lg)", nullptr,
    "Note played(lin)", "Note played (ln)", "Note played (ln)", nullptr,
    "Velocity        ", "Velocity        ", "Velocity        ", nullptr,
    "Aftertouch      ", "Aftertouch(poly)", "Aftertouch(mono)", nullptr,
    "Pitch Wheel     ", "Pitch Wheel     ", "Pitch Wheel     ", nullptr,
    "Modulation Wheel", "Modulation Wheel", "Modulation Wheel", nullptr,
    "BreathController", "BreathController", "BreathController", nullptr,
    "Foot Controller ", "Foot Controller ", "Foot Controller ", nullptr,
    "ExpressionContr ", "ExpressionContr ", "ExpressionContr ", nullptr,
    "CC16 Controller ", "CC16 Controller ", "CC16 Controller ", nullptr,
    "CC17 Controller ", "CC17 Controller ", "CC17 Controller ", nullptr,
    "CC18 Controller ", "CC18 Controller ", "CC18 Controller ", nullptr,
    "CC19 Controller ", "CC19 Controller ", "CC19 Controller ", nullptr,
    "Amp Envelope    ", "Amp Envelope    ", "Amp Envelope    ", nullptr,
    "Filter Envelope ", "Filter Envelope ", "Filter Envelope ", nullptr,
    "LFO 1           ", "LFO 1           ", "LFO 1           ", nullptr,
    "Constant        ", "Constant        ", "Constant        ", nullptr,
    nullptr,
};

// Matrix destinations, in value order from -1: the display text and one accepted text.
const char* const kDestinationRows[] = {
    "      - - -     ", "      - - -     ", nullptr,
    "Osc 1 Amplitude ", "Amplitude Osc 1 ", nullptr,
    "Osc 1 Pitch     ", "Pitch Osc 1     ", nullptr,
    "Osc 1 Symmetry  ", "Symmetry Osc 1  ", nullptr,
    "Osc 2 Amplitude ", "Amplitude Osc 2 ", nullptr,
    "Osc 2 Pitch     ", "Pitch Osc 2     ", nullptr,
    "Osc 2 Symmetry  ", "Symmetry Osc 2  ", nullptr,
    "Filter Cutoff   ", "Cutoff Filter   ", nullptr,
    "Filter Resonance", "Resonance Filter", nullptr,
    "Main Amplitude  ", "Main Amplitude  ", nullptr,
    "Main Pitch      ", "Main Pitch      ", nullptr,
    "Matrix Depth 1  ", "ModulationDepth1", nullptr,
    "Matrix Depth 2  ", "ModulationDepth2", nullptr,
    "Matrix Depth 3  ", "ModulationDepth3", nullptr,
    "LFO 1 Speed     ", "LFO 1 Speed     ", nullptr,
    nullptr,
};

// Fixed-width item string, four characters per item, read from value 1. Value v starts at offset 4
// * (v - 1): value 1 is "mono" at 0, value 10 is " 10 " at 36, value 13 is " all" at 48. The
// padding is part of the format; one space added or removed shifts the items after it.
const char* const kVoiceItems = "mono  2   3   4   5   6   7   8   9  10  11  12  all ";
// Same four-character grid as the display items, so value 1 can also be written as " 1  ". The x
// filler takes up the places of values 9 to 12, which have no second spelling, and keeps "all " at
// value 13.
const char* const kVoiceAltItems = " 1   2   3   4   5   6   7   8  xxxxxxxxxxxxxxxxall ";
// The list ends with a null entry, so a further spelling goes before it.
const char* const kVoiceAltLists[] = {kVoiceAltItems, nullptr};

// Selects the define call in defineParameters, whose switch has no default: a kind without a case
// there leaves its rows undefined. Sources and destinations have kinds of their own because their
// texts come from the part's member lists, which a static table cannot name.
enum class Kind : uint8_t { kText, kLevel, kNote, kSource, kAmount, kDest, kSwitch, kNumeric, kEnum, kVoices };

// One row (or a run of `count` rows) of the part. Numeric rows: min..max of the stored
// integer, `width` decimals; enumerations: `width` is the item width.
struct GloRow {
    // Row number of the first parameter; a run continues upwards from it. Mod.Source with first 4
    // and count 24 fills rows 4 to 27.
    int32_t first;
    int32_t count;
    Kind kind;
    const char* name;
    // Passed on for enumerations and numbers; text, level, note and switch rows ignore it.
    const char* label;
    // Limits are in stored integers, before the decimals apply: Detune with 0 to 1000 and one
    // decimal spans 0.0 to 100.0 cent. Text and switch rows ignore both limits.
    int32_t min;
    int32_t max;
    int16_t width;
    // In the same stored units as the limits, so 50 with two decimals means 0.50.
    int32_t def;
    // Read for kNumeric rows alone; matrix amounts are defined with a fixed 0.
    float curve;
    // Unseparated items of `width` characters, the first belonging to `min`. With width 4,
    // "LP12LP24LP2+BP12HP12" gives "LP2+" for value 2, at offset 8. Null for kinds that take no
    // item string.
    const char* items;
};

using G = TarvoGlo_c;
// Entries cover rows 1 to 103 once each, and their order here does not matter because each carries
// its row number. The three matrix runs are parallel: slot s uses rows 4 + s, 28 + s and 52 + s,
// so slot 2 reads its source, amount and destination from 6, 30 and 54. The limits of source (-1
// to 16) and destination (-1 to 13) must match the 18 and 15 text rows above.
const GloRow kRows[] = {
    {G::kPrgName, 1, Kind::kText, "PrgName", "", 0, 0, 0, 0, 0.0f, nullptr},
    {G::kMainVol, 1, Kind::kLevel, "Main Vol.", "", -18, 9, 0, -30, 0.0f, nullptr},
    {G::kScaleCentre, 1, Kind::kNote, "Scal.Centr", "", 24, 108, 0, 60, 0.0f, nullptr},
    {G::kModSource, G::kMatrixRows, Kind::kSource, "Mod.Source", "", -1, 16, 16, -1, 0.0f, nullptr},
    {G::kModAmount, G::kMatrixRows, Kind::kAmount, "Mod.Amount", "", -10000, 10000, 4, 0, 0.0f, nullptr},
    {G::kModDest, G::kMatrixRows, Kind::kDest, "Mod.Dest.", "", -1, 13, 16, -1, 0.0f, nullptr},
    {G::kDmVol, 1, Kind::kSwitch, "DMVol", "", 0, 1, 0, 1, 0.0f, nullptr},
    {G::kDmVel, 1, Kind::kSwitch, "DMVel", "", 0, 1, 0, 1, 0.0f, nullptr},
    {G::kDmWheel, 1, Kind::kSwitch, "DMWh ", "", 0, 1, 0, 1, 0.0f, nullptr},
    {G::kPresetSavePath, 1, Kind::kText, "Preset Save Path", "", 0, 0, 0, 0, 0.0f, nullptr},
    {G::kPresetLoadPath, 1, Kind::kText, "Preset Load Path", "", 0, 0, 0, 0, 0.0f, nullptr},
    {G::kEnvDepth, 1, Kind::kNumeric, "EnvDepth0", "", -100, 100, 2, 0, 0.0f, nullptr},
    {G::kPeToOsc0, 1, Kind::kSwitch, "PE to Osc 0 On", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kPeToOsc1, 1, Kind::kSwitch, "PE to Osc 1 On", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kGlideRetrigAmp, 1, Kind::kSwitch, "Glide Retrig AmpEnv", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kGlideRetrigFil, 1, Kind::kSwitch, "Glide Retrig FilEnv", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kDetune, 1, Kind::kNumeric, "Detune", "cent", 0, 1000, 1, 0, 5.0f, nullptr},
    {G::kOscBal, 1, Kind::kNumeric, "Osc Bal", "", 0, 100, 2, 50, 0.0f, nullptr},
    {G::kExactness, 1, Kind::kNumeric, "Exactness", "%", 90, 100, 2, 100, 0.0f, nullptr},
    {G::kFilType, 1, Kind::kEnum, "Fil Type", "", 0, 4, 4, 0, 0.0f, "LP12LP24LP2+BP12HP12"},
    {G::kFilInv, 1, Kind::kSwitch, "Fil Inv", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kSpread, 1, Kind::kNumeric, "Spread", "cent", 0, 5000, 2, 0, 4.0f, nullptr},
    {G::kLfoMono, 1, Kind::kSwitch, "LFO 0 Mono ", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kLfoMono + 1, 1, Kind::kSwitch, "LFO 1 Mono ", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kLfoMono + 2, 1, Kind::kSwitch, "LFO 2 Mono ", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kVoices, 1, Kind::kVoices, "Voices", "", 1, 13, 4, 13, 0.0f, kVoiceItems},
    {G::kLfoSelect, 1, Kind::kEnum, "LFO Select", "", 0, 2, 5, 0, 0.0f, "LFO 1LFO 2LFO 3"},
    {G::kRingmodMix, 1, Kind::kNumeric, "Ringmod mix", "%", 0, 100, 2, 0, 0.0f, nullptr},
    {G::kRingModOn, 1, Kind::kSwitch, "RingMod OOL", "", 0, 1, 0, 0, 0.0f, nullptr},
    {G::kNoiseMix, 1, Kind::kNumeric, "Noise mix", "%", 0, 100, 2, 0, 0.0f, nullptr},
    {G::kVelToVol, 1, Kind::kNumeric, "Vel->Vol", "%", 0, 100, 2, 90, 0.0f, nullptr},
    {G::kFilterFmSource, 1, Kind::kEnum, "Filter FM Source", "", 0, 2, 5, 0, 0.0f, "Osc 1Osc 2Noise"},
    {G::kFilterFmDepth, 1, Kind::kNumeric, "Filter FM Depth", "%", 0, 100, 2, 0, 0.0f, nullptr},
    {G::kOscPwOffset, 1, Kind::kSwitch, "Osc PW Offset", "", 0, 1, 0, 1, 0.0f, nullptr},
};

// Display length of the matrix amounts (characters, the sign not counted).
constexpr int16_t kAmountShownLength = 5;

} // namespace

// Both lists are built once per part, ahead of the definition that passes them on.
TarvoGlo_c::TarvoGlo_c()
{
    sourceList.build(kSourceRows);
    destinationList.build(kDestinationRows);
}

int32_t TarvoGlo_c::getTypeCode() const
{
    return kTypeTarvoGlo;
}

// GUI thread (open, through the row registration).
void TarvoGlo_c::defineParameters(ParaSet_c** perType, int32_t sets)
{
    // False means there is nothing to define, as when the shared set has its definitions already;
    // the table walk and the final copy are then both skipped.
    if (!beginDefinition(perType, sets, kRowCount))
        return;
    for (const GloRow& r : kRows) {
        for (int32_t i = 0; i < r.count; ++i) {
            // A row that yields no parameter is skipped and the rest of the table is still
            // defined.
            Parameter_c* p = defParam(r.first + i);
            if (p == nullptr)
                continue;
            switch (r.kind) {
            case Kind::kText:
                p->defineText(r.name, false, false, nullptr);
                break;
            case Kind::kLevel:
                p->defineLevel(r.name, r.min, r.max, r.def, true);
                break;
            case Kind::kNote:
                p->defineNote(r.name, r.min, r.max, 0, r.def);
                break;
            case Kind::kSource:
                // The width of 16 is the padded length of the texts in the source table, and value
                // -1 selects its first row, the dashes.
                p->defineEnum(r.name, r.label, r.min, r.max, r.width, r.def, sourceList.getDisplayList(),
                              sourceList.getVariantLists());
                break;
            case Kind::kDest:
                p->defineEnum(r.name, r.label, r.min, r.max, r.width, r.def,
                              destinationList.getDisplayList(), destinationList.getVariantLists());
                break;
            case Kind::kAmount:
                // Stored -10000 to 10000 with four decimals is an amount of -1.0 to 1.0; 2500
                // stands for 0.25.
                p->defineNumeric(r.name, r.label, 0.0f, r.min, r.max, r.width, r.def, kAmountShownLength);
                break;
            case Kind::kSwitch:
                p->defineSwitch(r.name, r.def);
                break;
            case Kind::kNumeric:
                p->defineNumeric(r.name, r.label, r.curve, r.min, r.max, r.width, r.def);
                break;
            case Kind::kEnum:
                p->defineEnum(r.name, r.label, r.min, r.max, r.width, r.def, r.items);
                break;
            case Kind::kVoices:
                // Unlike plain enumerations, this one also passes the alternative spellings, which
                // need the same item width and value range as the display items.
                p->defineEnum(r.name, r.label, r.min, r.max, r.width, r.def, r.items, kVoiceAltLists);
                // Marks the maximum, 13 or "all", as having no upper bound, so it is not read as a
                // count of 13 voices.
                p->setMaxInfinite(true);
                break;
            }
        }
    }
    // Has to follow the loop, which addresses rows without a set number and so fills in the first
    // set; copied earlier, the other sets would miss the definitions.
    paraSet->copyFirstSetToAll();
}
