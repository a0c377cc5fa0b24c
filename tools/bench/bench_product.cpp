// The whole plug-in through its entry function, as a host drives it:
//   - benchProductOpen: entry function, effOpen (wave tables included), sample rate, block
//     size and effClose, per iteration;
//   - benchProductBlock/<frames>: one host block of 16 voices with the filter on LP24 and
//     the chorus on, the chord struck again every second of audio (the previous one
//     released just before), at 44.1 kHz. "rtf" is the real-time factor: seconds of audio
//     per second of processing.
//   - benchProductFilter/<type>/<frames>: the same with a fresh program (chorus on) and
//     the filter module of every voice on type 1..9 (LP12 LP24 HP12 HP24 BP12 BP24 BR12
//     BR24 LP2+), set on the module rows directly: the instrument's "Filter Type" offers
//     only five of them, and a program load sets the module's type from it (so a default
//     preset in the settings store, loaded after the start, would undo it: scripts/bench.sh
//     runs this with a store of its own). "ms_per_s" is the CPU time per second of audio,
//     "worst_ms" the longest block by CPU time.
// scripts/bench.sh times the same workloads through tarvo-host and sets them beside
// amsynth; it reads benchProductFilter for the four types a host cannot select.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "engine/product/EntryPoint.h"
#include "engine/product/Tarvo.h"
#include "foundation/parts/Part.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstEvents.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int32_t kVoices = 16;
constexpr int32_t kFilterTypeRecord = 10; // "Filter Type": 0.25 is LP24
constexpr int32_t kChorusWetRecord = 64;  // "Chorus Wet": 0.6 is 60 %

intptr_t VSTCALL benchHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

intptr_t call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
              float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

AEffect* openPlugin(int32_t block)
{
    AEffect* e = tarvoPluginMain(&benchHost);
    if (e == nullptr)
        return nullptr;
    call(e, effOpen);
    call(e, effSetSampleRate, 0, 0, nullptr, kRate);
    call(e, effSetBlockSize, 0, block);
    return e;
}

// The chord's notes: four octaves from C2, a fifth apart, folded back (as tarvo-host bench).
uint8_t chordNote(int32_t v)
{
    return static_cast<uint8_t>(36 + (v * 7) % 48);
}

// Releases the previous chord (when there is one) and strikes it again, at frame 0.
void strike(AEffect* e, bool release)
{
    VstMidiEvent m[2 * kVoices] = {};
    int32_t count = 0;
    for (int32_t v = 0; v < kVoices; ++v) {
        if (release)
            m[count++].midiData[0] = static_cast<char>(0x80);
        m[count++].midiData[0] = static_cast<char>(0x90);
        for (int32_t i = count - (release ? 2 : 1); i < count; ++i) {
            m[i].type = kVstMidiType;
            m[i].byteSize = sizeof(VstMidiEvent);
            m[i].midiData[1] = static_cast<char>(chordNote(v));
            m[i].midiData[2] = static_cast<char>(m[i].midiData[0] == static_cast<char>(0x80) ? 64 : 100);
        }
    }
    // A VstEvents header with room for every pointer.
    std::vector<unsigned char> storage(sizeof(VstEvents) + static_cast<size_t>(count) * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = count;
    for (int32_t i = 0; i < count; ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&m[i]);
    call(e, effProcessEvents, 0, 0, list);
}

void benchProductOpen(benchmark::State& state)
{
    for (auto _ : state) {
        AEffect* e = openPlugin(512);
        if (e == nullptr) {
            state.SkipWithError("the entry function made no plug-in");
            return;
        }
        call(e, effClose);
    }
}
BENCHMARK(benchProductOpen)->Unit(benchmark::kMillisecond);

// Process CPU time (the benchmark runs on one thread), microsecond resolution.
double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The workload on a started plug-in: a strike at the first block of every second of audio.
// Stops and closes the plug-in when it goes.
class StrikeWorkload {
public:
    StrikeWorkload(AEffect* plugin, int32_t frames)
        : e(plugin), block(frames), left(static_cast<size_t>(frames)),
          right(static_cast<size_t>(frames))
    {
        call(e, effMainsChanged, 0, 1);
        call(e, effStartProcess);
    }
    ~StrikeWorkload()
    {
        call(e, effStopProcess);
        call(e, effMainsChanged, 0, 0);
        call(e, effClose);
    }
    // Renders one block; timed: the CPU time of the processing call in seconds (else 0,
    // and no clock reading adds to the benchmark's own time).
    double renderBlock(bool timed = false)
    {
        if (frame / kSecond != (frame - block) / kSecond || !struck) {
            strike(e, struck);
            struck = true;
        }
        float* outs[2] = {left.data(), right.data()};
        const double t0 = timed ? cpuSeconds() : 0.0;
        e->processReplacing(e, nullptr, outs, block);
        const double t = timed ? cpuSeconds() - t0 : 0.0;
        benchmark::DoNotOptimize(left.data());
        frame += block;
        return t;
    }
    int64_t frames() const { return frame; }

private:
    static constexpr int64_t kSecond = static_cast<int64_t>(kRate);
    AEffect* e;
    int32_t block;
    std::vector<float> left, right;
    int64_t frame = 0;
    bool struck = false;
};

void benchProductBlock(benchmark::State& state)
{
    const auto block = static_cast<int32_t>(state.range(0));
    AEffect* e = openPlugin(block);
    if (e == nullptr) {
        state.SkipWithError("the entry function made no plug-in");
        return;
    }
    e->setParameter(e, kFilterTypeRecord, 0.25f);
    e->setParameter(e, kChorusWetRecord, 0.6f);
    StrikeWorkload work(e, block);
    for (auto _ : state)
        work.renderBlock();
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(block) / kRate,
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(benchProductBlock)->Arg(64)->Arg(512);

void benchProductFilter(benchmark::State& state)
{
    constexpr int32_t kFilterTypeRow = 2; // "Type " of the filter module, 1..9
    const auto type = static_cast<int32_t>(state.range(0));
    const auto block = static_cast<int32_t>(state.range(1));
    AEffect* e = openPlugin(block);
    auto* plugin = e != nullptr ? dynamic_cast<Tarvo_c*>(static_cast<AudioEffect*>(e->object)) : nullptr;
    if (plugin == nullptr) {
        state.SkipWithError("the entry function made no plug-in");
        return;
    }
    // Voice 0's row reaches every voice through the part rows.
    FilterSV3_c& filter = plugin->getTarvoVoice(0).filterModule();
    filter.setValue(0, kFilterTypeRow, type);
    plugin->broadcastParamChange(kRecalcParamChanged, 0, &filter, kFilterTypeRow);
    StrikeWorkload work(e, block);
    double cpu = 0.0, worst = 0.0;
    for (auto _ : state) {
        const double t = work.renderBlock(true);
        cpu += t;
        worst = t > worst ? t : worst;
    }
    const double audio = static_cast<double>(work.frames()) / kRate;
    state.counters["ms_per_s"] = audio > 0.0 ? cpu / audio * 1000.0 : 0.0;
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["rtf"] = cpu > 0.0 ? audio / cpu : 0.0;
}
BENCHMARK(benchProductFilter)->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {64, 256}})->Unit(benchmark::kMicrosecond);

} // namespace
