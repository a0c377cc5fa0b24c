// Fuzzes the processing path of a running plug-in with arbitrary host input: the time
// information the host answers (tempo, signature and position may be anything, NaN and
// infinities included) and event lists with arbitrary frames and MIDI bytes, block after
// block, as the host would deliver them.
//
// Input: 88 bytes of time information, a double: the rate of the instrument's first
// synchronised phase (which is switched on, so note-ons align it to the host's bar grid),
// then records of
//   frames (u16) | tempo override (u8 index into a small table) | event count (u8) |
//   count x (frame i32, status, data 1, data 2, type u8)
// until the input ends.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/product/EntryPoint.h"
#include "engine/product/Tarvo.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstEvents.h"
#include "platform/vst2/VstTimeInfo.h"

namespace {

VstTimeInfo gTime{};

intptr_t VSTCALL fuzzHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<intptr_t>(&gTime);
    default:
        return 0;
    }
}

struct Reader {
    const uint8_t* p;
    size_t left;
    template <typename T>
    bool take(T* out) {
        if (left < sizeof(T)) {
            return false;
        }
        std::memcpy(out, p, sizeof(T));
        p += sizeof(T);
        left -= sizeof(T);
        return true;
    }
};

const double kTempos[] = {120.0,
                          0.0,
                          -1.0,
                          1e-300,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          90.5};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    if (!in.take(&gTime)) {
        return 0;
    }
    double syncRate = 0.0;
    if (!in.take(&syncRate)) {
        return 0;
    }
    AEffect* e = tarvoPluginMain(&fuzzHost);
    if (!e) {
        return 0;
    }
    if (auto* plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(e))) {
        plugin->getProductInstrument().setSyncEnabled(0, true);
        plugin->getProductInstrument().setSyncRate(0, syncRate);
    }
    e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

    std::vector<float> left(4096), right(4096);
    float* outs[2] = {left.data(), right.data()};
    for (int blocks = 0; blocks < 64; ++blocks) {
        uint16_t frames = 0;
        uint8_t tempo = 0, count = 0;
        if (!in.take(&frames) || !in.take(&tempo) || !in.take(&count)) {
            break;
        }
        if (tempo & 0x80) {
            gTime.tempo = kTempos[tempo & 7];
        }
        std::vector<VstMidiEvent> events(count);
        std::vector<unsigned char> list(sizeof(VstEvents) + count * sizeof(VstEvent*), 0);
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        int32_t n = 0;
        for (uint8_t i = 0; i < count; ++i) {
            int32_t frame = 0;
            uint8_t bytes[4] = {};
            if (!in.take(&frame) || !in.take(&bytes)) {
                break;
            }
            VstMidiEvent& m = events[i];
            m.type = bytes[3] & 1 ? kVstSysExType : kVstMidiType;
            m.byteSize = sizeof(VstMidiEvent);
            m.deltaFrames = frame;
            m.midiData[0] = static_cast<char>(bytes[0]);
            m.midiData[1] = static_cast<char>(bytes[1]);
            m.midiData[2] = static_cast<char>(bytes[2]);
            header->events[n++] = (bytes[3] & 2) ? nullptr : reinterpret_cast<VstEvent*>(&m);
        }
        header->numEvents = n;
        e->dispatcher(e, effProcessEvents, 0, 0, header, 0.0f);
        const int32_t blockFrames = frames % 4097;
        if (blockFrames > 0) {
            e->processReplacing(e, nullptr, outs, blockFrames);
        }
    }
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}
