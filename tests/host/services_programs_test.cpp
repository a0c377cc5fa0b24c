// The host's program calls: program changes through the idle queue with their throttle,
// program selection by index, and program names handed to the host. The programs are
// program files in a temporary folder: p0 .. p6 unless a test makes others.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/files_testfolder.h"
#include "foundation/runtime/Clock.h"
#include "foundation/text/Utf.h"
#include "host/services_fixture.h"
#include "host/synth/HostInfo.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/VstAbi.h"

namespace {
using namespace svc;

// Program files are saved and loaded so that the program list has known entries, then programs are
// chosen and named as a host would do it. A host change waits in the idle queue,
// requestProgramChange applies the time limits at once, and selectProgram sets the index directly
// if it is valid for the edited instrument. Names take the way back, from the list into the host's
// text buffer. The clock is set by hand because the limits compare it with the times of opening
// and chunk loading.
class ProgramServices : public ::testing::Test {
protected:
    void SetUp() override {
        setTestClockMs(500000);
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.enableHostDisplay();
        // With the clock at 500000, times of 0 put the chunk load and the opening 500 seconds
        // back, so neither holds up a program change unless a test sets them anew.
        synth.setChunkLoadTime(0);
        synth.setOpenTime(0);
        // An .fxp file carries the plug-in's ID, so the ID is set before the first file is saved.
        synth.setUniqueID(vst2::fourCC("TEST"));
        makePrograms("set", {"p0", "p1", "p2", "p3", "p4", "p5", "p6"});
    }
    // Program files named so in a new sub-folder; the first is loaded, so the program list
    // of instrument 0 shows them, sorted.
    void makePrograms(const std::string& sub, const std::vector<std::string>& names) {
        folder.makeFolder(sub);
        for (const std::string& n : names) {
            synth.saveProgramFile(0, folder.path(sub + "\\" + n + ".fxp"));
        }
        // A fatal failure leaves only this helper; a test that calls it directly runs on, though
        // the failure is recorded.
        ASSERT_GT(synth.loadProgramFile(0, folder.path(sub + "\\" + names[0] + ".fxp")), 0);
    }
    void TearDown() override { clearTestClock(); }
    int32_t programOf(int32_t instrument) { return synth.getSynGloIns().getValue(instrument, 1); }
    size_t displayUpdates() { return host.calls(audioMasterUpdateDisplay).size(); }

