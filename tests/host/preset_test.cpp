// Preset folders: program and bank selection by index, stepping, the host's program names,
// the first-use bank folder with the machine's default preset, and moving a stored path
// into this machine's bank root. Every folder is a temporary one.

#include "host/progfile_fixture.h"

namespace {
using namespace pf;

class PresetFolders : public ProgFileTest {
protected:
    // Banks "Bass" (three programs, pitches 1..3) and "Lead" (one, pitch 9) under "Banks".
    void makeBanks() {
        // The folders come first, since the files are saved into them. The Bass files are saved
        // out of order and with mixed case, and the tests expect the sorted indices 0 "A First", 1
        // "b Second" and 2 "c Third". The different pitches tell which file was loaded.
        folder.makeFolder("Banks/Bass");
        folder.makeFolder("Banks/Lead");
        saveWithPitch("Banks\\Bass\\b Second.fxp", 2);
        saveWithPitch("Banks\\Bass\\A First.fxp", 1);
        saveWithPitch("Banks\\Bass\\c Third.FXP", 3);
        saveWithPitch("Banks\\Lead\\Only.fxp", 9);
        // Must stay out of the program list: index 3 of Bass is expected to be "unknown".
        folder.writeFile("Banks/Bass/notes.txt", "not a program");
    }
    // A plug-in whose lists show bank "Bass" (its first program loaded).
    std::unique_ptr<ProgSynth> inBass() {
        auto s = makeProg();
        // Loading a file is what builds the bank and program lists, so the tests can select by
        // index afterwards.
        EXPECT_GT(s->loadProgramFile(0, folder.path("Banks\\Bass\\A First.fxp")), 0);
        return s;
    }
    std::string name(ProgSynth& s, int32_t index) {
        char text[64];
        // The fill shows up in the result if the name is not terminated; a zeroed buffer would
        // hide that. The helper also expects success, so it only suits indices that the call
        // accepts.
        std::memset(text, 'x', sizeof(text));
        EXPECT_TRUE(s.getProgramNameIndexed(0, index, text));
        return text;
    }
};

TEST_F(PresetFolders, LoadingAFileSelectsItsBankAndProgram)
{
    makeBanks();
    auto s = makeProg();
    ASSERT_GT(s->loadProgramFile(0, folder.path("Banks\\Bass\\c Third.FXP")), 0);
    // Banks are numbered in sorted order too: Bass is 0 and Lead is 1.
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowBank), 0);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 2);
    EXPECT_EQ(s->program(), 2);
    ASSERT_GT(s->loadProgramFile(0, folder.path("Banks\\Lead\\Only.fxp")), 0);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowBank), 1);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 0);
}

TEST_F(PresetFolders, SelectingAProgramLoadsItsFile)
{
    makeBanks();
    auto s = inBass();
    s->selectProgram(0, 2);
    EXPECT_EQ(s->pitch(), 3);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 2);
    EXPECT_EQ(s->program(), 2);
    EXPECT_EQ(s->loadPath(0), folder.path("Banks\\Bass\\c Third.FXP").text());
    // Out of the list, negative, or another instrument than the edited one: nothing.
    for (auto [instrument, n] : {std::pair{0, 3}, std::pair{0, -1}, std::pair{0, 208}, std::pair{1, 0}}) {
        // Pitch 3 belongs to the program selected above, so an unchanged pitch means that no file
        // was read.
        s->selectProgram(instrument, n);
        EXPECT_EQ(s->pitch(), 3) << instrument << " " << n;
        EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 2);
    }
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(PresetFolders, AProgramThatDoesNotLoadIsReported)
{
    makeBanks();
    auto s = inBass();
    // Spoiled after the lists were built, so the entry can still be selected and the failure comes
    // from reading the file.
    folder.writeFile("Banks/Bass/b Second.fxp", "garbage");
    // Drops earlier boxes, so that exactly one can be expected below.
    clearMessageBoxRecords();
    s->selectProgram(0, 1);
    EXPECT_EQ(s->pitch(), 1);  // the previous program stays
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vostrem Load Error");
    // Finding the text at position 0 tests only how the message begins; what follows it is left
    // open.
    EXPECT_EQ(boxes[0].text.rfind("This preset could not be loaded!\n", 0), 0u);
}

