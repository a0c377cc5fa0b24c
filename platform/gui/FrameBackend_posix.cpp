#include "platform/gui/FrameBackend.h"

// No window system of ours here: every frame draws offscreen.
std::unique_ptr<FrameBackend> createSystemBackend(CFrame* frame, void*, int32_t width, int32_t height) {
    return createOffscreenBackend(frame, width, height);
}

int32_t getSystemDoubleClickTime() { return 500; }
