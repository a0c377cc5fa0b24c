// No system file dialog here: every run that no test scripted is cancelled.

#include "foundation/dialogs/FileDialog.h"

namespace filedialog_native {
bool runDialog(int32_t, void*, const std::string&, const char*, const PathName_c&,
               const std::string&, std::string&) {
    return false;
}
}  // namespace filedialog_native
