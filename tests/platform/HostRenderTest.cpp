// tarvo-host's block loop and host callback, driving a probe plug-in made in this process.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/AudioEffectX.h"
#include "tools/tarvo-host/HostCallback.h"
#include "tools/tarvo-host/HostedPlugin.h"
#include "tools/tarvo-host/Options.h"
#include "tools/tarvo-host/Renderer.h"

namespace {

// The block number is the probe's own count of finished processReplacing calls, so delta counts
// from the start of that block.
struct SeenEvent {
    int block;
    int32_t delta;
    unsigned char status, note;
};

struct SeenTime {
    double samplePos, ppqPos, tempo;
    int32_t flags;
};

// The probe writes here through a reference, so the test declares the log before the HostedPlugin
// and it outlives the plug-in.
struct ProbeLog {
    std::vector<SeenEvent> events;
    std::vector<SeenTime> times;
    int idles = 0, resumes = 0, suspends = 0, starts = 0, stops = 0;
    int32_t hostSupplyIdle = 0, hostTimeInfo = 0, hostOffline = 0;
};

class Probe : public AudioEffectX {
public:
    Probe(audioMasterCallback host, ProbeLog& log) : AudioEffectX(host, 1, 2), log(log) {
        setNumOutputs(2);
        isSynth();
        canProcessReplacing();
    }
    void resume() override {
        ++log.resumes;
        log.hostSupplyIdle = canHostDo("supplyIdle");
        log.hostTimeInfo = canHostDo("sendVstTimeInfo");
        log.hostOffline = canHostDo("offline");
    }
    void suspend() override { ++log.suspends; }
    int32_t startProcess() override { return ++log.starts; }
    int32_t stopProcess() override { return ++log.stops; }
    int32_t fxIdle() override { return ++log.idles; }
    // Events come in before the processReplacing call they belong to, so block already has the
    // number of the block about to be rendered.
    int32_t processEvents(VstEvents* list) override {
        for (int32_t i = 0; i < list->numEvents; ++i) {
            auto* m = reinterpret_cast<VstMidiEvent*>(list->events[i]);
            log.events.push_back({block, m->deltaFrames, static_cast<unsigned char>(m->midiData[0]),
                                  static_cast<unsigned char>(m->midiData[1])});
        }
        return 1;
    }
    void processReplacing(float**, float** out, int32_t frames) override {
        VstTimeInfo* t = getTimeInfo(kVstTempoValid | kVstPpqPosValid);
        // A null answer leaves no entry; the test notices because it insists on three times for
        // three blocks.
        if (t != nullptr) log.times.push_back({t->samplePos, t->ppqPos, t->tempo, t->flags});
        for (int32_t i = 0; i < frames; ++i) {
            // Each block is filled with its own number, negated on the right, so one sample of the
            // joined output tells both its block and its channel.
            out[0][i] = static_cast<float>(block);
            out[1][i] = -static_cast<float>(block);
        }
        // Sending from the second block rather than the first makes the host add the block's
        // start: delta 7 has to come out as frame 512 + 7 = 519.
        if (block == 1) {
            // Controller output and an automation gesture, as an instrument sends them.
            VstMidiEvent cc{};
            cc.type = kVstMidiType;
            cc.byteSize = sizeof(cc);
            cc.deltaFrames = 7;
            cc.midiData[0] = static_cast<char>(0xB0);
            cc.midiData[1] = 74;
            cc.midiData[2] = 99;
            // The event and its list live on the stack of this call, so whatever the host wants to
            // keep must be copied before the send returns.
            VstEvents list{};
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<VstEvent*>(&cc);
            sendVstEventsToHost(&list);
            setParameterAutomated(1, 0.625f);
        }
        // Counted up last, so events, samples and the outgoing controller of one call all see the
        // same number.
        ++block;
    }

private:
    ProbeLog& log;
    int block = 0;
};

}  // namespace

