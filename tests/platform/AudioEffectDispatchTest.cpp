// The dispatcher glue of AudioEffect / AudioEffectX, driven through the effect record the way
// a host drives it, against a small recording plug-in and a recording host callback.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vst2/AudioEffectX.h"

// The numbers hosts rely on.
static_assert(vst2::kEffectMagic == 0x56737450, "'VstP'");
// Hosts send and receive these as bare integers, so a constant inserted or dropped in the header
// would silently shift the meaning of every number after it. Checking them at compile time stops
// the build before any test runs.
static_assert(effGetChunk == 23 && effSetChunk == 24 && effProcessEvents == 25, "opcodes");
static_assert(effCanDo == 51 && effIdle == 53 && effGetVstVersion == 58 && effEditKeyDown == 59, "opcodes");
static_assert(effStartProcess == 71 && effSetProcessPrecision == 77 && effGetNumMidiOutputChannels == 79,
              "opcodes");
static_assert(audioMasterGetTime == 7 && audioMasterProcessEvents == 8 && audioMasterIOChanged == 13, "opcodes");
static_assert(audioMasterGetVendorString == 32 && audioMasterCanDo == 37 && audioMasterUpdateDisplay == 42 &&
                  audioMasterEndEdit == 44,
              "opcodes");
static_assert(effFlagsCanReplacing == 16 && effFlagsProgramChunks == 32 && effFlagsIsSynth == 256, "flags");

namespace {

// One call as the callback received it. The raw pointer is not kept, because what it points to
// need not outlive the call; text holds a copy of the string instead, and stays empty for opcodes
// other than audioMasterCanDo.
struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
    std::string text;
};

// What the callback answers and what it has seen. The plug-in is handed the address of time
// itself, so a test can change a field and then compare pointers.
struct FakeHost {
    std::vector<HostCall> calls;
    VstTimeInfo time{};
    std::string vendorAnswer = "Host Vendor";
    int32_t pinAnswer = 0;  // 0: connected
};
// The callback has no parameter for test data, so it finds the current fixture's host here. Only
// one fixture can be active at a time; while this is null the callback answers 0 and records
// nothing.
FakeHost* gHost = nullptr;

intptr_t VSTCALL fakeHostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (gHost == nullptr) {
        return 0;
    }
    HostCall call{opcode, index, value, opt, {}};
    // Only this opcode is known to bring a readable string. For audioMasterGetVendorString, for
    // example, the same pointer is a buffer still to be filled, and reading it as text would run
    // over uninitialised bytes.
    if (opcode == audioMasterCanDo && ptr != nullptr) {
        call.text = static_cast<const char*>(ptr);
    }
    // Recorded before the switch, so opcodes that fall to the default answer also show up in
    // calls.
    gHost->calls.push_back(call);
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<intptr_t>(&gHost->time);
    case audioMasterCanDo:
        return call.text == "sendVstEvents" ? 1 : -1;
    case audioMasterGetVendorString:
        // Copies the whole answer whatever room the receiver has: a 200-character answer writes
        // 201 bytes. The caller must therefore pass a buffer large enough for the answer a test
        // sets.
        std::strcpy(static_cast<char*>(ptr), gHost->vendorAnswer.c_str());
        return 1;
    case audioMasterPinConnected:
        return gHost->pinAnswer;
    case audioMasterProcessEvents:
        return 1;
    default:
        return 0;
    }
}

// Tallies kept outside the plug-in so they can still be read after effClose has deleted it.
// lastParam starts at -1, which no clamped value can equal, so a parameter that never arrived
// differs from one that arrived as 0. otherCalls sums texts, chunks and string2parameter.
struct Counters {
    int opened = 0, closed = 0, resumed = 0, suspended = 0, destroyed = 0;
    int sampleRates = 0, blockSizes = 0, processed = 0, events = 0, setParams = 0, otherCalls = 0;
    float lastRate = 0, lastParam = -1;
    int32_t lastBlock = 0;
    bool lastPreset = false;
};

