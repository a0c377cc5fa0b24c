#include "foundation/registry/Registry.h"

#include "foundation/text/Utf.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// "Software\Vostrem", or a sub-key of it named by TARVO_REGISTRY_TEST_KEY, which lets test
// processes that run side by side under one wine prefix keep their values apart. Only
// letters, digits, '-' and '_' are taken from the variable, so it never leaves our key.
std::wstring keyPathText() {
    std::wstring path = L"Software\\Vostrem";
    const char* sub = std::getenv("TARVO_REGISTRY_TEST_KEY");
    if (sub != nullptr && sub[0] != 0) {
        std::wstring clean;
        for (const char* c = sub; *c != 0 && clean.size() < 64; ++c) {
            const char ch = *c;
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                ch == '-' || ch == '_')
                clean.push_back(static_cast<wchar_t>(ch));
        }
        if (!clean.empty())
            path += L"\\" + clean;
    }
    return path;
}

// The UTF-16 form of a value of at most kRegistryMaxValueBytes UTF-8 bytes never takes more
// than two bytes per UTF-8 byte, plus its terminator.
constexpr DWORD kMaxDataBytes = 2u * static_cast<DWORD>(kRegistryMaxValueBytes) + 2u;

const wchar_t* wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Reads the value from one hive: asks its size first, then reads it whole.
bool queryValue(HKEY root, const std::u16string& name, std::string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPathText().c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool ok = false;
    for (int attempt = 0; attempt < 4 && !ok; ++attempt) {
        DWORD size = 0;
        if (RegQueryValueExW(key, wide(name), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
            break;
        if (size > kMaxDataBytes)
            break; // too large for this program: counts as missing here
        std::vector<char16_t> data(size / 2 + 2, 0);
        DWORD got = static_cast<DWORD>((data.size() - 1) * sizeof(char16_t));
        const LONG r = RegQueryValueExW(key, wide(name), nullptr, nullptr,
                                        reinterpret_cast<BYTE*>(data.data()), &got);
        if (r == ERROR_MORE_DATA)
            continue; // it grew meanwhile: ask again
        if (r != ERROR_SUCCESS)
            break;
        size_t units = got / 2;
        data[units] = 0;
        size_t n = 0;
        while (n < units && data[n] != 0)
            ++n;
        text = u16ToUtf8(data.data(), n);
        ok = text.size() <= static_cast<size_t>(kRegistryMaxValueBytes);
        if (!ok)
            text.clear();
        break;
    }
    RegCloseKey(key);
    return ok;
}

bool writeValue(HKEY root, const std::string& name, const std::string& text) {
    if (text.size() > static_cast<size_t>(kRegistryMaxValueBytes))
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, keyPathText().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const std::u16string wideName = utf8ToU16(name);
    const std::u16string wideText = utf8ToU16(text);
    const DWORD bytes = static_cast<DWORD>((wideText.size() + 1) * sizeof(char16_t));
    const LONG r = RegSetValueExW(key, wide(wideName), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(wideText.c_str()), bytes);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool deleteValue(HKEY root, const std::string& name) {
    HKEY key = nullptr;
    const LONG o = RegOpenKeyExW(root, keyPathText().c_str(), 0, KEY_SET_VALUE, &key);
    if (o == ERROR_FILE_NOT_FOUND)
        return true;
    if (o != ERROR_SUCCESS)
        return false;
    const LONG r = RegDeleteValueW(key, wide(utf8ToU16(name)));
    RegCloseKey(key);
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}
} // namespace

bool regGetString(const std::string& name, std::string& text) {
    text.clear();
    const std::u16string wideName = utf8ToU16(name);
    if (queryValue(HKEY_CURRENT_USER, wideName, text))
        return true;
    text.clear();
    if (queryValue(HKEY_LOCAL_MACHINE, wideName, text))
        return true;
    text.clear();
    return false;
}

bool regSetString(const std::string& name, const std::string& text) {
    return writeValue(HKEY_CURRENT_USER, name, text);
}

bool regDeleteValue(const std::string& name) { return deleteValue(HKEY_CURRENT_USER, name); }

bool regSetMachineString(const std::string& name, const std::string& text) {
    return writeValue(HKEY_LOCAL_MACHINE, name, text);
}

bool regDeleteMachineValue(const std::string& name) {
    return deleteValue(HKEY_LOCAL_MACHINE, name);
}
