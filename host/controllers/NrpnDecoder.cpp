/*
 * Recognises NRPN messages in a channel's controller stream. Controllers 99 and 98 store the
 * number and start a timer; 6 or 38 then rewrites the caller's controller and value in place. The
 * free functions reset the decoder and run it at the current time.
 */
#include "host/controllers/NrpnDecoder.h"

#include "foundation/runtime/Clock.h"

namespace {
int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void NrpnDecoder_c::reset() {
    for (int32_t ch = 0; ch < kChannels; ++ch) {
        msb[ch] = -1;
        lsb[ch] = -1;
        time[ch] = 0;
        timed[ch] = false;
        lastData[ch] = 0;
    }
}

// Audio thread.
bool NrpnDecoder_c::decode(int32_t ch, int32_t* controller, int32_t* value, int32_t nowMs) {
    if (ch < 0 || ch >= kChannels || !controller || !value) {
        return false;
    }
    const int32_t c = *controller;
    if (c == 99) {
        msb[ch] = *value;
        time[ch] = nowMs;
        timed[ch] = true;
    } else if (c == 98) {
        lsb[ch] = *value;
        time[ch] = nowMs;
        timed[ch] = true;
    }
    // timed stays set here, so once a pair is stale, further data entries pass as plain
    // controllers until a new 99 or 98 restarts the time.
    if (timed[ch] && clockDiffMs(nowMs, time[ch]) >= kStaleMs) {
        return false;  // stale: a plain controller
    }
    if ((c != 6 && c != 38) || msb[ch] < 0 || lsb[ch] < 0) {
        return false;
    }
    const int32_t number = clampTo(lsb[ch] + 128 * msb[ch], 0, kMaxNumber);
    if (c == 6) {
        // Kept for a later 38: data entry 6 with 2, then 38 with 5, gives 5 + 128 * 2 = 261.
        lastData[ch] = *value;
        *value = clampTo(*value, 0, 127);
    } else {
        *value = clampTo(*value + 128 * lastData[ch], 0, kMaxNumber);
    }
    *controller = number;
    timed[ch] = false;
    return true;
}

void resetNrpnDecoder(NrpnDecoder_c& decoder) { decoder.reset(); }

bool decodeNrpn(NrpnDecoder_c& decoder, int32_t ch, int32_t* controller, int32_t* value) {
    return decoder.decode(ch, controller, value, getTimeMs());
}
