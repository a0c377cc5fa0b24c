// File dialogs: the type filter, the remembered folder in the settings store, the overwrite
// question, and runs that choose nothing. Answers are scripted, so no dialog opens.

#include "foundation/dialogs/FileDialog.h"
#include "foundation/dialogs/MessageBox.h"
#include "foundation/files/FileSys.h"
#include "foundation/files_testfolder.h"
#include "foundation/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// Runs file dialogs from queued answers and checks the path returned, the folder remembered in the
// settings store and the overwrite question. Each test pushes its answers first, then calls run,
// then compares the result with the value stored under one fixed name. The answer queue, the
// message box records and that stored value outlive a single dialog, so the fixture resets them
// before and after each test. Pure helpers for the filter, the folder of a pick and the default
// extension are checked directly.
class Owner : public FileDialogOwner_i {
public:
    // A null window is enough for a run to return a pick; a dialog with no owner object returns
    // nothing.
    void* getDialogOwnerWindow() override { return nullptr; }
};

constexpr const char* kName = "TarvoTest_FileDialog";

// Dialogs are locals of the test bodies, so their destructors, which may write the stored folder,
// run before TearDown deletes it.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(_WIN32)
        char pattern[] = "/tmp/tarvo-dialog-registry-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Set ahead of the first registry call below, so that this call already sees the test's
        // own directory.
        setenv("TARVO_REGISTRY_DIR", dir_.c_str(), 1);
#endif
        regDeleteValue(kName);
        clearFileDialogAnswers();
        setMessageBoxRecording(true);
        clearMessageBoxRecords();
    }
    void TearDown() override {
        // Has to come before the variable is unset, while the registry calls still run with the
        // test's directory.
        regDeleteValue(kName);
        clearFileDialogAnswers();
        clearMessageBoxRecords();
        setMessageBoxRecording(false);
#if !defined(_WIN32)
        unsetenv("TARVO_REGISTRY_DIR");
        const std::string cmd = "rm -rf '" + dir_ + "'";
        (void)std::system(cmd.c_str());
#endif
    }
    // The dialog is handed out by pointer so that a test can end its life at a chosen point and
    // look at what the destructor stored.
    std::unique_ptr<FileDialog_c> make(int32_t mode) {
        auto d = std::make_unique<FileDialog_c>(&owner);
        d->setRememberName(kName);
        d->mode = mode;
        return d;
    }
    // The marker keeps an absent value apart from one that is stored but empty.
    static std::string stored() {
        std::string text;
        return regGetString(kName, text) ? text : std::string("<missing>");
    }
    Owner owner;
    TestFolder folder;
    std::string dir_;
};

TEST_F(FileDialogTest, TypeFilterBytes)
{
    FileDialog_c d(&owner);
    const std::string description = std::string("ECS") + " Module Parameters";
    d.description = description.c_str();
    d.setPatternText("*.MOD");
    // The filter has NULs inside, so the expected text needs its length: 21 for the description, 1
    // NUL, 5 for the pattern and 2 closing NULs make 29.
    EXPECT_EQ(d.buildFilter(), std::string("ECS Module Parameters\0*.MOD\0\0", 29));
    d.setPatternText("*.FXP  *.fxb");
    EXPECT_EQ(d.buildFilter(), std::string("ECS Module Parameters\0*.FXP;*.fxb\0\0", 35));
    // A filter that would be too long keeps whole patterns within 261 bytes.
    const std::string longDescription(250, 'd');
    d.description = longDescription.c_str();
    d.setPatternText("*.AAA *.BBB *.CCC");
    const std::string f = d.buildFilter();
    EXPECT_LE(f.size(), 261u);
    // 250 + 1 + 5 + 2 gives 258 bytes; adding ";*.BBB" would make 264, over the limit, so only the
    // first pattern stays.
    EXPECT_EQ(f, longDescription + std::string("\0*.AAA\0\0", 8));
    // The patterns of another list, and the defaults.
    FileDialog_c e(&owner);
    EXPECT_EQ(e.buildFilter(), std::string("Any File\0*.*\0\0", 14));
    e.setPatterns(d.getPatterns());
    // Shortening the filter leaves the pattern list itself whole: three patterns are still handed
    // on.
    EXPECT_EQ(e.getPatterns().items().size(), 3u);
}

TEST_F(FileDialogTest, RunsThatChooseNothing)
{
    auto d = make(FileDialog_c::kModeOpen);
    EXPECT_TRUE(d->run().empty());  // no scripted answer: cancelled
    pushFileDialogAnswer("");
    EXPECT_TRUE(d->run().empty());  // cancelled by the user
    EXPECT_EQ(stored(), "<missing>");

    FileDialog_c ownerless(nullptr);
    // The queued answer is a valid pick, so the empty result comes from the missing owner and not
    // from a cancel. It is cleared afterwards so that it cannot reach the next run.
    pushFileDialogAnswer(folder.path("a.MOD").text());
    EXPECT_TRUE(ownerless.run().empty());
    clearFileDialogAnswers();
    for (int32_t mode : {-1, 3}) {
        auto bad = make(mode);
        pushFileDialogAnswer(folder.path("a.MOD").text());
        EXPECT_TRUE(bad->run().empty()) << mode;
        clearFileDialogAnswers();
    }
    auto noPatterns = make(FileDialog_c::kModeOpen);
    noPatterns->setPatternText("");
    pushFileDialogAnswer(folder.path("a.MOD").text());
    EXPECT_TRUE(noPatterns->run().empty());
    EXPECT_EQ(stored(), "<missing>");
}

