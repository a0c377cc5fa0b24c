// The library's entry function and the product's plug-in object, driven the way a host
// drives them: through the effect record and its dispatcher.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "engine/product/EntryPoint.h"
#include "engine/product/ProductEditorFactory.h"
#include "engine/product/Tarvo.h"
#include "host/synth/AudioGlobals.h"
#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/VstRecords.h"

namespace {

// A minimal host: answers the version and counts what it is asked.
struct ProductHost {
    // Static, as the callback is a plain function pointer with no object to carry state; a test
    // changes the answer here before it calls the entry function.
    static intptr_t version;
    // Keeps counting across tests and is not reset, so a test has to compare it with a value taken
    // beforehand.
    static int timeRequests;
    static VstTimeInfo time;
    static intptr_t VSTCALL callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        switch (opcode) {
        case audioMasterVersion:
            return version;
        case audioMasterGetTime:
            ++timeRequests;
            // The address of a static record, so it stays valid after the callback returns.
            return reinterpret_cast<intptr_t>(&time);
        default:
            return 0;
        }
    }
};
intptr_t ProductHost::version = 2400;
int ProductHost::timeRequests = 0;
VstTimeInfo ProductHost::time{};

intptr_t call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0,
              void* ptr = nullptr, float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

class ProductEntry : public ::testing::Test {
protected:
    // The static version outlives a test, and the first test leaves it at 0; without this reset
    // the entry function would refuse to create anything in the tests that follow.
    void SetUp() override { ProductHost::version = 2400; }
};

TEST_F(ProductEntry, HostWithoutVersionOrCallbackGetsNothing) {
    EXPECT_EQ(tarvoPluginMain(nullptr), nullptr);
    ProductHost::version = 0;
    EXPECT_EQ(tarvoPluginMain(&ProductHost::callback), nullptr);
}

TEST_F(ProductEntry, EffectRecordAnnouncesTheProduct) {
    AEffect* e = tarvoPluginMain(&ProductHost::callback);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, vst2::kEffectMagic);
    EXPECT_EQ(e->uniqueID, vst2::fourCC("VrTz"));
    EXPECT_EQ(e->numPrograms, 208);
    EXPECT_EQ(e->numParams, 68);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_TRUE(e->flags & effFlagsIsSynth);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & effFlagsProgramChunks);

    // The record leads back to the C++ object behind it. The downcast holds because this entry
    // function creates a Tarvo_c.
    auto* plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(e));
    ASSERT_NE(plugin, nullptr);
    // Creation alone does not open the plug-in; that takes effOpen or a resume.
    EXPECT_FALSE(plugin->isOpened());
    // Closing deletes the object even if it was never opened, so neither e nor plugin may be used
    // after this.
    call(e, effClose);
}

