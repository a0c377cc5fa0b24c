// Synth: the host chunk. The program form is the edited instrument's program chunk; the
// bank form is a sequence of records, each with the header of a parameter-set block:
//   "SYG0"                  plug-in-wide settings (third word 0)
//   "SYG1" x instruments    per-instrument settings (third word: instrument)
//   global rows             every global-kind row from row 2 on (third word: row version)
//   "TUN0"                  tuning table (third word 0)
//   "PROG" x instruments    program chunk of each instrument that has one
//   "FXPG" x effect units   program chunk of each effect unit that has one
// The controller assignments and the machine-wide settings never travel in a chunk: they
// live in the registry. The reader still takes "ECS1" records of older chunks and skips
// "MID1".
//
// Whatever getChunk hands to the host lives in a buffer of its own until the next
// getChunk. setChunk checks a bank chunk whole before it resets anything
// (Synth_chunk_check.cpp): a chunk that is cut short, carries a wrong size word or a
// record no row reads, at any depth, keeps the previous state and shows the bank error.

#include <cstring>
#include <new>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/parts/PartTypeCodes.h"
#include "foundation/runtime/Clock.h"
#include "foundation/runtime/MemC.h"
#include "host/instrument/Instrument.h"
#include "host/programs/ChunkBlocks.h"
#include "host/synth/HostInfo.h"
#include "foundation/files/PathName.h"
#include "host/synth/Synth.h"

namespace {
constexpr int32_t kCodeProgram = makeTypeCode('P', 'R', 'O', 'G');
constexpr int32_t kCodeFxProgram = makeTypeCode('F', 'X', 'P', 'G');
constexpr int32_t kCodeOldEcs = makeTypeCode('E', 'C', 'S', '1');
constexpr int32_t kCodeMidi = makeTypeCode('M', 'I', 'D', '1');
constexpr int32_t kFirstProgramRow = 2;
const char* const kBankErrorCaption = "Bank Load Error";

int32_t blockSizeOf(const Part_c& part, int32_t set) {
    const ParaSet_c* s = part.getParaSet();
    return s ? s->getBlockSize(set) : 0;
}
}  // namespace

// Host thread.
int32_t Synth::getChunk(void** data, bool isPreset) {
    if (!opened || !data) {
        return 0;
    }
    CallScope call(*this);
    if (hostKind == kHostKore) {
        drainIdleQueue();
    }
    *data = nullptr;
    if (!isPreset) {
        return writeBankChunk(data, 0, instrumentCount - 1, 0, fxCount - 1, true, true, true);
    }
    void* program = nullptr;
    const int32_t size = getProgramChunk(getEditedInstrument(), &program);
    if (size <= 0 || !program) {
        return 0;
    }
    // The host keeps the pointer until its next getChunk: hand it a copy of its own, which
    // later stores of the program memory do not touch.
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!copy) {
        return 0;
    }
    std::memcpy(copy.get(), program, static_cast<size_t>(size));
    hostChunk = std::move(copy);
    hostChunkSize = size;
    *data = hostChunk.get();
    return size;
}

