#pragma once
// Bounded text copies between the plug-in and the host.

#include <cstddef>

namespace vst2 {

// Copies src into dst of capacity bytes: at most capacity - 1 characters and a terminator.
// It reads no more than capacity - 1 characters of src, so it also takes in texts from the
// host whose buffer size is unknown. A null src gives an empty text; a null dst or zero
// capacity writes nothing.
void copyText(char* dst, const char* src, std::size_t capacity);

}  // namespace vst2
