#pragma once
// Type codes of the part types: they name a part's parameter set and its stored block.

#include "foundation/params/ParaBlock.h"

constexpr int32_t kTypeOscNoise = makeTypeCode('G', 'C', 'N', '1');   // OscNoiseWPB_c
constexpr int32_t kTypeOscDigital = makeTypeCode('G', 'O', 'D', '2'); // OscDigital3_c
constexpr int32_t kTypeTarvoGlo = makeTypeCode('S', 'Y', 'G', '2');   // TarvoGlo_c
constexpr int32_t kTypeEnvelope = makeTypeCode('M', 'E', '0', '3');   // EnvADSFR_c
constexpr int32_t kTypeLfo = makeTypeCode('M', 'L', '0', '1');        // LFO_c
constexpr int32_t kTypeLfoSimple = makeTypeCode('M', 'L', '0', '2');  // LFOSimp_c
constexpr int32_t kTypeGlide = makeTypeCode('M', 'R', 'G', '0');      // RampGlide_c
constexpr int32_t kTypeChorus = makeTypeCode('V', 'C', 'H', '0');     // Chorus1_c
constexpr int32_t kTypeDistortion = makeTypeCode('V', 'D', '0', '1'); // DistSimp2_c
constexpr int32_t kTypeFilter = makeTypeCode('V', 'F', 'S', '0');     // FilterSV3_c
constexpr int32_t kTypeRingMod = makeTypeCode('V', 'R', 'M', '1');    // RingMod_c
constexpr int32_t kTypeWaveRom = makeTypeCode('T', 'M', '0', '1');    // WaveROM3C_c
constexpr int32_t kTypeEcs = makeTypeCode('E', 'C', 'S', '2');        // ECS2_c
constexpr int32_t kTypeTuning = makeTypeCode('T', 'U', 'N', '0');     // NoteFreqTable_c
constexpr int32_t kTypeSynGloIns = makeTypeCode('S', 'Y', 'G', '1');  // SynGloIns_c
constexpr int32_t kTypeSynGlo = makeTypeCode('S', 'Y', 'G', '0');     // SynGlo_c
constexpr int32_t kTypeSysGlo = makeTypeCode('S', 'Y', 'P', 'S');     // SysGlo_c
