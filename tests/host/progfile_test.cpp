// Program files: the bytes written for a small fixture, round trips, the header forms other
// writers use, and files that must be refused without changing anything.

#include "host/progfile_fixture.h"

#include "foundation/runtime/Random.h"
#include "host/programs/ProgramFile.h"

namespace {
using namespace pf;

// Adds nothing to ProgFileTest; it only names the suite. The tests save with one synth, often
// alter the file's bytes, and load into a newly made synth, so the values checked can only have
// come through the file.
class ProgramFile : public ProgFileTest {};

// Fixes the layout: a 60-byte header with big-endian numbers, then the chunk exactly as
// programBytes gives it. The identifier is at 16, the name at 28 to 55, the chunk size at 56.
TEST_F(ProgramFile, BytesOfASavedProgram)
{
    auto s = makeProg();
    edit(*s);
    const std::vector<uint8_t> chunk = s->programBytes(0);
    s->saveProgramFile(0, folder.path("a.fxp"));
    const std::vector<uint8_t> f = readBytes(folder.native() / "a.fxp");
    ASSERT_EQ(f.size(), 60 + chunk.size());
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "CcnK");
    // The count leaves out the magic and the field itself: a 100-byte chunk makes a 160-byte file
    // and a value of 152 here.
    EXPECT_EQ(be32(f, 4), static_cast<int32_t>(f.size() - 8));  // bytes after the field
    EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 12), "FPCh");
    EXPECT_EQ(be32(f, 12), 1);
    EXPECT_EQ(std::string(f.begin() + 16, f.begin() + 20), "VrTz");
    EXPECT_EQ(be32(f, 20), 1);
    EXPECT_EQ(be32(f, 24), s->getAeffect()->numParams);  // the announced parameter count
    // No program list yet: the name stands in, zero-filled to 28 bytes.
    const std::string name(reinterpret_cast<const char*>(f.data() + 28));
    EXPECT_EQ(name, "unknown");
    // "unknown" has 7 characters, so the zeros checked run from offset 35 to 55.
    for (size_t i = 28 + name.size(); i < 56; ++i) {
        EXPECT_EQ(f[i], 0) << i;
    }
    EXPECT_EQ(be32(f, 56), static_cast<int32_t>(chunk.size()));
    EXPECT_EQ(bytesDiffer(std::vector<uint8_t>(f.begin() + 60, f.end()), chunk), "");
}

// The nudge tells the host the project changed: 1.0, then a random position, both within
// the host's 0..1 (0..0.9 after a load), from the program's 15-bit generator.
TEST_F(ProgramFile, NudgeValuesAreNormalisedPositions)
{
    auto s = makeProg();
    for (uint32_t seed : {1u, 7u, 12345u, 0xFFFFFFFFu}) {
        seedRandom(seed);
        const float expected = static_cast<float>(random15()) / 32767.0f;
        // Working out the expected value used up one random number, so the generator is seeded
        // again to make the save draw the same one.
        seedRandom(seed);
        // The host's list keeps growing through the loop, so each pass looks only at the entries
        // past this count: two from the save, then two from the load.
        const size_t before = host.automated(kNudge).size();
        ASSERT_TRUE(s->saveProgramFile(0, folder.path("a.fxp")));
        std::vector<float> v = host.automated(kNudge);
        ASSERT_EQ(v.size(), before + 2);
        EXPECT_EQ(v[before], 1.0f);
        EXPECT_EQ(v[before + 1], expected) << seed;

        seedRandom(seed);
        ASSERT_GT(s->loadProgramFile(0, folder.path("a.fxp")), 0);
        v = host.automated(kNudge);
        ASSERT_EQ(v.size(), before + 4);
        EXPECT_EQ(v[before + 2], 1.0f);
        // The load draws the same number but scales it: a draw of 32767 gives 1.0 on a save and
        // 0.9 on a load.
        EXPECT_EQ(v[before + 3], expected * 0.9f) << seed;
    }
    // Many saves and loads: every value lies in 0..1.
    // (Kept short: the fixture's standby idle timer starts draining after a second.)
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(s->saveProgramFile(0, folder.path("a.fxp")));
        ASSERT_GT(s->loadProgramFile(0, folder.path("a.fxp")), 0);
    }
    for (float x : host.automated(kNudge)) {
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 1.0f);
    }
}

