#pragma once
// NrpnDecoder_c: the per-channel state that turns controller 99 / 98 / 6 / 38 sequences
// into 14-bit NRPN messages.
//
// A sequence is 99 (number MSB) and 98 (number LSB), then data entry 6 (value MSB) and
// optionally 38 (value LSB). A data entry more than a second after the last 99 or 98 is
// stale and passes on as a plain controller. After a completed message further data entries
// reuse the number until the next 99 or 98. Ages are wrapping differences of the
// millisecond clock, so the decoder works across the clock's wrap.
//
// Threads: the thread that delivers MIDI controllers (the audio thread); reset on the
// thread that owns the plug-in object before audio runs.

#include <cstdint>

class NrpnDecoder_c {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kStaleMs = 1000;
    static constexpr int32_t kMaxNumber = 16383;

    NrpnDecoder_c() { reset(); }
    void reset();

    // One controller of channel ch at time nowMs (ms, wrapping). True when it completes an
    // NRPN message: *controller becomes the NRPN number 0..16383 and *value its value (0..127
    // for data entry 6, 0..16383 for 38). False leaves both unchanged.
    bool decode(int32_t ch, int32_t* controller, int32_t* value, int32_t nowMs);

    int32_t msb[kChannels];       // -1 = none
    int32_t lsb[kChannels];       // -1 = none
    int32_t time[kChannels];      // ms of the last 99 or 98, valid while timed[ch]
    bool timed[kChannels];        // a 99 or 98 waits for its data entry
    int32_t lastData[kChannels];  // last data-entry (6) value
};

// The decoder back to its initial state.
void resetNrpnDecoder(NrpnDecoder_c& decoder);
// NrpnDecoder_c::decode at the millisecond clock's current time.
bool decodeNrpn(NrpnDecoder_c& decoder, int32_t ch, int32_t* controller, int32_t* value);
