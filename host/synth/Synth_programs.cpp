// Synth: program memory. Every instrument (and effect unit) has a byte block holding its
// current program as a program chunk: for every part row from row 2 on whose kind is the
// program's kind, in row order, one parameter-set block of the row's set for that index.
// Storing rebuilds the block from the live sets; installing copies a chunk in and reads it
// into the live sets under the instrument's render lock (the renderer only tries that lock
// and skips its sub-block while a program is read).
//
// A chunk from outside is checked before it replaces anything (Synth_chunk_check.cpp): its
// blocks must tile it, the fields of every block a row reads must lie inside the block,
// and its first block must be one a row here reads. A chunk that fails keeps the previous
// program. Within a good chunk a block no row knows ends the read with a "format mismatch"
// message through the idle queue; rows read before it keep their new values, the others
// their defaults.

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/runtime/MemC.h"
#include "host/instrument/Instrument.h"
#include "host/programs/ChunkBlocks.h"
#include "host/synth/Commands.h"
#include "host/synth/Synth.h"

namespace {
constexpr int32_t kFirstProgramRow = 2;  // rows 0 and 1 are the settings parts
const char* const kLoadErrorCaption = "Load Error";
}  // namespace

bool Synth::allocateProgramMemory() {
    if (!instrumentPrograms) {
        instrumentPrograms = new (std::nothrow) MemC_c*[instrumentSets > 0 ? instrumentSets + 1 : 1]();
    }
    if (fxSets > 0 && !fxPrograms) {
        fxPrograms = new (std::nothrow) MemC_c*[fxSets + 1]();
    }
    return programMemoryAllocated();
}

bool Synth::programMemoryAllocated() const {
    return instrumentPrograms && (fxSets <= 0 || fxPrograms);
}

void Synth::freeProgramMemory() {
    if (instrumentPrograms) {
        for (int32_t i = 0; i < instrumentSets; ++i) {
            delete instrumentPrograms[i];
        }
    }
    if (fxPrograms) {
        for (int32_t i = 0; i < fxSets; ++i) {
            delete fxPrograms[i];
        }
    }
    delete[] instrumentPrograms;
    delete[] fxPrograms;
    instrumentPrograms = nullptr;
    fxPrograms = nullptr;
}

const MemC_c* Synth::getProgramMemory(int32_t index) const {
    if (!instrumentPrograms || index < 0 || index >= instrumentSets) {
        return nullptr;
    }
    return instrumentPrograms[index];
}

namespace {
// Number of entries of a program memory array of the given kind.
int32_t memorySlots(int32_t kind, int32_t instrumentSets, int32_t fxSets) {
    return kind == kRowKindEffect ? fxSets : instrumentSets;
}
}  // namespace

// Host or GUI thread; reads the live sets without a lock.
void Synth::writeProgramChunk(int32_t index, MemC_c** memory, int32_t kind) {
    if (!memory || index < 0 || index >= memorySlots(kind, instrumentSets, fxSets)) {
        return;
    }
    delete memory[index];
    memory[index] = nullptr;
    if (kind == kRowKindInstrument && !canStoreProgram(index)) {
        return;
    }
    int64_t total = 0;
    for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
        const PartRow_c& row = rowTable[r];
        if (!row.paraSet) {
            return;
        }
        if (row.kind == kind) {
            total += row.paraSet->getBlockSize(index);
        }
    }
    if (total > kChunkLimit) {
        return;
    }
    MemC_c* block = new (std::nothrow) MemC_c(static_cast<int32_t>(total));
    if (!block || (total > 0 && !block->getData())) {
        delete block;
        return;
    }
    memory[index] = block;
    uint8_t* data = block->getData();
    int32_t at = 0;
    for (int32_t r = kFirstProgramRow; r < rowCount && at < block->getSize(); ++r) {
        const PartRow_c& row = rowTable[r];
        if (!row.paraSet) {
            break;
        }
        if (row.kind != kind) {
            continue;
        }
        const int32_t written = row.paraSet->writeBlock(data + at, block->getSize() - at, index);
        if (written <= 0) {
            break;
        }
        at += written & ~3;
    }
}

void Synth::storeProgram(int32_t index) {
    if (instrumentSets <= 0) {
        return;
    }
    index = index < 0 ? 0 : (index >= instrumentSets ? instrumentSets - 1 : index);
    writeProgramChunk(index, instrumentPrograms, kRowKindInstrument);
}

void Synth::storeFxProgram(int32_t index) {
    if (fxSets <= 0) {
        return;
    }
    index = index < 0 ? 0 : (index >= fxSets ? fxSets - 1 : index);
    writeProgramChunk(index, fxPrograms, kRowKindEffect);
}

void Synth::postFormatMismatch(int32_t typeCode, int32_t version) {
    char* text = static_cast<char*>(std::malloc(kMessageBytes));
    if (!text) {
        return;
    }
    formatMismatchText(text, kMessageBytes, typeCode, version);
    postIdleCommand('P', 0, 0, text, const_cast<char*>(kLoadErrorCaption), kPushReplace);
}

