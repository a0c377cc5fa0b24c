// Synth: the part-row table. A row groups all parts of one type that share one parameter
// set; registering a row binds its parts to this plug-in (owner, parameter set, tuning,
// sample rate). A part's parameter change comes back here through PartOwner_i and reaches
// the parts of its row that are playing that set.
//
// Rows are built during open and never change while the plug-in runs, so the walks below
// read them without a lock, on whatever thread made the change.

#include <new>

#include "foundation/parts/Part.h"
#include "host/synth/Synth.h"

// GUI thread (open).
void Synth::registerPartArray(int32_t* outRow, Part_c* first, int32_t step, int32_t version,
                              int32_t count, int32_t kind) {
    if (!first || step <= 0 || count <= 0 || rowCount < 0 || rowCount >= kMaxPartRows) {
        return;
    }
    PartRow_c& row = rowTable[rowCount];
    row.instances = new (std::nothrow) Part_c*[count + 1]();
    if (!row.instances) {
        return;
    }
    unsigned char* base = reinterpret_cast<unsigned char*>(first);
    for (int32_t i = 0; i < count; ++i) {
        row.instances[i] = reinterpret_cast<Part_c*>(base + static_cast<size_t>(i) * step);
    }
    row.typeCode = first->getTypeCode();
    row.version = version;
    row.count = count;
    row.kind = kind;
    const int32_t registered = rowCount++;
    if (outRow) {
        *outRow = registered;
    }
    initRow(registered);
}

// GUI thread (open).
void Synth::registerPartRow(int32_t* outRow, Part_c* first, int32_t version, int32_t count,
                            int32_t kind) {
    if (!first || count <= 0 || rowCount < 0 || rowCount >= kMaxPartRows) {
        return;
    }
    PartRow_c& row = rowTable[rowCount];
    row.instances = new (std::nothrow) Part_c*[count + 1]();
    if (!row.instances) {
        return;
    }
    row.instances[0] = first;
    row.typeCode = first->getTypeCode();
    row.version = version;
    row.count = count;
    row.kind = kind;
    const int32_t registered = rowCount++;
    if (outRow) {
        *outRow = registered;
    }
    // A row with further slots is bound once setRowInstance has filled its last one.
    if (count == 1) {
        initRow(registered);
    }
}

// GUI thread (open).
bool Synth::setRowInstance(int32_t row, int32_t index, Part_c* part) {
    if (row < 0 || row >= rowCount || !rowTable[row].instances || index < 0 ||
        index >= rowTable[row].count || !part) {
        return false;
    }
    rowTable[row].instances[index] = part;
    if (index == rowTable[row].count - 1) {
        initRow(row);
    }
    return true;
}

// GUI thread (open).
void Synth::initRow(int32_t row) {
    if (row < 0 || row >= rowCount || !rowTable[row].instances) {
        return;
    }
    PartRow_c& r = rowTable[row];
    int32_t sets = 1;
    if (r.kind == kRowKindInstrument) {
        sets = instrumentSets;
    } else if (r.kind == kRowKindEffect) {
        sets = fxSets;
    }
    for (int32_t i = 0; i < r.count; ++i) {
        Part_c* part = r.instances[i];
        if (!part) {
            continue;
        }
        // The first part creates the row's set and owns it; the later ones share it.
        part->attach(this, partTuning);
        part->defineParameters(&r.paraSet, sets);
        if (sampleRateValid) {
            part->setSampleRate(sampleRate);
        }
    }
    if (r.paraSet) {
        r.paraSet->setVersion(r.version);
    }
}

// GUI thread (close and destruction).
void Synth::freeRows() {
    for (int32_t i = 0; i < kMaxPartRows; ++i) {
        rowTable[i].release();
    }
    rowCount = 0;
}

const PartRow_c* Synth::getPartRow(int32_t row) const {
    if (row < 0 || row >= rowCount) {
        return nullptr;
    }
    return &rowTable[row];
}

int32_t Synth::getRowSlotCount(int32_t row) const {
    const PartRow_c* r = getPartRow(row);
    return r && r->instances ? r->count : 0;
}

Part_c* Synth::getRowInstance(int32_t row, int32_t slot) const {
    const PartRow_c* r = getPartRow(row);
    if (!r || !r->instances || slot < 0 || slot >= r->count) {
        return nullptr;
    }
    return r->instances[slot];
}

