// Display texts of Parameter_c. Everything here works on local copies of the value: a display
// request never writes into the parameter that the audio thread reads. Numbers are formatted
// from integers only, so the text does not depend on the locale.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/params/ParaPathText.h"
#include "foundation/params/Parameter.h"

namespace {

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::string formatInt(int64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
}

// v as decimal digits, padded with leading zeros to at least `digits` characters; a negative
// v keeps its sign in front and, like "%0Nd", is not padded beyond its own length.
std::string formatPadded(int64_t v, int digits)
{
    std::string s = formatInt(v);
    if (v >= 0 && static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<size_t>(digits - static_cast<int>(s.size())), '0');
    return s;
}

std::string formatNote(const ParaDef_c& d, int32_t value)
{
    if (value == 128)
        return "all";
    const int64_t divisor = d.divisor > 0 ? d.divisor : 1;
    const int64_t k = value / divisor;
    const int64_t octave = k / 12 - 2;
    int64_t semitone = k - 12 * (k / 12);
    if (semitone < 0)
        semitone = 0;
    if (semitone > 11)
        semitone = 11;
    if (d.width == 0) {
        if (d.flags.test(kParaFlagNoteName))
            return std::string(kNoteNames[semitone]) + formatInt(octave);
        return formatInt(value);
    }
    if (d.width == 2) {
        return std::string(kNoteNames[semitone]) + formatInt(octave) + " " +
               formatPadded(value % divisor, 2) + "c"; // cents
    }
    return "Error!";
}

// Level in 0.2 dB steps; whole dB below -10 dB.
std::string formatLevel(const ParaDef_c& d, int32_t value)
{
    const int64_t v = value;
    if (value == d.min)
        return "-oo";
    if (v < -49)
        return "-" + formatInt(v / -5);
    if (v < 0)
        return "-" + formatInt(v / -5) + "." + formatInt((-v % 5) * 2);
    return formatInt(v / 5) + "." + formatInt((v % 5) * 2);
}

// Hundredths as "%0.2f" of v x 0.01 for v >= 0.
std::string formatHundredths(int64_t v)
{
    return formatInt(v / 100) + "." + formatPadded(v % 100, 2);
}

std::string formatPan(int32_t value)
{
    const int64_t v = value;
    if (v < 0)
        return "L " + formatHundredths(-v);
    if (v == 0)
        return "  < C >  ";
    return "  " + formatHundredths(v) + " R";
}

std::string formatNumeric(const ParaDef_c& d, int32_t value)
{
    if (d.flags.test(kParaFlagMaxInfinite) && value == d.max)
        return "oo";
    if (d.width == 0 || (d.width == 2 && d.label != nullptr && d.label[0] == '%'))
        return formatInt(value);
    const int64_t divisor = d.divisor > 0 ? d.divisor : 1; // a broken divisor counts as 1
    const int64_t q = value / divisor;
    const int64_t r = value % divisor;
    std::string s;
    bool minus = false;
    if (r < 0) {
        minus = true;
        s = "-" + formatInt(-q) + "." + formatPadded(-r, d.width);
    } else {
        s = formatInt(q) + "." + formatPadded(r, d.width);
    }
    if (d.shownLength > 0) {
        const size_t keep = static_cast<size_t>(d.shownLength) + (minus ? 1u : 0u);
        if (s.size() > keep)
            s.resize(keep);
    }
    return s;
}

std::string formatItem(const ParaDef_c& d, int32_t value)
{
    if (d.list == nullptr || d.width <= 0)
        return "Error!";
    int32_t v = value;
    if (d.min <= d.max) {
        if (v < d.min)
            v = d.min;
        if (v > d.max)
            v = d.max;
    }
    if (d.flags.test(kParaFlagMaxInfinite) && v == d.max)
        return "oo";
    const int64_t offset = (static_cast<int64_t>(v) - d.min) * d.width;
    const size_t len = std::strlen(d.list);
    if (offset < 0 || static_cast<uint64_t>(offset) >= len)
        return "Error!"; // the value lies outside the item list
    const size_t n = std::min(static_cast<size_t>(d.width), len - static_cast<size_t>(offset));
    return std::string(d.list + offset, n);
}

} // namespace

void Parameter_c::getDisplayText(std::string& out) const
{
    out = "Error!";
    if (def == nullptr || def->width < 0)
        return;
    const ParaDef_c& d = *def;
    const int32_t v = getValue();
    switch (d.kind) {
    case kParaEnum:
    case kParaSwitch:
        out = formatItem(d, v);
        return;
    case kParaMidiChannel:
        out = v == 16 ? std::string("all") : formatPadded(static_cast<int64_t>(v) + 1, 2);
        return;
    case kParaNote:
        out = formatNote(d, v);
        return;
    case kParaLevel:
        out = formatLevel(d, v);
        return;
    case kParaText: {
        // Only a text that holds a path (file-name or no-extension flag) is shown through
        // the path rules; any other text shows as it stands.
        const std::shared_ptr<const std::string> t = loadText();
        const bool fileName = d.flags.test(kParaFlagFileName);
        const bool noExtension = d.flags.test(kParaFlagNoExtension);
        if (!t)
            out.clear();
        else if (fileName || noExtension)
            out = displayPathText(t->c_str(), fileName, noExtension);
        else
            out = *t;
        return;
    }
    case kParaPan:
        out = formatPan(v);
        return;
    default:
        out = formatNumeric(d, v);
        return;
    }
}

std::string Parameter_c::getDisplayText() const
{
    std::string s;
    getDisplayText(s);
    return s;
}
