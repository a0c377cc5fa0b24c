/*
 * Keeps the tuning table, one frequency per note, inside the parameter set's float array, and
 * fills it with equal temperament or from the note lines of a tuning text file. Parameter changes
 * drive it: the array is bound again, restored entries are repaired, a named file is read, and the
 * analysis then derives the notes per octave and the step size. A second copy of the last good
 * frequencies supplies replacements for unusable entries. Binding has to come first, because
 * building, loading and repairing do nothing while the table pointer is null.
 */
#include "host/tuning/NoteFreqTable.h"

#include "foundation/files/FileSys.h"
#include "foundation/files/PathName.h"
#include "foundation/params/SafeDiv.h"
#include "foundation/parts/PartTypeCodes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kNoteSaturation = 100000000;  // far above any note, far below overflow
constexpr double kCentsSaturation = 1.0e9;

// The cast keeps bytes above 127 from turning negative where char is signed and passing as
// separators. The terminator is below 0x21 too, so callers test for it first.
bool isSeparator(char c)
{
    return static_cast<unsigned char>(c) < 0x21;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int32_t NoteFreqTable_c::getTypeCode() const
{
    return kTypeTuning;
}

void NoteFreqTable_c::defineGlobalParameters(ParaSet_c** perType)
{
    if (beginDefinition(perType, 1, kRows)) {
        defParam(kRowVersion)->defineNumeric("Version", "", 0.0f, 200, 9900, 2, 200);
        defParam(kRowOnOff)->defineSwitch("On/Off", 0);
        defParam(kRowFrequencies)->defineArray("Frequencies", FreqTable_i::kEntries);
        defParam(kRowPath)->defineText("TUN-File Path", true, false, kEqualName);
        defParam(kRowLoadCommand)->defineText("Load Command ", false, false, "");
        paraSet->copyFirstSetToAll();
    }
    bindTable();
    // Runs on each definition, whether or not the rows were new, so a bound table starts from
    // equal temperament.
    if (table.load(std::memory_order_relaxed) != nullptr)
        buildTable();
}

// Checks kind and width before taking the pointer, so a non-null table has exactly kEntries
// floats. The release store makes earlier writes visible to a thread that loads the pointer with
// acquire.
void NoteFreqTable_c::bindTable()
{
    Parameter_c* p = paraSet != nullptr ? paraSet->getParameter(0, kRowFrequencies) : nullptr;
    float* bound = (p != nullptr && p->getKind() == kParaFloatArray &&
                    p->getWidth() == FreqTable_i::kEntries)
                       ? p->getArrayData()
                       : nullptr;
    table.store(bound, std::memory_order_release);
}

void NoteFreqTable_c::buildTable()
{
    float* t = table.load(std::memory_order_relaxed);
    if (t == nullptr)
        return;
    // One twelfth of an octave per index: entry 12 is twice entry 0.
    for (int32_t i = 0; i < FreqTable_i::kEntries; ++i)
        t[i] = static_cast<float>(kNote0Hz * std::pow(2.0, i * 0.083333333333333));
    rememberGoodTable();
    paraSet->setText(0, kRowPath, kEqualName);
    // Equal temperament has one semitone per step and 12 notes per octave.
    analyze();
    // Calls the base version directly; the override below would repair and analyze the table just
    // built.
    Part_c::parameterChanged(0, kRowFrequencies);
}

bool NoteFreqTable_c::isUsableFrequency(float hz)
{
    return std::isfinite(hz) && hz > 0.0f;
}

float NoteFreqTable_c::centsToFrequency(double cents)
{
    // Written as a negation so that NaN also becomes 0.
    if (!(cents >= 0.0))
        cents = 0.0;
    if (cents > kCentsSaturation)
        cents = kCentsSaturation;
    // 1200 cents make one octave, so 6900 cents give 2^5.75 times kNote0Hz. Huge inputs overflow
    // to infinity, fail the comparison and return the maximum.
    const double hz = kNote0Hz * std::pow(2.0, cents * 0.00083333333333333);
    return hz < kMaxFrequencyHz ? static_cast<float>(hz) : kMaxFrequencyHz;
}

// Reads digits up to '=' or the end of the line and leaves the cursor behind the '='. Separators
// are skipped even between digits, so "6 0=" gives 60. No digits give 0, numbers above 127 give
// 127, and any other character, a minus sign included, fails.
bool NoteFreqTable_c::parseNoteNumber(const char*& cursor, int32_t& note)
{
    int32_t value = 0;
    for (;; ++cursor) {
        const char c = *cursor;
        if (c == '\0')
            break;
        if (isDigit(c)) {
            value = value * 10 + (c - '0');
            // Capping at each digit keeps the next multiplication in range: 100000000 * 10 + 9
            // still fits in int32_t.
            if (value > kNoteSaturation)
                value = kNoteSaturation;
        } else if (isSeparator(c)) {
            continue;
        } else if (c == '=') {
            ++cursor;
            break;
        } else {
            return false;
        }
    }
    note = value > 127 ? 127 : value;
    return true;
}

bool NoteFreqTable_c::parseCents(const char*& cursor, double& cents)
{
    double value = 0.0;
    for (;; ++cursor) {
        const char c = *cursor;
        if (c == '\0') {
            cents = value;
            return true;
        }
        if (isDigit(c)) {
            value = value * 10.0 + (c - '0');
            if (value > kCentsSaturation)
                value = kCentsSaturation;
        } else if (isSeparator(c)) {
            continue;
        } else if (c == '.' || c == ',') {
            ++cursor;
            break;
        } else {
            return false;
        }
    }
    // Each decimal weighs a tenth of the one before: "6900.25" adds 0.2, then 0.05. A second point
    // or comma fails the line.
    double scale = 0.1;
    for (;; ++cursor) {
        const char c = *cursor;
        if (c == '\0')
            break;
        if (isDigit(c)) {
            value += (c - '0') * scale;
            scale *= 0.1;
        } else if (!isSeparator(c)) {
            return false;
        }
    }
    cents = value;
    return true;
}

// "Note 69 = 6900.0" gives kind kNote, note 69 and 6900 cents. A line that doesn't begin with the
// word, in either case, keeps the default kind.
NoteFreqTable_c::TunLine_c NoteFreqTable_c::parseLine(const char* line)
{
    TunLine_c result;
    if (line == nullptr)
        return result;
    while (*line != '\0' && isSeparator(*line))
        ++line;
    static const char kWord[] = "note";
    for (int i = 0; i < 4; ++i)
        if (lowerAscii(line[i]) != kWord[i])
            return result;  // also stops at the terminator
    line += 4;
    // Set before parsing, so a failure in either number returns with this kind.
    result.kind = LineKind::kMalformed;
    if (!parseNoteNumber(line, result.note) || !parseCents(line, result.cents))
        return result;
    result.kind = LineKind::kNote;
    return result;
}

// Returns false also when some note lines were malformed, though the well-formed ones have been
// applied by then.
bool NoteFreqTable_c::loadTunFile(const PathName_c& path)
{
    float* t = table.load(std::memory_order_relaxed);
    if (t == nullptr || path.empty())
        return false;
    // The stored path may come from a chunk made on another system, or be the built-in
    // name: only an existing plain file is read.
    if (!FileSys_c::isRegularFile(path))
        return false;
    FileSys_c file;
    if (!file.open(path, true, false))
        return false;

    // Works on a copy, so notes the file doesn't name keep their present frequency and an early
    // return leaves the table untouched.
    float next[FreqTable_i::kEntries];
    std::memcpy(next, t, sizeof next);
    bool result = true;
    char line[kMaxLineBytes];
    int32_t lines = 0;
    for (;;) {
        const int32_t n = file.readLine(line, kMaxLineBytes);
        if (n < 0)
            break;
        if (++lines > kMaxLines)
            return false;  // not a tuning file; nothing applied
        const TunLine_c parsed = parseLine(line);
        if (parsed.kind == LineKind::kNote)
            next[parsed.note] = centsToFrequency(parsed.cents);
        else if (parsed.kind == LineKind::kMalformed)
            result = false;
    }
    for (int32_t i = 0; i < FreqTable_i::kEntries; ++i)
        t[i] = next[i];
    rememberGoodTable();
    return result;
}

void NoteFreqTable_c::analyze()
{
    int32_t notes = 12;
    float step = 1.0f;
    if (const float* t = table.load(std::memory_order_relaxed)) {
        // The ratio of one neighbouring pair is the reference; each following pair up to 78 must
        // match it within 3 percent for the scale to count as evenly stepped.
        const float r = safeDiv(t[43], t[42]);
        bool equal = true;
        for (int32_t i = 44; i <= 78 && equal; ++i)
            equal = std::fabs(safeDiv(r, safeDiv(t[i], t[i - 1])) - 1.0f) <= 0.03f;
        if (equal) {
            // 17.31234 is 12 / ln 2, which turns a ratio into semitones: 1.059463 gives 1.0, a
            // quarter tone of 1.029302 gives 0.5. A ratio of zero or below gives no finite
            // logarithm and leaves the step at 1.
            const float s = std::log(r) * 17.31234f;
            if (std::isfinite(s))
                step = s;
        }
        // Looks for the note whose half frequency lies closest to note 60, that is, its octave. In
        // equal temperament this is note 72, giving 12; with 19 even steps per octave it is 79,
        // giving 19. The strict comparison keeps the lowest note on a tie.
        float best = t[60];
        for (int32_t n = 61; n <= 126; ++n) {
            const float d = std::fabs(t[n] * 0.5f - t[60]);
            if (d < best) {
                best = d;
                notes = n - 60;
            }
        }
    }
    notesPerOctave.store(notes, std::memory_order_relaxed);
    stepSize.store(step, std::memory_order_relaxed);
}

void NoteFreqTable_c::rememberGoodTable()
{
    const float* t = table.load(std::memory_order_relaxed);
    if (t == nullptr)
        return;
    std::memcpy(lastGood, t, sizeof lastGood);
    haveLastGood = true;
}

void NoteFreqTable_c::rejectBadEntries()
{
    float* t = table.load(std::memory_order_relaxed);
    if (t == nullptr)
        return;
    // Works entry by entry, so one bad value changes only its own note while the good ones refresh
    // the copy.
    for (int32_t i = 0; i < FreqTable_i::kEntries; ++i) {
        if (isUsableFrequency(t[i]))
            lastGood[i] = t[i];
        else
            t[i] = haveLastGood ? lastGood[i]
                                    : static_cast<float>(kNote0Hz * std::pow(2.0, i / 12.0));
    }
    haveLastGood = true;
}

void NoteFreqTable_c::reactToPath(int32_t set)
{
    PathName_c path;
    getPath(set, kRowPath, path);
    if (path.empty())
        return;
    // The result is not needed: after a failed load the analysis simply runs on the table as it
    // stands.
    loadTunFile(path);
    analyze();
}

void NoteFreqTable_c::parameterChanged(int32_t set, int32_t param)
{
    Part_c::parameterChanged(set, param);
    if (paraSet == nullptr || !paraSet->isSetValid(set) || set > kMaxSet)
        return;
    bindTable();
    // A param of -1 takes this branch and the path branch, in this order: restored frequencies are
    // made usable first, then a readable file overrides them. If the file is absent, the restored
    // frequencies stay in force.
    if (param == -1 || param == kRowFrequencies) {
        // Restored or edited frequencies: keep the table usable and its analysis current,
        // also when no tuning file follows.
        rejectBadEntries();
        analyze();
    }
    if (param == -1 || param == kRowPath) {
        reactToPath(set);
    } else if (param == kRowLoadCommand) {
        PathName_c path;
        getPath(set, kRowLoadCommand, path);
        // Copied into the path row because reactToPath reads that row; a later change with param
        // -1 then loads the same file.
        paraSet->setPath(set, kRowPath, path);
        reactToPath(set);
    }
}
