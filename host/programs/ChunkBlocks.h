#pragma once
// Walking the blocks of a program chunk and the records of a bank chunk. Both are
// sequences of parameter-set blocks (type code, size in bytes, third word), and both come
// from outside: a block is only looked at once its header lies inside the data, its size is
// at least the header, a multiple of 4 and within the bytes given.
// Any thread (no state).

#include <cstdint>

#include "foundation/params/ParaBlock.h"

// The header of the block at `offset` (second header form undone). False when the header
// or the block does not lie inside `size` bytes, or the size is not a multiple of 4.
bool readChunkBlock(const uint8_t* data, int32_t size, int32_t offset, ParaBlockHeader_c& out);

// True when the blocks follow each other to exactly the end of the data (and there is at
// least one). A chunk that fails this was cut short, padded or is not a chunk at all.
bool chunkBlocksHoldTogether(const uint8_t* data, int32_t size);

// The four characters of a type code for a message, first character = most significant
// byte; a byte outside the printable ASCII range shows as '?'. Always terminated.
void typeCodeText(int32_t code, char out[5]);

// "format mismatch XXXX Order n" (program chunks) and "... Size n" (bank chunks) into a
// buffer of `capacity` bytes, always terminated.
void formatMismatchText(char* out, int32_t capacity, int32_t typeCode, int32_t order);
void formatBankMismatchText(char* out, int32_t capacity, int32_t typeCode, int32_t order,
                            int32_t size);
