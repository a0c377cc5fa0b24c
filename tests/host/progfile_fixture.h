#pragma once
// The chunk tests' small plug-in with what program files and preset folders need: the
// product's plug-in identifier, a nudged host parameter, readiness for mute and solo, and a
// temporary folder for the files.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/files_testfolder.h"
#include "host/chunk_fixture.h"
#include "host/programs/PresetFolders.h"
#include "host/synth/Commands.h"
#include "platform/vst2/VstAbi.h"

namespace pf {

using namespace ct;

constexpr int32_t kNudge = 3;

class ProgSynth : public ChunkSynth {
public:
    explicit ProgSynth(Config cfg = {}) : ChunkSynth(cfg) {
        setUniqueID(vst2::fourCC("VrTz"));
        nudgeParam = kNudge;
    }
    // The idle timer's thread calls into the object: it stops before any part of it goes
    // (a host closes the plug-in first and so does the same).
    ~ProgSynth() override { freeResources(); }
    void makeReady() { ready = true; }
    void pretendProcessed() { samplesProcessed = 512; }
    void setCurrent(int32_t i) { currentInstrument = i; }
    int32_t program() const { return curProgram; }
    int32_t bankNumber() const { return currentBank; }
    void setDisplayUpdates(bool on) { displayRefreshOn = on ? 1 : 0; }
    using Synth::onSettingChanged;
    std::string loadPath(int32_t i) { return getPresetLoadPath(i).text(); }
    int32_t pitch(int32_t i = 0) { return tone.getValue(i, TonePart::kPitch); }
    void setPitch(int32_t v, int32_t i = 0) { tone.setValue(i, TonePart::kPitch, v); }
    CmdBuffer_c& audio() { return audioQueue; }
};

// The codes of the records waiting in a queue (the queue is emptied; texts are freed).
inline std::string drainCodes(CmdBuffer_c& q, std::vector<CmdRecord_c>* records = nullptr) {
    std::string out;
    CmdRecord_c r;
    while (q.pop(&r)) {
        out += static_cast<char>(r.code);
        if (records) {
            records->push_back(r);
        }
        if (r.code == kCmdMessage) {
            std::free(r.d);
        }
    }
    return out;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeBytes(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
inline int32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>((uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) |
                                (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]));
}
inline void putBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

class ProgFileTest : public ChunkTest {
protected:
    void SetUp() override {
        ChunkTest::SetUp();
        forgetRememberedPresetPath();
    }
    void TearDown() override {
        forgetRememberedPresetPath();
        ChunkTest::TearDown();
    }
    std::unique_ptr<ProgSynth> makeProg(Config cfg = {}) {
        auto s = std::make_unique<ProgSynth>(cfg);
        s->open();
        return s;
    }
    // Saves a program file whose tone pitch is `pitch` at relative path `name`.
    void saveWithPitch(const std::string& name, int32_t pitch) {
        auto s = makeProg();
        s->setPitch(pitch);
        s->saveProgramFile(0, folder.path(name));
    }
    TestFolder folder;
};

}  // namespace pf
