// Tarvo_c: what a fresh program looks like, the randomise command and the display range of
// the modulation-matrix amounts.

#include "engine/product/Tarvo.h"
#include "foundation/files/PathName.h"
#include "foundation/params/Parameter.h"
#include "host/settings/SynGlo.h"
#include "host/settings/SynGloIns.h"
#include "host/synth/Commands.h"

namespace {
// Host-parameter records the randomiser changes, in this order (-1 ends the list).
const int32_t kRandomRecords[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 29, 32, 38, 27, 30,
                                  33, 39, 28, 31, 34, 40, 41, 42, 43, 44, 61, 62, -1};
static_assert(sizeof(kRandomRecords) / sizeof(kRandomRecords[0]) == 43, "42 records and the end");

constexpr int32_t kLfoTempoRow = 5;
constexpr int32_t kLfoTempoMin = -12;
constexpr int32_t kAllChannels = 16;
constexpr int32_t kDistortionTypeRow = 3;
// Chorus rows of a fresh program: (row, value).
constexpr int32_t kFreshChorus[][2] = {{1, 1}, {3, 30}, {5, 30}, {7, 1}, {8, 0}};
// Longest chain of matrix slots that modulate each other's amounts that the range follows.
constexpr int32_t kMaxAmountDepth = 4;
constexpr int32_t kPitchRange = 48;  // semitones shown for an amount of 1
}  // namespace

// GUI thread (the first resume): the product's bank folder, below the preset base folder.
void Tarvo_c::initBanks() {
    openBankFolder(joinPath(PathName_c("Tarvo 3 Banks"), PathName_c("TarvoFREE")), true);
}

// GUI thread: the defaults of a fresh program in set s. Each step needs the part's row.
void Tarvo_c::initProgram(int32_t s) {
    LFO_c& lfo3 = voices[0].lfo(2);
    if (!lfo3.getRow(s)) {
        return;
    }
    lfo3.setMin(s, kLfoTempoRow, kLfoTempoMin);
    if (!synGloIns.getRow(s)) {
        return;
    }
    synGloIns.setValue(s, SynGloIns_c::kRowChannel, kAllChannels);
    synGloIns.setValue(s, SynGloIns_c::kRowOutputSelection, 0);
    synGloIns.setValue(s, SynGloIns_c::kRowMute, 0);
    synGloIns.setValue(s, SynGloIns_c::kRowSolo, 0);
    if (!globalPart.getRow(s)) {
        return;
    }
    for (int32_t n = 0; n < 3; ++n) {
        globalPart.setValue(s, TarvoGlo_c::kLfoMono + n, 0);
    }
    Chorus1_c& chorus = instrument.getChorus();
    if (!chorus.getRow(s)) {
        return;
    }
    for (const auto& rv : kFreshChorus) {
        chorus.setValue(s, rv[0], rv[1]);
    }
    DistSimp2_c& dist = voices[0].distortion();
    if (!dist.getRow(s)) {
        return;
    }
    dist.setValue(s, kDistortionTypeRow, 0);
    synGlo.setMax(0, SynGlo_c::kRowEditIns, 0);
}

void Tarvo_c::initPrograms(int32_t first, int32_t end) {
    Synth::initPrograms(first, end);
    // The editor edits instrument 0 only.
    synGlo.setMax(0, SynGlo_c::kRowEditIns, 0);
}

// GUI thread: the randomise command; the others go to the framework.
bool Tarvo_c::executeCommand(int32_t code, int32_t a, int32_t b, void* d) {
    CallScope call(*this);
    bool result;
    if (code == kCmdRandomize) {
        randomizeParams(a == -1 ? currentInstrument : a, kRandomRecords);
        result = true;
    } else {
        result = Synth::executeCommand(code, a, b, d);
    }
    requestEditorRefresh();
    return result;
}

// Any thread: the semitone range the editor shows for the amount of matrix slot k, from
// the destination records firstDest.. (the editor passes 84 and depth 1). A slot that
// modulates another slot's amount shows that slot's range, up to four links deep.
int32_t Tarvo_c::getModAmountRange(int32_t firstDest, int32_t slot, int32_t depth) {
    while (depth <= kMaxAmountDepth) {
        const int32_t v = getHostParamValue(firstDest + slot);
        Parameter_c* p = globalPart.getParameter(currentInstrument, TarvoGlo_c::kModDest + slot);
        if (!globalPart.getParaSet() || !p) {
            return 0;
        }
        if (v == p->findItem("Osc 1 Pitch     ") || v == p->findItem("Osc 2 Pitch     ") ||
            v == p->findItem("Main Pitch      ")) {
            return kPitchRange;
        }
        const char* const depthItems[3] = {"Matrix Depth 1  ", "Matrix Depth 2  ", "Matrix Depth 3  "};
        int32_t next = -1;
        for (int32_t j = 0; j < 3; ++j) {
            if (v == p->findItem(depthItems[j])) {
                next = j;
            }
        }
        if (next < 0) {
            return 0;
        }
        slot = next;
        ++depth;
    }
    return 0;
}
