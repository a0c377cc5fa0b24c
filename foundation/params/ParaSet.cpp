// ParaSet_c: construction, rows, accessors. The block format is in ParaSetBlock.cpp.

#include "foundation/params/ParaSet.h"

#include <cstring>
#include <new>

#include "foundation/text/StringUtil.h"

// Negative counts become 0. The set is valid only when parameters, row table and descriptors were
// all allocated; getRow and getDef answer null otherwise, so the accessors built on them need no
// test of their own.
ParaSet_c::ParaSet_c(int32_t code, int32_t sets, int32_t perSet)
    : typeCode(code), paramsPerSet(perSet > 0 ? perSet : 0), numSets(sets > 0 ? sets : 0)
{
    // The product is taken in 64 bits because two int32_t counts can overflow 32. Above 2^24
    // parameters nothing is allocated and the set stays invalid.
    const int64_t total = static_cast<int64_t>(numSets) * paramsPerSet;
    if (total > 0 && total <= (int64_t(1) << 24)) {
        params = new (std::nothrow) Parameter_c[static_cast<size_t>(total)];
        defs = new (std::nothrow) ParaDef_c[static_cast<size_t>(paramsPerSet)];
    }
    buildRows();
    valid = paramsPerSet > 0 && params != nullptr && rows != nullptr && defs != nullptr;
    if (valid) {
        for (int32_t p = 0; p < paramsPerSet; ++p)
            params[p].setDef(&defs[p]);
    }
}

ParaSet_c::~ParaSet_c()
{
    if (params != nullptr) {
        const int64_t total = static_cast<int64_t>(numSets) * paramsPerSet;
        // releaseData needs living parameters, so this loop runs before the array is deleted. The
        // count is the same product that sized the array.
        for (int64_t i = 0; i < total; ++i)
            params[i].releaseData();
    }
    delete[] params;
    delete[] defs;
    delete[] rows;
}

// Can be called again: the old table goes first, and rows stays null when there are no parameters
// or the allocation fails.
void ParaSet_c::buildRows()
{
    delete[] rows;
    rows = nullptr;
    if (params == nullptr || numSets <= 0)
        return;
    rows = new (std::nothrow) Parameter_c*[static_cast<size_t>(numSets)];
    if (rows == nullptr)
        return;
    // Rows are pointers into the one params array and own nothing. With 20 parameters per set, row
    // 2 starts at params[40].
    for (int32_t s = 0; s < numSets; ++s)
        rows[s] = params + static_cast<size_t>(s) * static_cast<size_t>(paramsPerSet);
}

bool ParaSet_c::clampSetRange(int32_t& first, int32_t& end) const
{
    if (!valid || end <= 0)
        return false;
    if (end > numSets)
        end = numSets;
    if (first > end - 1)
        first = end - 1;
    if (first < 0)
        first = 0;
    if (end <= first)
        end = first + 1;
    if (end > numSets)
        end = numSets;
    return first < end;
}

void ParaSet_c::resetSets(int32_t first, int32_t end)
{
    // A locked set keeps its values. The clamp works on the local first and end, so the loop below
    // runs over existing rows.
    if (locked || !clampSetRange(first, end))
        return;
    for (int32_t s = first; s < end; ++s) {
        Parameter_c* r = rows[s];
        for (int32_t p = 0; p < paramsPerSet; ++p)
            r[p].resetToDefault();
    }
}

void ParaSet_c::copyFirstSetToAll()
{
    if (!valid)
        return;
    // Row 0 is the source, so copying starts at row 1. With a single row nothing is copied, yet
    // the set still counts as defined. The lock is not consulted here.
    for (int32_t s = 1; s < numSets; ++s) {
        for (int32_t p = 0; p < paramsPerSet; ++p)
            rows[s][p].copyValueFrom(rows[0][p]);
    }
    defined = true;
}

Parameter_c* ParaSet_c::getRow(int32_t set)
{
    // valid also vouches for rows being non-null, so it is needed besides the index check.
    if (!valid || !isSetValid(set))
        return nullptr;
    return rows[set];
}

const Parameter_c* ParaSet_c::getRow(int32_t set) const
{
    if (!valid || !isSetValid(set))
        return nullptr;
    return rows[set];
}

// The accessors below reach their parameter through this pair of overloads: getRow checks the set,
// and the index is checked here. An index equal to paramsPerSet would already point into the next
// row.
Parameter_c* ParaSet_c::getParameter(int32_t set, int32_t param)
{
    Parameter_c* r = getRow(set);
    if (r == nullptr || param < 0 || param >= paramsPerSet)
        return nullptr;
    return r + param;
}

const Parameter_c* ParaSet_c::getParameter(int32_t set, int32_t param) const
{
    const Parameter_c* r = getRow(set);
    if (r == nullptr || param < 0 || param >= paramsPerSet)
        return nullptr;
    return r + param;
}

