/*
 * Bounded copy that measures src first, then moves and terminates it.
 */
#include "platform/vst2/HostText.h"

#include <cstring>

namespace vst2 {

void copyText(char* dst, const char* src, std::size_t capacity) {
    if (dst == nullptr || capacity == 0) {
        return;
    }
    std::size_t n = 0;
    if (src != nullptr) {
        while (n + 1 < capacity && src[n] != '\0') {
            ++n;
        }
        // memmove keeps the result correct even if the buffers overlap.
        std::memmove(dst, src, n);
    }
    dst[n] = '\0';
}

}  // namespace vst2