TEST_F(ProgramFile, RoundTripRestoresTheProgramAndNudgesTheHost)
{
    auto s = makeProg();
    edit(*s);
    const std::vector<uint8_t> chunk = s->programBytes(0);
    const int automateBefore = host.count(audioMasterAutomate);
    s->saveProgramFile(0, folder.path("a.fxp"));
    s->saveProgramFile(0, folder.path("b.fxp"));
    // Each save sends two automation calls, so two saves send 4.
    EXPECT_EQ(host.count(audioMasterAutomate) - automateBefore, 4);

    auto t = makeProg();
    const int before = host.count(audioMasterAutomate);
    // A successful load returns the size of the chunk, not of the file, which is 60 bytes longer.
    EXPECT_EQ(t->loadProgramFile(0, folder.path("a.fxp")), static_cast<int32_t>(chunk.size()));
    EXPECT_EQ(host.count(audioMasterAutomate) - before, 2);
    EXPECT_EQ(t->pitch(0), 7);
    EXPECT_EQ(t->tone.getText(0, TonePart::kName), "Lead one");
    EXPECT_EQ(t->tone2.getValue(0, TonePart::kPitch), 12);
    EXPECT_EQ(bytesDiffer(t->programBytes(0), chunk), "");
    // A load also records the file as the instrument's preset path; the refusal test below relies
    // on this to show that a refused file leaves the path alone.
    EXPECT_EQ(t->loadPath(0), folder.path("a.fxp").text());
    // Into the second instrument: only its set changes.
    EXPECT_GT(t->loadProgramFile(1, folder.path("a.fxp")), 0);
    EXPECT_EQ(t->tone.getValue(1, TonePart::kPitch), 7);
}

TEST_F(ProgramFile, HeaderFormsOfOtherWritersLoad)
{
    // Pitch 5 differs from a fresh program's 0, so a load that did nothing would show.
    saveWithPitch("a.fxp", 5);
    const std::vector<uint8_t> good = readBytes(folder.native() / "a.fxp");
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // These changes must not stop a load: the magic, kind, byte count and parameter count are not
    // grounds for refusal, and the identifier may be in either byte order. The chunk size at 56
    // says where the chunk ends, so the two bytes added after it are ignored.
    const Case cases[] = {
        {"byte size 0 and one program", [](std::vector<uint8_t>& f) { putBe32(f, 4, 0); putBe32(f, 24, 1); }},
        {"identifier reversed", [](std::vector<uint8_t>& f) { std::swap(f[16], f[19]); std::swap(f[17], f[18]); }},
        {"accepted older identifier", [](std::vector<uint8_t>& f) { f[16] = 'V'; f[17] = 'R'; f[18] = 'M'; f[19] = 'K'; }},
        {"wrong magic and kind", [](std::vector<uint8_t>& f) { f[0] = 'X'; f[8] = 'X'; }},
        {"bytes after the chunk", [](std::vector<uint8_t>& f) { f.push_back(0); f.push_back(1); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        c.change(f);
        writeBytes(folder.native() / "v.fxp", f);
        auto t = makeProg();
        EXPECT_GT(t->loadProgramFile(0, folder.path("v.fxp")), 0) << c.what;
        EXPECT_EQ(t->pitch(), 5) << c.what;
    }
}

TEST_F(ProgramFile, HostileAndBrokenFilesChangeNothing)
{
    saveWithPitch("a.fxp", 5);
    const std::vector<uint8_t> good = readBytes(folder.native() / "a.fxp");
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // Each entry breaks one thing in a good file. A cut to 58 leaves two of the four chunk size
    // bytes; 0x80000010 is negative as a signed 32-bit number; size - 60 + 1 claims a single byte
    // too many. The last two keep the header valid and damage the first block, whose code is at 60
    // and size word at 64, so the chunk itself has to be checked before anything is applied.
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& f) { f.clear(); }},
        {"cut inside the identifier", [](std::vector<uint8_t>& f) { f.resize(18); }},
        {"cut before the chunk size", [](std::vector<uint8_t>& f) { f.resize(58); }},
        {"cut inside the chunk", [](std::vector<uint8_t>& f) { f.resize(f.size() - 4); }},
        {"another plug-in", [](std::vector<uint8_t>& f) { f[16] = 'A'; f[17] = 'b'; f[18] = 'c'; f[19] = 'd'; }},
        {"chunk size 0", [](std::vector<uint8_t>& f) { putBe32(f, 56, 0); }},
        {"chunk size with the top bit", [](std::vector<uint8_t>& f) { putBe32(f, 56, 0x80000010u); }},
        {"chunk size beyond the file", [](std::vector<uint8_t>& f) { putBe32(f, 56, 0x7ffffff0u); }},
        {"chunk size one more than there is",
         [](std::vector<uint8_t>& f) { putBe32(f, 56, static_cast<uint32_t>(f.size() - 60 + 1)); }},
        {"chunk that does not hold together",
         [](std::vector<uint8_t>& f) { putBe32(f, 60 + 4, 0); }},  // first block's size word
        {"chunk of another plug-in's blocks",
         [](std::vector<uint8_t>& f) { f[60] = 'Z'; f[61] = 'Z'; f[62] = 'Z'; f[63] = 'Z'; }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        c.change(f);
        writeBytes(folder.native() / "bad.fxp", f);
        auto t = makeProg();
        // -2 is neither the default 0 nor the file's 5, so both a reset and a partial load would
        // be noticed.
        t->setPitch(-2);
        t->setPresetLoadPath(0, PathName_c("C:\\Before\\kept.fxp"));
        // Counted after the setup calls, so only a nudge from the refused load could change it.
        const int before = host.count(audioMasterAutomate);
        EXPECT_EQ(t->loadProgramFile(0, folder.path("bad.fxp")), 0) << c.what;
        EXPECT_EQ(t->pitch(), -2) << c.what;
        EXPECT_EQ(t->loadPath(0), "C:\\Before\\kept.fxp") << c.what;
        EXPECT_EQ(host.count(audioMasterAutomate), before) << c.what;
        // Some refused chunks, such as one with a foreign first block, queue an error message; it
        // is taken out here and not checked.
        takeLoadErrors(t->idle());
    }
    auto t = makeProg();
    EXPECT_EQ(t->loadProgramFile(0, folder.path("missing.fxp")), 0);
    EXPECT_EQ(t->loadProgramFile(0, PathName_c()), 0);
}

