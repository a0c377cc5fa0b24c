/*
 * Exercises a tuning table that holds one frequency per note. The fixture binds the table to a
 * parameter set, and its tests then change the table through files written to a test folder or
 * through stored parameter values, comparing the result with a snapshot or with the cents
 * conversion. The line tests call the parser and the conversion directly and need no bound table.
 * Two kinds of failure are kept apart: a file refused as a whole leaves every entry as it was,
 * while a malformed line costs only that line, although the load still reports false.
 */
#include "host/tuning/NoteFreqTable.h"

#include "foundation/files/PathName.h"
#include "foundation/files_testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class TuningTest : public ::testing::Test {
protected:
    // Binding must come first: an unbound table hands out a null frequency pointer, which at() and
    // snapshot() would dereference.
    TuningTest() { tuning.defineGlobalParameters(&shared); }

    // There is no range check, so the note must be below kEntries. Index 128 is valid, one past
    // the highest MIDI note.
    float at(int note) const { return tuning.getFrequencyTable()[note]; }
    // Tests write entries here to imitate restored values, then call parameterChanged before
    // reading them back through at().
    Parameter_c* frequencies() { return tuning.getParameter(0, NoteFreqTable_c::kRowFrequencies); }
    // Copies the values, because the pointer refers to the live table and would show the state
    // after a load. Comparisons against the copy are exact, with no tolerance.
    std::vector<float> snapshot() const
    {
        const float* t = tuning.getFrequencyTable();
        return std::vector<float>(t, t + FreqTable_i::kEntries);
    }
    // Returns the full path, since loadTunFile refuses a bare file name. Calling it again with the
    // same name and text yields the same path.
    PathName_c writeTun(const std::string& name, const std::string& text)
    {
        folder.writeFile(name, text);
        return folder.path(name);
    }

    // Declared before the table that receives its address, so it is destroyed after it.
    ParaSet_c* shared = nullptr;
    NoteFreqTable_c tuning;
    TestFolder folder;
};

// Each note is 440 * 2^((note - 69) / 12) Hz: note 0 gives 440 * 2^(-5.75) = 8.1758, and note 128
// gives 440 * 2^(59/12) = 13289.75.
TEST_F(TuningTest, EqualTemperamentAfterDefinition)
{
    ASSERT_NE(tuning.getFrequencyTable(), nullptr);
    EXPECT_FLOAT_EQ(at(69), 440.0f);
    EXPECT_NEAR(at(0), 8.1758f, 1e-4);
    EXPECT_NEAR(at(128), 13289.75f, 0.05f);
    EXPECT_EQ(tuning.getText(0, NoteFreqTable_c::kRowPath), "12 Tone Equal");
    EXPECT_EQ(tuning.getNotesPerOctave(), 12);
    EXPECT_NEAR(tuning.getStepSize(), 1.0f, 1e-4);
    EXPECT_EQ(tuning.getTypeCode(), makeTypeCode('T', 'U', 'N', '0'));
    EXPECT_EQ(tuning.getName(0, NoteFreqTable_c::kRowLoadCommand), "Load Command ");
}

// Without defineGlobalParameters there is no storage to fill, so building, loading and analysing
// must return without writing, and the analysis results stay at 12 notes and step 1.
TEST(TuningUnbound, NothingWithoutATable)
{
    NoteFreqTable_c bare;
    EXPECT_EQ(bare.getFrequencyTable(), nullptr);
    bare.buildTable();
    EXPECT_FALSE(bare.loadTunFile(PathName_c("C:\\x.tun")));
    bare.analyze();
    EXPECT_EQ(bare.getNotesPerOctave(), 12);
    EXPECT_EQ(bare.getStepSize(), 1.0f);
}

// Expected result of parsing one line; note and cents are compared only when the kind is kNote.
struct LineCase {
    const char* line;
    NoteFreqTable_c::LineKind kind;
    int32_t note;
    double cents;
};

using LK = NoteFreqTable_c::LineKind;

// The word "note" decides whether a line counts: without it the line is ignored, with it any later
// error makes the line malformed. Blanks vanish even inside numbers, a comma works as a decimal
// point, and note numbers are held at 127. In "note 5 100" the digits join to 5100, which becomes
// 127, and no cents follow.
const LineCase kLineCases[] = {
    {"NOTE 69 = 6900", LK::kNote, 69, 6900.0},
    {"note69=6900,0", LK::kNote, 69, 6900.0},
    {"Note 69 = 6900.25", LK::kNote, 69, 6900.25},
    {" \t note 5 = 1 2 . 5 ", LK::kNote, 5, 12.5},       // separators inside numbers
    {"note 6 9 = 69 00", LK::kNote, 69, 6900.0},
    {"note 200 = 100", LK::kNote, 127, 100.0},
    {"note 99999999999999999999999 = 5", LK::kNote, 127, 5.0},  // saturates, no overflow
    {"note 5", LK::kNote, 5, 0.0},                       // ends after the number
    {"note 5 =", LK::kNote, 5, 0.0},
    {"note 5 100", LK::kNote, 127, 0.0},                 // no '=': the digits continue
    {"note = 700", LK::kNote, 0, 700.0},
    {"note 69 = -10", LK::kMalformed, 0, 0.0},
    {"note 5 = 100 cents", LK::kMalformed, 0, 0.0},
    {"note 5 = 1.2.3", LK::kMalformed, 0, 0.0},
    {"note 5 : 100", LK::kMalformed, 0, 0.0},
    {"notes", LK::kMalformed, 0, 0.0},
    {"note 3 = 5\xff", LK::kMalformed, 0, 0.0},         // a high byte is no separator
    {"; note 1 = 100", LK::kIgnored, 0, 0.0},
    {"[Tuning]", LK::kIgnored, 0, 0.0},
    {"", LK::kIgnored, 0, 0.0},
    {"no", LK::kIgnored, 0, 0.0},
    {"\xc2\xa0note 1 = 1", LK::kIgnored, 0, 0.0},
};

