/*
 * Converts names through char16_t units; the assertion keeps these the size of wchar_t, so each
 * unit carries over one for one.
 */
#include "foundation/files/WinPath.h"

#include "foundation/text/Utf.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

std::wstring toWidePath(const std::string& utf8)
{
    const std::u16string units = utf8ToU16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string fromWidePath(const wchar_t* wide)
{
    if (!wide)
        return std::string();
    return wideToUtf8(reinterpret_cast<const char16_t*>(wide));
}
