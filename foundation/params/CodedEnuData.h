#pragma once
// CodedEnuData_c builds the fixed-width item lists of an enumeration from a table of text rows.
//
// The table is a flat array of text pointers: each row is a display text, then its coded
// variants, then a null pointer; the table ends with a row whose first pointer is null.
// Every text is expected to be exactly as wide as the first one (padded with blanks).
// GUI thread (definition time).

#include <cstdint>

class CodedEnuData_c {
public:
    static constexpr int kMaxVariants = 10;
    static constexpr int kMaxRows = 256;

    CodedEnuData_c() = default;
    virtual ~CodedEnuData_c();
    CodedEnuData_c(const CodedEnuData_c&) = delete;
    CodedEnuData_c& operator=(const CodedEnuData_c&) = delete;

    virtual void build(const char* const* rows);
    virtual const char* getDisplayList() const { return displayList; }
    virtual int32_t getRowCount() const { return rowCount; }
    // Null-terminated array of variant lists; null when there is none.
    virtual const char* const* getVariantLists() const;
    virtual int32_t countRows(const char* const* rows);
    virtual int32_t countVariants(const char* const* row);

    int32_t getWidth() const { return width; }
    int32_t getVariantCount() const { return variantCount; }

private:
    void freeLists();

    char* displayList = nullptr;
    char** variantLists = nullptr;
    int32_t variantCount = 0;
    int32_t rowCount = 0;
    int32_t width = 0;
};
