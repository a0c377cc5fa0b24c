// Saves that cannot be completed: a full device, a full file system, a read-only folder and a
// file-size limit, for program files and module files. Each case runs in a child process,
// which makes the failure real for it alone (a size limit, dropped privileges, a private
// mount), saves, and reports what it found in its exit code.
//
// The tests run as root, and root writes into a folder whose mode forbids it. So the
// read-only folder is made read-only for real in two ways: the child gives up root (its
// folder mode then applies), and a read-only bind mount that refuses root as well. Mounts
// are made in a private mount namespace of the child and vanish with it; where the system
// does not allow them, those cases are skipped and say so.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "foundation/files/NativePath.h"
#include "host/child_process.h"
#include "host/modules/ModuleManager.h"
#include "host/progfile_fixture.h"

namespace {
using namespace pf;
namespace fs = std::filesystem;

constexpr int kSkipped = 77;

// What the child found, one bit per broken promise.
enum Broken : int {
    kReportedSuccess = 1,
    kOldFileChanged = 2,
    kLeftoverFile = 4,
    kNudged = 8,
    kPathChanged = 16,
    kNoMessage = 32,
};

std::string brokenText(int code) {
    if (code == kSkipped) {
        return "skipped";
    }
    if (code >= 64) {
        return "the child failed (" + std::to_string(code) + ")";
    }
    std::string s;
    const std::pair<int, const char*> names[] = {
        {kReportedSuccess, "reported success"}, {kOldFileChanged, "old file changed"},
        {kLeftoverFile, "file left over"},      {kNudged, "host nudged"},
        {kPathChanged, "path changed"},         {kNoMessage, "no error message"}};
    for (const auto& [bit, name] : names) {
        if (code & bit) {
            s += std::string(s.empty() ? "" : ", ") + name;
        }
    }
    return s.empty() ? "ok" : s;
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

// A private mount namespace for the calling (child) process.
bool privateMounts() {
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills the file system of dir until it has no room left.
void fillUp(const fs::path& dir) {
    const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    char block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    ::close(fd);
}

struct Condition {
    const char* what;
    // In the child, before the old file is written: makes `dir` the folder to save into
    // (it may mount over it). False: this machine cannot make the condition.
    std::function<bool(const fs::path& dir)> before;
    // In the child, after the old file is written and before the save.
    std::function<bool(const fs::path& dir)> after;
};

const Condition kConditions[] = {
    {"full file system",
     [](const fs::path& dir) {
         return privateMounts() &&
                mount("tarvo-full", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
     },
     [](const fs::path& dir) {
         fillUp(dir);
         return true;
     }},
    {"read-only folder, without root",
     [](const fs::path&) { return true; },
     [](const fs::path& dir) {
         if (chmod(dir.c_str(), 0555) != 0) {
             return false;
         }
         if (geteuid() == 0) {
             // 65534 is "nobody": the folder's mode now applies to us.
             return setgid(65534) == 0 && setuid(65534) == 0;
         }
         return true;
     }},
    {"read-only mount (refuses root too)",
     [](const fs::path&) { return true; },
     [](const fs::path& dir) {
         return privateMounts() &&
                mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                mount("none", dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
     }},
    {"file-size limit",
     [](const fs::path&) { return true; },
     [](const fs::path&) {
         // Without this the limit kills the process instead of failing the write.
         signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{16, 16};
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     }},
};

class SaveFailure : public ProgFileTest {
protected:
    // Writes the old file, makes the condition, saves with `save`, and checks what the Part
    // promises. Runs in the child: returns the Broken bits, or kSkipped.
    int saveUnder(const Condition& c, const std::string& name, const std::vector<uint8_t>& old,
                  ProgSynth& s, const std::function<bool(const PathName_c&)>& save) {
        const fs::path dir = folder.native() / "target";
        if (!c.before(dir)) {
            return kSkipped;
        }
        writeBytes(dir / name, old);
        if (readBytes(dir / name) != old) {
            return 101;
        }
        if (!c.after(dir)) {
            return kSkipped;
        }
        const std::set<std::string> namesBefore = namesIn(dir);
        const std::string pathBefore = s.loadPath(0);
        const size_t nudgesBefore = host.automated(kNudge).size();
        clearMessageBoxRecords();
        const bool ok = save(TestFolder::programForm(dir / name));
        int broken = 0;
        if (ok) {
            broken |= kReportedSuccess;
        }
        if (readBytes(dir / name) != old) {
            broken |= kOldFileChanged;
        }
        if (namesIn(dir) != namesBefore) {
            broken |= kLeftoverFile;
        }
        if (host.automated(kNudge).size() != nudgesBefore) {
            broken |= kNudged;
        }
        if (s.loadPath(0) != pathBefore) {
            broken |= kPathChanged;
        }
        const auto boxes = takeRecordedMessageBoxes();
        if (boxes.size() != 1 || boxes[0].caption != "Vostrem Save Error") {
            broken |= kNoMessage;
        }
        return broken;
    }

    void SetUp() override {
        ProgFileTest::SetUp();
        folder.makeFolder("target");
    }
};

TEST_F(SaveFailure, AProgramFileThatCannotBeWrittenLeavesTheOldOneAsItWas)
{
    auto s = makeProg();
    s->setPitch(3);
    ASSERT_TRUE(s->saveProgramFile(0, folder.path("old.fxp")));
    const std::vector<uint8_t> old = readBytes(folder.native() / "old.fxp");
    ASSERT_FALSE(old.empty());
    ASSERT_GT(s->loadProgramFile(0, folder.path("old.fxp")), 0);
    s->setPitch(11);  // the save would change the file
    // "Jump To Save Dir" would move the load path to a saved file.
    s->getSysGlo().getParaSet()->setValue(0, SysGlo_c::kRowJumpToSaveDir, 1);
    for (const Condition& c : kConditions) {
        const int code = runInChild([&] {
            return saveUnder(c, "p.fxp", old, *s,
                             [&](const PathName_c& p) { return s->saveProgramFile(0, p); });
        });
        if (code == kSkipped) {
            std::printf("[  SKIP    ] %s: not possible on this machine\n", c.what);
            continue;
        }
        EXPECT_EQ(brokenText(code), "ok") << c.what;
    }
}

TEST_F(SaveFailure, AModuleFileThatCannotBeWrittenLeavesTheOldOneAsItWas)
{
    auto s = makeProg();
    ModuleManager_c& m = s->getModuleManager();
    ASSERT_TRUE(m.saveFile(&s->getEcs(), folder.path("old.MOD"), 0));
    const std::vector<uint8_t> old = readBytes(folder.native() / "old.MOD");
    ASSERT_FALSE(old.empty());
    for (const Condition& c : kConditions) {
        const int code = runInChild([&] {
            const int broken = saveUnder(c, "e.MOD", old, *s, [&](const PathName_c& p) {
                return m.saveFile(&s->getEcs(), p, 0);
            });
            return broken;
        });
        if (code == kSkipped) {
            std::printf("[  SKIP    ] %s: not possible on this machine\n", c.what);
            continue;
        }
        EXPECT_EQ(brokenText(code), "ok") << c.what;
    }
}

// A device in the place of the file: "C:\full" under a drive root where a full device
// (the one /dev/full is) stands. The save refuses it and the device stays.
TEST_F(SaveFailure, AFullDeviceThroughTheDriveMappingIsRefused)
{
    const fs::path device = folder.native() / "full";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "no device node can be made here (" << std::strerror(errno) << ")";
    }
    const std::string rootBefore = getDriveRoot();
    setDriveRoot(folder.native().string());
    auto s = makeProg();
    const size_t nudgesBefore = host.automated(kNudge).size();
    clearMessageBoxRecords();
    EXPECT_FALSE(s->saveProgramFile(0, PathName_c("C:\\full")));
    EXPECT_FALSE(s->getModuleManager().saveFile(&s->getEcs(), PathName_c("C:\\full"), 0));
    setDriveRoot(rootBefore);
    struct stat info;
    ASSERT_EQ(stat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(info.st_rdev, makedev(1, 7));
    EXPECT_EQ(namesIn(folder.native()), (std::set<std::string>{"full", "target"}));
    EXPECT_EQ(host.automated(kNudge).size(), nudgesBefore);
    EXPECT_EQ(takeRecordedMessageBoxes().size(), 2u);
}

}  // namespace
