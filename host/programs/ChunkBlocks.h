#pragma once
// Walking the blocks of a program chunk and the records of a bank chunk. Both are
// sequences of parameter-set blocks (type code, size in bytes, third word), and both come
// from outside: a block is only looked at once its header lies inside the data, its size is
// at least the header, a multiple of 4 and within the bytes given.
// Any thread (no state).

#include <cstdint>

#include "foundation/params/ParaBlock.h"

class ParaSet_c;

// The header of the block at `offset` (second header form undone). False when the header
// or the block does not lie inside `size` bytes, or the size is not a multiple of 4.
bool readChunkBlock(const uint8_t* data, int32_t size, int32_t offset, ParaBlockHeader_c& out);

// True when the blocks follow each other to exactly the end of the data (and there is at
// least one). A chunk that fails this was cut short, padded or is not a chunk at all.
bool chunkBlocksHoldTogether(const uint8_t* data, int32_t size);

// True when every field that a block of `set` holds lies inside its `size` bytes, walked
// by the same rules as ParaSet_c::readBlock: a length or count word that runs past the end
// (or a negative one) means the block was cut short or its size word is wrong. A block that
// ends between two fields (an older row with fewer parameters) or carries bytes after the
// last field (a newer row with more) fits.
bool blockFieldsFit(const ParaSet_c& set, const uint8_t* block, int32_t size);

// The header words at `offset` as they stand, for a message about a block that does not
// lie inside the data: missing bytes read as 0, the second form undone when marked.
ParaBlockHeader_c rawChunkHeader(const uint8_t* data, int32_t size, int32_t offset);

// The four characters of a type code for a message, first character = most significant
// byte; a byte outside the printable ASCII range shows as '?'. Always terminated.
void typeCodeText(int32_t code, char out[5]);

// "format mismatch XXXX Order n" (program chunks) and "... Size n" (bank chunks) into a
// buffer of `capacity` bytes, always terminated.
void formatMismatchText(char* out, int32_t capacity, int32_t typeCode, int32_t order);
void formatBankMismatchText(char* out, int32_t capacity, int32_t typeCode, int32_t order,
                            int32_t size);
