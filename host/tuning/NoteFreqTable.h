// NoteFreqTable_c: the frequency of every MIDI note for the whole plug-in.
//
// The table lives in row 2 of the part's own parameter set (129 floats, Hz, index = note
// 0..128), so it travels in the host chunk as the block "TUN0". It starts as twelve-tone
// equal temperament and is replaced note by note from a scale tuning file (".tun"), whose
// lines "note <number> = <cents>" give cents above MIDI note 0. After every load the table
// is analysed: the step size (semitones per table step, for the pitch-bend ranges) and the
// notes per octave (for octave transposition).
//
// Outside input is checked here: digit runs saturate, frequencies stay finite and
// positive, a table restored from a chunk keeps its last good entry where the chunk holds
// a NaN, an infinity or a value <= 0, only absolute paths to plain files are opened, and
// at most kMaxLines lines are read. A file is parsed into a copy of the table and written
// back once it has been read.
//
// Threads: loading, analysis and the parameter reactions run on the thread that sets the
// path (GUI or host thread). The audio thread reads the table and the two analysis
// results through FreqTable_i without a lock; a load rewrites the entries in place, one
// float at a time, so a voice sees either the old or the new frequency of a note.
#pragma once

#include "foundation/parts/FreqTable.h"
#include "foundation/parts/Part.h"

#include <atomic>
#include <cstdint>

class PathName_c;

class NoteFreqTable_c : public Part_c, public FreqTable_i {
public:
    enum : int32_t {
        kRowVersion = 0,
        kRowOnOff = 1,       // defined, not consulted by the lookup
        kRowFrequencies = 2,
        kRowPath = 3,        // the tuning file, or the name of the built-in table
        kRowLoadCommand = 4, // a path written here is copied into kRowPath and loaded
        kRows = 5,
    };
    static constexpr int32_t kMaxLineBytes = 320;  // buffer of one line, terminator included
    static constexpr int32_t kMaxLines = 4096;     // more lines than any tuning file needs
    static constexpr float kMaxFrequencyHz = 1.0e6f;
    static constexpr double kNote0Hz = 8.175798915643707;
    static constexpr const char* kEqualName = "12 Tone Equal";

    NoteFreqTable_c() = default;

    int32_t getTypeCode() const override;
    void defineGlobalParameters(ParaSet_c** perType) override;
    void parameterChanged(int32_t set, int32_t param) override;

    // FreqTable_i. Any thread.
    const float* getFrequencyTable() const override
    {
        return table.load(std::memory_order_acquire);
    }
    int32_t getNotesPerOctave() const override
    {
        return notesPerOctave.load(std::memory_order_relaxed);
    }
    float getStepSize() const override { return stepSize.load(std::memory_order_relaxed); }

    // Equal temperament in every entry, the built-in name in the path row. GUI thread.
    void buildTable();
    // Applies the "note" lines of a tuning file. False without a table, for a path that is
    // not an absolute path to a plain file, for a file that cannot be read or is longer than
    // kMaxLines lines (the table then stays as it was), and when a "note" line is
    // malformed (the other lines still apply). GUI thread.
    bool loadTunFile(const PathName_c& path);
    // Step size and notes per octave of the current table. GUI thread.
    void analyze();

    // --- line parsing, any thread ---------------------------------------------------------
    // What one line of a tuning file says.
    enum class LineKind { kIgnored, kNote, kMalformed };
    struct TunLine_c {
        LineKind kind = LineKind::kIgnored;
        int32_t note = 0;    // 0..127
        double cents = 0.0;  // above MIDI note 0, >= 0
    };
    static TunLine_c parseLine(const char* line);
    // The note number after "note": digits, separators below '!' skipped, ended by the
    // end of the text or by '='. The cursor stops after what was read.
    static bool parseNoteNumber(const char*& cursor, int32_t& note);
    // Cents: digits with an optional fraction after '.' or ','; no sign.
    static bool parseCents(const char*& cursor, double& cents);
    // 8.1758 Hz x 2^(cents / 1200), at most kMaxFrequencyHz.
    static float centsToFrequency(double cents);
    static bool isUsableFrequency(float hz);

private:
    void bindTable();
    // Where the table holds a value that is not a usable frequency, the last good one.
    void rejectBadEntries();
    void rememberGoodTable();
    void reactToPath(int32_t set);

    // Row 2 of set 0, Hz; null until the parameters are defined. Re-read from the row after
    // every change of the set, published for the audio thread.
    std::atomic<float*> table{nullptr};
    std::atomic<int32_t> notesPerOctave{12};
    std::atomic<float> stepSize{1.0f};  // semitones per table step
    float lastGood[FreqTable_i::kEntries] = {};
    bool haveLastGood = false;
};
