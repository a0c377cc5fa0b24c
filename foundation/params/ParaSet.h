#pragma once
// ParaSet_c: the parameters of one part type, shared by every part of that type.
//
// Row s (the "set") holds the values of instrument slot s (or effect slot s, or the only row
// of a global part); parameter p of every row shares descriptor p. A row is written to and read
// from a parameter-set block (see ParaBlock.h).
//
// Threads: rows are defined and changed on the GUI/host side (under the owner's parameter lock
// where it takes one); the audio thread reads values through getRow. Block reading and writing
// run on the GUI/host side.
//
// Out-of-range indexes: accessors ignore a set without a row and a parameter index outside the
// row (setters do nothing, getters answer 0 or an empty text). The block operations clamp the set.

#include <cstdint>
#include <string>

#include "foundation/params/ParaBlock.h"
#include "foundation/params/Parameter.h"

class PathName_c;

class ParaSet_c {
public:
    ParaSet_c(int32_t typeCode, int32_t numSets, int32_t paramsPerSet);
    virtual ~ParaSet_c();
    ParaSet_c(const ParaSet_c&) = delete;
    ParaSet_c& operator=(const ParaSet_c&) = delete;

    void resetSet(int32_t set) { resetSets(set, set + 1); }
    void resetSets(int32_t first, int32_t end);
    // The sets that resetSets (first, end) resets, as first..end - 1; false when none.
    bool clampSetRange(int32_t& first, int32_t& end) const;
    void resetAll() { resetSets(0, numSets); }
    void setVersion(int32_t v) { version = v; }
    int32_t getVersion() const { return version; }
    void copyFirstSetToAll();
    bool isDefined() const { return defined; }
    bool isValid() const { return valid; }
    bool isSetValid(int32_t set) const { return set >= 0 && set < numSets; }
    int32_t getTypeCode() const { return typeCode; }
    int32_t getNumSets() const { return numSets; }
    int32_t getParamsPerSet() const { return paramsPerSet; }

    // The row of a set (paramsPerSet parameters) or null.
    Parameter_c* getRow(int32_t set);
    const Parameter_c* getRow(int32_t set) const;
    // One parameter or null.
    Parameter_c* getParameter(int32_t set, int32_t param);
    const Parameter_c* getParameter(int32_t set, int32_t param) const;
    // Shared descriptor of a parameter index or null.
    ParaDef_c* getDef(int32_t param);

    void setNormalised(int32_t set, int32_t param, float x);
    float getNormalised(int32_t set, int32_t param) const;
    void setValue(int32_t set, int32_t param, int32_t v);
    void setMax(int32_t set, int32_t param, int32_t v);
    void setMin(int32_t set, int32_t param, int32_t v);
    float getFloat(int32_t set, int32_t param) const;
    int32_t getValue(int32_t set, int32_t param) const;
    void setSwitch(int32_t set, int32_t param, bool on);
    bool isOn(int32_t set, int32_t param) const;
    float getDefaultNormalised(int32_t set, int32_t param) const;
    int32_t findItem(int32_t set, int32_t param, const char* text) const;
    float getGain(int32_t set, int32_t param) const;
    void setText(int32_t set, int32_t param, const char* text);
    std::string getText(int32_t set, int32_t param) const;
    void getText(int32_t set, int32_t param, char* out, int capacity) const;
    void setString(int32_t set, int32_t param, std::string s);
    void getString(int32_t set, int32_t param, std::string& out) const;
    void setPath(int32_t set, int32_t param, const PathName_c& p);
    void getPath(int32_t set, int32_t param, PathName_c& out) const;
    float getStep(int32_t param, int direction) const; // on row 0
    // Label and name: at most 23 characters (and at most capacity - 1).
    std::string getLabel(int32_t set, int32_t param) const;
    void getLabel(int32_t set, int32_t param, char* out, int capacity) const;
    std::string getName(int32_t set, int32_t param) const;
    void getName(int32_t set, int32_t param, char* out, int capacity) const;
    void getDisplayText(int32_t set, int32_t param, std::string& out) const;
    std::string getDisplayText(int32_t set, int32_t param) const;

    // --- blocks ---------------------------------------------------------------------------
    // Byte size of the block of a row (exactly what writeBlock writes); 0 without values.
    int32_t getBlockSize(int32_t set) const;
    // Writes the block of a row into `dest` of `capacity` bytes. Returns the bytes written,
    // 0 when nothing was written (no values, no destination, or too small a destination).
    virtual int32_t writeBlock(uint8_t* dest, int32_t capacity, int32_t set) const;
    // Reads a block into a row. `byteSize` is the size from the block's header (second form
    // already undone), `available` the bytes really present at `source`. Every field is
    // bounded by both; a field that does not fit ends the read and leaves it and the later
    // parameters unchanged. Returns the bytes of the block taken as read (min of both sizes),
    // 0 when nothing could be read (no values, no source, negative sizes).
    int32_t readBlock(const uint8_t* source, int32_t byteSize, int32_t available, int32_t set);
    void setLocked(bool on) { locked = on; }
    bool isLocked() const { return locked; }

protected:
    int32_t writeBlockBody(uint8_t* dest, int32_t capacity, int32_t set) const;
    void buildRows();

    Parameter_c* params = nullptr;
    bool valid = false;
    bool defined = false;
    bool locked = false;
    int32_t typeCode = 0;
    int32_t paramsPerSet = 0;
    int32_t version = -1;
    int32_t numSets = 0;
    ParaDef_c* defs = nullptr;
    Parameter_c** rows = nullptr;
};

// The set type whose blocks carry the second header form.
class ParaSetMCFACT_c : public ParaSet_c {
public:
    using ParaSet_c::ParaSet_c;
    int32_t writeBlock(uint8_t* dest, int32_t capacity, int32_t set) const override;
};
