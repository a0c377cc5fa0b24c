/*
 * Reshapes waves held in float arrays in place: taking out an offset, summing or differencing
 * neighbours, scaling to full level and cutting a quiet start. removeDc adds up the values and
 * hands the total to removeOffset, which does the shifting. The normalising functions take their
 * factor from scaleFor and apply it through scale. Nothing is kept between calls, so the result
 * depends on the arguments alone.
 */
#include "engine/modules/base/WaveOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace waveops {

namespace {

// The scale that brings the larger of max and -min to 1; min and max start at 0.
float scaleFor(const float* a, int32_t n, const float* b = nullptr)
{
    float lo = 0.0f;
    float hi = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        lo = std::min(lo, a[i]);
        hi = std::max(hi, a[i]);
        if (b != nullptr) {
            lo = std::min(lo, b[i]);
            hi = std::max(hi, b[i]);
        }
    }
    // A side without values counts as 1000 and leaves the choice to the other: a maximum of 0.5
    // and a minimum of -0.25 give 2 and 4, hence 2. An all-zero array yields 1000, which leaves
    // the zeros as they are.
    const float up = hi <= 0.0f ? 1000.0f : 1.0f / hi;
    const float down = lo >= 0.0f ? 1000.0f : -1.0f / lo;
    return std::min(up, down);
}

void scale(float* a, int32_t n, float e)
{
    for (int32_t i = 0; i < n; ++i)
        a[i] *= e;
}

} // namespace

void removeOffset(float* values, int32_t count, double sum)
{
    if (values == nullptr || count <= 40)
        return;
    const double q = count < 128 ? 0.25 : (count < 256 ? 0.2 : (count < 1024 ? 0.1 : 0.05));
    const int32_t ramp = std::max(1, static_cast<int32_t>(count * q + 0.5));
    // Across each ramp the removed share averages one half, so the weights of the whole array add
    // up to count - ramp and exactly `sum` is taken out. With 100 values ramp is 25 and d is sum /
    // 75.
    const double d = sum / static_cast<double>(count - ramp);
    // A value within -1..1 can reach 1 + |d| after the shift; this gain brings that back to 1.
    const double g = 1.0 / (std::fabs(d) + 1.0);
    const double steps = ramp > 1 ? static_cast<double>(ramp - 1) : 1.0;
    for (int32_t i = 0; i < ramp; ++i)
        values[i] = static_cast<float>((values[i] - i * d / steps) * g);
    for (int32_t i = ramp; i < count - ramp; ++i)
        values[i] = static_cast<float>((values[i] - d) * g);
    for (int32_t r = 0; r < ramp; ++r) {
        const int32_t i = count - ramp + r;
        values[i] = static_cast<float>((values[i] - (1.0 - r / steps) * d) * g);
    }
}

void removeDc(float* values, int32_t count)
{
    if (values == nullptr)
        return;
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += values[i];
    removeOffset(values, count, sum);
}

float integrate(float* values, int32_t count)
{
    if (values == nullptr || count <= 0)
        return 0.0f;
    float acc = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        acc += values[i];
        values[i] = acc;
    }
    return acc;
}

void differentiate(float* values, int32_t count)
{
    if (values == nullptr || count <= 1)
        return;
    float prev = values[0];
    for (int32_t i = 1; i < count; ++i) {
        const float cur = values[i];
        values[i] = cur - prev;
        prev = cur;
    }
}

void normalise(float* values, int32_t count)
{
    if (values == nullptr || count <= 0)
        return;
    const float e = scaleFor(values, count);
    if (e >= 0.99f && e <= 1.01f)
        return;
    scale(values, count, e);
}

void normaliseIfClipping(float* values, int32_t count)
{
    if (values == nullptr)
        return;
    bool clips = false;
    for (int32_t i = 0; i < count; ++i)
        clips |= values[i] > 1.0f || values[i] < -1.0f;
    // A peak of 1.005 passes this test but still stays, because its scale falls inside the band
    // that normalise leaves alone.
    if (clips)
        normalise(values, count);
}

void normaliseStereo(float* left, float* right, int32_t count)
{
    if (left == nullptr || right == nullptr || count <= 0)
        return;
    const float e = scaleFor(left, count, right);
    scale(left, count, e);
    scale(right, count, e);
}

int32_t trimLeadingSilence(float* values, int32_t count, float dB)
{
    if (values == nullptr || count <= 0)
        return 0;
    // 10^(dB / 20) = 2^(dB x log2(10) / 20); computed once, not in a signal path.
    const double threshold = std::pow(10.0, dB * 0.05);
    int32_t first = 0;
    // The negated comparison lets a NaN count as silence. At -60 dB the threshold is 0.001.
    while (first < count && !(std::fabs(static_cast<double>(values[first])) > threshold))
        ++first;
    if (first >= count || first == 0)
        return 0;
    // The ranges overlap, hence memmove. The last `first` slots keep their old contents, so the
    // caller has to shorten its count by the returned number.
    std::memmove(values, values + first, static_cast<size_t>(count - first) * sizeof(float));
    return first;
}

} // namespace waveops
