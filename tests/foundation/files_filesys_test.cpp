/*
 * Exercises line reading, file opening and replacing, folder searches and sorted folder listings
 * against real files on disk. Tests that need files make their own TestFolder, fill it, call
 * FileSys_c or FolderList_c and compare the returned codes, names and paths. A FolderList_c gets
 * its limit and patterns from setup, is filled by setFolder or selectPath, and is then looked up
 * by index. The current folder and the drive root are shared by the whole process, so the tests
 * that change them put the old value back.
 */
#include "foundation/files/FileSys.h"
#include "foundation/files/FolderList.h"
#include "files_testfolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps the order of the entries, so comparing the result with a vector checks the sorting as well
// as the contents.
std::vector<std::string> names(const FolderList_c& list)
{
    std::vector<std::string> out;
    for (const PathName_c& p : list.entries())
        out.push_back(p.text());
    return out;
}

// ---- readLine -----------------------------------------------------------------------

struct ReadLineCase {
    const char* label;
    std::string content;
    // Counts the terminator too: 320 leaves room for 319 characters of text.
    int32_t capacity;
    std::vector<std::string> lines;  // the pieces before the end
    bool binary = false;             // text mode on Windows folds CR LF before we see it
};

std::vector<ReadLineCase> readLineCases()
{
    // Cut into pieces of 319 characters, 700 gives 319 + 319 + 62.
    const std::string longLine(700, 'x');
    // With a capacity of 2, "ab" fills two pieces and the line feed is still unread, so a third,
    // empty piece follows. The NUL case passes the length 6 because a plain literal would end at
    // the NUL; "cd" is then dropped with the rest of its line.
    return {
        {"crlf", "one\r\ntwo\r\n", 320, {"one", "two"}},
        {"last line without line feed", "one\ntwo", 320, {"one", "two"}},
        {"long line in pieces", longLine + "\n",
         320, {std::string(319, 'x'), std::string(319, 'x'), std::string(62, 'x')}},
        {"empty lines", "\n\r\n\n", 320, {"", "", ""}},
        {"crlf binary", "one\r\ntwo\r\n", 320, {"one", "two"}, true},
        {"only one cr is removed", "a\r\r\n", 320, {"a\r"}, true},
        {"smallest buffer", "ab\n", 2, {"a", "b", ""}},
        {"empty file", "", 320, {}},
        {"nul inside a line ends the text there", std::string("ab\0cd\n", 6), 320, {"ab"}},
    };
}