int32_t Synth::writeBankChunk(void** out, int32_t firstIns, int32_t lastIns, int32_t firstFx,
                              int32_t lastFx, bool withGlobal, bool withGlobalRows,
                              bool withTuning) {
    if (!out) {
        return 0;
    }
    *out = nullptr;
    firstIns = firstIns < 0 ? 0 : firstIns;
    lastIns = lastIns >= instrumentSets ? instrumentSets - 1 : lastIns;
    firstFx = firstFx < 0 ? 0 : firstFx;
    lastFx = lastFx >= fxSets ? fxSets - 1 : lastFx;
    for (int32_t i = firstIns; i <= lastIns; ++i) {
        storeProgram(i);
    }
    for (int32_t k = firstFx; k <= lastFx; ++k) {
        storeFxProgram(k);
    }

    int64_t total = 0;
    if (withGlobal) {
        if (!synGlo.getParaSet()) {
            return 0;
        }
        total += blockSizeOf(synGlo, 0);
    }
    if (firstIns <= lastIns && !synGloIns.getParaSet()) {
        return 0;
    }
    for (int32_t i = firstIns; i <= lastIns; ++i) {
        total += blockSizeOf(synGloIns, i);
    }
    if (withGlobalRows) {
        for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
            if (rowTable[r].kind == kRowKindGlobal && rowTable[r].paraSet) {
                total += rowTable[r].paraSet->getBlockSize(0);
            }
        }
    }
    if (withTuning) {
        if (!tuningRows) {
            return 0;
        }
        total += tuningRows->getBlockSize(0);
    }
    for (int32_t i = firstIns; i <= lastIns; ++i) {
        if (const MemC_c* m = instrumentPrograms ? instrumentPrograms[i] : nullptr) {
            total += m->getSize() + kParaBlockHeaderBytes;
        }
    }
    for (int32_t k = firstFx; k <= lastFx; ++k) {
        if (const MemC_c* m = fxPrograms ? fxPrograms[k] : nullptr) {
            total += m->getSize() + kParaBlockHeaderBytes;
        }
    }
    if (total <= 0 || total >= kChunkLimit) {
        return 0;
    }

    const int32_t size = static_cast<int32_t>(total);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(size)]());
    if (!buffer) {
        return 0;
    }
    uint8_t* p = buffer.get();
    int32_t at = 0;
    auto putBlock = [&](const ParaSet_c* set, int32_t index) {
        const int32_t written = set ? set->writeBlock(p + at, size - at, index) : 0;
        const int32_t start = at;
        at += written & ~3;
        return start;
    };
    auto putProgram = [&](int32_t code, const MemC_c* m, int32_t order) {
        if (!m || !m->getData() || m->getSize() < 1 ||
            m->getSize() > size - at - kParaBlockHeaderBytes) {
            return false;
        }
        writeLE32(p + at, code);
        writeLE32(p + at + 4, m->getSize() + kParaBlockHeaderBytes);
        writeLE32(p + at + 8, order);
        std::memcpy(p + at + kParaBlockHeaderBytes, m->getData(), static_cast<size_t>(m->getSize()));
        at += m->getSize() + kParaBlockHeaderBytes;
        return true;
    };

    if (withGlobal) {
        putBlock(synGlo.getParaSet(), 0);
    }
    for (int32_t i = firstIns; i <= lastIns; ++i) {
        const int32_t start = putBlock(synGloIns.getParaSet(), i);
        if (at > start) {
            writeLE32(p + start + 8, i - firstIns);
        }
    }
    if (withGlobalRows) {
        for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
            if (rowTable[r].kind == kRowKindGlobal && rowTable[r].paraSet) {
                putBlock(rowTable[r].paraSet, 0);
            }
        }
    }
    if (withTuning) {
        const int32_t start = putBlock(tuningRows, 0);
        if (at > start) {
            writeLE32(p + start + 8, 0);
        }
    }
    for (int32_t i = firstIns; i <= lastIns; ++i) {
        const MemC_c* m = instrumentPrograms ? instrumentPrograms[i] : nullptr;
        if (m && !putProgram(kCodeProgram, m, i - firstIns)) {
            return 0;
        }
        // The reader takes a bank without an instrument's program for one cut short, so a
        // program that could not be stored fails the whole chunk here already.
        if (!m && canStoreProgram(i)) {
            return 0;
        }
    }
    for (int32_t k = firstFx; k <= lastFx; ++k) {
        const MemC_c* m = fxPrograms ? fxPrograms[k] : nullptr;
        if (!m || !putProgram(kCodeFxProgram, m, k - firstFx)) {
            return 0;
        }
    }
    if (at <= 0) {
        return 0;
    }
    hostChunk = std::move(buffer);
    hostChunkSize = at;
    *out = hostChunk.get();
    return at;
}

// Host or GUI thread. The caller holds the render locks while audio may run.
void Synth::resetAllParts() {
    for (int32_t r = 0; r < rowCount; ++r) {
        if (rowTable[r].instances && rowTable[r].instances[0]) {
            rowTable[r].instances[0]->resetToDefaults();
        }
    }
    resetInstrumentSlots(0, instrumentCount);
    resetFxSlots(0, fxSets);
}