int32_t Synth::getPartRowKind(const ParaSet_c* set) const {
    for (int32_t i = 0; i < kMaxPartRows; ++i) {
        if (rowTable[i].paraSet && rowTable[i].paraSet == set) {
            return rowTable[i].kind;
        }
    }
    // A part outside the rows (the controller or tuning part) counts as an instrument part.
    return kRowKindInstrument;
}

int32_t Synth::findRowOfPart(const Part_c* part) const {
    if (!part) {
        return -1;
    }
    for (int32_t i = 0; i < rowCount; ++i) {
        if (rowTable[i].instances && rowTable[i].instances[0] == part) {
            return i;
        }
    }
    for (int32_t i = 0; i < rowCount; ++i) {
        const PartRow_c& r = rowTable[i];
        if (!r.instances || r.count < 2) {
            continue;
        }
        for (int32_t s = 1; s < r.count; ++s) {
            if (r.instances[s] == part) {
                return i;
            }
        }
    }
    return -1;
}

bool Synth::nextRowInstanceWithSet(int32_t set, Part_c** out, int32_t row, int32_t* slot) const {
    if (!out || !slot || row < 0 || row >= rowCount) {
        return false;
    }
    const PartRow_c& r = rowTable[row];
    if (!r.instances) {
        return false;
    }
    while (*slot >= 0 && *slot < r.count) {
        Part_c* part = r.instances[*slot];
        if (!part) {
            return false;  // a walk ends at the first empty slot
        }
        ++*slot;
        if (part->getCurrentSet() == set) {
            *out = part;
            return true;
        }
    }
    return false;
}

bool Synth::nextInstanceForHostParam(PartRowCursor_c& cursor, int32_t set, int32_t record,
                                     Part_c** out) const {
    if (set < 0 || set >= instrumentCount || !hostParams || record < 0 ||
        record >= hostParamCount || !hostParams[record].isDefinedAt(record)) {
        return false;
    }
    if (cursor.first) {
        cursor.row = findRowOfPart(hostParams[record].part);
        cursor.slot = 0;
        cursor.first = false;
    }
    return nextRowInstanceWithSet(set, out, cursor.row, &cursor.slot);
}

bool Synth::nextInstanceLike(PartRowCursor_c& cursor, int32_t set, const Part_c* part,
                             Part_c** out) const {
    if (set < 0 || set >= instrumentCount || !part) {
        return false;
    }
    if (cursor.first) {
        cursor.row = findRowOfPart(part);
        cursor.slot = 0;
        cursor.first = false;
    }
    return nextRowInstanceWithSet(set, out, cursor.row, &cursor.slot);
}

// Thread of the change.
void Synth::notifyInstancesForHostParam(int32_t reason, int32_t set, int32_t record,
                                        int32_t param) {
    PartRowCursor_c cursor;
    Part_c* part = nullptr;
    while (nextInstanceForHostParam(cursor, set, record, &part)) {
        part->recalc(reason, set, param);
    }
}

// Thread of the change (Part_c::parameterChanged).
void Synth::broadcastParamChange(int32_t reason, int32_t set, Part_c* part, int32_t param) {
    PartRowCursor_c cursor;
    Part_c* found = nullptr;
    while (nextInstanceLike(cursor, set, part, &found)) {
        found->recalc(reason, set, param);
    }
}

// Audio thread (note start): the routes whose sender is this part deliver to its buses.
void Synth::dispatchRoutesFrom(Part_c* part, int32_t set) { patchBay.dispatchToSender(part, set); }

// Host thread with the processing block held off.
void Synth::setRowsSampleRate(float rate) {
    for (int32_t i = 0; i < rowCount; ++i) {
        const PartRow_c& r = rowTable[i];
        for (int32_t s = 0; r.instances && s < r.count; ++s) {
            if (r.instances[s]) {
                r.instances[s]->setSampleRate(rate);
            }
        }
    }
}

// Audio or GUI thread.
void Synth::notifyRowsTempoChanged(double /*recip*/) {
    for (int32_t i = 0; i < rowCount; ++i) {
        const PartRow_c& r = rowTable[i];
        if (!r.instances || !r.instances[0] || !r.instances[0]->isTempoSynced()) {
            continue;
        }
        for (int32_t s = 0; s < r.count; ++s) {
            if (r.instances[s]) {
                r.instances[s]->tempoChanged();
            }
        }
    }
}
