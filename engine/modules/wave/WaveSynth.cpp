/*
 * Computes a whole block of wave tables by adding sine harmonics. For each wave, partialsOf lists
 * the harmonics with their divisors, and harmonicLimit says how many of them a pitch range may
 * hold at the given rate. generate first prepares one faded table per harmonic, then walks each
 * list once across the ranges, from the top one down, and finally normalises the results.
 */
#include "engine/modules/wave/WaveSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/modules/base/DetMath.h"
#include "engine/modules/base/WaveOps.h"

namespace wavesynth {

// The names have no separator, so each is padded to eight characters and its position is the wave
// number: Square1 starts at character 24 and is wave 3. The order must match the cases in
// partialsOf.
const char* const kWaveNames =
    "Sine    TriangleSawtoothSquare1 Square2 Square3 Organ1  Organ2  Organ3  "
    "RichSaw1RichSaw2RichSaw3RichSaw4SawSpec1SawSpec2VintSaw1VintSaw2VintSaw3"
    "SawBass1SawBass2SawBass3SawBass4SawBass5SawBass6SawBass7SawBass8"
    "Spectra1Spectra2Spectra3Spectra4";

float effectiveRate(float rate)
{
    // The negated comparison also catches NaN, which fails any ordered comparison.
    if (!(rate > kMinRate) || std::isinf(rate))
        return kDefaultRate;
    return rate;
}

int32_t harmonicLimit(float rate, int32_t range)
{
    // Frequency of the range's note: 8.1758 Hz (note 0) x 2^(note / 12).
    const double freq = 8.175798915643707 * detmath::semitoneRatio(kLowestNote + 3 * range);
    // At 44100 Hz, range 0 (note 41, about 87.31 Hz) gives 505.1 x 0.475 = 239.9, so the limit is
    // 239 and harmonics up to 238 are added; range 24 gets limit 3.
    const float q = rate / static_cast<float>(freq);
    const float limit = q * 0.475f;
    if (!(limit > 0.0f))
        return 0;
    // The cap keeps the value within what an int32_t can hold before the cast.
    return static_cast<int32_t>(std::min(limit, 1.0e6f));
}

namespace {

// Drops a harmonic outside 1..383 or beyond the list's capacity, so generate never looks up a
// partial table that it has not built.
int32_t add(Partial* out, int32_t count, int32_t n, float divisor)
{
    if (n >= 1 && n < kPartials && count < kPartials)
        out[count++] = Partial{n, divisor};
    return count;
}

// Two square roots replace a pow call, whose last digits may differ between C libraries.
float fourthRoot(int32_t n)
{
    return std::sqrt(std::sqrt(static_cast<float>(n)));
}

} // namespace

// The ascending order matters because generate stops at the first harmonic that reaches a range's
// limit and resumes there for the next range. An unknown wave number yields an empty list.
int32_t partialsOf(int32_t wave, Partial* out)
{
    int32_t c = 0;
    auto f = [](int32_t v) { return static_cast<float>(v); };
    switch (wave) {
    case 0: // Sine
        c = add(out, c, 1, 1.0f);
        break;
    case 1: // Triangle: odd harmonics, alternating sign
        for (int32_t n = 1; n <= 383; n += 2)
            c = add(out, c, n, (n % 4 == 1) ? f(n * n) : -f(n * n));
        break;
    case 2: // Sawtooth
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, f(n));
        break;
    case 3: // Square1
        for (int32_t n = 1; n <= 381; n += 2)
            c = add(out, c, n, f(n));
        break;
    case 4: // Square2
        // The first pass adds harmonics 1, 3 and 4 with divisors 1, 3 and 3; harmonics 2, 6, 10
        // and so on stay absent.
        for (int32_t k = 3; k <= 379; k += 4) {
            c = add(out, c, k - 2, f(k - 2));
            c = add(out, c, k, f(k));
            c = add(out, c, k + 1, f(k));
        }
        break;
    case 5: // Square3
        for (int32_t n = 1; n <= 381; n += 2)
            c = add(out, c, n, std::sqrt(f(n)));
        break;
    case 6: // Organ1
        // With even harmonics only, the lowest one present is the second, so the wave repeats
        // twice within a table.
        for (int32_t n = 2; n <= 380; n += 2)
            c = add(out, c, n, std::sqrt(f(n)));
        break;
    case 7: // Organ2
        for (int32_t n = 2; n <= 380; n += 2)
            c = add(out, c, n, f(n * n));
        break;
    case 8: // Organ3
        for (int32_t n = 2; n <= 380; n += 2)
            c = add(out, c, n, f(n));
        break;
    case 9: // RichSaw1
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, std::sqrt(f(n)));
        break;
    case 10:   // RichSaw2
    case 11: { // RichSaw3
        static constexpr float k2[6] = {1.1f, 1.2f, 1.1f, 0.9f, 0.7f, 0.5f};
        static constexpr float k3[6] = {1.2f, 1.4f, 1.2f, 0.8f, 0.4f, 0.2f};
        const float* k = wave == 10 ? k2 : k3;
        // Six neighbouring harmonics share the base divisor g: for RichSaw2, g = 7 and i = 3 give
        // harmonic 10 the divisor 0.9 x 7 = 6.3.
        for (int32_t g = 1; g <= 373; g += 6)
            for (int32_t i = 0; i < 6; ++i)
                c = add(out, c, g + i, k[i] * f(g));
        break;
    }
    case 12: // RichSaw4
        // From harmonic 32 on, the divisor dips to 4 at harmonic 40 and grows again on both sides,
        // which makes a peak there.
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, n < 32 ? f(n) : f((std::abs(40 - n) + 1) * 4));
        break;
    case 13: // SawSpec1
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, n < 32 ? f(n) : f(std::abs(50 - n) + 1) * 1.8f);
        break;
    case 14: // SawSpec2
        for (int32_t n = 1; n <= 383; ++n) {
            const int32_t m = n % 8;
            float d = f(n);
            if (m == 1 || m == 3)
                d = 0.7f * f(n);
            else if (m == 5 || m == 7)
                d = 1.4f * f(n);
            c = add(out, c, n, d);
        }
        break;
    case 15: // VintSaw1
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, (n % 2 == 1) ? f(n) : f(n * n));
        break;
    case 16: // VintSaw2
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, f(n) * fourthRoot(n));
        break;
    case 17: // VintSaw3
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, f(n * n));
        break;
    case 18: // SawBass1
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, (n % 2 == 1) ? f(n * n) : f(n));
        break;
    case 19: // SawBass2
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, f(2 * n * n));
        break;
    case 20: // SawBass3
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, f(n * n * n));
        break;
    case 21: // SawBass4
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, n < 10 ? f(n) : f(n * n));
        break;
    case 22: // SawBass5
        for (int32_t n = 1; n <= 383; ++n)
            c = add(out, c, n, n < 4 ? f(n) : f(n * n));
        break;
    case 23: // SawBass6
    case 24: // SawBass7
    case 25: { // SawBass8
        const int32_t top = wave == 23 ? 8 : (wave == 24 ? 4 : 2);
        for (int32_t n = 1; n <= top; ++n)
            c = add(out, c, n, f(n));
        break;
    }
    case 26:   // Spectra1
    case 28: { // Spectra3
        // These factors shrink the divisor and so raise the harmonic: in Spectra1, harmonic 3 gets
        // 0.3, an amplitude of about 3.3.
        const float a = wave == 26 ? 0.1f : 0.3f;
        const float b = wave == 26 ? 0.3f : 0.5f;
        const float e = wave == 26 ? 0.5f : 0.7f;
        for (int32_t n = 1; n <= 383; ++n) {
            float d = f(n);
            if (n == 3 || n == 10)
                d = f(n) * a;
            else if (n == 5 || n == 6)
                d = f(n) * b;
            else if (n == 7 || n == 9)
                d = f(n) * e;
            c = add(out, c, n, d);
        }
        break;
    }
    case 27: // Spectra2
        for (int32_t n = 1; n <= 383; ++n) {
            float d = f(n);
            switch (n) {
            case 2: d = 1.0f; break;
            case 4: d = 1.2f; break;
            case 6: d = 12.0f; break;
            case 7: d = 17.5f; break;
            case 9: d = 13.5f; break;
            default: break;
            }
            c = add(out, c, n, d);
        }
        break;
    case 29: // Spectra4
        // The first group gives harmonics 1 to 4 the divisors 1, 5, 6 and 6.
        for (int32_t g = 1; g <= 377; g += 4) {
            c = add(out, c, g, f(g));
            c = add(out, c, g + 1, f(g + 4));
            c = add(out, c, g + 2, f(g + 5));
            c = add(out, c, g + 3, f(g + 5));
        }
        break;
    default:
        break;
    }
    return c;
}

