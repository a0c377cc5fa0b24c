// The oscillator kernel against its per-frame form: every mode, width, direction, start
// phase and piece length must give the same samples and the same state, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/modules/wave/OscKernel.h"

namespace {

// One frame after the other: wrap, warp, read, add, advance.
void renderReference(int mode, osc::CopyState& st, const osc::Controls& c, const osc::TableLookup& lookup,
                     float* out, const float* in, int n)
{
    // A non-finite phase restarts at 0. Otherwise fmod first brings the value strictly between
    // -2048 and 2048, so 5000.5 becomes 904.5, while -700 keeps its sign and is left to osc::wrap.
    double phase = std::isfinite(st.phase) ? osc::wrap(std::fmod(st.phase, 2048.0)) : 0.0;
    int32_t range = st.rangeOffset;
    const WaveSample* table = st.table;
    for (int i = 0; i < n; ++i) {
        const int k = i / osc::kControlStep;
        float m = c.pitch[k];
        // The order of the comparisons settles NaN: it fails both and ends as -1, so a NaN pitch
        // entry plays like the lowest one.
        m = m > 1.0f ? 1.0f : (m >= -1.0f ? m : -1.0f);
        // The cast truncates towards zero, so ranges run from -16 to 16 and small deviations stay
        // in range 0: 0.05 gives 0.80 and range 0, 0.07 gives 1.12 and range 1.
        const int32_t r = static_cast<int32_t>(m * 16.01f);
        if (r != range) {
            // The new range is kept even when the lookup has no answer. The old table then plays
            // on, and no further lookup is made until the range changes again.
            range = r;
            if (const WaveSample* t = lookup(r * 3 + c.pitchIndex))
                table = t;
        }
        const double kk = osc::pow2Poly(m);
        const double k2 = kk * kk;
        // Results are compared bit for bit, so the grouping of these products and the widening to
        // double are part of the expected result.
        const double step = osc::limitStep(k2 * k2 * static_cast<double>(c.increment));
        float u = c.width[k] * 0.95f + c.widthOffset;
        // The limits keep both u and 2 - u at 0.05 or more, so neither reciprocal below exceeds
        // about 20. A NaN width ends at 0.05.
        u = u > 1.95f ? 1.95f : (u >= 0.05f ? u : 0.05f);
        phase = osc::wrap(phase);
        // The bend lies at 512 * u. For u = 0.335 that is about 171.5, and 171.5 / 0.335 as well
        // as (1024 - 171.5) / 1.665 give 512, half a table on each side.
        const float s = osc::readTable(table, phase, 1.0f / u, 1.0f / (2.0f - u), 512.0f * u);
        out[i] += mode == osc::kAmplitudeModulated ? s * in[i] * c.amp[k] : s * c.amp[k];
        phase += step;
    }
    // The phase is stored as it stands after the last advance, not wrapped. Amplitude modulation
    // also reduces it with fmod and rounds it to float, so 1026.5 is stored as 2.5 and the next
    // call starts from the rounded value.
    st.phase = mode == osc::kAmplitudeModulated ? static_cast<double>(static_cast<float>(std::fmod(phase, 1024.0)))
                                                : phase;
    st.rangeOffset = range;
    st.table = table;
}

// Two clearly different waves, so that reading the wrong table changes the samples. The j % 7
// ripple on the sine also makes neighbouring entries differ irregularly.
struct Tables {
    WaveSample a[osc::kTableLength];
    WaveSample b[osc::kTableLength];
    Tables()
    {
        for (int j = 0; j < osc::kTableLength; ++j) {
            a[j].store(std::sin(static_cast<float>(j) * 0.0061359f) + 0.001f * static_cast<float>(j % 7));
            b[j].store(static_cast<float>(j) / 512.0f - 1.0f);
        }
    }
    // Odd pitch indices: table a, even ones: b, multiples of 6: no answer.
    static const WaveSample* lookup(void* self, int32_t p)
    {
        auto* t = static_cast<Tables*>(self);
        // With a pitch index of 63, range 1 asks for 66 and gets no table, range 2 asks for 69 and
        // gets a, and range -1 asks for 60 and again gets none.
        return (p & 1) != 0 ? t->a : (p % 3 != 0 ? t->b : nullptr);
    }
};

struct Case {
    const char* name;
    int mode;
    float increment;
    double phase;
    float widthOffset;
    int pitchKind; // 0 steady, 1 moving within a range, 2 moving across ranges (NaN too)
    int widthKind; // 0 u = 1, 1 steady warp, 2 moving, 3 u = 1 and warped by turns
    int frames;
};

// Fills all the steps whatever the case's frame count, so the number of random draws does not
// depend on it.
void fill(const Case& cs, std::mt19937& rng, float* amp, float* pitch, float* width, int steps)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < steps; ++k) {
        amp[k] = unit(rng) * 2.0f - 1.0f;
        // Kind 1 reaches at most 0.002, which changes the step but still truncates to range 0.
        // Kind 2 goes beyond the clamp at both ends, and its every fifth entry is NaN.
        pitch[k] = cs.pitchKind == 0 ? 0.0f : cs.pitchKind == 1 ? 0.001f * static_cast<float>(k % 3)
                                                                : (k % 5 == 4 ? std::nanf("") : unit(rng) * 2.4f - 1.2f);
        width[k] = cs.widthKind == 0 ? 1.0f
                   : cs.widthKind == 1 ? 0.3f
                   : cs.widthKind == 2 ? unit(rng) * 2.2f - 1.1f
                                       : (k % 2 == 0 ? 1.0f : 0.6f);
    }
}