TEST(TuningLines, TableOfLines)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.line);
        const NoteFreqTable_c::TunLine_c got = NoteFreqTable_c::parseLine(c.line);
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.kind));
        if (c.kind == LK::kNote) {
            EXPECT_EQ(got.note, c.note);
            EXPECT_NEAR(got.cents, c.cents, 1e-9);
        }
    }
    EXPECT_EQ(static_cast<int>(NoteFreqTable_c::parseLine(nullptr).kind),
              static_cast<int>(LK::kIgnored));
}

TEST(TuningLines, FrequenciesStayFiniteAndPositive)
{
    EXPECT_FLOAT_EQ(NoteFreqTable_c::centsToFrequency(6900.0), 440.0f);
    EXPECT_NEAR(NoteFreqTable_c::centsToFrequency(0.0), 8.1758f, 1e-4);
    // Values a file or caller could deliver. The conversion itself has to bound them, because a
    // NaN, zero or infinite frequency would otherwise land in the table.
    const double hostile[] = {1e9, 1e300, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), -5.0};
    for (double cents : hostile) {
        SCOPED_TRACE(cents);
        const float hz = NoteFreqTable_c::centsToFrequency(cents);
        EXPECT_TRUE(std::isfinite(hz));
        EXPECT_GT(hz, 0.0f);
        EXPECT_LE(hz, NoteFreqTable_c::kMaxFrequencyHz);
    }
    // 300 nines are just under 1e300, which a double still holds, so the parser accepts the line
    // and the limit is applied only in centsToFrequency.
    const NoteFreqTable_c::TunLine_c huge =
        NoteFreqTable_c::parseLine(("note 1 = " + std::string(300, '9')).c_str());
    ASSERT_EQ(static_cast<int>(huge.kind), static_cast<int>(LK::kNote));
    EXPECT_EQ(NoteFreqTable_c::centsToFrequency(huge.cents), NoteFreqTable_c::kMaxFrequencyHz);
}

// 6050 cents lies a quarter tone above the 6000 of an equal-tempered note 60. The line for note
// 200 lands on 127, so entry 128 cannot be reached from a file and keeps its value.
TEST_F(TuningTest, LoadAppliesNoteLinesAndKeepsTheRest)
{
    const std::vector<float> before = snapshot();
    const PathName_c path = writeTun("a.tun",
                                     "; a scale\r\n[Tuning]\r\nnote 60 = 6050\r\n"
                                     "NOTE 61=6175,5\r\nnote 200 = 12900\r\n");
    EXPECT_TRUE(tuning.loadTunFile(path));
    EXPECT_NEAR(at(60), NoteFreqTable_c::centsToFrequency(6050.0), 1e-3);
    EXPECT_NEAR(at(61), NoteFreqTable_c::centsToFrequency(6175.5), 1e-3);
    EXPECT_NEAR(at(127), NoteFreqTable_c::centsToFrequency(12900.0), 1e-2);
    EXPECT_EQ(at(59), before[59]);
    EXPECT_EQ(at(128), before[128]);
}

TEST_F(TuningTest, MalformedLinesAreSkippedAndReported)
{
    // The valid line after the bad one shows that loading goes on past an error. A false result
    // therefore does not mean an unchanged table.
    const PathName_c path = writeTun("bad.tun", "note 10 = 1000\nnote 11 = -5\nnote 12 = 1200\n");
    const std::vector<float> before = snapshot();
    EXPECT_FALSE(tuning.loadTunFile(path));
    EXPECT_NEAR(at(10), NoteFreqTable_c::centsToFrequency(1000.0), 1e-4);
    EXPECT_EQ(at(11), before[11]);
    EXPECT_NEAR(at(12), NoteFreqTable_c::centsToFrequency(1200.0), 1e-4);
}