TEST_F(ProductEntry, NamesVersionAndPinsThroughTheDispatcher) {
    AEffect* e = tarvoPluginMain(&ProductHost::callback);
    ASSERT_NE(e, nullptr);
    char text[256] = {};
    call(e, effGetEffectName, 0, 0, text);
    EXPECT_STREQ(text, "Tarvo Free");
    call(e, effGetVendorString, 0, 0, text);
    EXPECT_STREQ(text, "Vostrem");
    call(e, effGetProductString, 0, 0, text);
    EXPECT_STREQ(text, "Tarvo Free");
    EXPECT_EQ(call(e, effGetVendorVersion), 3200);
    EXPECT_EQ(call(e, effGetPlugCategory), kPlugCategSynth);
    // Writable arrays, because the dispatcher takes a plain void* and a string literal would not
    // convert to it.
    char midi[] = "receiveVstMidiEvent";
    char other[] = "plugAsChannelInsert";
    EXPECT_EQ(call(e, effCanDo, 0, 0, midi), 1);
    // In canDo answers -1 is a definite no, while 0 would mean "don't know".
    EXPECT_EQ(call(e, effCanDo, 0, 0, other), -1);
    VstPinProperties pin{};
    EXPECT_EQ(call(e, effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Tarvo ");
    EXPECT_EQ(pin.flags, 3);
    // Pins count from 0, so with two outputs index 2 is the first one past the end and must be
    // refused.
    EXPECT_EQ(call(e, effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(call(e, effGetNumMidiInputChannels), 16);
    call(e, effClose);
}

// The editor comes from the factory that the editor layer installs. Without one (a host
// of the engine alone) the effect record claims no editor and the editor opcodes answer
// 0; with one, the record claims it and the opcodes reach it.
TEST_F(ProductEntry, EditorOnlyFromTheInstalledFactory) {
    struct StubEditor : AEffEditor {
        using AEffEditor::AEffEditor;
        bool getRect(ERect** r) override {
            *r = &rect;
            return true;
        }
        // The order is top, left, bottom, right, which is why the test expects right to be 20. The
        // record is a member so that the pointer handed out stays valid while the editor lives.
        ERect rect{0, 0, 10, 20};
    };
    // The factory is global to the process; it is kept here and put back later so that other tests
    // find what was installed.
    const ProductEditorFactory installed = getProductEditorFactory();
    setProductEditorFactory(nullptr);
    AEffect* e = tarvoPluginMain(&ProductHost::callback);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->flags & effFlagsHasEditor);
    // A non-null dummy that is never dereferenced; only the opcode's answer is checked.
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(call(e, effEditGetRect, 0, 0, &rect), 0);
    int window = 0;
    EXPECT_EQ(call(e, effEditOpen, 0, 0, &window), 0);
    EXPECT_EQ(call(e, effEditIdle), 0);
    EXPECT_EQ(call(e, effEditClose), 0);
    call(e, effClose);

    setProductEditorFactory([](Tarvo_c* plugin) -> AEffEditor* { return new StubEditor(plugin); });
    e = tarvoPluginMain(&ProductHost::callback);
    // Restored right after creation and before the next assertion can leave the test. The effect
    // keeps its stub editor, as the checks below show.
    setProductEditorFactory(installed);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    // Cleared first, so a non-null pointer afterwards must have come from the editor.
    rect = nullptr;
    EXPECT_EQ(call(e, effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 20);
    call(e, effClose);
}

// open, resume, process, suspend, close and destruction, as a host does them.
TEST_F(ProductEntry, HostSequence) {
    AEffect* e = tarvoPluginMain(&ProductHost::callback);
    ASSERT_NE(e, nullptr);
    auto* plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(e));
    call(e, effOpen);
    EXPECT_TRUE(plugin->isOpened());
    EXPECT_FALSE(plugin->isReady());  // open leaves it suspended
    EXPECT_EQ(plugin->getInstrument(0), &plugin->getProductInstrument());
    EXPECT_EQ(plugin->getProductInstrument().getIndex(), 0);
    call(e, effOpen);  // twice: nothing changes
    EXPECT_TRUE(plugin->isOpened());

    // Rate and block size are set while the plug-in is suspended; the resume follows them.
    call(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    call(e, effSetBlockSize, 0, 128);
    call(e, effMainsChanged, 0, 1);

    // Filled with a value far from silence, so a sample the plug-in failed to write would show up
    // below.
    std::vector<float> l(128, 9.0f), r(128, 9.0f);
    float* outs[2] = {l.data(), r.data()};
    const int before = ProductHost::timeRequests;
    // Null inputs are fine here because the effect announces no inputs.
    e->processReplacing(e, nullptr, outs, 128);
    EXPECT_TRUE(plugin->isReady());
    EXPECT_GT(ProductHost::timeRequests, before);
    for (int i = 0; i < 128; ++i) {
        // With no note playing, the output is the fixed pattern of gSilenceBlock, compared exactly
        // and starting at its first entry.
        ASSERT_EQ(l[i], gSilenceBlock[i]);
        ASSERT_EQ(r[i], gSilenceBlock[i]);
    }
    EXPECT_EQ(plugin->getSamplesProcessed(), 128u);

    // The older process call must not overwrite the host's buffer: after a replacing call l[0]
    // would hold the silence pattern instead of 0.5.
    std::fill(l.begin(), l.end(), 0.5f);
    e->process(e, nullptr, outs, 128);
    EXPECT_EQ(l[0], 0.5f);

    call(e, effMainsChanged, 0, 0);
    call(e, effClose);  // deletes the object
}

TEST_F(ProductEntry, ResumeWithoutOpenOpensAndProcesses) {
    AEffect* e = tarvoPluginMain(&ProductHost::callback);
    ASSERT_NE(e, nullptr);
    auto* plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(e));
    call(e, effMainsChanged, 0, 1);
    EXPECT_TRUE(plugin->isOpened());
    // No rate was set, so this is the default the plug-in falls back on.
    EXPECT_FLOAT_EQ(plugin->getSynthSampleRate(), 44100.0f);
    float l[32], r[32];
    float* outs[2] = {l, r};
    e->processReplacing(e, nullptr, outs, 32);
    EXPECT_TRUE(plugin->isReady());
    call(e, effClose);
}

// Hosts that process before they open and resume: blocks run on the audio thread while
// the GUI thread opens and resumes; the blocks only ever see finished tables.
TEST_F(ProductEntry, ProcessingWhileTheHostOpensAndResumes) {
    AEffect* e = tarvoPluginMain(&ProductHost::callback);
    ASSERT_NE(e, nullptr);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float l[64], r[64];
        float* outs[2] = {l, r};
        // How many blocks run, and at which point of the opening, differs from run to run. The
        // thread asserts nothing itself; the test relies on the calls overlapping without a crash
        // or hang.
        while (!stop) {
            e->processReplacing(e, nullptr, outs, 64);
        }
    });
    call(e, effOpen);
    call(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    call(e, effMainsChanged, 0, 1);
    // A suspend and a second resume, so that blocks also overlap with a stop and a restart.
    call(e, effMainsChanged, 0, 0);
    call(e, effMainsChanged, 0, 1);
    stop = true;
    // The thread must be finished before effClose, which deletes the object it is still calling.
    audio.join();
    auto* plugin = static_cast<Tarvo_c*>(AudioEffect::fromAeffect(e));
    EXPECT_TRUE(plugin->isOpened());
    call(e, effClose);
}

}  // namespace
