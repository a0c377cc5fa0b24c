// Instrument_c: controller smoothing, the tempo-synced phases, the step clock and the
// history rings. Audio thread.
//
// Host time information is outside input: bar lengths below one frame and rates or
// positions that are not finite leave the phases alone, and every wrap uses floor/fmod
// instead of loops, so nothing the host reports can stall the audio thread.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "host/instrument/Instrument.h"
#include "host/synth/AudioGlobals.h"
#include "host/synth/Synth.h"

namespace {
// x wrapped into [0, 1).
double wrap01(double x) {
    // NaN or infinity becomes 0, since floor() could bring neither into range.
    if (!std::isfinite(x)) {
        return 0.0;
    }
    x -= std::floor(x);
    // Rounding can leave exactly 1.0 for a tiny negative x: -1e-20 + 1 is 1.0 in a double, so it
    // becomes 0.
    return x >= 1.0 ? 0.0 : x;
}

float flushTiny(float v) { return std::fabs(v) < 0.00001f ? 0.0f : v; }

// up: while x < limit, x += step; else: while x > limit, x -= step. The additions are made
// one by one as written while that takes few of them; far away the whole steps are taken
// at once (the loop would not end in reasonable time for a tiny step).
double stepTowards(double x, double limit, double step, bool up) {
    if (!std::isfinite(x) || !(step > 0.0)) {
        return x;
    }
    constexpr double kLiteralSteps = 4096.0;
    const double gap = up ? limit - x : x - limit;
    if (gap > step * kLiteralSteps) {
        const double n = std::floor(gap / step) - 1.0;
        x += up ? n * step : -n * step;
    }
    // Bounded: a step too small to change x would never end the loop.
    for (int k = 0; k < 2 * kLiteralSteps && (up ? x < limit : x > limit); ++k) {
        x += up ? step : -step;
    }
    return x;
}
}  // namespace

// --- smoothing -----------------------------------------------------------------------------

void Instrument_c::smoothControllers(int32_t frames) {
    for (int32_t c = 0; c < kSmoothedCount; ++c) {
        smoothedAtPiece[c] = smoothed[c];
    }
    float b = sampleRate > 0.0f ? (1.0f / sampleRate) * 1400.0f : 0.25f;
    if (!(b >= 0.0025f)) {
        b = 0.0025f;
    }
    if (b > 0.25f) {
        b = 0.25f;
    }
    // The multiples of 64 in (from, from + frames]: the voices' steps that end on one move
    // the controllers on.
    const int32_t phase = static_cast<int32_t>(voiceFrom & static_cast<uint32_t>(kSmoothFrames - 1));
    int32_t steps = frames > 0 ? (phase + frames) / kSmoothFrames : 0;
    if (steps > kSmoothSteps) {
        steps = kSmoothSteps;
    }
    smoothSteps = steps;
    for (int32_t c = 0; c < kSmoothedCount; ++c) {
        const float target = getTarget(c);
        float v = (1.0f - b) * smoothed[c] + b * target;
        smoothValues[c][0] = flushTiny(v);
        for (int32_t i = 1; i < steps; ++i) {
            v = (1.0f - b) * smoothValues[c][i - 1] + b * target;
            smoothValues[c][i] = flushTiny(v);
        }
    }
    smoothCursor = 0;
}

// Every voice of a piece starts from the values the piece started with.
void Instrument_c::resetSmoothingCursor() {
    smoothCursor = 0;
    for (int32_t c = 0; c < kSmoothedCount; ++c) {
        smoothed[c] = smoothedAtPiece[c];
    }
}

void Instrument_c::nextSmoothingStep() {
    if (smoothSteps <= 0) {
        return;
    }
    const int32_t i = smoothCursor < smoothSteps ? smoothCursor : smoothSteps - 1;
    for (int32_t c = 0; c < kSmoothedCount; ++c) {
        smoothed[c] = smoothValues[c][i];
    }
    ++smoothCursor;
}

// Leaves smoothed at the block's end value however many steps were taken, so the next
// smoothControllers() continues from there without a jump.
void Instrument_c::lastSmoothingStep() {
    if (smoothSteps <= 0) {
        return;
    }
    for (int32_t c = 0; c < kSmoothedCount; ++c) {
        smoothed[c] = smoothValues[c][smoothSteps - 1];
    }
}

// --- tempo-synced phases ---------------------------------------------------------------

void Instrument_c::setSyncRate(int32_t index, double cyclesPerFrame) {
    if (index >= 0 && index < kSyncPhases) {
        syncRates[index].store(std::isfinite(cyclesPerFrame) ? cyclesPerFrame : 0.0,
                               std::memory_order_relaxed);
    }
}

