/*
 * Turns a flat table of text pointers into lists of fixed-width cells, one for the display texts
 * and one per variant column. build takes the cell width from the first text, has countRows set
 * the variant and row counts, and then fills one list per column. The object owns these lists and
 * drops them through freeLists.
 */
#include "foundation/params/CodedEnuData.h"

#include <cstring>
#include <new>

namespace {

// rowCount x width characters (each text copied with at most width characters, a shorter one
// padded with zero bytes) and a final NUL.
char* buildList(const char* const* rows, int32_t stride, int32_t column, int32_t rowCount,
                int32_t width)
{
    // The extra byte is the final NUL: 3 rows of width 4 take 13 bytes, and row 2 starts at byte
    // 8.
    const size_t size = static_cast<size_t>(rowCount) * static_cast<size_t>(width) + 1;
    char* list = new (std::nothrow) char[size];
    if (list == nullptr)
        return nullptr;
    std::memset(list, 0, size);
    for (int32_t r = 0; r < rowCount; ++r) {
        const char* text = rows[static_cast<size_t>(r) * static_cast<size_t>(stride) +
                                static_cast<size_t>(column)];
        if (text == nullptr)
            continue;
        char* dst = list + static_cast<size_t>(r) * static_cast<size_t>(width);
        for (int32_t i = 0; i < width && text[i] != '\0'; ++i)
            dst[i] = text[i];
    }
    return list;
}

} // namespace

CodedEnuData_c::~CodedEnuData_c()
{
    freeLists();
}

void CodedEnuData_c::freeLists()
{
    delete[] displayList;
    displayList = nullptr;
    if (variantLists != nullptr) {
        // Stops at the first null, so variantLists must stay null-terminated.
        for (char** p = variantLists; *p != nullptr; ++p)
            delete[] *p;
        delete[] variantLists;
        variantLists = nullptr;
    }
}

const char* const* CodedEnuData_c::getVariantLists() const
{
    return variantLists;
}

int32_t CodedEnuData_c::countVariants(const char* const* row)
{
    int32_t n = 0;
    while (n < kMaxVariants && row[1 + n] != nullptr)
        ++n;
    return n;
}

int32_t CodedEnuData_c::countRows(const char* const* rows)
{
    variantCount = countVariants(rows);
    // Display text and closing null add two: with 2 variants the stride is 4 and row 1 starts at
    // rows[4].
    const int32_t stride = variantCount + 2;
    int32_t n = 0;
    while (n < kMaxRows && rows[static_cast<size_t>(n) * static_cast<size_t>(stride)] != nullptr)
        ++n;
    rowCount = n;
    return n;
}

void CodedEnuData_c::build(const char* const* rows)
{
    // An empty table returns before freeLists, so earlier lists stay.
    if (rows == nullptr || rows[0] == nullptr || rows[0][0] == '\0')
        return;
    freeLists();
    width = static_cast<int32_t>(std::strlen(rows[0]));
    if (countRows(rows) <= 0)
        return;
    const int32_t stride = variantCount + 2;
    displayList = buildList(rows, stride, 0, rowCount, width);
    if (displayList == nullptr)
        return;
    if (variantCount == 0)
        return;
    variantLists = new (std::nothrow) char*[static_cast<size_t>(variantCount) + 1];
    if (variantLists == nullptr)
        return;
    // Nulls go in first, so a failure halfway still leaves an array that freeLists can walk.
    for (int32_t k = 0; k <= variantCount; ++k)
        variantLists[k] = nullptr;
    for (int32_t k = 0; k < variantCount; ++k) {
        variantLists[k] = buildList(rows, stride, k + 1, rowCount, width);
        if (variantLists[k] == nullptr)
            return; // the lists built so far stay, terminated
    }
}
