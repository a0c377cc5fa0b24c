// The parameter-set block of one row: writing, size, reading.
//
// Fields by kind: enumerations and texts in text form (a length word L, then L bytes holding
// the text, at least one NUL and zero padding; L is a multiple of 4); strings as a count word
// (characters + 1000000) and one word per character; float arrays as a count word and the
// floats; no-value parameters take no room; all others one word with the integer value.
// Enumerations are stored by item text so that reordered or extended item lists keep stored
// programs readable.
//
// Reading bounds every field by the block's size and by the bytes really present: a field
// that does not fit ends the read like a short block, leaving it and every later parameter
// as it was.

#include <cstring>
#include <string>
#include <vector>

#include "foundation/params/ParaSet.h"

namespace {

// The text that the text form of this parameter holds.
std::string fieldText(const Parameter_c& p)
{
    if (p.getKind() == kParaText)
        return p.getText();
    // Enumeration: the current item; a value outside the item list writes the default item.
    const ParaDef_c* d = p.getDef();
    if (d == nullptr || d->list == nullptr || d->width <= 0)
        return std::string();
    const size_t len = std::strlen(d->list);
    int64_t offset = (static_cast<int64_t>(p.getValue()) - d->min) * d->width;
    if (offset < 0 || static_cast<uint64_t>(offset) >= len)
        offset = (static_cast<int64_t>(d->defaultValue) - d->min) * d->width;
    if (offset < 0 || static_cast<uint64_t>(offset) >= len)
        return std::string();
    const size_t avail = len - static_cast<size_t>(offset);
    return std::string(d->list + offset, avail < static_cast<size_t>(d->width) ? avail : static_cast<size_t>(d->width));
}

int64_t textFormLength(size_t textLength)
{
    return static_cast<int64_t>((textLength + 1 + 3) & ~static_cast<size_t>(3));
}

int64_t fieldBytes(const Parameter_c& p)
{
    switch (p.getKind()) {
    case kParaEnum:
    case kParaText:
        return 4 + textFormLength(fieldText(p).size());
    case kParaFloatArray:
        return 4 + 4 * static_cast<int64_t>(p.getWidth() > 0 ? p.getWidth() : 0);
    case kParaNoValue:
        return 0;
    case kParaStdString:
        return 4 * (static_cast<int64_t>(p.getString().size()) + 1);
    default:
        return 4;
    }
}

int32_t clampSet(int32_t set, int32_t numSets)
{
    if (set < 0)
        return 0;
    if (set > numSets - 1)
        return numSets - 1 < 0 ? 0 : numSets - 1;
    return set;
}

constexpr int32_t kStringCountBase = 1000000;

// Length of a text that ends at its NUL or after n bytes.
size_t boundedLength(const char* text, size_t n)
{
    const void* nul = std::memchr(text, 0, n);
    return nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : n;
}

} // namespace

int32_t ParaSet_c::getBlockSize(int32_t set) const
{
    if (!valid)
        return 0;
    const Parameter_c* r = rows[clampSet(set, numSets)];
    int64_t size = kParaBlockHeaderBytes;
    for (int32_t p = 0; p < paramsPerSet; ++p) {
        size += fieldBytes(r[p]);
        if (size > INT32_MAX)
            return 0;
    }
    return static_cast<int32_t>(size);
}

int32_t ParaSet_c::writeBlock(uint8_t* dest, int32_t capacity, int32_t set) const
{
    return writeBlockBody(dest, capacity, set);
}

int32_t ParaSet_c::writeBlockBody(uint8_t* dest, int32_t capacity, int32_t set) const
{
    if (dest == nullptr || !valid)
        return 0;
    set = clampSet(set, numSets);
    const Parameter_c* r = rows[set];
    // One snapshot of every text and string, taken before the size is known: the block is
    // sized and written from the same texts, so a text that another thread replaces
    // meanwhile can neither make the block longer than its size nor be read after it was
    // freed.
    std::vector<std::string> texts(static_cast<size_t>(paramsPerSet));
    int64_t size = kParaBlockHeaderBytes;
    for (int32_t i = 0; i < paramsPerSet; ++i) {
        const Parameter_c& p = r[i];
        std::string& t = texts[static_cast<size_t>(i)];
        switch (p.getKind()) {
        case kParaEnum:
        case kParaText:
            t = fieldText(p);
            size += 4 + textFormLength(t.size());
            break;
        case kParaStdString:
            t = p.getString();
            size += 4 * (static_cast<int64_t>(t.size()) + 1);
            break;
        default:
            size += fieldBytes(p);
            break;
        }
        if (size > INT32_MAX)
            return 0;
    }
    if (capacity < size)
        return 0;
    uint8_t* out = dest;
    writeLE32(out, typeCode);
    writeLE32(out + 8, version < 0 ? 0 : version);
    out += kParaBlockHeaderBytes;
    for (int32_t i = 0; i < paramsPerSet; ++i) {
        const Parameter_c& p = r[i];
        const std::string& t = texts[static_cast<size_t>(i)];
        switch (p.getKind()) {
        case kParaEnum:
        case kParaText: {
            const int32_t L = static_cast<int32_t>(textFormLength(t.size()));
            writeLE32(out, L);
            std::memset(out + 4, 0, static_cast<size_t>(L));
            std::memcpy(out + 4, t.data(), t.size());
            out += 4 + L;
            break;
        }
        case kParaFloatArray: {
            const int32_t n = p.getWidth() > 0 ? p.getWidth() : 0;
            writeLE32(out, n);
            out += 4;
            const float* a = p.getArrayData();
            for (int32_t k = 0; k < n; ++k) {
                const float x = a != nullptr ? a[k] : 0.0f;
                int32_t bits;
                std::memcpy(&bits, &x, 4);
                writeLE32(out, bits);
                out += 4;
            }
            break;
        }
        case kParaNoValue:
            break;
        case kParaStdString: {
            writeLE32(out, static_cast<int32_t>(t.size()) + kStringCountBase);
            out += 4;
            for (char ch : t) {
                writeLE32(out, static_cast<int32_t>(static_cast<signed char>(ch)));
                out += 4;
            }
            break;
        }
        default:
            writeLE32(out, p.getValue());
            out += 4;
            break;
        }
    }
    const int32_t written = static_cast<int32_t>(out - dest);
    writeLE32(dest + 4, written);
    return written;
}