TEST_F(ProgramFile, SavingWithoutAPathOrIntoNoFolderWritesNothing)
{
    auto s = makeProg();
    const int before = host.count(audioMasterAutomate);
    // Drops boxes recorded earlier, so the two checks below see only this test's.
    clearMessageBoxRecords();
    EXPECT_FALSE(s->saveProgramFile(0, PathName_c()));
    EXPECT_TRUE(takeRecordedMessageBoxes().empty());  // nothing was asked for
    EXPECT_FALSE(s->saveProgramFile(0, folder.path("no such folder\\a.fxp")));
    EXPECT_EQ(host.count(audioMasterAutomate), before);
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "no such folder"));
    const auto boxes = takeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vostrem Save Error");
    // rfind with position 0 tests for a prefix; whatever follows the first line is left open.
    EXPECT_EQ(boxes[0].text.rfind("This preset could not be saved!\n", 0), 0u);
}

// A save puts a whole new file in the old one's place: the file keeps its permissions, a
// link to it stays a link, and no temporary file is left beside it.
TEST_F(ProgramFile, ASaveReplacesTheOldFileWhole)
{
    auto s = makeProg();
    s->setPitch(2);
    ASSERT_TRUE(s->saveProgramFile(0, folder.path("a.fxp")));
    s->setPitch(9);
    ASSERT_TRUE(s->saveProgramFile(0, folder.path("a.fxp")));
    auto t = makeProg();
    ASSERT_GT(t->loadProgramFile(0, folder.path("a.fxp")), 0);
    EXPECT_EQ(t->pitch(), 9);
    // A leftover temporary file would fail both the name check and the count.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.native())) {
        ++files;
        EXPECT_EQ(e.path().filename(), "a.fxp");
    }
    EXPECT_EQ(files, 1u);
#if !defined(_WIN32)
    namespace fs = std::filesystem;
    fs::permissions(folder.native() / "a.fxp", fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read);
    fs::create_symlink(folder.native() / "a.fxp", folder.native() / "link.fxp");
    s->setPitch(4);
    // Saving through the link must write to its target. The synth t still holds 9 from the earlier
    // load, so reading 4 from a.fxp below proves the new data got there.
    ASSERT_TRUE(s->saveProgramFile(0, folder.path("link.fxp")));
    EXPECT_TRUE(fs::is_symlink(folder.native() / "link.fxp"));
    EXPECT_EQ(fs::status(folder.native() / "a.fxp").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_GT(t->loadProgramFile(0, folder.path("a.fxp")), 0);
    EXPECT_EQ(t->pitch(), 4);
#endif
}

// The name written is that of the file loaded last, not of the file being saved: copy.fxp carries
// the long name, cut so that the 28-byte field still ends in a zero at offset 55.
TEST_F(ProgramFile, ProgramNameIsCutTo27Characters)
{
    const std::string longName = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
    folder.makeFolder("Bank");
    saveWithPitch("Bank\\" + longName + ".fxp", 3);
    auto s = makeProg();
    ASSERT_GT(s->loadProgramFile(0, folder.path("Bank\\" + longName + ".fxp")), 0);
    s->saveProgramFile(0, folder.path("copy.fxp"));
    const std::vector<uint8_t> f = readBytes(folder.native() / "copy.fxp");
    ASSERT_GE(f.size(), 60u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 28)), longName.substr(0, 27));
    EXPECT_EQ(f[55], 0);
}

TEST_F(ProgramFile, BuildCutsTheNameAndRefusesAnEmptyChunk)
{
    const uint8_t chunk[12] = {1, 2, 3, 4, 12, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> f =
        programfile::build(0x12345678, 1, std::string(40, 'x').c_str(), chunk, 12);
    // 60 header bytes plus the 12 of the chunk.
    ASSERT_EQ(f.size(), 72u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 28)), std::string(27, 'x'));
    EXPECT_EQ(be32(f, 16), 0x12345678);
    // A size of zero or a null chunk gives an empty result, not a header with nothing behind it.
    EXPECT_TRUE(programfile::build(1, 1, "n", chunk, 0).empty());
    EXPECT_TRUE(programfile::build(1, 1, "n", nullptr, 12).empty());
}

}  // namespace
