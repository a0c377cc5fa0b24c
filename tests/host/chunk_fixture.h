/*
 * Builds a synth whose rows hold known parts, so that tests can turn its state into bytes, change
 * it, load bytes back and compare. ChunkTest::make constructs and opens a ChunkSynth. Its open()
 * ties the member parts to rows, and edit() then moves some values off their defaults. chunk() and
 * programBytes() hand out copies of the state and load() feeds bytes in. The free functions below
 * the class assemble blocks by hand, patch single words and split a byte vector into records, with
 * sizes counted the same way throughout.
 */
#pragma once
// A small plug-in over the framework class for the program and chunk tests: two
// instruments, two rows of one instrument part type (versions 0 and 1), a voice row of two
// parts, a global row, and access to the program memory and settings. Message boxes are
// recorded; the registry points at a private folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/params/ParaBlock.h"
#include "foundation/parts/Part.h"
#include "foundation/runtime/MemC.h"
#include "host/instrument/Instrument.h"
#include "host/settings_registry_dir.h"
#include "host/synth/Synth.h"
#include "host/synth_fake_host.h"

namespace ct {

constexpr int32_t kToneCode = makeTypeCode('T', 'S', 'A', '0');
constexpr int32_t kVoiceCode = makeTypeCode('T', 'S', 'B', '0');
constexpr int32_t kGlobalCode = makeTypeCode('T', 'S', 'C', '0');

// Numeric, enumeration, text and switch: every field form of a block.
class TonePart : public Part_c {
public:
    // The values are the parameter indices and kParams is their count, passed to beginDefinition;
    // a new parameter goes before kParams.
    enum { kPitch, kWave, kName, kOn, kParams };
    int32_t getTypeCode() const override { return kToneCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, kParams)) {
            return;
        }
        defParam(kPitch)->defineNumeric("Pitch", "st", 0.0f, -24, 24, 0, 0);
        // The names are packed five characters each, so the two spaces after Saw are padding:
        // value 2 begins at character 10, Pulse.
        defParam(kWave)->defineEnum("Wave", "", 0, 2, 5, 0, "Sine Saw  Pulse");
        defParam(kName)->defineText("Name", false, false, "");
        defParam(kOn)->defineSwitch("On", 1);
        // The definitions above are made once, without naming a set, so this copy has to follow
        // the last of them.
        paraSet->copyFirstSetToAll();
    }
};

class VoicePart : public Part_c {
public:
    enum { kCutoff, kLevel, kParams };
    int32_t getTypeCode() const override { return kVoiceCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, kParams)) {
            return;
        }
        defParam(kCutoff)->defineNumeric("Cutoff", "", 0.0f, 0, 1000, 0, 500);
        defParam(kLevel)->defineLevel("Level", -24, 6, 0, true);
        paraSet->copyFirstSetToAll();
    }
};

class GlobalPart : public Part_c {
public:
    enum { kVolume, kParams };
    int32_t getTypeCode() const override { return kGlobalCode; }
    void defineParameters(ParaSet_c** perType, int32_t sets) override {
        if (!beginDefinition(perType, sets, kParams)) {
            return;
        }
        defParam(kVolume)->defineNumeric("Volume", "", 0.0f, 0, 100, 0, 80);
        paraSet->copyFirstSetToAll();
    }
};

struct Config {
    int32_t instruments = 2;
    bool productRows = true;  // without them a program is empty
};

class ChunkSynth : public Synth {
public:
    // The instruments are created here but reach the base class only in open(), which stores raw
    // pointers to them; instruments_ stays the owner.
    explicit ChunkSynth(Config cfg = {})
        : Synth(FakeHost::callback(), cfg.instruments, 0, 208, 4, 4, 256, cfg.instruments, 0, 0,
                1, 0, 0, "ChunkTest", "VRMK,VRMJ,VrTz", "1.0", "Tarvo", true, true),
          cfg_(cfg) {
        for (int32_t i = 0; i < cfg.instruments; ++i) {
            instruments_.emplace_back(new Instrument_c(2));
        }
    }
    // Called here and not left to the base destructor, because the parts and instruments_ are
    // members of this class and are gone by the time that one runs.
    ~ChunkSynth() override { freeResources(); }

