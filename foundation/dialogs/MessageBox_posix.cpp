#include "foundation/dialogs/MessageBox.h"

#include <cstdio>

bool systemMessageBox(const std::string& caption, const std::string& text, bool question);

// No dialogs here: the box becomes a line on stderr and gets the default answer.
bool systemMessageBox(const std::string& caption, const std::string& text, bool question) {
    std::fprintf(stderr, "[%s] %s: %s%s\n", question ? "question" : "error", caption.c_str(),
                 text.c_str(), question ? " -> No" : "");
    return false;
}
