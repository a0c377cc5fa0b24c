// Saves that cannot be completed on Windows: a read-only program file, and a file that
// another program holds open without sharing it. The old file stays byte for byte, no
// temporary file is left, the save says so and answers false.

#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/modules/ModuleManager.h"
#include "host/progfile_fixture.h"

namespace {
using namespace pf;

std::set<std::string> namesIn(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        out.insert(e.path().filename().string());
    }
    return out;
}

class SaveFailureWin : public ProgFileTest {};

TEST_F(SaveFailureWin, AFileThatCannotBeReplacedStaysAsItWas)
{
    auto s = makeProg();
    s->setPitch(3);
    ASSERT_TRUE(s->saveProgramFile(0, folder.path("old.fxp")));
    const std::filesystem::path file = folder.native() / "old.fxp";
    const std::vector<uint8_t> old = readBytes(file);
    s->setPitch(11);
    const std::wstring wide = file.wstring();

    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    const size_t nudges = host.automated(kNudge).size();
    clearMessageBoxRecords();
    EXPECT_FALSE(s->saveProgramFile(0, folder.path("old.fxp"))) << "read-only";
    EXPECT_FALSE(s->getModuleManager().saveFile(&s->getEcs(), folder.path("old.fxp"), 0));
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(namesIn(folder.native()), (std::set<std::string>{"old.fxp"}));
    EXPECT_EQ(takeRecordedMessageBoxes().size(), 2u);

    // Held open by another program that shares nothing: the replacement is refused.
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const bool saved = s->saveProgramFile(0, folder.path("old.fxp"));
    CloseHandle(h);
    EXPECT_FALSE(saved) << "held open";
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(namesIn(folder.native()), (std::set<std::string>{"old.fxp"}));
    EXPECT_EQ(host.automated(kNudge).size(), nudges);
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vostrem Save Error");
}

}  // namespace
