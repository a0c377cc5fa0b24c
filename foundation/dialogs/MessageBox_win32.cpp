/*
 * Shows the box through MessageBoxW, with both texts converted from UTF-8 to UTF-16.
 */
#include "foundation/dialogs/MessageBox.h"

#include "foundation/text/Utf.h"

#include <windows.h>

bool systemMessageBox(const std::string& caption, const std::string& text, bool question);

bool systemMessageBox(const std::string& caption, const std::string& text, bool question) {
    const std::u16string wideCaption = utf8ToU16(caption);
    const std::u16string wideText = utf8ToU16(text);
    const UINT type = question ? MB_YESNO : (MB_ICONERROR | MB_OK);
    const int answer = MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wideText.c_str()),
                                   reinterpret_cast<const wchar_t*>(wideCaption.c_str()), type);
    // Anything but Yes gives false: No, the OK of an error box, and the 0 of a failed call.
    return answer == IDYES;
}
