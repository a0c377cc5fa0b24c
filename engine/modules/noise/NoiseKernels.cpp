#include "engine/modules/noise/NoiseKernels.h"

#include "engine/modules/noise/NoiseTable.h"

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
    for (int32_t i0 = 0, k = 0; i0 < n; i0 += 8, ++k) {
        float a = c.amp != nullptr ? c.amp[k] : 1.0f;
        idx = st.starts.next() % 128;
        float cp = 0.0f;
        if (C == kPink) {
            a *= 0.6f;
            cp = pull(y, -0.05f);
        } else if (C == kBrown) {
            a *= 0.33f;
            cp = pull(y, -0.0625f);
        }
        const int32_t end = n - i0 < 8 ? n : i0 + 8;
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
}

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