// Supplies a fixed rectangle. The pointer handed out leads into the editor object, so it is valid
// only as long as the editor lives.
class FakeEditor : public AEffEditor {
public:
    explicit FakeEditor(AudioEffect* e) : AEffEditor(e) {}
    bool getRect(ERect** r) override {
        *r = &rect;
        return true;
    }
    ERect rect{0, 0, 100, 200};
};

// Overrides record that they were reached and return recognisable values, so a test can tell an
// answer from the plug-in from one given by the dispatcher in its place. The counters are held by
// reference and touched even in the destructor, so they must outlive the object.
class FakeEffect : public AudioEffectX {
public:
    // Announces 4 programs and 3 parameters, the limits the range tests work against. The three
    // calls in the body produce exactly the flags that RecordDescribesThePlugIn compares.
    FakeEffect(audioMasterCallback host, Counters& c) : AudioEffectX(host, 4, 3), c(c) {
        isSynth();
        canProcessReplacing();
        programsAreChunks();
    }
    ~FakeEffect() override { ++c.destroyed; }

    void open() override { ++c.opened; }
    void close() override { ++c.closed; }
    void resume() override { ++c.resumed; }
    void suspend() override { ++c.suspended; }
    void setSampleRate(float r) override {
        ++c.sampleRates;
        c.lastRate = r;
    }
    void setBlockSize(int32_t n) override {
        ++c.blockSizes;
        c.lastBlock = n;
    }
    // Throws before counting, so processed stays 0 when a failure is provoked. Only the first
    // output is filled; the second keeps whatever the caller had in it.
    void processReplacing(float**, float** out, int32_t frames) override {
        maybeThrow();
        ++c.processed;
        for (int32_t i = 0; i < frames; ++i) out[0][i] = 0.5f;
    }
    int32_t processEvents(VstEvents*) override {
        ++c.events;
        return 1;
    }
    void setParameter(int32_t, float v) override {
        maybeThrow();
        ++c.setParams;
        c.lastParam = v;
    }
    float getParameter(int32_t) override {
        maybeThrow();
        return nanParam ? std::numeric_limits<float>::quiet_NaN() : 0.25f;
    }
    void getParameterName(int32_t, char* t) override { longText(t); }
    void getParameterLabel(int32_t, char* t) override { longText(t); }
    void getParameterDisplay(int32_t, char* t) override { longText(t); }
    void getProgramName(char* t) override { longText(t); }
    void setProgramName(char* t) override { programName = t; }
    bool getProgramNameIndexed(int32_t, int32_t, char* t) override { return longText(t); }
    bool getEffectName(char* t) override { return longText(t); }
    bool getVendorString(char* t) override { return longText(t); }
    bool getProductString(char* t) override { return longText(t); }
    bool getOutputProperties(int32_t, VstPinProperties* p) override {
        // Fills the label to its last byte without a terminator, so the length of 63 the test
        // expects has to come from the code that passes the record back. The fields not set here
        // are left alone on purpose for the arrangementType check.
        std::memset(p->label, 'p', sizeof(p->label));
        p->flags = kVstPinIsActive | kVstPinIsStereo;
        return true;
    }
    int32_t canDo(char* t) override {
        maybeThrow();
        return std::strcmp(t, "receiveVstEvents") == 0 ? 1 : -1;
    }
    // Returns 8 even when chunkNull makes the data pointer null, which gives the dispatcher the
    // contradictory answer that the chunk test needs.
    int32_t getChunk(void** data, bool isPreset) override {
        ++c.otherCalls;
        c.lastPreset = isPreset;
        *data = chunkNull ? nullptr : chunk;
        return 8;
    }
    int32_t setChunk(void*, int32_t size, bool isPreset) override {
        ++c.otherCalls;
        c.lastPreset = isPreset;
        return size;
    }
    bool string2parameter(int32_t, char*) override {
        ++c.otherCalls;
        return true;
    }
    // The answer is inverted on its way to the host: true here becomes 0 from effKeysRequired.
    bool keysRequired() override { return true; }

