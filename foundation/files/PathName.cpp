/*
 * Brings path text into one cleaned Windows form, then splits and joins it by searching for the
 * last '\' or '.'. Text enters through assign, which runs sanitize and then updateAbsolute, so the
 * flag fits the stored text. Parts cut from a path are built as new objects and pass through the
 * same steps. joinPath depends on the flag to let an absolute name replace the folder.
 */
#include "foundation/files/PathName.h"

#include "foundation/text/StringUtil.h"

const PathName_c gEmptyPath;

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

PathName_c::PathName_c(const std::string& text)
{
    assign(text);
}

PathName_c::PathName_c(const char* text)
{
    assign(text);
}

void PathName_c::assign(const std::string& text)
{
    text_ = sanitize(text);
    updateAbsolute();
}

void PathName_c::assign(const char* text)
{
    assign(text ? std::string(text) : std::string());
}

char PathName_c::getCharAt(std::size_t index) const
{
    return index < text_.size() ? text_[index] : '\0';
}

// Works byte by byte, which leaves UTF-8 intact because the bytes of multi-byte characters are all
// 0x80 or above. "C:/a:b?.fxp" becomes "C:\ab_.fxp".
std::string PathName_c::sanitize(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '*' || c == '|' || c == '"' || c == '?')
            c = '_';
        else if (c == '/')
            c = '\\';
        // Only a drive letter's colon may stay; the index is that of the source text.
        if (c == ':' && i >= 2)
            continue;
        out.push_back(c);
    }
    if (!out.empty() && out[0] == ':') {
        out[0] = ' ';
        strTrim(out);
    }
    return out;
}

// "C:\a" and "\a" are absolute; "C:" and "C:a" are not, since the drive counts only with a '\'
// behind it.
void PathName_c::updateAbsolute()
{
    const std::size_t n = text_.size();
    if (n <= 1)
        absolute_ = false;  // a lone '\' is not absolute
    else if (n >= 3 && isAsciiLetter(text_[0]) && text_[1] == ':' && text_[2] == '\\')
        absolute_ = true;
    else
        absolute_ = text_[0] == '\\';
}

bool PathName_c::isRoot() const
{
    return absolute_ && text_.size() == 3 && isAsciiLetter(text_[0]) && text_[1] == ':' &&
           text_[2] == '\\';
}

std::string PathName_c::getExtension() const
{
    const std::size_t dot = text_.rfind('.');
    if (dot == std::string::npos || dot + 1 >= text_.size())
        return std::string();
    return text_.substr(dot + 1);
}

PathName_c PathName_c::getFileName() const
{
    const std::size_t sep = text_.rfind('\\');
    if (sep == std::string::npos)
        return *this;
    if (sep + 1 == text_.size())
        return gEmptyPath;
    return PathName_c(text_.substr(sep + 1));
}

PathName_c PathName_c::getParentFolder() const
{
    if (isRoot())
        return *this;
    if (text_.empty())
        return gEmptyPath;
    const std::size_t sep = text_.rfind('\\');
    if (sep == std::string::npos)
        return *this;
    // The '\' is cut off too. Going up from "C:\a\b" gives "C:\a", then "C:", which is no root but
    // holds no '\' and so returns itself from then on. The parent of "\a" is the empty path.
    return PathName_c(text_.substr(0, sep));
}

PathName_c PathName_c::stripExtension() const
{
    const std::size_t dot = text_.rfind('.');
    const std::size_t sep = text_.rfind('\\');
    // A '.' before the last '\' belongs to a folder, so "C:\v1.2\kit" stays whole. A name like
    // ".fxp" becomes empty.
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        return PathName_c(text_.substr(0, dot));
    return PathName_c(text_);
}

PathName_c joinPath(const PathName_c& folder, const PathName_c& name)
{
    // This includes a name that starts with '\' and has no drive: "C:\x" joined with "\a" gives
    // "\a".
    if (name.isAbsolute())
        return name;
    if (name.empty())
        return folder;
    if (folder.empty())
        return name;
    const std::string& f = folder.text();
    // A root already ends with '\', so "C:\" and "a" give "C:\a" without a doubled separator.
    if (f.back() == '\\')
        return PathName_c(f + name.text());
    return PathName_c(f + '\\' + name.text());
}

bool pathLessNoCase(const PathName_c& a, const PathName_c& b)
{
    std::string ta = a.text();
    std::string tb = b.text();
    strToLower(ta);
    strToLower(tb);
    const std::size_t n = ta.size() < tb.size() ? ta.size() : tb.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Signed on purpose: bytes from 0x80 up sort before every ASCII character.
        const signed char ca = static_cast<signed char>(ta[i]);
        const signed char cb = static_cast<signed char>(tb[i]);
        // The byte 0xC3, which starts many accented letters in UTF-8, counts as -61 and so comes
        // before 'a' with 97.
        if (ca != cb)
            return ca < cb;
    }
    // Texts that differ only in ASCII case give false both ways, as std::sort requires of equal
    // items; their order among themselves is not fixed.
    return ta.size() < tb.size();
}
