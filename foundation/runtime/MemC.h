#pragma once
// MemC_c: a byte block of a size fixed at construction, either owned (allocated and freed
// by the block) or borrowed (memory that its creator keeps).
// Threads: one owner thread at a time; the GUI thread creates blocks (allocation).

#include <cstdint>

class MemC_c {
public:
    // With memory: borrows it (size bytes). Without: allocates size + 1 bytes and owns
    // them; contents are not initialised. A failed allocation leaves the block without data.
    explicit MemC_c(int32_t size, void* memory = nullptr);
    virtual ~MemC_c();

    MemC_c(const MemC_c&) = delete;
    MemC_c& operator=(const MemC_c&) = delete;

    int32_t getSize() const { return size_; }
    unsigned char* getData() const { return data_; }
    bool isOwned() const { return owned_; }

    // Copies min(length, size) bytes to the start (0 for a negative length); when fewer
    // than size bytes are copied, the whole block is zeroed first. False without source or data.
    bool copyIn(const void* source, int32_t length);

    // The size/4 whole int32 elements, machine byte order.
    bool getIntPtr(int32_t i, int32_t** p) const; // false for a bad index or no data
    bool getInt(int32_t i, int32_t* v) const;     // bad index: v unchanged; no data: v := 0
    bool readInt(int32_t i, int32_t* v) const;    // any failure: v := 0 (when v given)

private:
    unsigned char* data_ = nullptr;
    int32_t size_ = 0; // bytes
    bool owned_ = false;
};