    bool throwing = false;
    bool nanParam = false;
    bool chunkNull = false;
    std::string programName;
    char chunk[8] = {1, 2, 3, 4, 5, 6, 7, 8};

private:
    // Called first in the overrides that use it, so a counter that did not move proves the call
    // ended in the exception.
    void maybeThrow() {
        if (throwing) throw std::runtime_error("failure inside the plug-in");
    }
    bool longText(char* t) {
        maybeThrow();
        // No terminator is written, and the receiver must have room for 300 bytes. A correctly cut
        // and terminated text in the host's buffer can thus only be the work of the layer between.
        std::memset(t, 'x', 300);  // far beyond every host buffer
        ++c.otherCalls;
        return true;
    }
    Counters& c;
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the plug-in is built, so a callback made during construction would reach this
        // host too.
        gHost = &host;
        plug = new FakeEffect(&fakeHostCallback, counters);
        effect = plug->getAeffect();
    }
    // Closing deletes the plug-in, so a test that already closed it must not do so again. gHost is
    // cleared last to keep the callback answering during the close.
    void TearDown() override {
        if (effect != nullptr) call(effClose);
        gHost = nullptr;
    }
    intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0) {
        intptr_t r = effect->dispatcher(effect, opcode, index, value, ptr, opt);
        // The plug-in behind the record is gone after effClose; dropping the pointer keeps
        // TearDown from using it.
        if (opcode == effClose) effect = nullptr;
        return r;
    }
    FakeHost host;
    Counters counters;
    FakeEffect* plug = nullptr;
    AEffect* effect = nullptr;
};

