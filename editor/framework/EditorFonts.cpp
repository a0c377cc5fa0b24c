#include "editor/framework/EditorFonts.h"

namespace {
// Plain pointers: nothing here is destroyed at exit.
CFontRef gEditorFonts[32] = {};
}  // namespace

CFontRef editorFont(int32_t size) {
    if (size < 1 || size > 31) {
        return getArialFont(size);
    }
    if (!gEditorFonts[size]) {
        gEditorFonts[size] = getArialFont(size);
    }
    return gEditorFonts[size];
}
