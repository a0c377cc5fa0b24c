// Fuzzes tuning files (".tun"): each input is written to a file and loaded into the
// plug-in's tuning table, starting from equal temperament; every line is also parsed on
// its own.
//
// What must hold: every entry of the table stays a usable frequency; a file without any
// "note" (in any letter case) changes no entry; the analysis gives a finite step size and
// notes per octave in the range it can find (1..66); a parsed note line names a note in
// 0..127 with finite cents that are not negative.

#include <cctype>
#include <cmath>
#include <cstring>

#include "foundation/files/PathName.h"
#include "fuzz/fuzz_support.h"
#include "host/tuning/NoteFreqTable.h"

using namespace fuzzsupport;

namespace {
bool mentionsNote(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 4 <= size; ++i) {
        if (std::tolower(data[i]) == 'n' && std::tolower(data[i + 1]) == 'o' &&
            std::tolower(data[i + 2]) == 't' && std::tolower(data[i + 3]) == 'e') {
            return true;
        }
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    NoteFreqTable_c& tuning = product().getTuning();
    tuning.buildTable();
    tuning.analyze();
    const float* table = tuning.getFrequencyTable();
    FUZZ_CHECK(table != nullptr);
    const std::vector<float> equal(table, table + FreqTable_i::kEntries);

    const std::string path = writeInput("input.tun", data, size);
    tuning.loadTunFile(PathName_c(path));
    table = tuning.getFrequencyTable();
    for (int32_t i = 0; i < FreqTable_i::kEntries; ++i) {
        FUZZ_CHECK(NoteFreqTable_c::isUsableFrequency(table[i]));
    }
    if (!mentionsNote(data, size)) {
        FUZZ_CHECK(std::memcmp(table, equal.data(), equal.size() * sizeof(float)) == 0);
    }
    tuning.analyze();
    FUZZ_CHECK(std::isfinite(tuning.getStepSize()));
    FUZZ_CHECK(tuning.getNotesPerOctave() >= 1 && tuning.getNotesPerOctave() <= 66);

    // Line by line, as the loader cuts them (at most 319 characters each).
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && data[end] != '\n' && end - at < 319) {
            ++end;
        }
        std::string line(reinterpret_cast<const char*>(data + at), end - at);
        line = line.c_str();  // a NUL ends the line's text, as in the loader's buffer
        const NoteFreqTable_c::TunLine_c parsed = NoteFreqTable_c::parseLine(line.c_str());
        if (parsed.kind == NoteFreqTable_c::LineKind::kNote) {
            FUZZ_CHECK(parsed.note >= 0 && parsed.note <= 127);
            FUZZ_CHECK(std::isfinite(parsed.cents) && parsed.cents >= 0.0);
            FUZZ_CHECK(NoteFreqTable_c::isUsableFrequency(NoteFreqTable_c::centsToFrequency(parsed.cents)));
        }
        at = end < size && data[end] == '\n' ? end + 1 : end;
    }
    return 0;
}