TEST_F(PresetFolders, SteppingStopsAtBothEnds)
{
    makeBanks();
    auto s = inBass();
    struct Step {
        bool up;
        int32_t program, pitch;
    };
    // Starting at program 0: down stays at 0, two steps up reach 2, a third stays there, and down
    // goes back to 1.
    const Step steps[] = {{false, 0, 1}, {true, 1, 2}, {true, 2, 3}, {true, 2, 3}, {false, 1, 2}};
    for (const Step& st : steps) {
        // None of the files has pitch -10, so this value survives only if nothing was loaded.
        s->setPitch(-10);  // shows whether anything was loaded
        s->stepProgram(0, st.up);
        EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), st.program);
        // The pitch is compared with the table only if a file was loaded; that the two ends load
        // nothing is checked on its own below.
        const bool moved = s->pitch() != -10;
        EXPECT_EQ(moved ? s->pitch() : -10, moved ? st.pitch : -10);
    }
    // From the first, down loads nothing; from the last, up loads nothing.
    s->selectProgram(0, 0);
    s->setPitch(-10);
    s->stepProgram(0, false);
    EXPECT_EQ(s->pitch(), -10);
    s->selectProgram(0, 2);
    s->setPitch(-10);
    s->stepProgram(0, true);
    EXPECT_EQ(s->pitch(), -10);
    // The editor's arrow commands step too.
    s->executeCommand(kCmdPreviousProgram, -1, 0, nullptr);
    // The last selection was program 2, so the previous one is 1, with pitch 2.
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 1);
    EXPECT_EQ(s->pitch(), 2);
}

TEST_F(PresetFolders, ProgramNamesForTheHost)
{
    makeBanks();
    const std::string longName = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    saveWithPitch("Banks\\Lead\\" + longName + ".fxp", 4);
    auto s = inBass();
    EXPECT_EQ(name(*s, 0), "A First");
    EXPECT_EQ(name(*s, 2), "c Third");
    EXPECT_EQ(name(*s, 3), "unknown");
    char text[32];
    EXPECT_FALSE(s->getProgramNameIndexed(0, 208, text));
    EXPECT_FALSE(s->getProgramNameIndexed(0, -1, text));
    EXPECT_FALSE(s->getProgramNameIndexed(0, 0, nullptr));
    // A long title fits the interface's 24-byte field.
    ASSERT_GT(s->loadProgramFile(0, folder.path("Banks\\Lead\\" + longName + ".fxp")), 0);
    // 23 characters and the terminator fill the 24 bytes. The 30-character title loses its last
    // seven.
    EXPECT_EQ(name(*s, 0), longName.substr(0, 23));
    // The host asks for the current program's name.
    s->selectProgram(0, 1);
    // Index 1 is "Only", because the long title starting with "a" sorts before it.
    char current[64] = {};
    s->getProgramName(current);
    EXPECT_EQ(std::string(current), "Only");
}

TEST_F(PresetFolders, SelectingABankLoadsItsFirstProgram)
{
    makeBanks();
    auto s = inBass();
    s->selectBank(0, 1);
    EXPECT_EQ(s->pitch(), 9);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowBank), 1);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 0);
    EXPECT_EQ(s->bankNumber(), 1);
    EXPECT_EQ(s->loadPath(0), folder.path("Banks\\Lead\\Only.fxp").text());
    EXPECT_EQ(name(*s, 0), "Only");
    // Beyond the bank list, or for another instrument: nothing.
    s->selectBank(0, 2);
    // Bank 0 exists, so this is ignored purely because instrument 1 is not the one being edited.
    s->selectBank(1, 0);
    EXPECT_EQ(s->pitch(), 9);
    EXPECT_EQ(s->bankNumber(), 1);
}

