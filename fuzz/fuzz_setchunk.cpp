// Fuzzes the host chunk reader with arbitrary bytes.
//
// A small plug-in with two instruments, instrument rows of every stored field form and a
// global row takes each input as a chunk: the first byte chooses the program or the bank
// form, the rest is the chunk. Whatever the input, the call must return a size that is not
// negative, and the plug-in must still write a chunk that it reads back to the same bytes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/parts/Part.h"
#include "host/instrument/Instrument.h"
#include "host/synth/Synth.h"

namespace {

class TonePart : public Part_c {
public:
    int32_t getTypeCode() const override { return makeTypeCode('F', 'Z', 'T', '0'); }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, 5)) {
            return;
        }
        defParam(0)->defineNumeric("Pitch", "", 0.0f, -24, 24, 0, 0);
        defParam(1)->defineEnum("Wave", "", 0, 2, 5, 0, "Sine Saw  Pulse");
        defParam(2)->defineText("Name", false, false, "");
        defParam(3)->defineArray("Table", 4);
        defParam(4)->defineLevel("Level", -24, 6, 0, true);
        paraSet->copyFirstSetToAll();
    }
};

class GlobalPart : public Part_c {
public:
    int32_t getTypeCode() const override { return makeTypeCode('F', 'Z', 'G', '0'); }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, 1)) {
            return;
        }
        defParam(0)->defineNumeric("Volume", "", 0.0f, 0, 100, 0, 80);
        paraSet->copyFirstSetToAll();
    }
};

class FuzzSynth : public Synth {
public:
    FuzzSynth()
        : Synth(nullptr, 2, 0, 8, 4, 4, 256, 2, 0, 0, 1, 0, 0, "Fuzz", "FUZZ", "1.0", "TarvoFuzz",
                true, true) {}
    ~FuzzSynth() override { freeResources(); }
    void open() override {
        if (opened) {
            return;
        }
        Synth::open();
        if (!instruments) {
            return;
        }
        for (int32_t i = 0; i < 2; ++i) {
            instruments[i] = &ins[i];
            ins[i].init(this, i, 16, false);
        }
        if (rowCount == 2) {
            registerPartRow(nullptr, &tone, 0, 1, kRowKindInstrument);
            registerPartRow(nullptr, &tone2, 1, 1, kRowKindInstrument);
            registerPartRow(nullptr, &global, 0, 1, kRowKindGlobal);
        }
        opened = isAllocated();
    }
    void setupControllerDefaults() override {}
    void onOutputsChanged() override {}

    Instrument_c ins[2]{Instrument_c(2), Instrument_c(2)};
    TonePart tone;
    TonePart tone2;
    GlobalPart global;
};

std::vector<uint8_t> bankOf(FuzzSynth& s) {
    void* data = nullptr;
    const int32_t n = s.getChunk(&data, false);
    if (n <= 0 || !data) {
        return {};
    }
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSynth* synth = [] {
        setMessageBoxRecording(true);
        FuzzSynth* s = new FuzzSynth();
        s->open();
        return s;
    }();
    if (size < 1) {
        return 0;
    }
    const bool preset = (data[0] & 1) != 0;
    std::vector<uint8_t> chunk(data + 1, data + size);
    const int32_t n = synth->setChunk(chunk.empty() ? nullptr : chunk.data(),
                                      static_cast<int32_t>(chunk.size()), preset);
    if (n < 0) {
        __builtin_trap();
    }
    synth->fxIdle();  // shows (and frees) queued load errors
    clearMessageBoxRecords();

    // The state that came out of it is one the plug-in writes and reads back unchanged.
    const std::vector<uint8_t> first = bankOf(*synth);
    if (first.empty()) {
        __builtin_trap();
    }
    std::vector<uint8_t> again = first;
    synth->setChunk(again.data(), static_cast<int32_t>(again.size()), false);
    if (bankOf(*synth) != first) {
        __builtin_trap();
    }
    return 0;
}