TEST(FileSysReadLine, TableOfFiles)
{
    TestFolder folder;
    for (const ReadLineCase& c : readLineCases()) {
        SCOPED_TRACE(c.label);
        folder.writeFile("lines.txt", c.content);
        FileSys_c fs;
        ASSERT_TRUE(fs.open(folder.path("lines.txt"), true, c.binary));
        // Exactly as large as the capacity passed on, so a memory checker can notice a single byte
        // written too far.
        std::vector<char> buffer(static_cast<std::size_t>(c.capacity));
        std::vector<std::string> got;
        // Bounds the loop in case the end is never reported. The cases yield three pieces at the
        // most, so 100 is never reached by a correct read.
        for (int guard = 0; guard < 100; ++guard) {
            const int32_t n = fs.readLine(buffer.data(), c.capacity);
            if (n < 0) {
                EXPECT_EQ(n, FileSys_c::kEndOfFile);
                break;
            }
            // Built from the returned length and not from the terminator, so a wrong count shows
            // up even when the text in the buffer is right.
            got.emplace_back(buffer.data(), static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, c.lines);
        // The end is lasting: asking again after it gives the same code, not an empty line.
        EXPECT_EQ(fs.readLine(buffer.data(), c.capacity), FileSys_c::kEndOfFile);
    }
}

// The two refusals have separate codes: kNoFile before open and after close, kBadBuffer for a null
// buffer or a capacity below 2.
TEST(FileSysReadLine, RefusesUnusableCalls)
{
    TestFolder folder;
    folder.writeFile("a.txt", "line\n");
    char buffer[8];
    FileSys_c fs;
    EXPECT_EQ(fs.readLine(buffer, sizeof buffer), FileSys_c::kNoFile);
    ASSERT_TRUE(fs.open(folder.path("a.txt"), true, false));
    // A buffer with room for the terminator alone would never reach the end.
    EXPECT_EQ(fs.readLine(buffer, 1), FileSys_c::kBadBuffer);
    EXPECT_EQ(fs.readLine(buffer, 0), FileSys_c::kBadBuffer);
    EXPECT_EQ(fs.readLine(buffer, -5), FileSys_c::kBadBuffer);
    EXPECT_EQ(fs.readLine(nullptr, 8), FileSys_c::kBadBuffer);
    // The refused calls consumed nothing, so the first line is still there in full: 4 characters,
    // the line feed not counted.
    EXPECT_EQ(fs.readLine(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "line");
    fs.close();
    EXPECT_EQ(fs.readLine(buffer, sizeof buffer), FileSys_c::kNoFile);
}

// ---- open ---------------------------------------------------------------------------

TEST(FileSysOpen, ModesAndFailures)
{
    TestFolder folder;
    FileSys_c fs;
    EXPECT_FALSE(fs.open(PathName_c(""), true, true));
    EXPECT_FALSE(fs.isOpen());
    EXPECT_FALSE(fs.open(folder.path("missing.fxp"), true, true));
    EXPECT_FALSE(fs.open(folder.path(), true, true)) << "a folder is not a file";

    // Write creates, a second write empties.
    ASSERT_TRUE(fs.open(folder.path("out.bin"), false, true));
    // Writing goes through the C stream that file() hands out; closing flushes it before the file
    // is opened again.
    std::fputs("first content", fs.file());
    fs.close();
    ASSERT_TRUE(fs.open(folder.path("out.bin"), false, true));
    std::fputs("2nd", fs.file());
    fs.close();
    ASSERT_TRUE(fs.open(folder.path("out.bin"), true, true));
    char buffer[64];
    // The length proves that the second open emptied the file. Had the 13 old characters stayed,
    // the line would read "2ndst content".
    EXPECT_EQ(fs.readLine(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "2nd");
}

TEST(FileSysOpen, OpenWhileOpenClosesTheFirstFile)
{
    TestFolder folder;
    folder.writeFile("a.txt", "from a\n");
    folder.writeFile("b.txt", "from b\n");
    FileSys_c fs;
    ASSERT_TRUE(fs.open(folder.path("a.txt"), true, false));
    ASSERT_TRUE(fs.open(folder.path("b.txt"), true, false));
    char buffer[32];
    // Only the second file can give "from b", so the reads follow the latest open.
    ASSERT_EQ(fs.readLine(buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "from b");
    // A failed open leaves no file behind either.
    EXPECT_FALSE(fs.open(folder.path("missing.txt"), true, false));
    EXPECT_FALSE(fs.isOpen());
}

TEST(FileSysOpen, NonAsciiNames)
{
    TestFolder folder;
    // UTF-8 bytes of an a-umlaut and a euro sign. Each run of hex escapes is followed by a
    // character that is no hex digit, so the literal needs no splitting.
    const std::string name = "pr\xc3\xa4set \xe2\x82\xac.fxp";
    folder.writeFile(name, "x\n");
    FileSys_c fs;
    EXPECT_TRUE(fs.open(folder.path(name), true, true));
    EXPECT_EQ(getPathStatus(folder.path(name).text()), 1);
}

// ---- existence, current folder, module -----------------------------------------------

TEST(PathStatus, ExistingAndMissing)
{
    TestFolder folder;
    folder.writeFile("here.fxp", "x");
    EXPECT_EQ(getPathStatus(folder.path("here.fxp").text()), 1);
    EXPECT_EQ(getPathStatus(folder.path().text()), 1);
    EXPECT_EQ(getPathStatus(folder.path("gone.fxp").text()), 0);
    // Missing folders along the way count as plain absence: the result is 0, as for a missing
    // file, and no separate error code.
    EXPECT_EQ(getPathStatus(folder.path("no\\such\\file").text()), 0);
}

TEST(FileSysFolders, CurrentFolderRoundTrip)
{
    TestFolder folder;
    // The current folder belongs to the process, so it is saved here and restored at the end. The
    // assertion that it is not empty stops the test before anything is changed that could not be
    // put back.
    const PathName_c before = FileSys_c::getCurrentFolder();
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before.isAbsolute());
    FileSys_c::setCurrentFolder(folder.path());
    // Written through the test folder's full path, then found by its bare name, which works only
    // if the current folder really moved.
    folder.writeFile("rel.txt", "r\n");
    EXPECT_EQ(getPathStatus("rel.txt"), 1);
    FileSys_c::setCurrentFolder(PathName_c(""));  // ignored
    EXPECT_EQ(getPathStatus("rel.txt"), 1);
    // The checks since the change are EXPECTs, which do not leave the test, so a failed one cannot
    // skip this step.
    FileSys_c::setCurrentFolder(before);
    EXPECT_EQ(FileSys_c::getCurrentFolder(), before);
}

TEST(FileSysFolders, ModuleFolderOfTheProgram)
{
    // A null module stands for the running program, whose folder must be absolute and exist.
    const PathName_c folder = FileSys_c::getModuleFileFolder(nullptr);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.isAbsolute());
    EXPECT_EQ(getPathStatus(folder.text()), 1);
}

// ---- extensions and patterns ----------------------------------------------------------

TEST(FileSysExtension, TableOfNames)
{
    // Patterns match whatever the case of either side, so "FXP" accepts "x.Fxp".
    const PatternList_c fxp("FXP");
    // An empty pattern list accepts every name tried here except the empty one.
    const PatternList_c none("");
    // Spaces separate the patterns; leading, doubled and trailing ones make no empty items.
    const PatternList_c two("  MOD   fxb ");
    struct Case {
        // Points at the lists above, which outlive the table.
        const PatternList_c* patterns;
        const char* path;
        bool wanted;
    } cases[] = {
        {&fxp, "x.fxp", true},     {&fxp, "x.Fxp", true},    {&fxp, "x.FXP", true},
        {&fxp, "x.fxb", false},    {&fxp, "fxp", false},     {&fxp, "x.fxpx", false},
        {&fxp, "", false},         {&none, "", false},       {&none, "anything", true},
        {&two, "C:\\a\\b.mod", true}, {&two, "b.FXB", true}, {&two, "b.fxp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The extension must match as a whole and needs its dot: "x.fxpx" and the bare name "fxp"
        // are both refused.
        EXPECT_EQ(FileSys_c::hasExtension(*c.patterns, PathName_c(c.path)), c.wanted);
    }
    // The items keep the case they were written in, and the source text keeps its spacing;
    // ignoring case is left to the comparison.
    EXPECT_EQ(two.items(), (std::vector<std::string>{"MOD", "fxb"}));
    EXPECT_EQ(two.sourceText(), "  MOD   fxb ");
    EXPECT_TRUE(PatternList_c("   ").empty());
}

// ---- folder listing ---------------------------------------------------------------------

TEST(FolderListing, FoldersModeSortsAndSkips)
{
    TestFolder folder;
    // Created out of order, so a sorted result cannot come from the order of creation. "Z Patterns
    // ARP" and ".svn" are the two names that the listing must leave out.
    for (const char* sub : {"b", "A", "Z Patterns ARP", ".svn", "Bank B", "Bank A"})
        folder.makeFolder(sub);
    folder.writeFile("file.fxp", "x");
    FolderList_c list;
    // The arguments are the text returned for lookups outside the list, the patterns, the largest
    // number of entries, and whether a "Layer" entry is added.
    list.setup("empty", PatternList_c(), 208, false);
    list.setFolder(folder.path(), true);
    // Sorting ignores case: "A" comes before "b", and "b" before "Bank A" because it is the
    // shorter of two names with the same start. The plain file is missing because the mode lists
    // folders.
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "b", "Bank A", "Bank B"}));
    EXPECT_EQ(list.folder(), folder.path());
}

