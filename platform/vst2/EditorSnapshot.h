#pragma once
// A private request between tarvo-host and plug-ins built on this layer: draw the editor
// offscreen and copy its pixels out. Sent as effVendorSpecific with index
// kEditorSnapshotIndex and value one of the actions below; hosts that do not know it never
// send it, and plug-ins that do not know it answer 0.
//   kEditorSnapshotOffscreen: the next effEditOpen draws into memory, not into the window
//                             (ptr of effEditOpen is then only a non-null token).
//   kEditorSnapshotCopy: ptr is an EditorSnapshotRequest; the editor redraws and copies.

#include <cstddef>
#include <cstdint>

constexpr int32_t kEditorSnapshotIndex = 0x54536e70;  // 'TSnp'
constexpr intptr_t kEditorSnapshotOffscreen = 1;
constexpr intptr_t kEditorSnapshotCopy = 2;

struct EditorSnapshotRequest {
    int32_t width = 0;            // out: pixels
    int32_t height = 0;           // out: pixels
    uint32_t* pixels = nullptr;   // in: the host's buffer, 0xAARRGGBB, rows top to bottom
    size_t capacity = 0;          // in: pixels the buffer holds
};