    void open() override {
        if (opened) {
            return;
        }
        Synth::open();
        // Without the instrument array nothing is registered: the row numbers stay -1 and opens is
        // not raised.
        if (!instruments) {
            return;
        }
        // Indexes instruments_ as well, so instrumentCount must not exceed the number of
        // instruments the constructor made.
        for (int32_t i = 0; i < instrumentCount; ++i) {
            instruments[i] = instruments_[i].get();
            instruments_[i]->init(this, i, 16, false);
        }
        if (cfg_.productRows && rowCount == 2) {
            registerPartRow(&toneRow, &tone, 0, 1, kRowKindInstrument);
            // The row is announced with two instances but given only the first; the next call adds
            // voices[1] and needs the voiceRow number filled in here.
            registerPartRow(&voiceRow, &voices[0], 0, 2, kRowKindInstrument);
            setRowInstance(voiceRow, 1, &voices[1]);
            registerPartRow(&globalRow, &global, 0, 1, kRowKindGlobal);
            // Shares its type code with toneRow; only the version argument, 1 instead of 0, tells
            // the two rows apart.
            registerPartRow(&toneRow2, &tone2, 1, 1, kRowKindInstrument);
        }
        ++opens;
        opened = isAllocated();
    }
    void setupControllerDefaults() override {}
    void onOutputsChanged() override {}
    void resetAllParts() override {
        // The hook runs before the base class resets the parts, so a test can look at the state as
        // it was when the reset was asked for.
        if (onReset) {
            onReset();
        }
        Synth::resetAllParts();
    }

    // The bytes of the current chunk (empty when none is made).
    std::vector<uint8_t> chunk(bool preset) {
        void* data = nullptr;
        const int32_t n = getChunk(&data, preset);
        if (n <= 0 || !data) {
            return {};
        }
        const uint8_t* p = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(p, p + n);
    }
    int32_t load(std::vector<uint8_t> bytes, bool preset) {
        // bytes is a private copy, so the caller's vector stays as it was whatever setChunk does
        // with the buffer. An empty vector goes in as null with size 0.
        return setChunk(bytes.empty() ? nullptr : bytes.data(), static_cast<int32_t>(bytes.size()),
                        preset);
    }
    std::vector<uint8_t> programBytes(int32_t i) {
        // Stores first, so this is no pure read: the memory of program i is rewritten before its
        // bytes are copied.
        storeProgram(i);
        const MemC_c* m = getProgramMemory(i);
        if (!m || !m->getData()) {
            return {};
        }
        return std::vector<uint8_t>(m->getData(), m->getData() + m->getSize());
    }
    Instrument_c& instrument(int32_t i) { return *instruments_[i]; }
    void setSoloCount(int32_t n) { soloCount = n; }
    void setEditIns(int32_t i) { synGlo.getParaSet()->setValue(0, SynGlo_c::kRowEditIns, i); }
    int32_t insValue(int32_t i, int32_t row) { return getInstrumentSetting(i, row); }
    ParaSet_c* ecsSet() { return ecsRows; }
    ParaSet_c* tuningSet() { return tuningRows; }
    CmdBuffer_c& idle() { return idleQueue; }
    int32_t current() const { return currentInstrument; }
    // Compares addresses, not contents: an equal copy of the chunk gives false.
    bool hostChunkIsOwn(const void* p) const { return p == hostChunk.get(); }

    TonePart tone;
    TonePart tone2;  // a second row of the same type, version 1
    VoicePart voices[2];
    GlobalPart global;
    int32_t toneRow = -1, toneRow2 = -1, voiceRow = -1, globalRow = -1;
    int opens = 0;
    std::function<void()> onReset;
    bool processingHeldOff() const { return processGate.isRebuilding(); }

private:
    Config cfg_;
    std::vector<std::unique_ptr<Instrument_c>> instruments_;
};

