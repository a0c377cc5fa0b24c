// Fuzzes the host chunk reader with arbitrary bytes.
//
// The first byte chooses the form (bit 0: program, else bank) and the plug-in (bit 1: a
// small framework plug-in with two instruments, instrument rows of every stored field form
// and a global row; else the product itself, whose real chunks are the seeds); the rest is
// the chunk. Whatever the input: the call answers 0 or the size given; an answer of 0
// leaves the state as it was (the bank chunk before and after is byte-equal); and the
// plug-in still writes a chunk that it reads back to the same bytes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/parts/Part.h"
#include "fuzz/fuzz_support.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSynth* framework = [] {
        fuzzsupport::privateDir();
        setMessageBoxRecording(true);
        FuzzSynth* s = new FuzzSynth();
        s->open();
        return s;
    }();
    if (size < 1 || size > (1u << 22)) {
        return 0;
    }
    const bool preset = (data[0] & 1) != 0;
    Synth& synth = (data[0] & 2) != 0 ? static_cast<Synth&>(*framework)
                                       : static_cast<Synth&>(fuzzsupport::product());
    // An exact copy, so that reads past the chunk are caught.
    std::vector<uint8_t> chunk(data + 1, data + size);
    const std::vector<uint8_t> before = fuzzsupport::chunkOf(synth, false);
    const int32_t n = synth.setChunk(chunk.empty() ? nullptr : chunk.data(),
                                     static_cast<int32_t>(chunk.size()), preset);
    fuzzsupport::settle(synth);  // shows (and frees) queued load errors
    FUZZ_CHECK(n == 0 || n == static_cast<int32_t>(chunk.size()));
    if (n == 0) {
        FUZZ_CHECK(fuzzsupport::chunkOf(synth, false) == before);
    }
    // The state that came out of it is one the plug-in writes and reads back unchanged.
    fuzzsupport::checkRoundTrip(synth, &synth != framework);
    return 0;
}