TEST_F(DispatchTest, RecordDescribesThePlugIn) {
    EXPECT_EQ(effect->magic, vst2::fourCC("VstP"));
    EXPECT_EQ(effect->object, plug);
    EXPECT_EQ(effect->numPrograms, 4);
    EXPECT_EQ(effect->numParams, 3);
    EXPECT_EQ(effect->flags, effFlagsIsSynth | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(call(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(call(effGetVstVersion), 2400);
    EXPECT_EQ(call(effKeysRequired), 0) << "0 asks the host for keys";
    EXPECT_EQ(call(effCanDo, 0, 0, const_cast<char*>("receiveVstEvents")), 1);
    EXPECT_EQ(call(effCanDo, 0, 0, const_cast<char*>("offline")), -1);
}

TEST_F(DispatchTest, TextsAreCutToTheHostBuffers) {
    struct Case {
        int32_t opcode;
        int32_t index;
        std::size_t capacity;
    };
    const Case cases[] = {
        {effGetParamName, 1, 24},    {effGetParamLabel, 1, 24},   {effGetParamDisplay, 1, 24},
        {effGetProgramName, 0, 24},  {effGetProgramNameIndexed, 2, 24}, {effGetEffectName, 0, 32},
        {effGetVendorString, 0, 64}, {effGetProductString, 0, 64},
    };
    for (const Case& k : cases) {
        char buffer[600];
        // The fill value marks untouched bytes. With a capacity of 24, 23 letters and a zero
        // occupy indexes 0 to 23, and index 24 must still hold 0x7f.
        std::memset(buffer, 0x7f, sizeof(buffer));
        call(k.opcode, k.index, 0, buffer);
        EXPECT_EQ(std::strlen(buffer), k.capacity - 1) << "opcode " << k.opcode;
        EXPECT_EQ(buffer[k.capacity], 0x7f) << "opcode " << k.opcode << " wrote past the buffer";
    }

    VstPinProperties pin;
    std::memset(&pin, 0, sizeof(pin));
    pin.arrangementType = 77;
    EXPECT_EQ(call(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(std::strlen(pin.label), 63u);
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, 77) << "fields the plug-in leaves alone stay as the host passed them";

    std::string longName(1000, 'n');
    call(effSetProgramName, 0, 0, &longName[0]);
    EXPECT_EQ(plug->programName.size(), std::size_t(AudioEffect::kTextScratchSize - 1));
}

TEST_F(DispatchTest, NullPointersAndBadIndexesAreRefused) {
    const int32_t withPointer[] = {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                                   effGetParamName, effEditGetRect, effEditOpen, effGetChunk, effSetChunk,
                                   effString2Parameter, effGetProgramNameIndexed,
                                   effGetInputProperties, effGetOutputProperties, effGetEffectName,
                                   effGetVendorString, effGetProductString, effCanDo};
    for (int32_t op : withPointer) {
        // The value 8 serves as a plausible size for effSetChunk, so its refusal is due to the
        // missing pointer and not to an empty chunk.
        EXPECT_EQ(call(op, 0, 8, nullptr), 0) << "opcode " << op;
    }
    EXPECT_EQ(counters.otherCalls, 0);
    EXPECT_EQ(counters.events, 0);

    char text[64];
    EXPECT_EQ(call(effGetParamName, -1, 0, text), 0);
    EXPECT_EQ(call(effString2Parameter, -7, 0, text), 0);
    EXPECT_EQ(call(effCanBeAutomated, -1), 0);
    EXPECT_EQ(counters.otherCalls, 0);

    // No list or a negative count: answered 1 without reaching the plug-in.
    VstEvents badList{};
    badList.numEvents = -3;
    EXPECT_EQ(call(effProcessEvents, 0, 0, &badList), 1);
    EXPECT_EQ(call(effProcessEvents, 0, 0, nullptr), 1);
    EXPECT_EQ(counters.events, 0);

    // A record that is not ours, or none at all, is never followed to an object.
    EXPECT_EQ(AudioEffect::fromAeffect(nullptr), nullptr);
    // The copy keeps a valid object pointer and differs only in magic, so a refusal can only come
    // from checking that field. Without it, effGetVstVersion would answer 2400 below.
    AEffect foreign = *effect;
    foreign.magic = 0;
    EXPECT_EQ(AudioEffect::fromAeffect(&foreign), nullptr);
    EXPECT_EQ(effect->dispatcher(&foreign, effGetVstVersion, 0, 0, nullptr, 0), 0);

    effect->setParameter(effect, -1, 0.5f);
    effect->setParameter(effect, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(counters.setParams, 0);
    EXPECT_EQ(effect->getParameter(effect, -9), 0.0f);
}

// Indexes at or beyond numParams reach the plug-in: its own table decides what they mean.
TEST_F(DispatchTest, IndexesBeyondTheAnnouncedCountArePassedOn) {
    effect->setParameter(effect, 300, 0.25f);
    EXPECT_EQ(counters.setParams, 1);
    EXPECT_EQ(counters.lastParam, 0.25f);
    char text[64] = {};
    const int before = counters.otherCalls;
    EXPECT_EQ(call(effString2Parameter, 7, 0, text), 1);
    EXPECT_EQ(counters.otherCalls, before + 1);
}

TEST_F(DispatchTest, UnknownAndOldOpcodesAnswerZero) {
    const int32_t opcodes[] = {-1, 9, 16, 17, 18, 20, 21, 28, 30, 36, 41, 42, 56, 62, 70, 80, 500, 100000};
    for (int32_t op : opcodes) {
        char buffer[256] = {};
        EXPECT_EQ(call(op, 0, 0, buffer), 0) << "opcode " << op;
    }
    EXPECT_EQ(call(effIdentify), vst2::fourCC("NvEf"));
}

TEST_F(DispatchTest, ExceptionsStayInsideThePlugIn) {
    // Stays set through TearDown, which works because close and the destructor do not call
    // maybeThrow.
    plug->throwing = true;
    char text[64] = {};
    EXPECT_EQ(call(effGetParamName, 0, 0, text), 0);
    EXPECT_EQ(call(effCanDo, 0, 0, const_cast<char*>("x")), 0);
    EXPECT_EQ(call(effGetEffectName, 0, 0, text), 0);
    float left[4], right[4];
    float* outs[2] = {left, right};
    effect->processReplacing(effect, nullptr, outs, 4);
    effect->setParameter(effect, 0, 0.5f);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.0f);
    EXPECT_EQ(counters.processed, 0);
}

TEST_F(DispatchTest, LifecycleToleratesOddHostOrders) {
    call(effOpen);
    call(effOpen);
    EXPECT_EQ(counters.opened, 1);

    // Every rate is passed on (the plug-in goes unready on one it cannot use); block sizes
    // that make no sense are not.
    const float badRates[] = {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()};
    for (float r : badRates) call(effSetSampleRate, 0, 0, nullptr, r);
    EXPECT_EQ(counters.sampleRates, 4);
    call(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(counters.lastRate, 48000.0f);

    const intptr_t badSizes[] = {0, -512, intptr_t(AudioEffect::kMaxBlockSize) + 1};
    for (intptr_t n : badSizes) call(effSetBlockSize, 0, n);
    EXPECT_EQ(counters.blockSizes, 0);
    call(effSetBlockSize, 0, 256);
    EXPECT_EQ(counters.lastBlock, 256);

    // Processing before resume reaches the plug-in; empty calls do not.
    float left[8], right[8];
    float* outs[2] = {left, right};
    // Null inputs are accepted, since a synth needs none. Of the three calls only this one counts:
    // the next has no frames and the last no outputs.
    effect->processReplacing(effect, nullptr, outs, 8);
    effect->processReplacing(effect, nullptr, outs, 0);
    effect->processReplacing(effect, nullptr, nullptr, 8);
    EXPECT_EQ(counters.processed, 1);
    EXPECT_EQ(left[7], 0.5f);

    call(effMainsChanged, 0, 1);
    call(effMainsChanged, 0, 0);
    EXPECT_EQ(counters.resumed, 1);
    EXPECT_EQ(counters.suspended, 1);

    // Program numbers outside the announced range are dropped.
    call(effSetProgram, 0, 3);
    // With 4 programs the valid numbers are 0 to 3, so 4 and -1 leave the current program at 3.
    call(effSetProgram, 0, 4);
    call(effSetProgram, 0, -1);
    EXPECT_EQ(call(effGetProgram), 3);
}

TEST(DispatchLifecycle, CloseWithoutOpenClosesAndDeletes) {
    Counters c;
    // Allocated with new because effClose deletes it; the counters on the stack survive to show
    // it.
    auto* plug = new FakeEffect(nullptr, c);
    AEffect* e = plug->getAeffect();
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(c.closed, 1);
    EXPECT_EQ(c.destroyed, 1);
}

TEST_F(DispatchTest, ParametersAreClampedAndNaNDropped) {
    effect->setParameter(effect, 1, 1.5f);
    EXPECT_EQ(counters.lastParam, 1.0f);
    effect->setParameter(effect, 1, -0.5f);
    EXPECT_EQ(counters.lastParam, 0.0f);
    effect->setParameter(effect, 1, std::numeric_limits<float>::quiet_NaN());
    // Still 2 after three calls: 1.5 and -0.5 arrived clamped, while NaN was dropped.
    EXPECT_EQ(counters.setParams, 2);
    EXPECT_EQ(effect->getParameter(effect, 1), 0.25f);
    plug->nanParam = true;
    EXPECT_EQ(effect->getParameter(effect, 1), 0.0f);
}

TEST_F(DispatchTest, ChunksPassTheirFormAndRefuseEmptyAnswers) {
    void* data = nullptr;
    EXPECT_EQ(call(effGetChunk, 1, 0, &data), 8);
    EXPECT_TRUE(counters.lastPreset);
    EXPECT_EQ(data, plug->chunk);
    EXPECT_EQ(call(effGetChunk, 0, 0, &data), 8);
    EXPECT_FALSE(counters.lastPreset);

    plug->chunkNull = true;
    // Any non-null value will do: it makes the null seen afterwards proof that the call wrote it.
    data = &data;
    EXPECT_EQ(call(effGetChunk, 0, 0, &data), 0) << "a size without data is no chunk";
    EXPECT_EQ(data, nullptr);

    char bytes[16] = {};
    EXPECT_EQ(call(effSetChunk, 1, 16, bytes), 16);
    EXPECT_TRUE(counters.lastPreset);
    EXPECT_EQ(call(effSetChunk, 0, 0, bytes), 0);
    EXPECT_EQ(call(effSetChunk, 0, -4, bytes), 0);
}

TEST_F(DispatchTest, EditorOpcodesWithAndWithoutEditor) {
    // Starts non-null so that the check below shows the rectangle pointer was actively cleared
    // when there is no editor.
    ERect* rect = reinterpret_cast<ERect*>(&rect);
    char window[4];
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(call(effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(call(effEditOpen, 0, 0, window), 0);
    EXPECT_EQ(call(effEditClose), 0);
    EXPECT_EQ(call(effEditIdle), 0);
    EXPECT_EQ(call(effEditKeyDown, 'a', 0, nullptr, 0), 0);
    EXPECT_EQ(call(effSetEditKnobMode, 0, 2), 0);

    plug->setEditor(new FakeEditor(plug));
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(call(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 200);
    EXPECT_EQ(call(effEditClose), 0) << "close without open is harmless";
    plug->setEditor(nullptr);
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
}

TEST_F(DispatchTest, HostCallsGoThroughTheCallback) {
    EXPECT_EQ(plug->getMasterVersion(), 2400);
    EXPECT_EQ(plug->canHostDo("sendVstEvents"), 1);
    EXPECT_EQ(plug->canHostDo("sizeWindow"), -1);
    EXPECT_EQ(plug->canHostDo(nullptr), 0);

    host.pinAnswer = 0;
    EXPECT_TRUE(plug->isOutputConnected(1));
    host.pinAnswer = 1;
    EXPECT_FALSE(plug->isOutputConnected(1)) << "a non-zero answer means not connected";
    EXPECT_EQ(host.calls.back().opcode, audioMasterPinConnected);
    EXPECT_EQ(host.calls.back().index, 1);
    EXPECT_EQ(host.calls.back().value, 1);

    host.time.tempo = 133.0;
    ASSERT_EQ(plug->getTimeInfo(kVstTempoValid), &host.time);
    EXPECT_EQ(host.calls.back().value, kVstTempoValid);

    host.vendorAnswer = std::string(200, 'v');
    char vendor[64];
    EXPECT_TRUE(plug->getHostVendorString(vendor));
    EXPECT_EQ(std::strlen(vendor), 63u);

    // Drops the earlier queries so that the size check proves one automation change makes exactly
    // one host call, besides reaching the plug-in's own setParameter.
    host.calls.clear();
    plug->setParameterAutomated(2, 0.75f);
    EXPECT_EQ(counters.lastParam, 0.75f);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(host.calls[0].index, 2);
    EXPECT_EQ(host.calls[0].opt, 0.75f);

    VstMidiEvent midi{};
    midi.type = kVstMidiType;
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&midi);
    EXPECT_TRUE(plug->sendVstEventsToHost(&list));
    EXPECT_FALSE(plug->sendVstEventsToHost(nullptr));
}

TEST(DispatchWithoutHost, HostCallsAnswerNothing) {
    Counters c;
    // Lives on the stack, so it must never be sent effClose, which would delete it.
    FakeEffect plug(nullptr, c);
    EXPECT_EQ(plug.getMasterVersion(), 0);
    EXPECT_EQ(plug.getTimeInfo(0), nullptr);
    EXPECT_TRUE(plug.isOutputConnected(0)) << "without a host every pin counts as connected";
    // Old content shows that a failed query still empties the caller's buffer.
    char text[64] = "stale";
    EXPECT_FALSE(plug.getHostProductString(text));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(plug.beginEdit(0));
    plug.setParameterAutomated(0, 0.5f);
    EXPECT_EQ(c.lastParam, 0.5f);
}

}  // namespace
