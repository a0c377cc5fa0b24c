#include "engine/modules/noise/NoiseKernels.h"

#include "engine/modules/noise/NoiseTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace noise {

namespace {

inline float pull(float y, float c1)
{
    if (y > 0.5f)
        return (y - 0.5f) * c1;
    if (y < -0.5f)
        return (y + 0.5f) * c1;
    return 0.0f;
}

#if defined(__SSE2__)
// Four table values in one register, built from the four loads (staging them in memory
// and reading them back as one vector would stall on the store forwarding).
inline __m128 tableFour(int32_t idx)
{
    return _mm_set_ps(noiseTableValue(idx + 3), noiseTableValue(idx + 2), noiseTableValue(idx + 1),
                      noiseTableValue(idx));
}

// A whole run of white noise, four samples at a time: the same products and sums as the
// sample loop of render.
template <bool AM>
inline void whiteRun(int32_t idx, float a, float* out, const float* in)
{
    const __m128 av = _mm_set1_ps(a);
    for (int j = 0; j < 8; j += 4) {
        __m128 v = tableFour(idx + j);
        if (AM)
            v = _mm_mul_ps(_mm_mul_ps(v, _mm_loadu_ps(in + j)), av);
        else
            v = _mm_mul_ps(av, v);
        _mm_storeu_ps(out + j, _mm_add_ps(_mm_loadu_ps(out + j), v));
    }
}
#endif

} // namespace

template <int C, bool AM>
void render(State& st, const Controls& c, float* out, const float* in, int32_t n)
{
    if (out == nullptr || n <= 0 || (AM && in == nullptr))
        return;
    float b = 11000.0f * c.rateInv;
    b = b > 0.0f ? (b < 1.0f ? b : 1.0f) : 0.0f;
    float y = st.filterState;
    if (!(y > -1e9f && y < 1e9f))
        y = 0.0f; // a non-finite state restarts
    int32_t idx = st.tableIndex;
    // The stream in a local: out may alias the state as far as the compiler knows.
    RandomStream15 starts = st.starts;
    for (int32_t i0 = 0, k = 0; i0 < n; i0 += 8, ++k) {
        float a = c.amp != nullptr ? c.amp[k] : 1.0f;
        idx = starts.next() % 128;
        float cp = 0.0f;
        if (C == kPink) {
            a *= 0.6f;
            cp = pull(y, -0.05f);
        } else if (C == kBrown) {
            a *= 0.33f;
            cp = pull(y, -0.0625f);
        }
        const int32_t end = n - i0 < 8 ? n : i0 + 8;
#if defined(__SSE2__)
        if (C == kWhite && end - i0 == 8) {
            whiteRun<AM>(idx, a, out + i0, AM ? in + i0 : nullptr);
            idx += 8;
            continue;
        }
#endif
        for (int32_t i = i0; i < end; ++i) {
            const float x = noiseTableValue(idx++);
            float v = x;
            if (C == kPink) {
                y = b * x + y + cp;
                v = y;
            } else if (C == kBrown) {
                y = static_cast<float>(static_cast<double>(x + y) * 0.9 + cp);
                v = y;
            }
            if (AM)
                out[i] += (C == kWhite ? x * in[i] : in[i] * v) * a;
            else
                out[i] += a * v;
        }
    }
    st.filterState = y;
    st.tableIndex = idx;
    st.starts = starts;
}

// The body of render is visible only in this source, so others can link just these six forms.
template void render<kWhite, false>(State&, const Controls&, float*, const float*, int32_t);
template void render<kPink, false>(State&, const Controls&, float*, const float*, int32_t);
template void render<kBrown, false>(State&, const Controls&, float*, const float*, int32_t);
template void render<kWhite, true>(State&, const Controls&, float*, const float*, int32_t);
template void render<kPink, true>(State&, const Controls&, float*, const float*, int32_t);
template void render<kBrown, true>(State&, const Controls&, float*, const float*, int32_t);

Kernel kernelFor(int32_t colour, bool am)
{
    switch (colour) {
    case kWhite: return am ? render<kWhite, true> : render<kWhite, false>;
    case kPink: return am ? render<kPink, true> : render<kPink, false>;
    case kBrown: return am ? render<kBrown, true> : render<kBrown, false>;
    default: return nullptr;
    }
}

} // namespace noise