// Takes no set, because there is one descriptor per parameter index. The pointer stays good until
// the set is destroyed.
ParaDef_c* ParaSet_c::getDef(int32_t param)
{
    if (!valid || param < 0 || param >= paramsPerSet)
        return nullptr;
    return &defs[param];
}

void ParaSet_c::setNormalised(int32_t set, int32_t param, float x)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setNormalised(x);
}

float ParaSet_c::getNormalised(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    // A missing parameter gives the same 0 as one that stands at 0; a caller that must tell them
    // apart asks getParameter.
    return p ? p->getNormalised() : 0.0f;
}

void ParaSet_c::setValue(int32_t set, int32_t param, int32_t v)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setValue(v);
}

void ParaSet_c::setMax(int32_t set, int32_t param, int32_t v)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setMax(v);
}

void ParaSet_c::setMin(int32_t set, int32_t param, int32_t v)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setMin(v);
}

float ParaSet_c::getFloat(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    return p ? p->getFloat() : 0.0f;
}

int32_t ParaSet_c::getValue(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    return p ? p->getValue() : 0;
}

void ParaSet_c::setSwitch(int32_t set, int32_t param, bool on)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setSwitch(on);
}

bool ParaSet_c::isOn(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    return p ? p->isOn() : false;
}

float ParaSet_c::getDefaultNormalised(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    return p ? p->getDefaultNormalised() : 0.0f;
}

int32_t ParaSet_c::findItem(int32_t set, int32_t param, const char* text) const
{
    const Parameter_c* p = getParameter(set, param);
    // 0 is also the answer for a missing parameter, so it alone does not prove a match.
    return p ? p->findItem(text) : 0;
}

float ParaSet_c::getGain(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    return p ? p->getGain() : 0.0f;
}

void ParaSet_c::setText(int32_t set, int32_t param, const char* text)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setText(text);
}

std::string ParaSet_c::getText(int32_t set, int32_t param) const
{
    const Parameter_c* p = getParameter(set, param);
    return p ? p->getText() : std::string();
}

void ParaSet_c::getText(int32_t set, int32_t param, char* out, int capacity) const
{
    if (out == nullptr || capacity <= 0)
        return;
    // Terminated before the lookup, so the caller gets an empty text even when there is no such
    // parameter.
    out[0] = '\0';
    if (const Parameter_c* p = getParameter(set, param))
        p->getText(out, capacity);
}

void ParaSet_c::setString(int32_t set, int32_t param, std::string s)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setString(s);
}

void ParaSet_c::getString(int32_t set, int32_t param, std::string& out) const
{
    // Cleared first, so a missing parameter cannot leave the caller's earlier text in place.
    out.clear();
    if (const Parameter_c* p = getParameter(set, param))
        p->getString(out);
}

void ParaSet_c::setPath(int32_t set, int32_t param, const PathName_c& path)
{
    if (Parameter_c* p = getParameter(set, param))
        p->setPath(path);
}

void ParaSet_c::getPath(int32_t set, int32_t param, PathName_c& out) const
{
    if (const Parameter_c* p = getParameter(set, param))
        p->getPath(out);
}

float ParaSet_c::getStep(int32_t param, int direction) const
{
    // Only the parameter in row 0 is asked, whatever the other rows hold.
    const Parameter_c* p = getParameter(0, param);
    return p ? p->getStep(direction) : 0.0f;
}

namespace {
constexpr int kNameBuffer = 24; // names and labels: at most 23 characters
}

std::string ParaSet_c::getLabel(int32_t set, int32_t param) const
{
    // The zero fill makes the result an empty string when the parameter does not exist.
    char buf[kNameBuffer] = {};
    if (const Parameter_c* p = getParameter(set, param))
        p->copyLabel(buf, kNameBuffer);
    return buf;
}

void ParaSet_c::getLabel(int32_t set, int32_t param, char* out, int capacity) const
{
    // Going through the string overload keeps the 23-character limit even for a larger buffer: a
    // capacity of 64 still receives at most 23 characters.
    strCopyInto(getLabel(set, param), out, capacity);
}

std::string ParaSet_c::getName(int32_t set, int32_t param) const
{
    char buf[kNameBuffer] = {};
    if (const Parameter_c* p = getParameter(set, param))
        p->copyName(buf, kNameBuffer);
    return buf;
}

void ParaSet_c::getName(int32_t set, int32_t param, char* out, int capacity) const
{
    strCopyInto(getName(set, param), out, capacity);
}

void ParaSet_c::getDisplayText(int32_t set, int32_t param, std::string& out) const
{
    out.clear();
    if (const Parameter_c* p = getParameter(set, param))
        p->getDisplayText(out);
}

std::string ParaSet_c::getDisplayText(int32_t set, int32_t param) const
{
    std::string s;
    // Delegates to the overload above, so both forms give the same text, empty for a missing
    // parameter.
    getDisplayText(set, param, s);
    return s;
}