    RecordingHost host;
    ServiceSynth synth{host, 2};
    TestFolder folder;
};

TEST_F(ProgramServices, HostProgramChangeRunsFromTheIdleQueue) {
    synth.setProgram(3);
    synth.setProgram(5);
    // The later calls update the waiting change instead of adding to it, so the drain below
    // selects 6 and skips 3 and 5.
    synth.setProgram(6);
    EXPECT_EQ(synth.idleCount(), 1) << "one program change waits at a time";
    EXPECT_EQ(programOf(0), 0);
    synth.drainIdleQueue();
    EXPECT_EQ(programOf(0), 6);
    EXPECT_EQ(synth.getProgram(), 6);
    EXPECT_EQ(programOf(1), 0);
}

TEST_F(ProgramServices, ChangesJustAfterAChunkLoadOnlyRefreshTheDisplay) {
    struct Case {
        const char* name;
        int32_t hostKind;
        int32_t chunkAgoMs;
        int32_t openAgoMs;
        bool selects;
    };
    // The limit after a chunk load is over at exactly 1000 ms. The limit after opening concerns FL
    // Studio only and lasts longer: 1000 ms is still too early, 1500 ms is enough.
    const Case cases[] = {
        {"500 ms after a chunk load", kHostUnknown, 500, 100000, false},
        {"1000 ms after a chunk load", kHostUnknown, 1000, 100000, true},
        {"FL Studio 1000 ms after open", kHostFruity, 100000, 1000, false},
        {"FL Studio 1500 ms after open", kHostFruity, 100000, 1500, true},
        {"another host just after open", kHostUnknown, 100000, 10, true},
    };
    int32_t program = 1;
    for (const Case& c : cases) {
        const int32_t now = getTimeMs();
        synth.setHostKind(c.hostKind);
        synth.setChunkLoadTime(now - c.chunkAgoMs);
        synth.setOpenTime(now - c.openAgoMs);
        const int32_t before = programOf(0);
        const size_t updates = displayUpdates();
        synth.requestProgramChange(program);
        if (c.selects) {
            EXPECT_EQ(programOf(0), program) << c.name;
        } else {
            EXPECT_EQ(programOf(0), before) << c.name;
            EXPECT_EQ(displayUpdates(), updates + 1) << c.name;
        }
        // Counting on after refused requests too makes each case ask for a program that is not yet
        // selected, so a refusal cannot pass for a selection.
        ++program;
    }
}

TEST_F(ProgramServices, ThrottleWorksAcrossTheClockWrap) {
    setTestClockMs(0x7FFFFF00);
    synth.setChunkLoadTime(getTimeMs());
    // The start lies 256 ms before the signed 32-bit limit, so 400 ms later the clock is 144 ms
    // past the wrap. The elapsed time must still come out as 400, which is refused, and later as
    // 1100, which is accepted.
    advanceTestClockMs(400);  // the clock now reads negative
    synth.requestProgramChange(4);
    EXPECT_EQ(programOf(0), 0);
    advanceTestClockMs(700);
    synth.requestProgramChange(4);
    EXPECT_EQ(programOf(0), 4);
}

TEST_F(ProgramServices, SelectionKeepsTheIndexOfTheEditedInstrument) {
    synth.selectProgram(1, 9);  // not the edited instrument
    EXPECT_EQ(programOf(1), 0);
    synth.selectProgram(0, -1);
    // Valid indexes run from 0 to 7, so 8 is refused just as -1 is, and the program stays at 0.
    synth.selectProgram(0, 8);  // the fixture announces 8 programs
    EXPECT_EQ(programOf(0), 0);
    synth.selectProgram(0, 6);
    EXPECT_EQ(programOf(0), 6);
    EXPECT_EQ(synth.getProgram(), 6);

    // The host sees the program of the instrument it edits.
    synth.selectInstrument(1);
    EXPECT_EQ(synth.getProgram(), 0);
    synth.selectProgram(1, 2);
    synth.selectInstrument(0);
    EXPECT_EQ(synth.getProgram(), 6);
}

// What a name must be for the host: at most 23 bytes, terminated, whole UTF-8 characters.
bool wholeUtf8(const char* text) {
    const std::string s(text);
    // A character cut in half does not survive the round trip unchanged. The second test looks for
    // the replacement character U+FFFD, which would survive it if the name already contained one.
    return u16ToUtf8(utf8ToU16(s)) == s && s.find("\xEF\xBF\xBD") == std::string::npos;
}

TEST_F(ProgramServices, ProgramNamesAreCutOnWholeCharacters) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Exactly 23 letters fit. In the last row the sharp s ends at byte 22 and the next character
    // would need bytes 23 and 24, so 22 bytes remain.
    const Case cases[] = {
        {"Warm Pad", "Warm Pad"},
        {"abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"},
        {"abcdefghijklmnopqrstuv\xC3\xA9", "abcdefghijklmnopqrstuv"},           // é would end at 24
        {"abcdefghijklmnopqrstu\xE2\x82\xAC", "abcdefghijklmnopqrstu"},         // € would end at 24
        {"abcdefghijklmnopqrst\xF0\x9F\x8E\xB9xyz", "abcdefghijklmnopqrst"},    // a 4-byte character
        {"\xC3\x9C\x62\x65rtr\xC3\xA4gung \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9",
         "\xC3\x9C\x62\x65rtr\xC3\xA4gung \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
    };
    int sub = 0;
    for (const Case& c : cases) {
        makePrograms("names" + std::to_string(sub++), {c.name});
        char text[AudioEffect::kTextScratchSize];
        // The filling leaves no zero bytes behind, so a missing terminator shows up in the
        // comparison.
        std::memset(text, 'x', sizeof(text));
        synth.getProgramName(text);
        EXPECT_STREQ(text, c.expected) << c.name;
        EXPECT_LE(std::strlen(text), 23u) << c.name;
        EXPECT_TRUE(wholeUtf8(text)) << c.name;
    }
}

TEST_F(ProgramServices, NamesAreTheProgramFilesTitles) {
    synth.selectProgram(0, 2);
    char text[32];
    std::memset(text, 'x', sizeof(text));
    EXPECT_TRUE(synth.getProgramNameIndexed(0, 2, text));
    EXPECT_STREQ(text, "p2");
    std::memset(text, 'x', sizeof(text));
    EXPECT_TRUE(synth.getProgramNameIndexed(0, 3, text));
    EXPECT_STREQ(text, "p3");
    std::memset(text, 'x', sizeof(text));
    // Eight programs are announced but only seven files exist, so index 7 is valid and gets a
    // substitute name, while 8 is refused.
    EXPECT_TRUE(synth.getProgramNameIndexed(0, 7, text));  // beyond the list
    EXPECT_STREQ(text, "unknown");
    EXPECT_FALSE(synth.getProgramNameIndexed(0, 8, text));
    EXPECT_FALSE(synth.getProgramNameIndexed(0, -1, text));
    EXPECT_FALSE(synth.getProgramNameIndexed(0, 0, nullptr));
}

TEST_F(ProgramServices, HostReadsNamesThroughTheEffectRecord) {
    makePrograms("long", {"abcdefghijklmnopqrstuvwxyz"});
    AEffect* effect = synth.getAeffect();
    char text[64];
    std::memset(text, 'x', sizeof(text));
    // Both opcodes go through the dispatcher, as a host calls it, and must cut the 26 letters to
    // 23.
    effect->dispatcher(effect, effGetProgramName, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, "abcdefghijklmnopqrstuvw");
    std::memset(text, 'x', sizeof(text));
    effect->dispatcher(effect, effGetProgramNameIndexed, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, "abcdefghijklmnopqrstuvw");
}

}  // namespace