TEST(FolderListing, FilesModeByExtension)
{
    TestFolder folder;
    // "z patterns arp" is left out in this mode too, and in lower case.
    for (const char* f : {"b.fxp", "A.FXP", "c.fxb", "noext", "z patterns arp"})
        folder.writeFile(f, "x");
    folder.makeFolder("dir.fxp");  // a folder with a wanted extension lists like a file
    FolderList_c list;
    list.setup("empty", PatternList_c("FXP"), 208, false);
    list.setFolder(folder.path(), false);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A.FXP", "b.fxp", "dir.fxp"}));
    // The title is the name without its extension. The path lookup joins the folder in front when
    // its flag is true and gives the bare name when it is false.
    EXPECT_EQ(list.getEntryTitle(0), "A");
    EXPECT_EQ(list.getEntryPath(1, true), joinPath(folder.path(), PathName_c("b.fxp")));
    EXPECT_EQ(list.getEntryPath(1, false).text(), "b.fxp");

    // Without patterns every file is listed, but never the folder's own "." and "..".
    FolderList_c all;
    all.setup("empty", PatternList_c(), 208, false);
    all.setFolder(folder.path(), false);
    EXPECT_EQ(names(all),
              (std::vector<std::string>{"A.FXP", "b.fxp", "c.fxb", "dir.fxp", "noext"}));
}

