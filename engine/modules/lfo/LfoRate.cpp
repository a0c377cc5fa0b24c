/*
 * Turns a tempo value into a cycle length in beats and, with the host tempo, into a frequency. The
 * item strings and the beat table run in the same order, so an entry added to one must be added to
 * the other.
 */
#include "engine/modules/lfo/LfoRate.h"

// Items for -12..26, 5 characters each.
#define LFO_TEMPO_ITEMS \
    "16/1*" "16/1 " "16/1T" " 8/1*" " 8/1 " " 8/1T" " 4/1*" " 4/1 " \
    " 4/1T" " 2/1*" " 2/1 " " 2/1T" " 1/1*" " 1/1 " " 1/1T" " 1/2*" \
    " 1/2 " " 1/2T" " 1/4*" " 1/4 " " 1/4T" " 1/8*" " 1/8 " " 1/8T" \
    "1/16*" "1/16 " "1/16T" "1/32*" "1/32 " "1/32T" " 1/64" " 5/16" \
    " 7/16" " 9/16" " 5/8 " "11/16" "13/16" " 7/8 " "15/16"

const char* const kLfoSimpTempoList = "Off  " LFO_TEMPO_ITEMS;
const char* const kLfoTempoList = " Off " LFO_TEMPO_ITEMS;
#undef LFO_TEMPO_ITEMS

namespace {

// Beats per cycle for tempo values -12..26 (the triplet lengths as they are stored).
const float kBeats[] = {
    96.0f,    64.0f,  42.6666f, 48.0f,    32.0f,   21.3333f, 24.0f,   16.0f,     10.6666f, 12.0f,
    8.0f,     5.3333f, 6.0f,    4.0f,     2.6666f, 3.0f,     2.0f,    1.3333f,   1.5f,     1.0f,
    0.6666f,  0.75f,  0.5f,     0.3333f,  0.375f,  0.25f,    0.16666f, 0.1875f,  0.125f,   0.083333f,
    0.0625f,  1.25f,  1.75f,    2.25f,    2.5f,    2.75f,    3.25f,   3.5f,      3.75f,
};
// The lookup uses v + 12, so value 26 reads index 38, the last entry.
static_assert(sizeof(kBeats) / sizeof(kBeats[0]) == 39, "one entry per tempo value -12..26");

} // namespace

float lfoTempoBeats(int32_t v)
{
    if (v < -12 || v > kLfoTempoMax)
        return 1.0f;
    return kBeats[v + 12];
}

float lfoFrequency(float hz, int32_t tempoValue, double tempoBpm, bool needMinTempo)
{
    if (tempoValue <= kLfoTempoOff)
        return hz;
    // Written as a negated comparison so that a tempo that is not a number also falls back to Hz.
    if (needMinTempo && !(tempoBpm >= 6.0))
        return hz;
    // Value 7 is "1/4" with 1 beat: at 120 beats per minute 1 / 60 x 120 gives 2 Hz. The table
    // holds no zero, so the division is always defined.
    float inv = 1.0f / (lfoTempoBeats(tempoValue) * 60.0f);
    double f = static_cast<double>(inv) * tempoBpm;
    // A host that reports no usable tempo leaves the rate in Hz.
    if (!(f >= 0.0) || !(f < 1.0e6))
        return hz;
    return static_cast<float>(f);
}