// Host or GUI thread; the caller holds the instrument's render lock (applyProgram).
void Synth::readProgramChunk(int32_t index, MemC_c** memory, int32_t kind) {
    if (!memory || index < 0 || index >= memorySlots(kind, instrumentSets, fxSets) ||
        !memory[index]) {
        return;
    }
    const MemC_c* block = memory[index];
    for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
        const PartRow_c& row = rowTable[r];
        if (row.kind == kind && row.paraSet && row.paraSet->isSetValid(index)) {
            row.paraSet->resetSet(index);
        }
    }
    const uint8_t* data = block->getData();
    const int32_t size = data ? block->getSize() : 0;
    int32_t at = 0;
    while (at < size) {
        ParaBlockHeader_c h;
        if (!readChunkBlock(data, size, at, h)) {
            break;
        }
        ParaSet_c* target = nullptr;
        for (int32_t r = kFirstProgramRow; r < rowCount && !target; ++r) {
            const PartRow_c& row = rowTable[r];
            if (row.kind == kind && row.typeCode == h.typeCode && row.version == h.version) {
                target = row.paraSet;
            }
        }
        if (target) {
            target->readBlock(data + at, h.size, h.size, index);
        } else if (!acceptsUnknownBlock(h.typeCode, h.version)) {
            postFormatMismatch(h.typeCode, h.version);
            break;
        }
        at += h.size;
    }
}

void Synth::applyProgram(int32_t index) {
    if (!instruments || instrumentCount <= 0) {
        return;
    }
    index = index < 0 ? 0 : (index >= instrumentCount ? instrumentCount - 1 : index);
    Instrument_c* ins = instruments[index];
    if (!ins) {
        return;
    }
    ScopedLock_c hold(ins->renderLock);
    readProgramChunk(index, instrumentPrograms, kRowKindInstrument);
}

// This framework build has no effect objects to lock; the read runs as is.
void Synth::applyFxProgram(int32_t index) {
    if (!effects || fxCount <= 0) {
        return;
    }
    index = index < 0 ? 0 : (index >= fxCount ? fxCount - 1 : index);
    if (effects[index]) {
        readProgramChunk(index, fxPrograms, kRowKindEffect);
    }
}

int32_t Synth::installProgramMemory(int32_t index, MemC_c** memory, int32_t kind,
                                    const void* data, int32_t size) {
    if (!data || size <= 0) {
        return -1;
    }
    if (!memory || index < 0 || index >= memorySlots(kind, instrumentSets, fxSets)) {
        return -1;
    }
    delete memory[index];
    memory[index] = nullptr;
    MemC_c* block = new (std::nothrow) MemC_c(size);
    if (block && block->getData()) {
        block->copyIn(data, size);
        memory[index] = block;
    } else {
        delete block;
    }
    if (kind == kRowKindEffect) {
        applyFxProgram(index);
        refreshFx(index);
        initFxProgram(index);
    } else {
        applyProgram(index);
        refreshInstrument(index);
        initProgram(index);
    }
    if (displayRefreshOn && banksInitialised) {
        requestEditorRefresh();
        if (hostKind != 0) {
            updateHostDisplay();
        }
    }
    checkReady();
    return size;
}

int32_t Synth::setProgramChunk(int32_t index, const void* data, int32_t size) {
    if (!data || size <= 0) {
        return -1;
    }
    if (!instruments || index < 0 || index >= instrumentCount || !instruments[index]) {
        return 0;
    }
    // Outside input: a broken chunk, or one whose first block no row reads (a chunk of
    // another plug-in), changes nothing.
    ParaBlockHeader_c fault;
    const ChunkCheck check =
        checkProgramChunk(static_cast<const uint8_t*>(data), size, kRowKindInstrument, fault);
    if (check != ChunkCheck::kGood) {
        if (check == ChunkCheck::kForeign) {
            postFormatMismatch(fault.typeCode, fault.version);
        }
        return -1;
    }
    Instrument_c* ins = instruments[index];
    ins->setEnabled(false);
    killVoicesOf(index);
    const int32_t result = installProgramMemory(index, instrumentPrograms, kRowKindInstrument,
                                                data, size);
    ins->setEnabled(true);
    return result;
}

int32_t Synth::setFxProgramChunk(int32_t index, const void* data, int32_t size) {
    if (!data || size <= 0) {
        return -1;
    }
    if (!effects || index < 0 || index >= fxCount || !effects[index]) {
        return 0;
    }
    ParaBlockHeader_c fault;
    if (checkProgramChunk(static_cast<const uint8_t*>(data), size, kRowKindEffect, fault) !=
        ChunkCheck::kGood) {
        return -1;
    }
    return installProgramMemory(index, fxPrograms, kRowKindEffect, data, size);
}

int32_t Synth::getProgramChunk(int32_t index, void** out) {
    if (index < 0 || index >= instrumentCount) {
        return -1;
    }
    if (!out) {
        return -2;
    }
    *out = nullptr;
    storeProgram(index);
    const MemC_c* block = getProgramMemory(index);
    if (!block || !block->getData()) {
        return 0;
    }
    *out = block->getData();
    return block->getSize();
}