TEST(FolderListing, KeepsTheFirstNamesThenSorts)
{
    TestFolder folder;
    std::set<std::string> written;
    for (int i = 0; i < 300; ++i) {
        // 7919 and 300 have no common factor, so the remainder takes each value from 0 to 299
        // once, in scattered order: i = 0, 1, 2 give p1000, p1119, p1238.
        const std::string name = "p" + std::to_string(1000 + (i * 7919) % 300) + ".fxp";
        folder.writeFile(name, "x");
        written.insert(name);
    }
    ASSERT_EQ(written.size(), 300u);
    FolderList_c list;
    list.setup("empty", PatternList_c("FXP"), 208, false);
    list.setFolder(folder.path(), false);
    const std::vector<std::string> got = names(list);
    // Which 208 of the 300 files are kept depends on the order in which the system reports them.
    // The checks therefore ask only that the names are sorted, were really written and occur once.
    ASSERT_EQ(got.size(), 208u);
    EXPECT_TRUE(std::is_sorted(list.entries().begin(), list.entries().end(), pathLessNoCase));
    for (const std::string& n : got)
        EXPECT_EQ(written.count(n), 1u) << n;
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), 208u);

    FolderList_c withPseudo;
    withPseudo.setup("empty", PatternList_c("FXP"), 208, true);
    withPseudo.setFolder(folder.path(), false);
    // The extra "Layer" entry counts towards the limit: of the 208 places one is taken by it,
    // which leaves 207 for files.
    EXPECT_EQ(withPseudo.count(), 208);
    const auto& e = withPseudo.entries();
    EXPECT_EQ(std::count(e.begin(), e.end(), PathName_c("Layer")), 1);
}