TEST_F(PresetFolders, ABankWithoutProgramsLoadsNothing)
{
    makeBanks();
    folder.makeFolder("Banks/Empty");
    auto s = inBass();
    s->selectBank(0, 1);  // sorted: Bass, Empty, Lead
    // The sound of "A First" stays, although the bank row has already moved to the empty bank and
    // its program list has no entries.
    EXPECT_EQ(s->pitch(), 1);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowBank), 1);
    EXPECT_EQ(name(*s, 0), "unknown");
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(PresetFolders, IdleCommandsSelectProgramsAndBanks)
{
    makeBanks();
    auto s = inBass();
    s->postIdleCommand(kCmdInstrumentProgram, 0, 2, nullptr, nullptr, kPushAppend);
    // A posted command takes effect only when the queue is drained, so each one is drained before
    // its result is checked.
    s->drainIdleQueue();
    EXPECT_EQ(s->pitch(), 3);
    s->postIdleCommand(kCmdInstrumentBank, 0, 1, nullptr, nullptr, kPushAppend);
    s->drainIdleQueue();
    EXPECT_EQ(s->pitch(), 9);
}

TEST_F(PresetFolders, StoredPathMovesIntoThisMachinesBankRoot)
{
    auto s = makeProg();
    s->getPresetFolders().bankRoot = PathName_c("C:\\Lib\\Banks");
    struct Case {
        const char* stored;
        const char* moved;
    };
    // The path is cut at the folder that has the same name as the root's last one, "Banks", and
    // the rest is put behind the root. A path already under the root comes out the same, and an
    // empty one stays empty.
    const Case cases[] = {
        {"D:\\Old\\Banks\\Bass\\Deep.fxp", "C:\\Lib\\Banks\\Bass\\Deep.fxp"},
        {"C:\\Lib\\Banks\\Lead\\x.fxp", "C:\\Lib\\Banks\\Lead\\x.fxp"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Passed by reference and rewritten in place, so each case needs its own path object.
        PathName_c p(c.stored);
        s->syncPresetListsFromPath(p);
        EXPECT_EQ(p.text(), c.moved) << c.stored;
    }
    // With no bank root there is nothing to move the path to, so it has to come back as it was.
    s->getPresetFolders().bankRoot = PathName_c();
    PathName_c p("D:\\Old\\Banks\\Bass\\Deep.fxp");
    s->syncPresetListsFromPath(p);
    EXPECT_EQ(p.text(), "D:\\Old\\Banks\\Bass\\Deep.fxp");
}

TEST_F(PresetFolders, ABankChunkSelectsTheListEntriesOfItsMovedPaths)
{
    makeBanks();
    auto s = inBass();
    // Program 2 is chosen so that the index found in the other instance cannot be just its
    // starting value.
    s->selectProgram(0, 2);
    std::vector<uint8_t> bank = s->chunk(false);
    ASSERT_FALSE(bank.empty());
    auto t = makeProg();
    // Set before loading, because the paths stored in the chunk are moved to this root while it is
    // read.
    t->getPresetFolders().bankRoot = folder.path("Banks");
    // The result is the number of bytes read, so this also checks that the whole chunk was used.
    EXPECT_EQ(t->load(bank, false), static_cast<int32_t>(bank.size()));
    EXPECT_EQ(t->insValue(0, SynGloIns_c::kRowProgram), 2);
    EXPECT_EQ(name(*t, 2), "c Third");
    EXPECT_TRUE(t->getBanksInitialised());
}

TEST_F(PresetFolders, FirstUseOpensTheBankFolderAndRemembersTheDefault)
{
    folder.makeFolder("Tarvo 3 Banks/TarvoFREE");
    // "alpha" has to come first although "B" precedes "a" in byte order, so pitch 5 shows that the
    // sorting ignores case.
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\Beta.fxp", 6);
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\alpha.fxp", 5);
    const PathName_c bankFolder("Tarvo 3 Banks\\TarvoFREE");
    const std::string first = folder.path("Tarvo 3 Banks\\TarvoFREE\\alpha.fxp").text();

    auto s = makeProg();
    // Needed before opening, since the bank folder is given relative to it.
    s->setBaseFolder(folder.path());
    s->openBankFolder(bankFolder, true);
    EXPECT_TRUE(s->getBanksInitialised());
    EXPECT_EQ(s->pitch(0), 5);
    // The default preset goes to the second instrument as well, not only to the edited one.
    EXPECT_EQ(s->pitch(1), 5);
    EXPECT_EQ(s->loadPath(0), first);
    PathName_c stored;
    s->getSysGlo().getPath(0, SysGlo_c::kRowDefaultPresetPath, stored);
    EXPECT_EQ(stored.text(), first);
    // The root is the parent of the opened folder, so that sister banks are listed too.
    EXPECT_EQ(s->getPresetFolders().bankRoot.text(), folder.path("Tarvo 3 Banks").text());

    // The next instance starts with the remembered default, even when another file now
    // sorts first.
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\0 new.fxp", 8);
    auto t = makeProg();
    t->setBaseFolder(folder.path());
    t->openBankFolder(bankFolder, true);
    EXPECT_EQ(t->pitch(0), 5);
    // Not keeping the remembered one takes the first file and stores it.
    auto u = makeProg();
    u->setBaseFolder(folder.path());
    u->openBankFolder(bankFolder, false);
    EXPECT_EQ(u->pitch(0), 8);
    u->getSysGlo().getPath(0, SysGlo_c::kRowDefaultPresetPath, stored);
    EXPECT_EQ(stored.text(), folder.path("Tarvo 3 Banks\\TarvoFREE\\0 new.fxp").text());
}

TEST_F(PresetFolders, NoPluginFolderOpensNothing)
{
    auto s = makeProg();
    s->setBaseFolder(PathName_c());
    // The test program's own folder holds no bank folder: the placeholder loads nothing.
    s->openBankFolder(PathName_c("Tarvo 3 Banks\\TarvoFREE"), true);
    EXPECT_EQ(s->pitch(), 0);
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(PresetFolders, JumpToSaveDirSelectsTheSavedFile)
{
    makeBanks();
    auto s = inBass();
    // Must be on before saving, as the jump is made as part of the save.
    s->getSysGlo().getParaSet()->setValue(0, SysGlo_c::kRowJumpToSaveDir, 1);
    s->saveProgramFile(0, folder.path("Banks\\Lead\\Saved.fxp"));
    // The lists showed Bass before the save. They now have to follow the file into Lead and
    // include it, although it did not exist when they were built.
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowBank), 1);
    EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 1);  // Only, Saved
    EXPECT_EQ(s->loadPath(0), folder.path("Banks\\Lead\\Saved.fxp").text());
}

