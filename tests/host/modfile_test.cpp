// Module files and part clipboards: the controller assignments saved and loaded through a
// module file (also through the "Mode" items and the file dialog), the file bytes, files
// of other parts and broken files, and the clipboards.

#include "foundation/dialogs/FileDialog.h"
#include "host/modules/ModuleManager.h"
#include "host/progfile_fixture.h"

namespace {
using namespace pf;

// The dialog's queued answers live outside the fixture object, so they are dropped before and
// after each test. An answer left over from one test would otherwise be picked up by the next test
// that opens the dialog, and the cancel case in ModeItemsRunTheDialogAndTheFile depends on the
// queue being empty.
class ModuleFiles : public ProgFileTest {
protected:
    void SetUp() override {
        ProgFileTest::SetUp();
        clearFileDialogAnswers();
    }
    void TearDown() override {
        clearFileDialogAnswers();
        ProgFileTest::TearDown();
    }
    // Builds an assignment that counts as in use: mode is 1, whereas the tests read mode 0 from
    // slots that were cleared or never written. The caller varies only the controller and the
    // target; maxCc 100 is checked again after a load.
    static EcsAssignment_c assignment(int32_t cc, int32_t target) {
        EcsAssignment_c a;
        a.controller = cc;
        a.target = target;
        a.instrument = 0;
        a.channel = 2;
        a.mode = 1;
        a.maxCc = 100;
        return a;
    }
    static EcsAssignment_c slot(ProgSynth& s, int32_t n) {
        EcsAssignment_c a;
        s.getEcs().readAssignment(n, a);
        return a;
    }
    // The row is written first and the change reported afterwards, so the module finds the new
    // mode when it handles the change. Any dialog and file work runs inside this call.
    void setMode(ProgSynth& s, int32_t mode) {
        s.getEcs().getParaSet()->setValue(0, ECS2_c::kRowMode, mode);
        s.getEcs().parameterChanged(0, ECS2_c::kRowMode);
    }
    // The first name is the entry in which the dialog's folder is looked up after a save.
    ScopedRegistryDir moduleRegistry{{"ChunkTest_MOD_ECS", "TarvoMod_ECS"}};
};

TEST_F(ModuleFiles, SavedAssignmentsLoadIntoAnotherInstance)
{
    auto s = makeProg();
    s->getEcs().writeAssignment(0, assignment(74, 5));
    s->getEcs().writeAssignment(3, assignment(7, 9));
    ModuleManager_c& m = s->getModuleManager();
    ASSERT_TRUE(m.saveFile(&s->getEcs(), folder.path("a.MOD"), 0));

    const std::vector<uint8_t> f = readBytes(folder.native() / "a.MOD");
    // Must be an ASSERT: the words at offsets 0 and 4 are read next, and a shorter file would be
    // read past its end.
    ASSERT_GE(f.size(), 12u);
    EXPECT_EQ(word(f, 0), s->getEcs().getTypeCode());
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "2SCE");  // "ECS2", little-endian
    EXPECT_EQ(static_cast<size_t>(word(f, 4)), f.size());      // the file is exactly its block

    auto t = makeProg();
    t->getEcs().writeAssignment(5, assignment(1, 2));  // the whole set is read over it
    ASSERT_TRUE(t->getModuleManager().loadFile(&t->getEcs(), folder.path("a.MOD"), 0));
    EXPECT_EQ(slot(*t, 0).controller, 74);
    EXPECT_EQ(slot(*t, 0).maxCc, 100);
    EXPECT_EQ(slot(*t, 3).target, 9);
    // Slot 5 was in use in t but not in the saved set, so mode 0 shows that loading also empties
    // slots instead of merging the two sets.
    EXPECT_EQ(slot(*t, 5).mode, 0);
}