TEST(FolderListing, LookupsOutsideTheEntries)
{
    TestFolder folder;
    folder.writeFile("one.fxp", "x");
    FolderList_c list;
    list.setup("empty", PatternList_c("FXP"), 208, false);
    // After setup but before any folder is set, the list is empty and each lookup gives the setup
    // text.
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.getEntryPath(0, true).text(), "empty");
    list.setFolder(folder.path(), false);
    ASSERT_EQ(list.count(), 1);
    // Index 1 equals the count and is the first one outside. The last value is the lowest int32_t,
    // written as a subtraction because 2147483648 does not fit an int.
    for (int32_t index : {1, 2, 1000, -1, -2, -2147483647 - 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.getEntryPath(index, true).text(), "empty");
        EXPECT_EQ(list.getEntryTitle(index), "");
    }
    // Results are values: a later lookup leaves an earlier one as it was.
    const PathName_c first = list.getEntryPath(0, false);
    const std::string title = list.getEntryTitle(0);
    list.getEntryPath(5, true);
    EXPECT_EQ(first.text(), "one.fxp");
    EXPECT_EQ(title, "one");
}

TEST(FolderListing, SetupAndEmptyFolders)
{
    TestFolder folder;
    folder.writeFile("one.fxp", "x");
    FolderList_c list;
    // Before setup the list keeps no names at all.
    list.setFolder(folder.path(), false);
    EXPECT_EQ(list.count(), 0);
    // A null text makes setup ignore the whole call, so the limit passed with it is not taken over
    // either.
    list.setup(nullptr, PatternList_c("FXB"), 5, false);  // ignored
    EXPECT_EQ(list.maxCount(), 0);
    list.setup("none", PatternList_c("FXP"), 5, false);
    list.setFolder(folder.path(), false);
    EXPECT_EQ(list.count(), 1);
    list.setFolder(PathName_c(""), false);  // ignored: the entries stay
    EXPECT_EQ(list.count(), 1);
    // Unlike an empty path, a folder that does not exist is accepted and clears the old entries.
    list.setFolder(folder.path("missing"), false);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.getEntryPath(0, true).text(), "none");
}

TEST(FolderListing, SelectPath)
{
    TestFolder folder;
    folder.makeFolder("Presets/Bank1");
    folder.makeFolder("Presets/Bank2");
    folder.makeFolder("Presets/bank3");
    folder.writeFile("Presets/Bank2/p.fxp", "x");
    folder.writeFile("Presets/Bank2/q.fxp", "x");
    FolderList_c list;
    list.setup("empty", PatternList_c(), 208, false);
    const PathName_c presets = folder.path("Presets");
    // In folders mode the folder that holds the file is the one looked up: for
    // "Presets\Bank2\p.fxp" the list shows the subfolders of Presets and the result is the index
    // of Bank2, 1.
    EXPECT_EQ(list.selectPath(joinPath(presets, PathName_c("Bank2\\p.fxp")), true), 1);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Bank1", "Bank2", "bank3"}));
    // The name is compared without regard to case, and the file itself need not exist: there is no
    // x.fxp in bank3.
    EXPECT_EQ(list.selectPath(joinPath(presets, PathName_c("BANK3\\x.fxp")), true), 2);
    EXPECT_EQ(list.selectPath(joinPath(presets, PathName_c("Bank9\\p.fxp")), true),
              FolderList_c::kNoMatch);
    EXPECT_EQ(list.selectPath(PathName_c(""), true), FolderList_c::kEmptyPath);

    FolderList_c files;
    files.setup("empty", PatternList_c("FXP"), 208, false);
    // In files mode the list shows the file's own folder, here p.fxp and q.fxp, so "Q.FXP" is
    // entry 1.
    EXPECT_EQ(files.selectPath(joinPath(presets, PathName_c("Bank2\\Q.FXP")), false), 1);
    EXPECT_EQ(files.selectPath(joinPath(presets, PathName_c("Bank2\\r.fxp")), false),
              FolderList_c::kNoMatch);
}