int32_t Synth::getFxProgramChunk(int32_t index, void** out) {
    if (index < 0 || index >= fxCount) {
        return -1;
    }
    if (!out) {
        return -2;
    }
    *out = nullptr;
    storeFxProgram(index);
    if (!fxPrograms || index >= fxSets || !fxPrograms[index] || !fxPrograms[index]->getData()) {
        return 0;
    }
    *out = fxPrograms[index]->getData();
    return fxPrograms[index]->getSize();
}

void Synth::deleteProgramMemory(int32_t index, MemC_c** memory, int32_t kind) {
    if (!memory || index < 0 || index >= memorySlots(kind, instrumentSets, fxSets)) {
        return;
    }
    delete memory[index];
    memory[index] = nullptr;
    for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
        const PartRow_c& row = rowTable[r];
        if (row.kind == kind && row.paraSet && row.paraSet->isSetValid(index)) {
            row.paraSet->resetSet(index);
        }
    }
    notifyProgramLoaded(index, kind);
    if (kind == kRowKindEffect) {
        initFxProgram(index);
    } else {
        initProgram(index);
    }
}

// GUI or host thread, after a program was read.
void Synth::refreshInstrument(int32_t index) {
    if (instrumentCount <= 0) {
        return;
    }
    index = index < 0 ? 0 : (index >= instrumentCount ? instrumentCount - 1 : index);
    onSettingChanged(index, nullptr, -1);
    synGlo.parameterChanged(index, -1);
    synGloIns.parameterChanged(index, -1);
    if (!globalSoundPart) {
        return;
    }
    globalSoundPart->parameterChanged(index, -1);
    notifyProgramLoaded(index, kRowKindInstrument);
    if (!voiceObjects || !voiceObjects[0]) {
        return;
    }
    // The voices take their rows at every note start; the voice interface has no refresh.
    if (instruments && instruments[index]) {
        instruments[index]->refreshSet(index);
        onInstrumentRefreshed(index, nullptr, -1);
        // Notes already sounding take the conditional routes of the loaded settings. The
        // routes rewire buses that the voices render into, so off the audio thread they
        // are handed to the next block.
        if (isOnAudioThread()) {
            dispatchRoutes(index);
        } else {
            postAudioCommand(kCmdDispatchRoutes, static_cast<int16_t>(index), 0, nullptr, nullptr,
                             kPushUnique);
        }
        requestEditorRefresh();
    }
}

void Synth::refreshFx(int32_t index) {
    onFxSettingChanged(index, nullptr, -1);
    notifyProgramLoaded(index, kRowKindEffect);
    if (effects && index >= 0 && index < fxCount && effects[index]) {
        requestEditorRefresh();
    }
}

void Synth::notifyProgramLoaded(int32_t index, int32_t kind) {
    propagateLinks(-1, 0.0f);
    postAudioCommand('Y', -1, -1, nullptr, nullptr, kPushReplace);
    for (int32_t r = 0; r < rowCount; ++r) {
        const PartRow_c& row = rowTable[r];
        if (row.kind != kind || !row.instances || !row.instances[0]) {
            continue;
        }
        row.instances[0]->beforeLoad();
        row.instances[0]->parameterChanged(index, -1);
        for (int32_t i = 0; i < row.count && row.instances[i]; ++i) {
            Part_c* part = row.instances[i];
            if (part->getCurrentSet() == index && part->isActive()) {
                part->recalc(kRecalcProgramLoaded, index, -1);
            }
        }
    }
}

void Synth::initPrograms(int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        initProgram(i);
    }
}

void Synth::initFxPrograms(int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        initFxProgram(i);
    }
}

void Synth::resetInstrumentSlots(int32_t first, int32_t end) {
    ParaSet_c* set = synGloIns.getParaSet();
    for (int32_t i = first; i < end; ++i) {
        if (set) {
            set->setValue(i, SynGloIns_c::kRowProgram, i);
            set->setValue(i, SynGloIns_c::kRowEdited, i == 0 ? 1 : 0);
        }
    }
    initPrograms(first, end);
}

void Synth::resetFxSlots(int32_t first, int32_t end) { initFxPrograms(first, end); }

bool Synth::isAcceptedPresetId(int32_t id) const {
    const char* list = acceptedIds ? acceptedIds : "";
    const size_t length = std::strlen(list);
    for (size_t at = 0; at + 4 <= length; at += 5) {
        const uint32_t c0 = static_cast<uint8_t>(list[at]);
        const uint32_t c1 = static_cast<uint8_t>(list[at + 1]);
        const uint32_t c2 = static_cast<uint8_t>(list[at + 2]);
        const uint32_t c3 = static_cast<uint8_t>(list[at + 3]);
        const uint32_t u = static_cast<uint32_t>(id);
        if (u == ((c0 << 24) | (c1 << 16) | (c2 << 8) | c3) ||
            u == ((c3 << 24) | (c2 << 16) | (c1 << 8) | c0)) {
            return true;
        }
        if (at + 4 >= length) {
            return false;
        }
    }
    return false;
}