TEST(HostRender, EventsArriveAtTheirFramesAndTheClockAdvances) {
    using namespace tarvohost;
    // The host's records are reached through a free function, not through the plug-in. Entries
    // left by another test would break the checks for exactly one MIDI event and one automation
    // change.
    resetHostState();
    ProbeLog log;
    HostedPlugin plugin;
    plugin.adopt((new Probe(&hostCallback, log))->getAeffect());

    // The frames sit on the block edges: 511 is the last frame of block 0, 512 the first of block
    // 1, and 1535 the last of block 2.
    const std::vector<FrameMidi> events = {{0, {0x90, 60, 100}},   {511, {0x90, 62, 100}}, {512, {0x80, 60, 0}},
                                           {1000, {0x90, 64, 100}}, {1535, {0x80, 62, 0}}};
    Renderer renderer(plugin, 512);
    renderer.start();
    std::vector<float> stereo;
    std::size_t next = 0;
    for (int b = 0; b < 3; ++b) {
        // Blocks are half-open: an event at frame 512 is not below the first end of 512 and waits
        // for the next block. The scan goes forward only, so the list must be sorted by frame.
        const int64_t end = renderer.position() + 512;
        std::size_t first = next;
        while (next < events.size() && events[next].frame < end) ++next;
        // The slice still carries absolute frames; the renderer turns them into offsets.
        renderer.renderBlock(events.data() + first, next - first, 512, &stereo);
    }
    renderer.stop();

    struct Want {
        int block;
        int32_t delta;
        unsigned char note;
    };
    // Offsets are the frame minus the block start: 1000 - 512 = 488 in block 1 and 1535 - 1024 =
    // 511 in block 2.
    const Want want[] = {{0, 0, 60}, {0, 511, 62}, {1, 0, 60}, {1, 488, 64}, {2, 511, 62}};
    ASSERT_EQ(log.events.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(log.events[i].block, want[i].block) << "event " << i;
        EXPECT_EQ(log.events[i].delta, want[i].delta) << "event " << i;
        EXPECT_EQ(log.events[i].note, want[i].note) << "event " << i;
    }

    ASSERT_EQ(log.times.size(), 3u);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(log.times[b].samplePos, 512.0 * b);
        EXPECT_DOUBLE_EQ(log.times[b].ppqPos, 512.0 * b / 44100.0 * 2.0);  // 120 beats per minute
        EXPECT_EQ(log.times[b].tempo, 120.0);
        EXPECT_NE(log.times[b].flags & kVstTransportPlaying, 0);
        EXPECT_NE(log.times[b].flags & kVstTempoValid, 0);
    }
    // Only the block where playing begins reports a transport change; a plug-in that resets on
    // this flag would otherwise restart in later blocks.
    EXPECT_NE(log.times[0].flags & kVstTransportChanged, 0);
    EXPECT_EQ(log.times[1].flags & kVstTransportChanged, 0);

    // These counts are read before plugin.close(), so they cover start, three blocks and stop
    // alone.
    EXPECT_EQ(log.idles, 3) << "effIdle after every block";
    EXPECT_EQ(log.resumes, 1);
    EXPECT_EQ(log.suspends, 1);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.stops, 1);
    EXPECT_EQ(log.hostSupplyIdle, 1);
    EXPECT_EQ(log.hostTimeInfo, 1);
    EXPECT_EQ(log.hostOffline, -1);

    ASSERT_EQ(stereo.size(), 3u * 512u * 2u);
    // Output is interleaved, so frame 600 is at index 1200. It lies in block 1 (frames 512 to
    // 1023), which gives 1 on the left and -1 on the right.
    EXPECT_EQ(stereo[2 * 600], 1.0f);
    EXPECT_EQ(stereo[2 * 600 + 1], -1.0f);

    const HostState& host = hostState();
    ASSERT_EQ(host.midiOut.size(), 1u);
    EXPECT_EQ(host.midiOut[0].frame, 512 + 7);
    EXPECT_EQ(host.midiOut[0].bytes[0], 0xB0);
    EXPECT_EQ(host.midiOut[0].bytes[2], 99);
    ASSERT_EQ(host.automation.size(), 1u);
    EXPECT_EQ(host.automation[0].index, 1);
    EXPECT_EQ(host.automation[0].value, 0.625f);
    plugin.close();
}

TEST(HostOptions, ValuesAreCheckedAndUnknownOptionsRefused) {
    tarvohost::Options o;
    std::string error;
    // The --program switch takes no value, so out.wav after it stays positional. Positional words
    // keep their order even with options between them.
    ASSERT_TRUE(tarvohost::parseOptions({"plug.so", "--rate", "48000", "--block", "64", "--seconds", "2.5", "--param",
                                         "3=0.25", "--program", "out.wav"},
                                        o, error))
        << error;
    EXPECT_EQ(o.rate, 48000.0);
    EXPECT_EQ(o.block, 64);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_TRUE(o.program);
    ASSERT_EQ(o.params.size(), 1u);
    EXPECT_EQ(o.params[0].first, 3);
    EXPECT_EQ(o.params[0].second, 0.25f);
    EXPECT_EQ(o.positional, (std::vector<std::string>{"plug.so", "out.wav"}));

    // The rows mix numbers out of range, text that is no number, a fraction where a whole number
    // is needed, a missing value and an unknown name. Each must fail and also leave a message.
    const std::vector<std::vector<std::string>> bad = {
        {"--rate", "10"},  {"--rate", "x"},   {"--block", "0"},    {"--block", "1.5"}, {"--seconds", "-1"},
        {"--seconds"},     {"--param", "3"},  {"--param", "a=1"},  {"--voices", "0"},  {"--frobnicate"},
    };
    for (const auto& args : bad) {
        tarvohost::Options bo;
        std::string e;
        EXPECT_FALSE(tarvohost::parseOptions(args, bo, e)) << args[0];
        EXPECT_FALSE(e.empty()) << args[0];
    }
}