TEST(OscKernelReference, MatchesTheFrameByFrameForm)
{
    static Tables tables;
    const double below512 = std::nextafter(512.0, 0.0);
    const double above512 = std::nextafter(512.0, 1024.0);
    const Case cases[] = {
        {"steady unwarped", osc::kPlain, 5.9f, 0.0, 0.05f, 0, 0, 256},
        {"steady unwarped, odd piece", osc::kPlain, 5.9f, 1000.25, 0.05f, 0, 0, 61},
        {"from the top", osc::kPlain, 3.3f, 1024.0, 0.05f, 0, 0, 64},
        {"just below 1023", osc::kPlain, 0.0001f, 1022.9985, 0.05f, 0, 0, 64},
        {"at the warp's bend", osc::kPlain, 0.0f, 512.0, 0.05f, 0, 0, 16},
        {"below the bend", osc::kPlain, 1e-9f, below512, 0.05f, 0, 3, 16},
        {"above the bend", osc::kPlain, 1e-9f, above512, 0.05f, 0, 1, 16},
        // Warped reads whose last position nears 1023 (the bound of the unmasked reads).
        {"warped near the top", osc::kPlain, 1e-6f, 1022.2, 0.05f, 0, 1, 16},
        {"wide warp near the top", osc::kPlain, 0.02f, 1022.7, 0.5f, 0, 1, 24},
        {"fast", osc::kPlain, 700.0f, 3.0, 0.05f, 0, 0, 64},
        {"halved", osc::kPlain, 5000.0f, 3.0, 0.05f, 0, 0, 64},
        {"backwards", osc::kPlain, -17.5f, 12.0, 0.05f, 0, 0, 128},
        {"backwards warped", osc::kPlain, -17.5f, 12.0, 0.05f, 1, 2, 100},
        {"start below zero", osc::kPlain, 9.0f, -700.0, 0.05f, 0, 0, 64},
        {"start past 2048", osc::kPlain, 9.0f, 5000.5, 0.05f, 0, 0, 64},
        {"not finite", osc::kPlain, INFINITY, NAN, 0.05f, 0, 0, 64},
        {"warped", osc::kPlain, 11.0f, 100.0, -0.5f, 1, 1, 256},
        {"width by turns", osc::kPlain, 11.0f, 100.0, 0.05f, 1, 3, 200},
        {"pitch across ranges", osc::kPlain, 4.0f, 0.0, 0.05f, 2, 0, 256},
        {"everything moving", osc::kPlain, 8.0f, 0.0, 0.2f, 2, 2, 333 - 77},
        {"amplitude modulated", osc::kAmplitudeModulated, 5.9f, 10.0, 0.05f, 0, 0, 256},
        {"amplitude modulated, moving", osc::kAmplitudeModulated, -6.5f, 10.0, 0.1f, 2, 2, 99},
        {"one frame", osc::kAmplitudeModulated, 2.0f, 1023.5, 0.05f, 0, 0, 1},
    };
    // One generator with a fixed seed serves all cases in turn, so inserting a case or changing
    // its kinds can alter the random inputs of those after it.
    std::mt19937 rng(5);
    for (const Case& cs : cases) {
        for (int rep = 0; rep < 8; ++rep) {
            constexpr int kSteps = 32;
            float amp[kSteps], pitch[kSteps], width[kSteps];
            fill(cs, rng, amp, pitch, width, kSteps);
            std::vector<float> in(256);
            for (float& v : in)
                v = std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng);
            osc::Controls c;
            c.amp = amp;
            c.pitch = pitch;
            c.width = width;
            c.increment = cs.increment;
            c.widthOffset = cs.widthOffset;
            // Eight successive indices cover every remainder modulo 6, and with it each kind of
            // answer the lookup can give.
            c.pitchIndex = 61 + rep;
            osc::TableLookup lookup;
            lookup.fn = &Tables::lookup;
            lookup.context = &tables;
            osc::CopyState got;
            // Only repetition 0 starts exactly at the phase listed in the case; repetition 2, for
            // example, starts 0.74 later.
            got.phase = cs.phase + rep * 0.37;
            got.table = tables.a;
            osc::CopyState want = got;
            // The non-zero fill shows that samples are added rather than stored. As all 256
            // entries are compared, a write past the case's frame count shows up too.
            std::vector<float> outGot(256, 0.25f), outWant(256, 0.25f);
            // Two calls: the second starts from the state the first leaves, with the same
            // controls, another increment, another first pitch or width entry, or the range
            // reset as by a new note.
            for (int call = 0; call < 2; ++call) {
                // Repetitions 0 and 5 change nothing here and test plain continuation from the
                // stored state.
                if (call == 1) {
                    if (rep % 5 == 1)
                        c.increment *= 1.5f;
                    else if (rep % 5 == 2)
                        pitch[0] = 0.07f;
                    else if (rep % 5 == 3)
                        width[0] = 0.25f;
                    else if (rep % 5 == 4)
                        got.rangeOffset = want.rangeOffset = 0;
                }
                // The mode is a template argument, hence the branch. Plain rendering gets a null
                // input, so it must not read one.
                if (cs.mode == osc::kPlain)
                    osc::render<osc::kPlain, false>(got, c, lookup, outGot.data(), nullptr, cs.frames, nullptr);
                else
                    osc::render<osc::kAmplitudeModulated, false>(got, c, lookup, outGot.data(), in.data(), cs.frames,
                                                                 nullptr);
                renderReference(cs.mode, want, c, lookup, outWant.data(), in.data(), cs.frames);
            }
            // A byte comparison is stricter than ==: it tells 0.0 from -0.0, and it accepts NaN
            // only with identical bits.
            ASSERT_EQ(0, std::memcmp(outGot.data(), outWant.data(), outGot.size() * sizeof(float)))
                << cs.name << ", repetition " << rep;
            EXPECT_EQ(0, std::memcmp(&got.phase, &want.phase, sizeof got.phase)) << cs.name;
            EXPECT_EQ(got.rangeOffset, want.rangeOffset) << cs.name;
            EXPECT_EQ(got.table, want.table) << cs.name;
        }
    }
}