// Little-endian words of a byte vector.
inline int32_t word(const std::vector<uint8_t>& b, size_t at) { return readLE32(b.data() + at); }
// Overwrites four bytes in place and checks no bounds: at + 4 must not exceed b.size().
inline void putWord(std::vector<uint8_t>& b, size_t at, int32_t v) { writeLE32(b.data() + at, v); }
inline void appendWord(std::vector<uint8_t>& b, int32_t v) {
    const size_t at = b.size();
    b.resize(at + 4);
    writeLE32(b.data() + at, v);
}
// A block of the given code, third word and body words.
inline std::vector<uint8_t> block(int32_t code, int32_t third, std::vector<int32_t> body = {}) {
    std::vector<uint8_t> b;
    appendWord(b, code);
    // The size includes the three header words: two body words give 12 + 8 = 20.
    appendWord(b, static_cast<int32_t>(12 + 4 * body.size()));
    appendWord(b, third);
    for (int32_t w : body) {
        appendWord(b, w);
    }
    return b;
}
// Argument-dependent lookup does not search ct for std::vector operands, so code outside this
// namespace needs a using directive or declaration to write block(...) + block(...).
inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "" when both byte strings are equal, else where they first differ (readable failures).
inline std::string bytesDiffer(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Compares the common length first, so sizes are reported only when one string is a prefix of
    // the other. {1, 2} against {1, 3, 4} gives "first difference at byte 1: 2 vs 3".
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i]) +
                   " vs " + std::to_string(b[i]);
        }
    }
    return a.size() == b.size() ? std::string()
                                : "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

// The records of a bank chunk as (code, size, third word, offset).
struct Record {
    int32_t code, size, third;
    size_t offset;
};
inline std::vector<Record> records(const std::vector<uint8_t>& b) {
    std::vector<Record> out;
    size_t at = 0;
    // Needs a whole header: a tail shorter than 12 bytes is left out. Sizes 20 and 16 give offsets
    // 0 and 20.
    while (at + 12 <= b.size()) {
        Record r{word(b, at), word(b, at + 4), word(b, at + 8), at};
        out.push_back(r);
        // The record is kept in the result, but the walk ends: a size of 0 would never advance,
        // and a negative one would turn into a huge offset.
        if (r.size < 12) {
            break;
        }
        at += static_cast<size_t>(r.size);
    }
    return out;
}

// Pops the idle queue's 'P' records as "caption|text" and frees their texts.
inline std::vector<std::string> takeLoadErrors(CmdBuffer_c& q) {
    std::vector<std::string> out;
    CmdRecord_c r;
    // Empties the queue completely; records with other codes are dropped.
    while (q.pop(&r)) {
        if (r.code == 'P') {
            out.push_back(std::string(static_cast<const char*>(r.e)) + "|" +
                          static_cast<const char*>(r.d));
            // Only the text in d is heap memory to release, and the string above has already
            // copied it. The caption in e is not freed.
            std::free(r.d);
        }
    }
    return out;
}

class ChunkTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.canDo["supplyIdle"] = 1;
        // Recording is a global switch, so boxes left from earlier are cleared here and TearDown
        // turns it off again.
        setMessageBoxRecording(true);
        clearMessageBoxRecords();
    }
    void TearDown() override {
        clearMessageBoxRecords();
        setMessageBoxRecording(false);
    }
    std::unique_ptr<ChunkSynth> make(Config cfg = {}) {
        auto s = std::make_unique<ChunkSynth>(cfg);
        s->open();
        return s;
    }
    // A few values away from the defaults in every kind of row.
    static void edit(ChunkSynth& s) {
        // The first argument is the set, one per instrument, so index 1 assumes the default two
        // instruments. On, Level and all of voices[1] keep their defaults.
        s.tone.setValue(0, TonePart::kPitch, 7);
        s.tone.setValue(1, TonePart::kPitch, -3);
        s.tone.setValue(1, TonePart::kWave, 2);
        s.tone.setText(0, TonePart::kName, "Lead one");
        s.tone2.setValue(0, TonePart::kPitch, 12);
        s.voices[0].setValue(1, VoicePart::kCutoff, 123);
        s.global.setValue(0, GlobalPart::kVolume, 33);
        s.getSynGloIns().setValue(1, SynGloIns_c::kRowNoteLo, 40);
        s.getSynGloIns().setText(0, SynGloIns_c::kRowPresetLoadPath, "C:\\Presets\\a.fxp");
        s.getSynGlo().setValue(0, SynGlo_c::kRowGloTune, 4410);
    }

    ScopedRegistryDir registry{{"TarvoSysGlo", "TarvoECS2"}};
    FakeHost host;
};

}  // namespace ct