TEST(FileSysSearch, FirstAndNextAndCount)
{
    TestFolder folder;
    folder.makeFolder("sub1");
    folder.makeFolder("sub2");
    folder.writeFile("a.fxp", "x");
    FindData_c data;
    // The first call already delivers a result in data, so it has to be stored before the loop
    // asks for the next one.
    SearchHandle h = FileSys_c::firstSubfolder(folder.path(), data);
    ASSERT_NE(h, kNoSearch);
    // A set, because the system may report the two folders in either order.
    std::set<std::string> found{data.name};
    while (FileSys_c::nextSubfolder(h, data) == 0)
        found.insert(data.name);
    EXPECT_EQ(found, (std::set<std::string>{"sub1", "sub2"}));

    EXPECT_EQ(FileSys_c::firstSubfolder(PathName_c(""), data), kNoSearch);
    EXPECT_EQ(FileSys_c::firstSubfolder(folder.path("missing"), data), kNoSearch);
    // An existing folder without a match gives the same result as a missing one, so callers cannot
    // tell them apart by the handle.
    EXPECT_EQ(FileSys_c::firstFile(folder.path("sub1"), data, PatternList_c("FXP")), kNoSearch);

    h = FileSys_c::firstFile(folder.path(), data, PatternList_c("FXP"));
    ASSERT_NE(h, kNoSearch);
    EXPECT_EQ(data.name, "a.fxp");
    EXPECT_EQ(FileSys_c::nextFile(h, data, PatternList_c("FXP")), -1);

    FolderList_c list;
    list.setup("empty", PatternList_c(), 208, false);
    // The last argument limits how many entries are added: 0 adds none, and 1 stops after the
    // first of the two subfolders.
    FileSys_c::listFolder(list, folder.path(), true, PatternList_c(), 0);
    EXPECT_EQ(list.count(), 0);
    FileSys_c::listFolder(list, folder.path(), true, PatternList_c(), 1);
    EXPECT_EQ(list.count(), 1);
}

TEST(FileSysSearch, FindFirstFile)
{
    TestFolder folder;
    folder.writeFile("b.fxp", "x");
    folder.writeFile("A.fxp", "x");
    folder.writeFile("0.fxb", "x");
    PathName_c out("untouched");
    EXPECT_FALSE(FileSys_c::findFirstFile(PathName_c(""), out, PatternList_c("FXP"), 208));
    // An empty folder path leaves the output alone, whereas a search that finds nothing clears it,
    // as the "MOD" case below shows.
    EXPECT_EQ(out.text(), "untouched");
    EXPECT_TRUE(FileSys_c::findFirstFile(folder.path(), out, PatternList_c("FXP"), 208));
    // The first file is the first in sorted order, so A.fxp wins although b.fxp was written before
    // it. 0.fxb would sort earlier still but does not match the pattern.
    EXPECT_EQ(out, joinPath(folder.path(), PathName_c("A.fxp")));
    EXPECT_FALSE(FileSys_c::findFirstFile(folder.path(), out, PatternList_c("MOD"), 208));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(FileSys_c::findFirstKitFile(folder.path(), out, 208));
    EXPECT_EQ(out, joinPath(folder.path(), PathName_c("0.fxb")));
}

// ---- replacing a file --------------------------------------------------------------

TEST(FileSysReplace, NewFilesAndReplacedFilesAreWhole)
{
    TestFolder folder;
    const std::string first = "first content";
    // Much longer than the first content, so a write that stopped partway would be noticed.
    const std::string second(100000, 'z');
    ASSERT_TRUE(FileSys_c::replaceFile(folder.path("a.fxp"), first.data(), first.size()));
    ASSERT_TRUE(FileSys_c::replaceFile(folder.path("a.fxp"), second.data(), second.size()));
    std::ifstream in(folder.native() / "a.fxp", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, second);
    // Null data is accepted together with size 0 and creates an empty file; with size 1 the next
    // test expects a refusal.
    ASSERT_TRUE(FileSys_c::replaceFile(folder.path("empty.fxp"), nullptr, 0));
    EXPECT_EQ(std::filesystem::file_size(folder.native() / "empty.fxp"), 0u);
    // The folder is listed to prove that replacing leaves no helper file behind, only the two
    // targets.
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder.native()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"a.fxp", "empty.fxp"}));
}