TEST_F(ModuleFiles, FilesThatDoNotFitChangeNothing)
{
    auto s = makeProg();
    s->getEcs().writeAssignment(0, assignment(74, 5));
    ASSERT_TRUE(s->getModuleManager().saveFile(&s->getEcs(), folder.path("good.MOD"), 0));
    // An intact file, but written by another part. It is refused below for its type and not for
    // damage.
    ASSERT_TRUE(s->getModuleManager().saveFile(&s->tone, folder.path("tone.MOD"), 0));
    const std::vector<uint8_t> good = readBytes(folder.native() / "good.MOD");
    // Each change edits a copy of the good file in place; the text names the case in a failure
    // message.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"only the type code", [](std::vector<uint8_t>& f) { f.resize(4); }},
        {"size word larger than the file",
         [](std::vector<uint8_t>& f) { putWord(f, 4, static_cast<int32_t>(f.size() + 4)); }},
        {"size word below the header", [](std::vector<uint8_t>& f) { putWord(f, 4, 8); }},
        {"negative size word", [](std::vector<uint8_t>& f) { putWord(f, 4, -64); }},
        {"cut short", [](std::vector<uint8_t>& f) { f.resize(f.size() / 2); }},
    };
    // Each case gets a fresh copy and a fresh instance, so no damage or loaded state carries over
    // to the next. Slot 1 holds a marker that a load would overwrite, and slot 0 is the one that
    // the good file fills: controller 11 together with mode 0 shows that neither a full nor a
    // partial read took place.
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        c.change(f);
        writeBytes(folder.native() / "bad.MOD", f);
        auto t = makeProg();
        t->getEcs().writeAssignment(1, assignment(11, 3));
        EXPECT_FALSE(t->getModuleManager().loadFile(&t->getEcs(), folder.path("bad.MOD"), 0)) << c.what;
        EXPECT_EQ(slot(*t, 1).controller, 11) << c.what;
        EXPECT_EQ(slot(*t, 0).mode, 0) << c.what;
    }
    // One instance goes through all four refusals: a file of another part, a missing file, an
    // empty path and a null part. The marker in slot 1 has to survive them all.
    auto t = makeProg();
    t->getEcs().writeAssignment(1, assignment(11, 3));
    EXPECT_FALSE(t->getModuleManager().loadFile(&t->getEcs(), folder.path("tone.MOD"), 0));
    EXPECT_FALSE(t->getModuleManager().loadFile(&t->getEcs(), folder.path("missing.MOD"), 0));
    EXPECT_FALSE(t->getModuleManager().loadFile(&t->getEcs(), PathName_c(), 0));
    EXPECT_FALSE(t->getModuleManager().loadFile(nullptr, folder.path("good.MOD"), 0));
    EXPECT_EQ(slot(*t, 1).controller, 11);
}

TEST_F(ModuleFiles, ModeItemsRunTheDialogAndTheFile)
{
    auto s = makeProg();
    s->getEcs().writeAssignment(2, assignment(21, 4));
    const std::string path = folder.path("ecs.MOD").text();
    // The answer has to be queued before the mode is set, because the dialog asks for it during
    // setMode.
    pushFileDialogAnswer(path);
    setMode(*s, ECS2_c::kModeSave);
    EXPECT_TRUE(std::filesystem::exists(folder.native() / "ecs.MOD"));
    // The row goes back to off by itself once the action is done, so the item acts like a button
    // and not like a lasting state.
    EXPECT_EQ(s->getEcs().getParaSet()->getValue(0, ECS2_c::kRowMode), ECS2_c::kModeOff);
    // The dialog remembers the folder of the pick under the product and module names.
    std::string remembered;
    EXPECT_TRUE(regGetString("ChunkTest_MOD_ECS", remembered));
    EXPECT_EQ(remembered, folder.path().text());

    // Emptying the set first makes sure that controller 21 in slot 2 can only come from the file.
    s->getEcs().clearAll();
    EXPECT_EQ(slot(*s, 2).mode, 0);
    setMode(*s, ECS2_c::kModeLoad);  // no answer: cancelled, nothing changes
    EXPECT_EQ(slot(*s, 2).mode, 0);
    pushFileDialogAnswer(path);
    setMode(*s, ECS2_c::kModeLoad);
    EXPECT_EQ(slot(*s, 2).controller, 21);
    EXPECT_EQ(s->getEcs().getParaSet()->getValue(0, ECS2_c::kRowMode), ECS2_c::kModeOff);
}

TEST_F(ModuleFiles, ClipboardsCopyBetweenInstances)
{
    auto s = makeProg();
    ModuleManager_c& m = s->getModuleManager();
    // A buffer that no part was ever copied into has to be refused, not read as a block.
    uint8_t never[ModuleManager_c::kClipboardBytes] = {};
    EXPECT_FALSE(m.pasteFromBuffer(&s->tone, 0, never));

    s->tone.setValue(0, TonePart::kPitch, 9);
    s->tone.setText(0, TonePart::kName, "copied");
    // The source is set 0 and the destination set 1 of the same part, so the values found in set 1
    // must have travelled through the clipboard.
    ASSERT_TRUE(m.copyToBuffer(&s->tone, 0, ModuleManager_c::clipboardA()));
    EXPECT_TRUE(m.pasteFromBuffer(&s->tone, 1, ModuleManager_c::clipboardA()));
    EXPECT_EQ(s->tone.getValue(1, TonePart::kPitch), 9);
    EXPECT_EQ(s->tone.getText(1, TonePart::kName), "copied");
    // A clipboard holding another part's block does not paste.
    EXPECT_FALSE(m.pasteFromBuffer(&s->voices[0], 0, ModuleManager_c::clipboardA()));
    // Commands: reset the set of an instance.
    m.runCommand(&s->tone, 1, ModuleManager_c::kModuleResetSet, "Tone");
    // The paste had left 9 here, so 0 proves that the command reset set 1.
    EXPECT_EQ(s->tone.getValue(1, TonePart::kPitch), 0);
}

}  // namespace