void Instrument_c::setSyncPhase(int32_t index, double p) {
    if (index >= 0 && index < kSyncPhases) {
        p = p >= 0.0 && p <= 1.0 ? p : wrap01(p);
        syncPhases[index] = p;
        syncBase[index] = p;
        syncFrames[index] = 0.0;
    }
}

void Instrument_c::setSyncEnabled(int32_t index, bool on) {
    if (index >= 0 && index < kSyncPhases) {
        syncEnabled[index].store(on, std::memory_order_relaxed);
    }
}

void Instrument_c::advanceSyncPhases(int32_t frames) {
    // The count restarts from a new base every 2^24 frames of it, at the same frame however
    // the frames came.
    constexpr double kRebase = 16777216.0;
    for (int32_t i = 0; i < kSyncPhases; ++i) {
        const double rate = syncRates[i].load(std::memory_order_relaxed);
        if (rate != syncRateInUse[i]) {
            setSyncPhase(i, syncPhases[i]);  // a new rate counts from here
            syncRateInUse[i] = rate;
        }
        syncFrames[i] += frames;
        while (syncFrames[i] >= kRebase) {
            syncBase[i] = wrap01(syncBase[i] + kRebase * rate);
            syncFrames[i] -= kRebase;
        }
        double p = syncBase[i] + syncFrames[i] * rate;
        if (p > 1.0 || p < 0.0) {
            p = wrap01(p);
        }
        syncPhases[i] = p;
    }
}

bool Instrument_c::getHostPosition(int32_t* barLength, int32_t* position) {
    if (!synth) {
        return false;
    }
    int32_t length = 0, pos = 0;
    if (!synth->getHostPosition(&length, &pos)) {
        return false;
    }
    if (barLength) {
        *barLength = length;
    }
    if (position) {
        // Added in 64 bits, since a position near INT32_MAX plus frameCursor would overflow an
        // int32_t.
        const int64_t p = static_cast<int64_t>(pos) + frameCursor;
        *position = p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
    }
    return true;
}

// The candidates are the library's floating remainders as they stand (negative for a
// negative argument); only step 4 brings the chosen one back into 0..1. Wrapping them
// earlier would compare other distances and choose another phase in some cases.
bool Instrument_c::alignSyncPhases() {
    int32_t barLength = 0, position = 0;
    if (!getHostPosition(&barLength, &position)) {
        return false;
    }
    if (barLength < 1) {
        return true;
    }
    for (int32_t i = 0; i < kSyncPhases; ++i) {
        const double r = syncRates[i].load(std::memory_order_relaxed);
        if (!syncEnabled[i].load(std::memory_order_relaxed) || !(r > 0.0) || !std::isfinite(r)) {
            continue;
        }
        const double m = syncPhases[i];
        // 1. while c > 1: c -= 1 (an integer above 1 ends at exactly 1).
        double c = position * r;
        if (c > 1.0) {
            const double whole = std::floor(c);
            c -= whole;
            if (c == 0.0) {
                c = 1.0;
            }
        }
        const double e = barLength * r;  // cycles per bar
        const double g = std::fmod(e, 1.0);
        const double h = g <= 0.5 ? g : 1.0 - g;
        if (h > 0.01) {
            // 2. The grid's phases nearest to m, directly or one cycle up.
            double best = c;
            double dist = std::fabs(m - c);
            const int32_t tries = static_cast<int32_t>(1.0 / h) + 1;  // h > 0.01: at most 101
            for (int32_t j = 1; j <= tries; ++j) {
                const double candidates[2] = {std::fmod(c + j * g, 1.0), std::fmod(c - j * g, 1.0)};
                for (double u : candidates) {
                    if (std::fabs(u - m) < dist) {
                        best = u;
                        dist = std::fabs(u - m);
                    }
                    if (std::fabs(u + 1.0 - m) < dist) {
                        best = u;
                        dist = std::fabs(u + 1.0 - m);
                    }
                }
            }
            c = best;
        } else if (std::fabs(c - m) > e / 2.0 && e > 0.0) {
            // 3. Whole bars towards m, to within half a bar.
            c = stepTowards(c, m - e / 2.0, e, true);
            c = stepTowards(c, m + e / 2.0, e, false);
        }
        // 4. Into 0..1.
        c = stepTowards(c, 0.0, 1.0, true);
        c = stepTowards(c, 1.0, 1.0, false);
        setSyncPhase(i, c);
    }
    return true;
}

// --- step clock ------------------------------------------------------------------------