TEST(FileSysReplace, TargetsThatAreNoFileAreRefused)
{
    TestFolder folder;
    folder.makeFolder("sub");
    const std::string bytes = "x";
    EXPECT_FALSE(FileSys_c::replaceFile(PathName_c(), bytes.data(), 1));
    EXPECT_FALSE(FileSys_c::replaceFile(folder.path("a.fxp"), nullptr, 1));
    EXPECT_FALSE(FileSys_c::replaceFile(folder.path("sub"), bytes.data(), 1));
    EXPECT_TRUE(std::filesystem::is_directory(folder.native() / "sub"));
    // A missing parent folder is not created; the call fails, and the listing below still shows
    // nothing but "sub".
    EXPECT_FALSE(FileSys_c::replaceFile(folder.path("missing\\a.fxp"), bytes.data(), 1));
    std::set<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder.native()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"sub"}));
}

#ifndef _WIN32
// Reading opens only regular files, checked on the opened handle: a FIFO is refused at once
// (its open does not wait for a writer), and so are devices and folders, also through a
// link with an innocent name.
TEST(FileSysPosix, ReadingOpensOnlyRegularFiles)
{
    TestFolder folder;
    folder.writeFile("plain.fxp", "plain\n");
    ASSERT_EQ(mkfifo((folder.native() / "fifo.fxp").c_str(), 0644), 0);
    // Reading this device would never reach an end, so opening it must fail before any read.
    std::filesystem::create_symlink("/dev/zero", folder.native() / "zero.fxp");
    std::filesystem::create_symlink(folder.native() / "fifo.fxp", folder.native() / "link.fxp");
    FileSys_c fs;
    for (const char* name : {"fifo.fxp", "zero.fxp", "link.fxp"}) {
        // The binary flag must make no difference to the refusal.
        for (bool binary : {true, false}) {
            EXPECT_FALSE(fs.open(folder.path(name), true, binary)) << name;
            EXPECT_FALSE(fs.isOpen());
        }
    }
    ASSERT_TRUE(fs.open(folder.path("plain.fxp"), true, false));
    char line[16];
    EXPECT_EQ(fs.readLine(line, sizeof line), 5);  // blocking reads again once open
    fs.close();
    // A FIFO or a device where the file should be is not replaced either.
    EXPECT_FALSE(FileSys_c::replaceFile(folder.path("fifo.fxp"), "x", 1));
    EXPECT_FALSE(FileSys_c::replaceFile(folder.path("zero.fxp"), "x", 1));
    // The refused targets must also survive as they were. is_symlink looks at the link itself, so
    // it would notice a link swapped for a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(folder.native() / "fifo.fxp"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.native() / "zero.fxp"));
}

TEST(FileSysPosix, DriveLettersMapToTheDriveRoot)
{
    TestFolder folder;
    folder.makeFolder("Presets");
    folder.writeFile("Presets/a.fxp", "drive\n");
    // The drive root is global, so it is saved here and put back at the end; the checks between
    // are EXPECTs and cannot skip that.
    const std::string saved = getDriveRoot();
    setDriveRoot(folder.native().string());
    FileSys_c fs;
    // The letter itself does not matter: D: here and C: below both lead to the test folder, so
    // "D:\Presets\a.fxp" opens Presets/a.fxp inside it.
    EXPECT_TRUE(fs.open(PathName_c("D:\\Presets\\a.fxp"), true, false));
    fs.close();
    FolderList_c list;
    list.setup("empty", PatternList_c("fxp"), 208, false);
    list.setFolder(PathName_c("C:\\Presets"), false);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a.fxp"}));
    EXPECT_EQ(getPathStatus("C:\\Presets"), 1);
    setDriveRoot(saved);
}
#endif

}  // namespace