// Host thread.
int32_t Synth::setChunk(void* data, int32_t byteSize, bool isPreset) {
    if (!opened) {
        open();
        if (!opened) {
            return 0;
        }
    }
    if (!data || byteSize <= 0) {
        return 0;
    }
    int32_t result = 0;
    {
        CallScope call(*this);
        drainIdleQueue();
        if (isPreset) {
            const int32_t edited = getEditedInstrument();
            // A program chunk that comes before the banks were opened (a host restoring
            // its project before the first resume) would give way to the start-up program
            // that the first resume loads: the banks are opened first, quietly, and the
            // chunk read over what they loaded.
            ParaBlockHeader_c fault;
            if (!banksInitialised &&
                checkProgramChunk(static_cast<const uint8_t*>(data), byteSize, kRowKindInstrument,
                                  fault) == ChunkCheck::kGood) {
                displayRefreshOn = 0;
                initBanks();
                displayRefreshOn = 1;
            }
            result = setProgramChunk(edited, data, byteSize);
            if (result > 0) {
                setInstrumentSetting(edited, SynGloIns_c::kRowNotesOn, 0);
                initProgram(edited);
            }
        } else {
            // Everything is checked before the reset: a chunk that would stop the reader
            // part way keeps the previous state whole.
            ParaBlockHeader_c fault;
            if (!checkBankChunk(static_cast<const uint8_t*>(data), byteSize, fault)) {
                char text[kMessageBytes];
                formatBankMismatchText(text, kMessageBytes, fault.typeCode, fault.version,
                                       fault.size);
                showErrorBox(kBankErrorCaption, text);
            } else {
                {
                    // The whole state is replaced: no block runs until it is read (blocks
                    // meanwhile leave the silence pattern), so the audio side never sees a
                    // part half reset or half read (the tuning table at a note start).
                    Rebuild rebuild(*this);
                    ready = false;
                    resetAllParts();
                    result = readBankChunk(data, byteSize, 0, 0, false);
                }
                ioChecked = false;
                for (int32_t i = 0; i < instrumentCount; ++i) {
                    setInstrumentSetting(i, SynGloIns_c::kRowNotesOn, 0);
                    // The lists show the stored program file, found under this machine's
                    // bank root (the row keeps the stored path).
                    PathName_c path = getPresetLoadPath(i);
                    syncPresetListsFromPath(path);
                    selectListEntriesForPath(i, path);
                }
                banksInitialised = true;
                initPrograms(0, instrumentCount);
                initFxPrograms(0, fxCount);
            }
        }
    }
    if (result > 0) {
        lastChunkLoad = getTimeMs();
    }
    return result > 0 ? result : 0;
}

int32_t Synth::readBankChunk(const void* data, int32_t size, int32_t insBase, int32_t fxBase,
                             bool skipEcsAndTuning) {
    if (!data || size <= 0) {
        return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t at = 0;
    while (at < size) {
        ParaBlockHeader_c h;
        if (!readChunkBlock(bytes, size, at, h)) {
            break;  // as if the data had ended
        }
        const uint8_t* record = bytes + at;
        const int64_t index64 = static_cast<int64_t>(h.version);
        bool unknown = false;
        if (h.typeCode == kCodeProgram) {
            const int64_t ins = insBase + index64;
            if (ins >= 0 && ins < instrumentCount) {
                setProgramChunk(static_cast<int32_t>(ins), record + kParaBlockHeaderBytes,
                                h.size - kParaBlockHeaderBytes);
            }
        } else if (h.typeCode == kCodeFxProgram) {
            const int64_t fx = fxBase + index64;
            if (fx >= 0 && fx < fxCount) {
                setFxProgramChunk(static_cast<int32_t>(fx), record + kParaBlockHeaderBytes,
                                  h.size - kParaBlockHeaderBytes);
            }
        } else if (h.typeCode == kTypeSynGloIns) {
            ParaSet_c* set = synGloIns.getParaSet();
            if (!set) {
                return 0;
            }
            const int64_t ins = insBase + index64;
            if (ins >= 0 && ins < set->getNumSets()) {
                set->readBlock(record, h.size, h.size, static_cast<int32_t>(ins));
            }
        } else if (h.typeCode == kTypeTuning || h.typeCode == kCodeOldEcs) {
            if (!skipEcsAndTuning) {
                ParaSet_c* set = h.typeCode == kTypeTuning ? tuningRows : ecsRows;
                if (!set) {
                    return 0;
                }
                if (set->isSetValid(h.version)) {
                    set->readBlock(record, h.size, h.size, h.version);
                    if (h.typeCode == kTypeTuning) {
                        tuning.parameterChanged(h.version, -1);
                    }
                }
            }
        } else if (h.typeCode != kCodeMidi) {
            bool matched = false;
            for (int32_t r = 0; r < rowCount; ++r) {
                const PartRow_c& row = rowTable[r];
                if (row.typeCode == h.typeCode && row.version == h.version && row.paraSet) {
                    row.paraSet->readBlock(record, h.size, h.size, 0);
                    matched = true;
                }
            }
            unknown = !matched;
        }
        if (unknown) {
            char text[kMessageBytes];
            formatBankMismatchText(text, kMessageBytes, h.typeCode, h.version, h.size);
            showErrorBox(kBankErrorCaption, text);
            break;
        }
        at += h.size;
    }

    // The closing steps run after an unknown record too, so no state of the previous bank
    // (a solo count, the edited instrument) outlives the reset.
    {
        Rebuild rebuild(*this);
        ready = false;
        selectInstrument(getEditedInstrument());
        curProgram = getInstrumentSetting(currentInstrument, SynGloIns_c::kRowProgram);
        int32_t solos = 0;
        for (int32_t i = 0; i < instrumentCount; ++i) {
            solos += getInstrumentSetting(i, SynGloIns_c::kRowSolo) != 0 ? 1 : 0;
        }
        soloCount = solos;
    }
    checkReady();
    return size;
}