void Instrument_c::setStepLength(double sixteenths) {
    // Negated so that NaN also falls to the minimum.
    if (!(sixteenths >= 0.0833)) {
        sixteenths = 0.0833;
    }
    if (sixteenths > 16.01) {
        sixteenths = 16.01;
    }
    stepLength = sixteenths;
    if (sampleRate > 1000.0f) {
        const double tempo = gHostTempo.load();
        if (std::isfinite(tempo) && tempo > 0.0) {
            // A sixteenth lasts 15 / tempo seconds: 48000 at tempo 120 gives 6000 samples. Without
            // a usable rate or tempo the old value stays.
            stepSamples = sampleRate * (1.0 / tempo) * stepLength * 15.0;
        }
    }
}

// Calls onStep() at most once, at the start, and returns how many of the frames the clock moved
// on. That can be fewer than asked, so that the stretch ends just past the next step boundary.
int32_t Instrument_c::advanceStepClock(int32_t frames) {
    if (frames < 1) {
        frames = 1;
    }
    const double s = stepSamples > 1.0 ? stepSamples : 1.0;
    if (stepCounter >= s) {
        onStep();
        stepCounter -= s;
        // More than a whole step can be left when the step length has shrunk; the extra steps are
        // dropped, not fired.
        if (stepCounter >= s) {
            stepCounter = std::fmod(stepCounter, s);
        }
    }
    int32_t result = frames;
    if (stepCounter + frames > s) {
        // With s 100, the counter at 90 and 32 frames, room is 11. The counter reaches 101, and
        // the next call fires the step and keeps the 1 left over.
        const double room = std::floor(s - stepCounter) + 1.0;
        result = room < 1.0 ? 1 : (room < frames ? static_cast<int32_t>(room) : frames);
    }
    stepCounter += result;
    return result;
}

void Instrument_c::wrapPhase(int32_t frames) {
    const double s = stepSamples > 1.0 ? stepSamples : 1.0;
    // For s 6000, 15000 frames give 3002. The sum may reach s, and then the next
    // advanceStepClock() fires at once.
    stepCounter = std::fmod(static_cast<double>(frames), s) + 2.0;
}

// --- history ---------------------------------------------------------------------------

void Instrument_c::allocHistory(int32_t length) {
    historyLength = length > 0 ? length : 0;
    historyRingSize = historyLength + 36;
    for (int32_t*& ring : historyRings) {
        delete[] ring;
        ring = nullptr;
        if (historyLength > 0) {
            // The extra 35 entries leave space for the copy recordHistory() puts behind the ring.
            ring = new (std::nothrow) int32_t[historyRingSize + 35]();
        }
    }
    for (int32_t* ring : historyRings) {
        if (historyLength > 0 && !ring) {
            historyLength = 0;  // a failed ring: record nothing
        }
    }
    historyWrite = historyLength;
    historyReadOffset = 0;
    historyRemainder = 0;
}

void Instrument_c::recordHistory(int32_t frames) {
    if (historyLength <= 0 || !synth) {
        return;
    }
    const int32_t size = historyRingSize;
    // One value stands for 8 frames, rounded up, and the excess is carried in frames. Three calls
    // of 20 frames write 3, 3 and 2 values: by the third the carry is 8, so its first value is
    // skipped.
    const int32_t c = (frames + 7) / 8;
    const int32_t s = historyRemainder / 8;
    historyRemainder -= 8 * s;
    for (int32_t k = 0; k < kHistoryRings; ++k) {
        int32_t* ring = historyRings[k];
        const float* values = synth->getStepValues(k);
        if (!ring || !values) {
            continue;
        }
        for (int32_t j = s; j < c && j < Synth::kStepValues; ++j) {
            // The rings keep the values' bit patterns.
            std::memcpy(&ring[(historyWrite + j - s) % size], &values[j], sizeof(int32_t));
        }
        // Repeats the start behind the end, so a reader starting near the end can run up to 34
        // values past it without wrapping.
        std::memcpy(ring + size, ring, sizeof(int32_t) * 34);
    }
    // Taken before historyWrite moves, so it lies historyLength values behind this call's starting
    // point.
    historyReadOffset = ((historyWrite - historyLength) % size + size) % size;
    historyRemainder += 8 * c - frames;
    historyWrite = size + ((historyWrite - s + c) % size);
}

int32_t* Instrument_c::getHistoryPointer(int32_t ring) {
    if (ring < 0 || ring >= kHistoryRings || !historyRings[ring]) {
        return nullptr;
    }
    // The start changes with recordHistory(), and allocHistory() frees the memory, so the pointer
    // must not be kept across either.
    return historyRings[ring] + historyReadOffset;
}