// At u = 1 the table is read at the phase itself, whichever side of the bend at 512 it lies.
TEST(OscKernelReference, UnwarpedReadsAtThePhase)
{
    static Tables tables;
    std::vector<double> phases;
    // Sixteenths are exact in binary, so these phases carry no rounding error. The loop below adds
    // the closest representable neighbours of the critical positions.
    for (int i = 0; i <= 1024 * 16; ++i)
        phases.push_back(i / 16.0);
    for (double p : {512.0, 1023.0, 1024.0, 1022.999, 0.0}) {
        phases.push_back(std::nextafter(p, 0.0));
        phases.push_back(std::nextafter(p, 2048.0));
    }
    float amp[1] = {1.0f}, pitch[1] = {0.0f}, width[1] = {1.0f};
    osc::Controls c;
    c.amp = amp;
    c.pitch = pitch;
    c.width = width;
    c.increment = 0.0f; // all 8 frames read the same position
    c.widthOffset = 0.05f;
    osc::TableLookup none;
    for (double p : phases) {
        osc::CopyState st;
        st.table = tables.a;
        st.phase = p;
        float out[osc::kControlStep] = {};
        osc::render<osc::kPlain, false>(st, c, none, out, nullptr, osc::kControlStep, nullptr);
        // Exactly 1024 is not reduced here; the index mask below folds it back to entry 0.
        const double w = p > 1024.0 ? p - 1024.0 : p;
        const int32_t j = static_cast<int32_t>(w);
        // Just below 1024 the fraction rounds to 1.0f, so the expected value comes wholly from the
        // entry after 1023, which the mask makes entry 0.
        const float f = static_cast<float>(w - j);
        const float want = (1.0f - f) * tables.a[j & osc::kTableMask].load() + f * tables.a[(j + 1) & osc::kTableMask].load();
        for (float v : out)
            ASSERT_EQ(0, std::memcmp(&v, &want, sizeof v)) << "phase " << p;
    }
}

} // namespace
