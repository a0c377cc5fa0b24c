/*
 * Holds a byte block, allocated here or lent by the creator as owned_ records, and gives
 * bounds-checked int32 access that also copes with a failed allocation, where size_ stays set but
 * data_ is null.
 */
#include "foundation/runtime/MemC.h"

#include <cstdlib>
#include <cstring>

MemC_c::MemC_c(int32_t size, void* memory) : size_(size < 0 ? 0 : size) {
    if (memory != nullptr) {
        data_ = static_cast<unsigned char*>(memory);
        owned_ = false;
    } else {
        // The extra byte keeps a size of 0 from asking malloc for nothing, which may return null.
        data_ = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size_) + 1));
        owned_ = true;
    }
}

MemC_c::~MemC_c() {
    if (owned_)
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

bool MemC_c::copyIn(const void* source, int32_t length) {
    if (source == nullptr)
        return false;
    // With size_ 8, a length of 20 copies 8 bytes, and -1 copies none but still zeroes the block.
    const int32_t count = length < 0 ? 0 : (length < size_ ? length : size_);
    if (data_ == nullptr)
        return false;
    if (count < size_)
        std::memset(data_, 0, static_cast<size_t>(size_));
    if (count > 0)
        std::memmove(data_, source, static_cast<size_t>(count));
    return true;
}

bool MemC_c::getIntPtr(int32_t i, int32_t** p) const {
    // Size 10 gives indices 0 and 1; the last two bytes are out of reach.
    if (i < 0 || i >= size_ / 4 || data_ == nullptr)
        return false;
    if (p != nullptr)
        *p = reinterpret_cast<int32_t*>(data_ + 4 * static_cast<size_t>(i));
    return true;
}

bool MemC_c::getInt(int32_t i, int32_t* v) const {
    if (i < 0 || i >= size_ / 4)
        return false;
    if (data_ == nullptr) {
        if (v != nullptr)
            *v = 0;
        return false;
    }
    if (v != nullptr)
        std::memcpy(v, data_ + 4 * static_cast<size_t>(i), 4);
    return true;
}

bool MemC_c::readInt(int32_t i, int32_t* v) const {
    if (v == nullptr)
        return false;
    *v = 0;
    if (i < 0 || i >= size_ / 4 || data_ == nullptr)
        return false;
    std::memcpy(v, data_ + 4 * static_cast<size_t>(i), 4);
    return true;
}
