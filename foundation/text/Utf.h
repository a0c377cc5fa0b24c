#pragma once
// UTF-8 <-> UTF-16 conversion. Texts inside the program are UTF-8 in std::string; UTF-16
// (char16_t, the same units Windows' wchar_t holds) appears only at system calls.
//
// Malformed input never fails a conversion: each malformed UTF-8 sequence (bad lead byte,
// missing or unexpected continuation byte, overlong form, surrogate code point, value above
// U+10FFFF) becomes one U+FFFD, and so does each unpaired surrogate in UTF-16. The results
// are the same on every build.
//
// The buffer-returning functions hand out memory from std::malloc that the caller releases
// with std::free; each buffer has 4 bytes to spare beyond what the text needs.
// Threads: any thread. Only utf8ToUtf16Into / utf16ToUtf8Into are free of heap use.

#include <cstddef>
#include <cstdint>
#include <string>

// Byte size of the UTF-16 form of text including the terminating 0 unit.
int32_t utf8ToWideSize(const std::string& text);
// New 0-terminated UTF-16 buffer holding text; null when memory is short.
char16_t* utf8ToWide(const std::string& text);
// New buffer with exactly the units converted from count bytes (-1 = up to and including
// the first 0 byte); it ends with a 0 unit only when the bytes include one. Null when
// bytes is null or memory is short.
char16_t* utf8ToWideN(const char* bytes, int32_t count);
// utf8ToWideN(text, -1).
char16_t* utf8CStrToWide(const char* text);
// UTF-8 form of a 0-terminated UTF-16 string; empty for null.
std::string wideToUtf8(const char16_t* wide);

// The same as values.
std::u16string utf8ToU16(const std::string& text);
std::string u16ToUtf8(const std::u16string& wide);
std::string u16ToUtf8(const char16_t* wide, size_t units);

// Into a fixed buffer of capacity units (no heap; for the audio thread): converts up to the
// first 0 byte or the end of bytes[0..count) (count -1 = 0-terminated), always terminates,
// cuts at a whole code point when the buffer is short. Returns the units written (no 0).
size_t utf8ToUtf16Into(const char* bytes, int32_t count, char16_t* out, size_t capacity);
