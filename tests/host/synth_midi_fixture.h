#pragma once
// A ready test plug-in with a helper to send MIDI through processEvents and run blocks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/runtime/Clock.h"
#include "host/synth_fake_host.h"
#include "host/synth_test_synth.h"
#include "platform/vst2/VstEvents.h"

// An event list as hosts pass it: the header, then one pointer per event.
class EventList {
public:
    void add(int32_t frame, uint8_t status, uint8_t d1, uint8_t d2) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = frame;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        events_.push_back(e);
    }
    // Builds the list; extra: raw entries appended as they are (null or other types).
    VstEvents* build(const std::vector<VstEvent*>& extra = {}) {
        const size_t n = events_.size() + extra.size();
        storage_.assign(sizeof(VstEvents) + n * sizeof(VstEvent*), 0);
        auto* list = reinterpret_cast<VstEvents*>(storage_.data());
        list->numEvents = static_cast<int32_t>(n);
        VstEvent** slots = list->events;
        size_t i = 0;
        for (auto& e : events_) {
            slots[i++] = reinterpret_cast<VstEvent*>(&e);
        }
        for (VstEvent* e : extra) {
            slots[i++] = e;
        }
        return list;
    }

private:
    std::vector<VstMidiEvent> events_;
    std::vector<unsigned char> storage_;
};

class SynthMidi : public ::testing::Test {
protected:
    void SetUp() override {
        setTestClockMs(10000);
        makeSynth({});
    }
    void TearDown() override {
        synth.reset();
        clearTestClock();
    }
    void makeSynth(TestSynthConfig cfg) {
        synth.reset();
        if (cfg.voices == 2) {
            cfg.voices = 4;
        }
        synth = std::make_unique<TestSynth>(FakeHost::callback(), log, cfg);
        synth->resume();
        block(8);
        ASSERT_TRUE(synth->isReady());
    }
    void block(int32_t frames) {
        out.assign(static_cast<size_t>(frames) * 2 + 2, 0.0f);
        float* outs[2] = {out.data(), out.data() + frames + 1};
        synth->processReplacing(nullptr, outs, frames);
    }
    void send(EventList& list) { synth->processEvents(list.build()); }
    // Sends one message at frame 0 and runs a block of 64 frames.
    void play(uint8_t status, uint8_t d1, uint8_t d2, int32_t frames = 64) {
        EventList l;
        l.add(0, status, d1, d2);
        send(l);
        block(frames);
    }
    // The log entries that start with prefix, in order.
    std::vector<std::string> entries(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : log.events()) {
            if (e.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    int renderedBy(int voice) {
        int n = 0;
        const std::string p = "render:" + std::to_string(voice) + ":";
        for (const auto& e : entries(p)) {
            n += std::atoi(e.c_str() + p.size());
        }
        return n;
    }

    FakeHost host;
    EventLog log;
    std::unique_ptr<TestSynth> synth;
    std::vector<float> out;
};
