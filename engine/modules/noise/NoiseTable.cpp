/*
 * Refills the shared table in index order, mapping a draw of 0 to -1 and 32767 to 1.
 */
#include "engine/modules/noise/NoiseTable.h"

#include "foundation/runtime/Random.h"

namespace noise_detail {
std::atomic<float> gNoiseTable[kNoiseTableSize] = {};
}

void fillNoiseTable()
{
    for (int32_t i = 0; i < kNoiseTableSize; ++i) {
        const float v = static_cast<float>(random15()) * (2.0f / 32767.0f) - 1.0f;
        noise_detail::gNoiseTable[i].store(v, std::memory_order_relaxed);
    }
}
