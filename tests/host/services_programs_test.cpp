// The host's program calls: program changes through the idle queue with their throttle,
// the program the host sees, and program names handed to the host.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/files_testfolder.h"
#include "foundation/runtime/Clock.h"
#include "foundation/text/Utf.h"
#include "host/services_fixture.h"
#include "host/synth/HostInfo.h"
#include "platform/vst2/AEffect.h"


namespace {
using namespace svc;
using Selections = std::vector<ServiceSynth::Selection>;

class ProgramServices : public ::testing::Test {
protected:
    void SetUp() override {
        setTestClockMs(500000);
        synth.open();
        ASSERT_TRUE(synth.isOpened());
        synth.enableHostDisplay();
        synth.setChunkLoadTime(0);
        synth.setOpenTime(0);
    }
    void TearDown() override { clearTestClock(); }
    size_t displayUpdates() { return host.calls(audioMasterUpdateDisplay).size(); }

    RecordingHost host;
    ServiceSynth synth{host, 2};
};

TEST_F(ProgramServices, HostProgramChangeRunsFromTheIdleQueue) {
    synth.setProgram(3);
    synth.setProgram(5);
    synth.setProgram(7);
    EXPECT_EQ(synth.idleCount(), 1) << "one program change waits at a time";
    EXPECT_TRUE(synth.selections.empty());
    synth.drainIdleQueue();
    EXPECT_EQ(synth.selections, (Selections{{0, 7}}));
    // The current program is not selected again.
    synth.getSynGloIns().getParaSet()->setValue(0, 1, 7);
    synth.requestProgramChange(7);
    EXPECT_EQ(synth.selections.size(), 1u);
}

TEST_F(ProgramServices, ChangesJustAfterAChunkLoadOnlyRefreshTheDisplay) {
    struct Case {
        const char* name;
        int32_t hostKind;
        int32_t chunkAgoMs;
        int32_t openAgoMs;
        bool selects;
    };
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
        synth.selections.clear();
        const size_t updates = displayUpdates();
        synth.requestProgramChange(program);
        if (c.selects) {
            EXPECT_EQ(synth.selections, (Selections{{0, program}})) << c.name;
        } else {
            EXPECT_TRUE(synth.selections.empty()) << c.name;
            EXPECT_EQ(displayUpdates(), updates + 1) << c.name;
        }
        ++program;
    }
}

TEST_F(ProgramServices, ThrottleWorksAcrossTheClockWrap) {
    setTestClockMs(0x7FFFFF00);
    synth.setChunkLoadTime(getTimeMs());
    advanceTestClockMs(400);  // the clock now reads negative
    synth.requestProgramChange(4);
    EXPECT_TRUE(synth.selections.empty());
    advanceTestClockMs(700);
    synth.requestProgramChange(4);
    EXPECT_EQ(synth.selections, (Selections{{0, 4}}));
}

TEST_F(ProgramServices, HostSeesTheProgramOfTheEditedInstrument) {
    ParaSet_c* settings = synth.getSynGloIns().getParaSet();
    settings->setValue(0, 1, 6);
    settings->setValue(1, 1, 2);
    synth.selectInstrument(1);
    EXPECT_EQ(synth.getProgram(), 2);
    synth.selectInstrument(0);
    EXPECT_EQ(synth.getProgram(), 6);
    synth.requestProgramChange(3);
    EXPECT_EQ(synth.selections, (Selections{{0, 3}})) << "for the edited instrument";
}

// --- program names -----------------------------------------------------------------------

// What a name must be for the host: whole UTF-8 characters only.
bool wholeUtf8(const char* text) {
    const std::string s(text);
    return u16ToUtf8(utf8ToU16(s)) == s && s.find("\xEF\xBF\xBD") == std::string::npos;
}

TEST_F(ProgramServices, ProgramNamesAreCutOnWholeCharacters) {
    struct Case {
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"Warm Pad", "Warm Pad"},
        {"abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvw"},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"},
        {"abcdefghijklmnopqrstuv\xC3\xA9", "abcdefghijklmnopqrstuv"},         // é would end at 24
        {"abcdefghijklmnopqrstu\xE2\x82\xAC", "abcdefghijklmnopqrstu"},       // € would end at 24
        {"abcdefghijklmnopqrst\xF0\x9F\x8E\xB9xyz", "abcdefghijklmnopqrst"},  // 4-byte character
        {"\xC3\x9C\x62\x65rtr\xC3\xA4gung \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9",
         "\xC3\x9C\x62\x65rtr\xC3\xA4gung \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
    };
    char text[AudioEffect::kTextScratchSize];
    synth.getProgramName(text);  // the lists exist from the first name on
    EXPECT_STREQ(text, "unknown");
    for (const Case& c : cases) {
        TestFolder bank;
        bank.writeFile(std::string(c.title) + ".fxp", "");
        synth.getPresetFolders().programList(0)->setFolder(bank.path(), false);
        std::memset(text, 'x', sizeof(text));
        synth.getProgramName(text);
        EXPECT_STREQ(text, c.expected) << c.title;
        EXPECT_LE(std::strlen(text), 23u) << c.title;
        EXPECT_TRUE(wholeUtf8(text)) << c.title;

        // The same through the effect record, as a host asks.
        AEffect* effect = synth.getAeffect();
        char hostText[64];
        std::memset(hostText, 'x', sizeof(hostText));
        effect->dispatcher(effect, effGetProgramName, 0, 0, hostText, 0.0f);
        EXPECT_STREQ(hostText, c.expected) << c.title;
        std::memset(hostText, 'x', sizeof(hostText));
        effect->dispatcher(effect, effGetProgramNameIndexed, 0, 0, hostText, 0.0f);
        EXPECT_STREQ(hostText, c.expected) << c.title;
    }
}

TEST_F(ProgramServices, NameBeforeOpenIsEmpty) {
    RecordingHost otherHost;
    ServiceSynth closed(otherHost, 1);
    char text[32];
    std::memset(text, 'x', sizeof(text));
    closed.getProgramName(text);
    EXPECT_STREQ(text, "");
    closed.getProgramName(nullptr);
}

}  // namespace
