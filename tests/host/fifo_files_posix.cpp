// Only regular files are read as files: a FIFO named like a program file in the bank folder,
// or given as a module or tuning file, is refused at once instead of waiting for a writer.
// Each case runs in a child process under a watchdog, so a load that waits fails the test
// instead of hanging it.

#include <signal.h>
#include <sys/stat.h>

#include "host/child_process.h"
#include "host/modules/ModuleManager.h"
#include "host/progfile_fixture.h"

namespace {
using namespace pf;

constexpr unsigned kWatchdogSeconds = 20;
constexpr int kBlocked = 64 + SIGALRM;

class FifoFiles : public ProgFileTest {
protected:
    // Bank "Bank" with the FIFO "a.fxp" (sorts first) and the program "b.fxp" (pitch 4).
    void makeBank() {
        folder.makeFolder("Banks/Bank");
        saveWithPitch("Banks\\Bank\\b.fxp", 4);
        ASSERT_EQ(mkfifo((folder.native() / "Banks/Bank/a.fxp").c_str(), 0644), 0);
    }
    static void expectDone(int code, const char* what) {
        EXPECT_NE(code, kBlocked) << what << ": the load waited for a writer";
        EXPECT_EQ(code, 0) << what;
    }
};

TEST_F(FifoFiles, AProgramListEntryThatIsAFifoDoesNotBlock)
{
    makeBank();
    auto s = makeProg();
    ASSERT_GT(s->loadProgramFile(0, folder.path("Banks\\Bank\\b.fxp")), 0);
    const int code = runInChild(
        [&] {
            // The list shows both names; choosing the FIFO fails like a broken file.
            clearMessageBoxRecords();
            s->selectProgram(0, 0);
            const auto boxes = takeRecordedMessageBoxes();
            if (s->pitch() != 4 || boxes.size() != 1 || boxes[0].caption != "Vostrem Load Error") {
                return 1;
            }
            return s->loadProgramFile(0, folder.path("Banks\\Bank\\a.fxp")) == 0 ? 0 : 2;
        },
        kWatchdogSeconds);
    expectDone(code, "program file");
}

TEST_F(FifoFiles, FirstUseSkipsAFifoAndStoresNoDefault)
{
    folder.makeFolder("Tarvo 3 Banks/TarvoFREE");
    ASSERT_EQ(mkfifo((folder.native() / "Tarvo 3 Banks/TarvoFREE/a.fxp").c_str(), 0644), 0);
    auto s = makeProg();
    s->setBaseFolder(folder.path());
    const int code = runInChild(
        [&] {
            s->openBankFolder(PathName_c("Tarvo 3 Banks\\TarvoFREE"), true);
            PathName_c stored;
            s->getSysGlo().getPath(0, SysGlo_c::kRowDefaultPresetPath, stored);
            return stored.empty() && s->pitch() == 0 ? 0 : 1;
        },
        kWatchdogSeconds);
    expectDone(code, "first use");
}

TEST_F(FifoFiles, ModuleAndTuningFilesThatAreFifosDoNotBlock)
{
    ASSERT_EQ(mkfifo((folder.native() / "x.MOD").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((folder.native() / "x.tun").c_str(), 0644), 0);
    auto s = makeProg();
    const int code = runInChild(
        [&] {
            if (s->getModuleManager().loadFile(&s->getEcs(), folder.path("x.MOD"), 0)) {
                return 1;
            }
            return s->getTuning().loadTunFile(folder.path("x.tun")) ? 2 : 0;
        },
        kWatchdogSeconds);
    expectDone(code, "module and tuning files");
}

}  // namespace
