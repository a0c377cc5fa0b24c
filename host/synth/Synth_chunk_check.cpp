// Synth: checking a chunk from outside before it changes anything.
//
// The readers of the program chunk and the bank chunk reset the live sets first and then
// read block by block; a reader that meets a broken block can only stop, and everything
// after it stays at its defaults. So every chunk that comes from the host, a program file
// or a bank record is walked here first, down to the fields of every block a row reads,
// with the same rules the readers apply. Only a chunk that passes is read.
//
// What still reads partly is a program chunk of another version: a whole, correctly sized
// block of a type or version no row knows ends the read of that program with the reader's
// "format mismatch" message (the rows before it keep their values).
//
// Host or GUI thread; reads the row table only.

#include <vector>

#include "foundation/parts/PartTypeCodes.h"
#include "host/programs/ChunkBlocks.h"
#include "host/synth/Synth.h"

namespace {
constexpr int32_t kCodeProgram = makeTypeCode('P', 'R', 'O', 'G');
constexpr int32_t kCodeFxProgram = makeTypeCode('F', 'X', 'P', 'G');
constexpr int32_t kCodeOldEcs = makeTypeCode('E', 'C', 'S', '1');
constexpr int32_t kCodeMidi = makeTypeCode('M', 'I', 'D', '1');
constexpr int32_t kFirstProgramRow = 2;  // rows 0 and 1 are the settings parts

// The set of the first row of the kind that reads a program-chunk block, as the program
// reader finds it; null when none does.
const ParaSet_c* programRowSet(const PartRow_c* rows, int32_t rowCount, int32_t kind,
                               const ParaBlockHeader_c& h) {
    for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
        const PartRow_c& row = rows[r];
        if (row.kind == kind && row.typeCode == h.typeCode && row.version == h.version &&
            row.paraSet) {
            return row.paraSet;
        }
    }
    return nullptr;
}

bool anyProgramRow(const PartRow_c* rows, int32_t rowCount, int32_t kind,
                   const ParaBlockHeader_c& h) {
    for (int32_t r = kFirstProgramRow; r < rowCount; ++r) {
        if (rows[r].kind == kind && rows[r].typeCode == h.typeCode &&
            rows[r].version == h.version) {
            return true;
        }
    }
    return false;
}

ParaBlockHeader_c missingRecord(int32_t code, int32_t index) {
    ParaBlockHeader_c h;
    h.typeCode = code;
    h.version = index;
    h.size = 0;
    return h;
}
}  // namespace

Synth::ChunkCheck Synth::checkProgramChunk(const uint8_t* data, int32_t size, int32_t kind,
                                           ParaBlockHeader_c& fault) {
    fault = rawChunkHeader(data, size, 0);
    if (!data || size < kParaBlockHeaderBytes) {
        return ChunkCheck::kBroken;
    }
    int32_t at = 0;
    while (at < size) {
        ParaBlockHeader_c h;
        if (!readChunkBlock(data, size, at, h)) {
            fault = rawChunkHeader(data, size, at);
            return ChunkCheck::kBroken;
        }
        const ParaSet_c* set = programRowSet(rowTable, rowCount, kind, h);
        if (at == 0 && !anyProgramRow(rowTable, rowCount, kind, h) &&
            !acceptsUnknownBlock(h.typeCode, h.version)) {
            // Not one of ours; the tiling of the rest does not matter.
            fault = h;
            return ChunkCheck::kForeign;
        }
        if (set && !blockFieldsFit(*set, data + at, h.size)) {
            fault = h;
            return ChunkCheck::kBroken;
        }
        at += h.size;
    }
    return ChunkCheck::kGood;
}

bool Synth::checkBankChunk(const uint8_t* data, int32_t size, ParaBlockHeader_c& fault) {
    fault = rawChunkHeader(data, size, 0);
    if (!data || size < kParaBlockHeaderBytes) {
        return false;
    }
    std::vector<char> insSeen(static_cast<size_t>(instrumentCount > 0 ? instrumentCount : 0), 0);
    std::vector<char> fxSeen(static_cast<size_t>(fxCount > 0 ? fxCount : 0), 0);
    // A program record: its body must be a good program chunk of the kind.
    auto programFits = [&](const uint8_t* record, const ParaBlockHeader_c& h, int32_t kind) {
        const int32_t bodySize = h.size - kParaBlockHeaderBytes;
        if (bodySize <= 0) {
            fault = h;
            return false;
        }
        return checkProgramChunk(record + kParaBlockHeaderBytes, bodySize, kind, fault) ==
               ChunkCheck::kGood;
    };

    int32_t at = 0;
    while (at < size) {
        ParaBlockHeader_c h;
        if (!readChunkBlock(data, size, at, h)) {
            fault = rawChunkHeader(data, size, at);
            return false;
        }
        const uint8_t* record = data + at;
        const int64_t index = h.version;
        bool fits = true;
        if (h.typeCode == kCodeProgram) {
            // A record for an instrument this plug-in does not have is skipped by the reader.
            if (index >= 0 && index < instrumentCount && instruments && instruments[index]) {
                fits = programFits(record, h, kRowKindInstrument);
                insSeen[static_cast<size_t>(index)] = 1;
            }
        } else if (h.typeCode == kCodeFxProgram) {
            if (index >= 0 && index < fxCount && effects && effects[index]) {
                fits = programFits(record, h, kRowKindEffect);
                fxSeen[static_cast<size_t>(index)] = 1;
            }
        } else if (h.typeCode == kTypeSynGloIns) {
            const ParaSet_c* set = synGloIns.getParaSet();
            fits = set && (index < 0 || index >= set->getNumSets() ||
                           blockFieldsFit(*set, record, h.size));
        } else if (h.typeCode == kTypeTuning || h.typeCode == kCodeOldEcs) {
            const ParaSet_c* set = h.typeCode == kTypeTuning ? tuningRows : ecsRows;
            fits = set && (!set->isSetValid(h.version) || blockFieldsFit(*set, record, h.size));
        } else if (h.typeCode != kCodeMidi) {
            bool matched = false;
            for (int32_t r = 0; r < rowCount && fits; ++r) {
                const PartRow_c& row = rowTable[r];
                if (row.typeCode == h.typeCode && row.version == h.version && row.paraSet) {
                    matched = true;
                    fits = blockFieldsFit(*row.paraSet, record, h.size);
                }
            }
            fits = fits && matched;
        }
        if (!fits) {
            if (h.typeCode != kCodeProgram && h.typeCode != kCodeFxProgram) {
                fault = h;
            }
            return false;
        }
        at += h.size;
    }
    for (int32_t i = 0; i < instrumentCount; ++i) {
        if (instruments && instruments[i] && canStoreProgram(i) && !insSeen[static_cast<size_t>(i)]) {
            fault = missingRecord(kCodeProgram, i);
            return false;
        }
    }
    for (int32_t k = 0; k < fxCount; ++k) {
        if (effects && effects[k] && !fxSeen[static_cast<size_t>(k)]) {
            fault = missingRecord(kCodeFxProgram, k);
            return false;
        }
    }
    return true;
}