bool generate(float rate, float* block)
{
    if (block == nullptr)
        return false;
    std::memset(block, 0, sizeof(float) * static_cast<size_t>(kBlockFloats));
    const float r = effectiveRate(rate);

    // Partial table k (1..383) at index k - 1.
    float* partial = new (std::nothrow) float[static_cast<size_t>(kPartials - 1) * kTableLength];
    if (partial == nullptr)
        return false;
    for (int32_t j = 0; j < kTableLength; ++j)
        partial[j] = static_cast<float>(detmath::sinTurn(j, kTableLength));
    for (int32_t k = 2; k < kPartials; ++k) {
        // The fade is 1 for the first harmonic, 0.5 at k = 193 (cosine of 45 degrees) and nearly 0
        // at k = 383.
        const double c = detmath::cosTurn(k - 1, 4 * kPartials); // cos((k - 1) (pi / 2) / 384)
        const double fade = c * c;
        float* t = partial + static_cast<size_t>(k - 1) * kTableLength;
        // Harmonic k is the first sine read at every k-th point, wrapped to the table, so that
        // sine must be complete before this loop starts.
        for (int32_t j = 0; j < kTableLength; ++j)
            t[j] = static_cast<float>(static_cast<double>(partial[(k * j) & (kTableLength - 1)]) * fade);
    }

    int32_t limit[kRanges];
    for (int32_t g = 0; g < kRanges; ++g)
        limit[g] = harmonicLimit(r, g);

    Partial list[kPartials];
    alignas(16) float acc[kTableLength];
    for (int32_t w = 0; w < kWaves; ++w) {
        const int32_t count = partialsOf(w, list);
        std::fill(acc, acc + kTableLength, 0.0f);
        int32_t next = 0;
        // Limits never fall as g goes down, so next and acc carry over and nothing has to be
        // removed. At 44100 Hz, range 24 takes harmonics 1 and 2 of a sawtooth, and range 23, with
        // limit 4, adds just the third.
        for (int32_t g = kRanges - 1; g >= 0; --g) {
            for (; next < count && list[next].n < limit[g]; ++next) {
                const float d = list[next].divisor;
                // A zero or NaN divisor would otherwise spoil acc for this range and all lower
                // ones.
                const float amp = (d == 0.0f || std::isnan(d)) ? 1e9f : 1.0f / d;
                const float* t = partial + static_cast<size_t>(list[next].n - 1) * kTableLength;
                for (int32_t j = 0; j < kTableLength; ++j)
                    acc[j] += amp * t[j];
            }
            std::memcpy(block + tableOffset(g, w), acc, sizeof(acc));
        }
        // Each range is scaled on its own, in the block's copy, so acc keeps the raw sums.
        for (int32_t g = 0; g < kRanges; ++g)
            waveops::normalise(block + tableOffset(g, w), kTableLength);
    }
    delete[] partial;
    return true;
}

} // namespace wavesynth