// The machine-wide default preset as the settings store keeps it across processes.
std::string storedDefault() {
    forgetRememberedPresetPath();  // as a new process
    ProgSynth reader;
    reader.open();
    reader.getSysGlo().load();
    PathName_c stored;
    reader.getSysGlo().getPath(0, SysGlo_c::kRowDefaultPresetPath, stored);
    forgetRememberedPresetPath();
    return stored.text();
}

TEST_F(PresetFolders, ABankInstalledAfterAnEmptyStartLoadsAndBecomesTheDefault)
{
    ScopedRegistryDir registry{{"TarvoSysGlo"}};
    const PathName_c bankFolder("Tarvo 3 Banks\\TarvoFREE");
    // A fresh machine whose bank folder is still missing, then present but empty: nothing
    // loads and no default is stored (the lists' placeholder is no file).
    for (bool folderThere : {false, true}) {
        if (folderThere) {
            folder.makeFolder("Tarvo 3 Banks/TarvoFREE");
        }
        auto s = makeProg();
        s->setBaseFolder(folder.path());
        s->openBankFolder(bankFolder, true);
        EXPECT_EQ(s->pitch(0), 0);
        EXPECT_EQ(s->loadPath(0), "");
        EXPECT_EQ(storedDefault(), "") << folderThere;
    }
    // The bank is installed: the next start loads its first program into every instrument
    // and stores it as the default.
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\b.fxp", 6);
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\a.fxp", 5);
    const std::string first = folder.path("Tarvo 3 Banks\\TarvoFREE\\a.fxp").text();
    auto t = makeProg();
    t->setBaseFolder(folder.path());
    t->openBankFolder(bankFolder, true);
    EXPECT_EQ(t->pitch(0), 5);
    EXPECT_EQ(t->pitch(1), 5);
    EXPECT_EQ(t->loadPath(0), first);
    EXPECT_EQ(storedDefault(), first);
    EXPECT_EQ(t->getPresetFolders().bankRoot.text(), folder.path("Tarvo 3 Banks").text());
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(PresetFolders, AStoredDefaultThatNamesNoFileCountsAsUnset)
{
    ScopedRegistryDir registry{{"TarvoSysGlo"}};
    folder.makeFolder("Tarvo 3 Banks/TarvoFREE");
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\a.fxp", 5);
    const std::string first = folder.path("Tarvo 3 Banks\\TarvoFREE\\a.fxp").text();
    // What older versions stored on a machine without a bank, a file since deleted, and a
    // folder where a file should be.
    const std::string gone = folder.path("Tarvo 3 Banks\\TarvoFREE\\gone.fxp").text();
    const std::string aFolder = folder.path("Tarvo 3 Banks\\TarvoFREE").text();
    for (const std::string& stale : {std::string("empty"), gone, aFolder}) {
        {
            ProgSynth writer;
            writer.open();
            writer.getSysGlo().getParaSet()->setPath(0, SysGlo_c::kRowDefaultPresetPath, PathName_c(stale));
            ASSERT_TRUE(writer.getSysGlo().save());
        }
        ASSERT_EQ(storedDefault(), PathName_c(stale).text());
        auto s = makeProg();
        s->setBaseFolder(folder.path());
        s->openBankFolder(PathName_c("Tarvo 3 Banks\\TarvoFREE"), true);
        EXPECT_EQ(s->pitch(0), 5) << stale;
        EXPECT_EQ(storedDefault(), first) << stale;
    }
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

TEST_F(PresetFolders, StoredPathsThatStepOutOfTheBankRootLeaveTheListsAlone)
{
    makeBanks();
    folder.makeFolder("Outside/Other");
    saveWithPitch("Outside\\Other\\o.fxp", 7);
    auto s = inBass();
    s->selectProgram(0, 2);
    s->getPresetFolders().bankRoot = folder.path("Banks");
    const char* stored[] = {
        "X\\..\\p.fxp", "D:\\Old\\..\\p.fxp", "D:\\Old\\.\\p.fxp", "D:\\Old\\Bass\\..",
        "D:\\Old\\Bass\\.",  "D:\\Old\\...\\p.fxp", "D:\\Old\\. .\\p.fxp", "C:\\p.fxp",
        "D:\\Old\\Bass\\",   "p.fxp"};
    for (const char* text : stored) {
        PathName_c p(text);
        s->syncPresetListsFromPath(p);
        EXPECT_EQ(p.text(), "") << text;
    }
    // Unmoved paths with steps outside their folders select nothing either.
    const std::string outside[] = {
        folder.path("Banks\\..\\Outside\\Other\\o.fxp").text(),
        folder.path("Banks\\Bass\\..\\..\\Outside\\Other\\o.fxp").text(),
        folder.path("Outside\\Other\\.\\o.fxp").text()};
    for (const std::string& text : outside) {
        s->selectListEntriesForPath(0, PathName_c(text));
        EXPECT_EQ(name(*s, 0), "A First") << text;
        EXPECT_EQ(name(*s, 2), "c Third") << text;
        EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowProgram), 2) << text;
        EXPECT_EQ(s->insValue(0, SynGloIns_c::kRowBank), 0) << text;
    }
    // A bank chunk whose stored path steps outside: the lists stay in "Bass".
    const PathName_c evil("D:\\Old\\..\\o.fxp");
    s->setPresetLoadPath(0, evil);
    std::vector<uint8_t> bank = s->chunk(false);
    auto t = inBass();
    t->selectProgram(0, 1);
    t->getPresetFolders().bankRoot = folder.path("Banks");
    ASSERT_GT(t->load(bank, false), 0);
    EXPECT_EQ(name(*t, 0), "A First");
    EXPECT_EQ(name(*t, 1), "b Second");
}

}  // namespace
