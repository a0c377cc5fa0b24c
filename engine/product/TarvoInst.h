#pragma once
// TarvoInst_c: the product's MIDI instrument: the framework instrument with the chorus that
// turns the sum of all voices ("EffBuf0") into the output bus "OutBuf". The chorus is the
// instrument's child part 0, so reset and sample-rate changes reach it.
//
// Threads: construction at the plug-in's construction, setOutputBus at the open;
// everything else on the audio thread.

#include <cstdint>

#include "engine/modules/chorus/Chorus1.h"
#include "host/instrument/Instrument.h"

class InBuffer2_c;

class TarvoInst_c : public Instrument_c {
public:
    TarvoInst_c();
    ~TarvoInst_c() override = default;

    // Audio thread, after the voices of a piece have rendered: the chorus processes the sum
    // (and runs on for its tail after the last voice); its result is the sounding flag.
    bool isSounding(int32_t frames) override;
    // Flag 0: the output bus; else null.
    InBuffer2_c* getProductData(int32_t flag) override;
    // The output bus spans the host's block, moves on with every piece and back to the
    // block start at its end.
    void beginBlockBuses(int32_t frames) override;
    void advanceBuses(int32_t frames) override;
    void rewindBuses() override;

    // GUI thread (open).
    void setOutputBus(InBuffer2_c* bus) { outBus = bus; }
    Chorus1_c& getChorus() { return chorus; }

    // Pointers the voices' router reads (valid as long as the instrument).
    const float* smoothedPtr(int32_t which) const
    {
        return &smoothed[which < 0 ? 0 : (which >= kSmoothedCount ? kSmoothedCount - 1 : which)];
    }
    // Synchronised LFO phase n (0..3) back to 0 (the thread of a settings change).
    // Either side: the phase starts again at the audio side's next block or message.
    void resetSyncPhase(int32_t n) { requestSyncPhaseReset(n); }
    const float* generalPurposePtr(int32_t i) const { return &generalPurpose[i & 3]; }

private:
    Chorus1_c chorus;
    Chorus1_c* chorusPart = nullptr;
    InBuffer2_c* outBus = nullptr;
    bool hadVoices = false;  // the previous piece had voices
};