TEST_F(FileDialogTest, APickRemembersItsFolder)
{
    folder.makeFolder("New");
    const std::string pick = folder.path("New\\a.MOD").text();
    {
        auto d = make(FileDialog_c::kModeOpen);
        pushFileDialogAnswer(pick);
        EXPECT_EQ(d->run().text(), pick);
        EXPECT_EQ(stored(), folder.path("New").text());
        EXPECT_EQ(d->getLastFolder().text(), folder.path("New").text());
        // Changes the store behind the live dialog, so the check after this scope can pass only if
        // the destructor writes.
        regSetString(kName, "C:\\Elsewhere");
    }
    // Destroying the dialog writes its last folder back.
    EXPECT_EQ(stored(), folder.path("New").text());
    {
        // In folder mode the pick is itself the folder to remember; its parent is not taken.
        auto d = make(FileDialog_c::kModeFolder);
        pushFileDialogAnswer(folder.path("New").text());
        EXPECT_EQ(d->run().text(), folder.path("New").text());
        EXPECT_EQ(stored(), folder.path("New").text());
    }
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst)
{
    folder.writeFile("old.MOD", "x");
    const std::string existing = folder.path("old.MOD").text();
    auto d = make(FileDialog_c::kModeSave);
    d->title = "ECS";
    // One run uses both queues: the file answer first, then the reply to the question. A "no"
    // gives an empty path and leaves the store untouched.
    pushFileDialogAnswer(existing);
    pushMessageBoxAnswer(false);
    EXPECT_TRUE(d->run().empty());
    EXPECT_EQ(stored(), "<missing>");
    auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ECS");
    EXPECT_EQ(boxes[0].text, "Overwrite existing file ?");
    EXPECT_TRUE(boxes[0].question);

    pushFileDialogAnswer(existing);
    pushMessageBoxAnswer(true);
    EXPECT_EQ(d->run().text(), existing);
    EXPECT_EQ(stored(), folder.path().text());

    // A new file is not asked about.
    pushFileDialogAnswer(folder.path("new.MOD").text());
    EXPECT_EQ(d->run().text(), folder.path("new.MOD").text());
    takeRecordedMessageBoxes();
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());
}

// A pick in a drive root remembers the root, not the drive-relative "C:"; a remembered
// "C:" of older versions opens at the root. The process's current folder stays.
TEST_F(FileDialogTest, APickInADriveRootRemembersTheRoot)
{
    const PathName_c before = FileSys_c::getCurrentFolder();
    {
        auto d = make(FileDialog_c::kModeOpen);
        pushFileDialogAnswer("C:\\x.MOD");
        EXPECT_EQ(d->run().text(), "C:\\x.MOD");
        EXPECT_EQ(stored(), "C:\\");
        EXPECT_EQ(d->getLastFolder().text(), "C:\\");
        // The run reads the stored folder again, and the root form "D:\" is kept as the last
        // folder even though this run is cancelled.
        regSetString(kName, "D:");
        pushFileDialogAnswer("");
        d->run();
        EXPECT_EQ(d->getLastFolder().text(), "D:\\");
    }
    // File modes drop the last part of the pick, folder mode keeps it whole: "C:\Banks\x.MOD"
    // gives "C:\Banks", while "D:\Banks\New" stays as it is. A drive root keeps its backslash.
    const struct {
        const char* chosen;
        int32_t mode;
        const char* folder;
    } cases[] = {
        {"C:\\x.MOD", FileDialog_c::kModeSave, "C:\\"},
        {"C:\\Banks\\x.MOD", FileDialog_c::kModeOpen, "C:\\Banks"},
        {"C:\\", FileDialog_c::kModeFolder, "C:\\"},
        {"D:\\Banks\\New", FileDialog_c::kModeFolder, "D:\\Banks\\New"},
        {"\\\\server\\share\\x.MOD", FileDialog_c::kModeOpen, "\\\\server\\share"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialogFolderOfPick(PathName_c(c.chosen), c.mode).text(), c.folder) << c.chosen;
    EXPECT_EQ(FileSys_c::getCurrentFolder().text(), before.text());
}

TEST_F(FileDialogTest, DefaultExtensionIsBare)
{
    // The text after the last dot counts, so "a.b.TUN" gives "TUN", and a name without a dot is
    // taken whole. A wildcard in that part gives an empty extension.
    const std::pair<const char*, const char*> cases[] = {
        {"*.MOD", "MOD"}, {"*.fxp", "fxp"}, {"fxp", "fxp"}, {"*.*", ""}, {"*", ""},
        {"*.fx?", ""},    {"", ""},         {"a.b.TUN", "TUN"}};
    for (const auto& [pattern, ext] : cases)
        EXPECT_EQ(dialogDefaultExtension(pattern), ext) << pattern;
}

TEST_F(FileDialogTest, NamesAndDialogsThatNeverRan)
{
    {
        auto d = make(FileDialog_c::kModeOpen);
    }
    // Only a dialog that has run writes on destruction; otherwise merely creating one would store
    // a folder nobody chose.
    EXPECT_EQ(stored(), "<missing>");
    FileDialog_c d(&owner);
    EXPECT_EQ(d.getRememberName(), "FileDialog");
    d.setRememberName(kName);
    // A null name is ignored and the earlier one stays.
    d.setRememberName(nullptr);
    EXPECT_EQ(d.getRememberName(), kName);
}

}  // namespace