TEST_F(TuningTest, OnlyPlainFilesByAbsolutePathAreRead)
{
    writeTun("rel.tun", "note 60 = 100\n");
    folder.makeFolder("folder.tun");
    const std::vector<float> before = snapshot();
    // The first entry is the text the path row shows by default; it names no file, so trying to
    // load it must fail without effect.
    const PathName_c cases[] = {
        PathName_c("12 Tone Equal"),
        PathName_c("rel.tun"),                    // relative: never resolved against the cwd
        folder.path("missing.tun"),
        folder.path("folder.tun"),
        PathName_c("Z:\\Tunings\\from another machine.tun"),
        PathName_c(""),
    };
    for (const PathName_c& p : cases) {
        SCOPED_TRACE(p.text());
        EXPECT_FALSE(tuning.loadTunFile(p));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(TuningTest, OverlongFilesAreRefusedWhole)
{
    std::string text = "note 60 = 100\n";
    // With the note line in front this makes kMaxLines + 1 lines, one too many. The valid first
    // line must leave no trace either.
    for (int32_t i = 0; i < NoteFreqTable_c::kMaxLines; ++i)
        text += "; filler\n";
    const std::vector<float> before = snapshot();
    EXPECT_FALSE(tuning.loadTunFile(writeTun("long.tun", text)));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TuningTest, LongLinesArriveInPieces)
{
    // 319 bytes of comment: the next piece of the same line starts with "note".
    const std::string comment = "; " + std::string(317, 'c');
    // The second line is 12 characters plus 400 blanks, so its tail arrives as a piece of blanks
    // alone, which must count neither as an error nor as a new note.
    const PathName_c path = writeTun("pieces.tun", comment + "note 20 = 2400\nnote 21 = 10" +
                                                       std::string(400, ' ') + "\n");
    EXPECT_TRUE(tuning.loadTunFile(path));
    EXPECT_NEAR(at(20), NoteFreqTable_c::centsToFrequency(2400.0), 1e-4);
    EXPECT_NEAR(at(21), NoteFreqTable_c::centsToFrequency(10.0), 1e-4);
}

TEST_F(TuningTest, AnalysisOfAQuarterToneScale)
{
    std::string text;
    for (int n = 0; n < 128; ++n)
        text += "note " + std::to_string(n) + " = " + std::to_string(n * 50) + "\n";
    // Setting the path also loads and analyses the file. Neighbours are 50 cents apart, so the
    // step is 0.5 semitones and 1200 / 50 = 24 notes fill an octave.
    tuning.setPath(0, NoteFreqTable_c::kRowPath, writeTun("q.tun", text));
    EXPECT_NEAR(tuning.getStepSize(), 0.5f, 1e-3);
    EXPECT_EQ(tuning.getNotesPerOctave(), 24);

    // Back to a table that is not equally stepped around the middle: step 1, and the
    // octave search still finds 12.
    std::string uneven;
    // Odd notes are 30 cents sharp, so intervals alternate between 130 and 70 cents. Twelve notes
    // apart the offsets cancel, leaving exactly 1200 cents.
    for (int n = 0; n < 128; ++n)
        uneven += "note " + std::to_string(n) + " = " +
                  std::to_string(n * 100 + ((n % 2) ? 30 : 0)) + "\n";
    // A path set on the load command row is loaded too and ends up in the path row.
    tuning.setPath(0, NoteFreqTable_c::kRowLoadCommand, writeTun("u.tun", uneven));
    EXPECT_EQ(tuning.getText(0, NoteFreqTable_c::kRowPath), writeTun("u.tun", uneven).text());
    EXPECT_EQ(tuning.getStepSize(), 1.0f);
    EXPECT_EQ(tuning.getNotesPerOctave(), 12);
}

TEST_F(TuningTest, RestoredFrequenciesMustBeUsable)
{
    Parameter_c* row = frequencies();
    ASSERT_NE(row, nullptr);
    row->setArrayEntry(60, 300.0f);
    tuning.parameterChanged(0, -1);
    ASSERT_EQ(at(60), 300.0f);

    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 0.0f, -440.0f};
    for (float x : bad) {
        SCOPED_TRACE(x);
        row->setArrayEntry(60, x);
        // A good neighbour is stored with each bad value: the check works entry by entry, so note
        // 60 keeps its last usable 300 Hz while note 61 is taken over.
        row->setArrayEntry(61, 500.0f);
        tuning.parameterChanged(0, -1);
        EXPECT_EQ(at(60), 300.0f);
        EXPECT_EQ(at(61), 500.0f);
    }
    EXPECT_TRUE(std::isfinite(tuning.getStepSize()));
}

TEST_F(TuningTest, StoredPathFromAnotherSystemKeepsStoredFrequencies)
{
    frequencies()->setArrayEntry(64, 333.0f);
    // Goes to the parameter set directly, so parameterChanged has to deal with the path as it
    // would after a restore. An unreadable file must not reset the stored frequencies.
    tuning.getParaSet()->setPath(0, NoteFreqTable_c::kRowPath,
                                 PathName_c("D:\\Users\\someone\\Tunings\\just.tun"));
    tuning.parameterChanged(0, -1);
    EXPECT_EQ(at(64), 333.0f);

    // When the file exists here, it overrides the notes it names.
    tuning.getParaSet()->setPath(0, NoteFreqTable_c::kRowPath,
                                 writeTun("here.tun", "note 64 = 6400\n"));
    tuning.parameterChanged(0, -1);
    EXPECT_NEAR(at(64), NoteFreqTable_c::centsToFrequency(6400.0), 1e-3);
}

}  // namespace
