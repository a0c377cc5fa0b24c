/*
 * Keeps one generated wave block per effective sample rate and shares it by reference count.
 * acquire finds or generates the block, and each successful acquire needs one release, the last of
 * which frees it. One mutex guards the list and the counter.
 */
#include "engine/modules/wave/WaveBank.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "engine/modules/wave/WaveSynth.h"

namespace wavebank {

namespace {

struct Entry {
    float rate = 0.0f;
    int32_t refs = 0;
    std::unique_ptr<float[]> data;
};

struct Bank {
    std::mutex lock;
    std::vector<Entry> entries;
    int32_t generated = 0;
};

Bank& bank()
{
    // Constructed on first use (thread-safe) and never destroyed, so wave sources that
    // outlive the static destructors at unload still find it.
    static Bank* b = new Bank;
    return *b;
}

} // namespace

const float* acquire(float rate)
{
    const float r = wavesynth::effectiveRate(rate);
    Bank& b = bank();
    std::lock_guard<std::mutex> hold(b.lock);
    for (Entry& e : b.entries) {
        if (e.rate == r) {
            ++e.refs;
            return e.data.get();
        }
    }
    Entry e;
    e.rate = r;
    e.refs = 1;
    e.data.reset(new (std::nothrow) float[wavesynth::kBlockFloats]);
    if (!e.data)
        return nullptr;
    // Runs under the lock, so a second caller with the same rate waits and then finds this entry
    // instead of generating again.
    wavesynth::generate(r, e.data.get()); // a failure leaves the block zeroed
    ++b.generated;
    // Taken before the move empties e.data; the floats stay put when the vector grows or erases,
    // so pointers handed out remain valid.
    const float* out = e.data.get();
    b.entries.push_back(std::move(e));
    return out;
}

void release(const float* block)
{
    if (block == nullptr)
        return;
    Bank& b = bank();
    std::lock_guard<std::mutex> hold(b.lock);
    for (size_t i = 0; i < b.entries.size(); ++i) {
        if (b.entries[i].data.get() == block) {
            if (--b.entries[i].refs <= 0)
                b.entries.erase(b.entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

float rateOf(const float* block)
{
    Bank& b = bank();
    std::lock_guard<std::mutex> hold(b.lock);
    for (const Entry& e : b.entries)
        if (e.data.get() == block)
            return e.rate;
    return 0.0f;
}

int32_t liveBlocks()
{
    Bank& b = bank();
    std::lock_guard<std::mutex> hold(b.lock);
    return static_cast<int32_t>(b.entries.size());
}

int32_t generations()
{
    Bank& b = bank();
    std::lock_guard<std::mutex> hold(b.lock);
    // Not lowered by release: from an empty bank, acquire, release and acquire of one rate give 2
    // here but 1 in liveBlocks.
    return b.generated;
}

} // namespace wavebank
