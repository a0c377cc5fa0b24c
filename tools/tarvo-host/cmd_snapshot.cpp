// tarvo-host snapshot: opens the plug-in's editor offscreen, lets it draw, and writes what
// it drew as a PNG file. Works with plug-ins built on this project's GUI kit (the request
// of platform/vst2/EditorSnapshot.h).

#include <vector>

#include "platform/gui/PngCodec.h"
#include "platform/vst2/AEffect.h"
#include "platform/vst2/EditorSnapshot.h"
#include "platform/vst2/VstRecords.h"
#include "tools/tarvo-host/Commands.h"

namespace tarvohost {

int commandSnapshot(const Options& o) {
    HostedPlugin plugin;
    if (!preparePlugin(plugin, o.positional[0], o, nullptr)) return 1;
    plugin.dispatch(effMainsChanged, 0, 1);
    if (!(plugin.effect()->flags & effFlagsHasEditor)) {
        reportError("the plug-in has no editor");
        plugin.close();
        return 1;
    }
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    // The rectangle belongs to the editor: keep its size, not the pointer.
    const int rectWidth = rect ? rect->right - rect->left : -1;
    const int rectHeight = rect ? rect->bottom - rect->top : -1;
    if (plugin.dispatch(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotOffscreen) != 1) {
        reportError("the plug-in's editor cannot draw offscreen");
        plugin.close();
        return 1;
    }
    int token = 0;  // effEditOpen wants a non-null window; the offscreen editor ignores it
    if (plugin.dispatch(effEditOpen, 0, 0, &token) == 0) {
        reportError("the plug-in's editor did not open");
        plugin.close();
        return 1;
    }
    for (int i = 0; i < 3; ++i) plugin.dispatch(effEditIdle);
    EditorSnapshotRequest request;
    plugin.dispatch(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotCopy, &request);  // asks the size
    std::vector<uint32_t> pixels;
    bool ok = request.width > 0 && request.height > 0 && request.width <= 8192 && request.height <= 8192;
    if (ok) {
        pixels.assign(size_t(request.width) * size_t(request.height), 0u);
        request.pixels = pixels.data();
        request.capacity = pixels.size();
        ok = plugin.dispatch(effVendorSpecific, kEditorSnapshotIndex, kEditorSnapshotCopy, &request) == 1;
    }
    plugin.dispatch(effEditClose);
    plugin.dispatch(effMainsChanged, 0, 0);
    plugin.close();
    if (!ok) {
        reportError("the plug-in's editor gave no picture");
        return 1;
    }
    if (!writePngFile(o.positional[1], pixels.data(), request.width, request.height, request.width)) {
        reportError("cannot write " + o.positional[1]);
        return 1;
    }
    std::printf("snapshot: %d x %d pixels", request.width, request.height);
    if (rectWidth >= 0) std::printf(" (editor rectangle %d x %d)", rectWidth, rectHeight);
    std::printf(" written to %s\n", o.positional[1].c_str());
    return 0;
}

}  // namespace tarvohost