int32_t ParaSetMCFACT_c::writeBlock(uint8_t* dest, int32_t capacity, int32_t set) const
{
    const int32_t written = writeBlockBody(dest, capacity, set);
    if (written <= 0)
        return written;
    writeLE32(dest + 4, static_cast<int32_t>(scrambleBlockSize(static_cast<uint32_t>(written))));
    writeLE32(dest + 8, ~(version < 0 ? 0 : version));
    return written;
}

int32_t ParaSet_c::readBlock(const uint8_t* source, int32_t byteSize, int32_t available, int32_t set)
{
    if (!valid || source == nullptr || byteSize < 0 || available < 0)
        return 0;
    const int32_t limit = byteSize < available ? byteSize : available;
    set = clampSet(set, numSets);
    if (locked)
        return limit;
    Parameter_c* r = rows[set];
    const int32_t words = limit / 4;
    int32_t cursor = 3;
    for (int32_t i = 0; i < paramsPerSet && cursor < words; ++i) {
        Parameter_c& p = r[i];
        const uint8_t* at = source + static_cast<size_t>(cursor) * 4;
        const int32_t wordsLeft = words - cursor; // including the current word
        switch (p.getKind()) {
        case kParaEnum:
        case kParaText: {
            const int32_t L = readLE32(at);
            if (L < 1) {
                p.resetToDefault(); // present but empty: the default stays
                cursor += 1;
                break;
            }
            if (L > (wordsLeft - 1) * 4)
                return limit; // runs past the block
            // The text ends at its NUL or at the end of its field.
            const char* text = reinterpret_cast<const char*>(at + 4);
            const std::string t(text, boundedLength(text, static_cast<size_t>(L)));
            p.resetToDefault();
            if (p.getKind() == kParaEnum)
                p.selectItem(t.c_str());
            else
                p.setText(t.c_str());
            cursor += 1 + L / 4;
            break;
        }
        case kParaStdString: {
            const int32_t w0 = readLE32(at);
            if (w0 >= 0 && w0 < kStringCountBase) {
                // Text form.
                if (w0 > (wordsLeft - 1) * 4)
                    return limit;
                const char* text = reinterpret_cast<const char*>(at + 4);
                const std::string t(text, boundedLength(text, static_cast<size_t>(w0)));
                p.resetToDefault();
                p.setString(t);
                cursor += 1 + w0 / 4;
            } else {
                if (w0 < kStringCountBase)
                    return limit; // a negative length is refused
                const int32_t count = w0 - kStringCountBase;
                if (count > wordsLeft - 1)
                    return limit;
                std::string s;
                s.reserve(static_cast<size_t>(count));
                for (int32_t k = 0; k < count; ++k)
                    s.push_back(static_cast<char>(at[4 + 4 * static_cast<size_t>(k)]));
                p.resetToDefault();
                p.setString(s);
                cursor += 1 + count;
            }
            break;
        }
        case kParaFloatArray: {
            const int32_t n = readLE32(at);
            if (n < 0 || n > wordsLeft - 1)
                return limit;
            p.resetToDefault();
            for (int32_t k = 0; k < n; ++k) {
                const int32_t bits = readLE32(at + 4 + 4 * static_cast<size_t>(k));
                float x;
                std::memcpy(&x, &bits, 4);
                p.setArrayEntry(k, x);
            }
            cursor += 1 + n;
            break;
        }
        case kParaNoValue:
            p.resetToDefault();
            break;
        default:
            p.resetToDefault();
            p.setValue(readLE32(at));
            cursor += 1;
            break;
        }
    }
    return limit;
}
