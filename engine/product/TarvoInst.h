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
    // up to the end of the voices' output and for its tail after the last voice, to the
    // frame of the sample clock; the instrument sounds while voices play or tail is left.
    bool isSounding(int32_t frames) override;
    // Audio thread: the sum bus of a piece holds at its front what the voices rendered past
    // the previous piece's end, and the silence pattern in the clock's parity behind it.
    void beginPieceBuses(int32_t frames) override;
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
    // The last piece the sum bus was begun for: its end on the sample clock, its frames and
    // the frames the voices rendered past its end.
    uint32_t lastPieceEnd = 0;
    int32_t lastPieceFrames = 0;
    int32_t lastAhead = 0;
    bool haveLastPiece = false;
    // The voices' output reaches frame outputEnd of the clock (valid while haveOutput); the
    // chorus rendered up to chorusUntil (valid while chorusRunning).
    uint32_t outputEnd = 0;
    bool haveOutput = false;
    uint32_t chorusUntil = 0;
    bool chorusRunning = false;
};
