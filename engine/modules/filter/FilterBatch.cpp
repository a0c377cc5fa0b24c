#include "engine/modules/filter/FilterBatch.h"

bool FilterBatch_c::take(svf::State& state, svf::Family family, int32_t type, const float* in, const float* fm,
                         const float* cutoff, const float* resonance, const float* level, float* output, int32_t n)
{
    const bool fmFamily = family == svf::kFM;
    if (!open || (family != svf::kPerStep && !fmFamily) || (fm != nullptr) != fmFamily || type < svf::kLP12 ||
        type > svf::kLP2Plus || n <= 0 || n > kMaxFrames || output == nullptr || in == nullptr ||
        cutoff == nullptr || resonance == nullptr || level == nullptr)
        return false;
    bool join = count == 0 || (output == out && n == frames);
    for (int32_t i = 0; join && i < count; ++i)
        join = held[i].state != &state;
    if (!join)
        flush();
    if (count == kCapacity)
        flush();
    Held& h = held[count];
    const int32_t steps = (n + svf::kControlStep - 1) / svf::kControlStep;
    h.state = &state;
    h.family = family;
    h.type = type;
    // Plain loops: short copies like these cost more as string moves.
    for (int32_t i = 0; i < n; ++i)
        h.in[i] = in[i];
    if (fmFamily)
        for (int32_t i = 0; i < n; ++i)
            h.fm[i] = fm[i];
    for (int32_t k = 0; k < steps; ++k) {
        h.cutoff[k] = cutoff[k];
        h.resonance[k] = resonance[k];
        h.level[k] = level[k];
    }
    out = output;
    frames = n;
    ++count;
    return true;
}

void FilterBatch_c::runGroup(int32_t first, int32_t lanes)
{
    svf::State* states[kMaxLanes];
    svf::IO io[kMaxLanes];
    for (int32_t l = 0; l < lanes; ++l) {
        Held& h = held[first + l];
        states[l] = h.state;
        io[l].in = h.in;
        io[l].fm = h.family == svf::kFM ? h.fm : nullptr;
        io[l].out = out;
        io[l].cutoff = h.cutoff;
        io[l].resonance = h.resonance;
        io[l].level = h.level;
    }
    const Held& h = held[first];
    const svf::LanesKernel joint = lanes > 1 ? svf::lanesFor(h.family, h.type, lanes) : nullptr;
    if (joint != nullptr) {
        joint(states, io, frames);
    } else {
        // One at a time (a lane count or type without a joint kernel), in voice order.
        const svf::Kernel single = svf::kernelFor(h.family, h.type);
        for (int32_t l = 0; l < lanes; ++l)
            single(*states[l], io[l], frames);
    }
    for (int32_t l = 0; l < lanes; ++l)
        svf::sanitise(*states[l]);
}

void FilterBatch_c::flush()
{
    // Runs of one type and family go eight, four, two or one at a time; the runs and the
    // groups in them keep the voice order.
    int32_t i = 0;
    while (i < count) {
        int32_t run = 1;
        while (i + run < count && held[i + run].type == held[i].type && held[i + run].family == held[i].family)
            ++run;
        const int32_t end = i + run;
        while (i < end) {
            // The widest joint kernel that the rest of the run fills.
            int32_t lanes = kMaxLanes;
            while (lanes > 1 && (end - i < lanes || svf::lanesFor(held[i].family, held[i].type, lanes) == nullptr))
                lanes /= 2;
            runGroup(i, lanes);
            i += lanes;
        }
    }
    count = 0;
    out = nullptr;
    frames = 0;
}

void FilterBatch_c::finish()
{
    flush();
    open = false;
}
